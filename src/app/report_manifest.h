#pragma once
// A batch's manifest: a CSV file whose header names its columns, one report
// per row. Columns `id` (the outputs' name: letters, digits, ".", "_", "-"),
// `fields` (the field files separated by ";", relative to the manifest's
// folder unless absolute) and `yield` (the yield column) are required; any
// other column names an option of one report without its "--" (`labels`,
// `regressor`, `spatial`, …), its cell the option's values separated by
// blanks, or for a switch 1/yes/true/on (0/no/false/off/empty: not given).
#include <string>
#include <vector>

namespace tarvel::app {

struct ManifestRow {
    std::size_t number = 0;  // 1 = the first row after the header
    std::string id;
    std::vector<std::string> fields;  // paths as the program opens them
    std::vector<std::string> args;    // the row's tarvel-report command line, without --pdf and --json
};

struct Manifest {
    std::vector<ManifestRow> rows;
    std::string error;  // non-empty: the manifest is refused, the row named
};

// Reads and checks the manifest: every column known, every id well formed
// and used once, every field file there, every row's options taken by the
// command line. `shared`: the options given beside --batch, put before each
// row's own.
Manifest readManifest(const std::string& path, const std::vector<std::string>& shared);

// The cells of one CSV line (quotes as RFC 4180 writes them); a quoted cell
// may not span lines.
std::vector<std::string> csvCells(const std::string& line);

}  // namespace tarvel::app
