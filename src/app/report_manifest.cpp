/*
 * Turns a CSV of reports into one checked argument list per row and gives up at the first problem.
 * readManifest settles the header first, then builds each row from its id, field paths, shared
 * options and cells, and finally passes the result to parseReportCommandLine, so a row meets the
 * same rules as a report asked for directly. Rows accepted before a failure stay in the returned
 * Manifest, so a caller has to look at `error` before it uses `rows`.
 */
#include "app/report_manifest.h"

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>

#include "app/report_options.h"

namespace tarvel::app {

namespace {

namespace fs = std::filesystem;

// The carriage return counts as blank because the file is opened in binary mode, where getline
// leaves it at the end of a Windows line.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The id becomes a file name, so no path separator gets through, and the ban on a leading dot also
// refuses "..". The cast keeps isalnum defined for bytes above 127.
bool goodId(const std::string& id) {
    return !id.empty() && id.size() <= 128 && id[0] != '.' && id[0] != '-' &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
           });
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::size_t at = 0;
    while ((at = s.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = std::min(s.find_first_of(" \t", at), s.size());
        w.push_back(s.substr(at, end - at));
        at = end;
    }
    return w;
}

}  // namespace

// One cell exists from the start and each comma outside quotes opens another, so "a," gives two
// cells and an empty line one. The line `"x, ""y""",z` gives the cells `x, "y"` and `z`.
std::vector<std::string> csvCells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Tested before the closing quote, since a doubled one stands for a quote character;
            // ++i passes over the second.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c != '\r' && c != '\n') {
            cells.back() += c;
        }
    }
    return cells;
}

Manifest readManifest(const std::string& path, const std::vector<std::string>& shared) {
    Manifest m;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m.error = path + " cannot be read: " + std::strerror(errno);
        return m;
    }
    // A bare file name has an empty parent, and relative field paths then stay relative to the
    // working directory.
    const fs::path folder = fs::path(path).parent_path();
    std::string line;
    std::vector<std::string> header;
    while (header.empty() && std::getline(in, line))
        if (!trim(line).empty()) header = csvCells(line);
    if (header.empty()) {
        m.error = path + " has no header row";
        return m;
    }
    for (std::string& h : header) h = trim(h);
    auto column = [&](const std::string& name) -> int {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    for (const char* required : {"id", "fields", "yield"})
        if (column(required) < 0) {
            m.error = path + ": the header has no column \"" + required +
                      "\" (columns id, fields and yield are needed)";
            return m;
        }
    std::set<std::string> seenColumns;
    for (const std::string& h : header) {
        if (!seenColumns.insert(h).second) {
            m.error = path + ": the header names the column \"" + h + "\" twice";
            return m;
        }
        if (h == "id" || h == "fields" || h == "yield") continue;
        if (!isRowOption(h)) {
            m.error = path + ": the header's column \"" + h + "\" is not an option of a report";
            return m;
        }
    }

    std::set<std::string> ids;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Blank lines get no number, so row 3 is the third filled line below the header, whatever
        // its line in the file.
        if (trim(line).empty()) continue;
        ++number;
        const std::vector<std::string> cells = csvCells(line);
        const std::string where = path + ": row " + std::to_string(number);
        if (cells.size() != header.size()) {
            m.error = where + " has " + std::to_string(cells.size()) + " cells, the header " +
                      std::to_string(header.size());
            return m;
        }
        ManifestRow row;
        row.number = number;
        row.id = trim(cells[static_cast<std::size_t>(column("id"))]);
        if (!goodId(row.id)) {
            m.error = where + ": the id \"" + row.id +
                      "\" is not a file name of letters, digits, \".\", \"_\" and \"-\" (not starting with "
                      "\".\" or \"-\")";
            return m;
        }
        const std::string named = where + " (id " + row.id + ")";
        if (!ids.insert(row.id).second) {
            m.error = named + ": the id is used by an earlier row";
            return m;
        }
        const std::string fieldList = cells[static_cast<std::size_t>(column("fields"))];
        std::size_t at = 0;
        // The bound is <= so that the text after the last semicolon is read: in "a.shp;b.shp", 11
        // characters long, `at` goes 0, 6, 12 and the loop ends. Empty pieces are dropped.
        while (at <= fieldList.size()) {
            const std::size_t semicolon = std::min(fieldList.find(';', at), fieldList.size());
            const std::string file = trim(fieldList.substr(at, semicolon - at));
            if (!file.empty()) {
                const fs::path p = fs::path(file).is_absolute() ? fs::path(file) : folder / file;
                row.fields.push_back(p.string());
            }
            at = semicolon + 1;
        }
        if (row.fields.size() < 2) {
            m.error = named + ": two or more field files are needed, separated by \";\"";
            return m;
        }
        for (const std::string& f : row.fields) {
            std::error_code ec;
            if (!fs::is_regular_file(f, ec)) {
                m.error = named + ": the field file " + f + " does not exist";
                return m;
            }
        }
        row.args = row.fields;
        row.args.push_back("--yield");
        row.args.push_back(trim(cells[static_cast<std::size_t>(column("yield"))]));
        // The row's own options follow the shared ones, and the later wins where the parser simply
        // stores a value: --page A4 for the batch and Letter in the cell give Letter.
        row.args.insert(row.args.end(), shared.begin(), shared.end());
        for (std::size_t c = 0; c < header.size(); ++c) {
            const std::string& h = header[c];
            if (h == "id" || h == "fields" || h == "yield") continue;
            const std::string cell = trim(cells[c]);
            const int count = optionValueCount(h);
            if (count == 0) {
                if (cell == "1" || cell == "yes" || cell == "true" || cell == "on")
                    row.args.push_back("--" + h);
                else if (!(cell.empty() || cell == "0" || cell == "no" || cell == "false" || cell == "off")) {
                    m.error = named + ": the switch " + h + " takes 1 or 0, not \"" + cell + "\"";
                    return m;
                }
                continue;
            }
            // An empty cell leaves the option out, so the shared value or the default holds.
            if (cell.empty()) continue;
            // A single value keeps its inner blanks, so a title of several words stays whole; only
            // options with more values are split.
            const std::vector<std::string> values = count == 1 ? std::vector<std::string>{cell} : words(cell);
            if (static_cast<int>(values.size()) != count) {
                m.error =
                    named + ": " + h + " takes " + std::to_string(count) + " values separated by blanks";
                return m;
            }
            row.args.push_back("--" + h);
            row.args.insert(row.args.end(), values.begin(), values.end());
        }
        // --pdf goes into a copy, because the parser demands it of a single report while row.args
        // must stay without it.
        std::vector<std::string> check = row.args;
        check.insert(check.end(), {"--pdf", row.id + ".pdf"});
        const ParsedReportCommandLine parsed = parseReportCommandLine(check);
        if (!parsed.error.empty()) {
            m.error = named + ": " + parsed.error;
            return m;
        }
        m.rows.push_back(std::move(row));
    }
    if (m.rows.empty()) m.error = path + " has no rows below its header";
    return m;
}

}  // namespace tarvel::app
