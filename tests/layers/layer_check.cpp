/*
 * Checks the includes of a source tree against a table of which folder may use which. readRules
 * parses the table; checkTree walks the .h and .cpp files below src and tools, maps each to its
 * folder with folderOf, and compares the folder named by a quoted include with that file's entry.
 * Qt headers are judged apart, by the rules' Qt roots. Violations are collected in a list, so one
 * finding does not stop the check.
 */
#include "layer_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tarvel::layers {

LayerRules readRules(std::istream& in) {
    LayerRules rules;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and the whole line stays. Blank lines and pure comments
        // then have no colon and are skipped.
        line = line.substr(0, line.find('#'));
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream names(line.substr(0, colon)), used(line.substr(colon + 1));
        std::string folder, name;
        if (!(names >> folder)) continue;
        // The name qt is reserved: what follows it are the folders where Qt headers are allowed,
        // subfolders included.
        if (folder == "qt") {
            while (used >> name) rules.qtRoots.push_back(name);
            continue;
        }
        // operator[] creates the entry even when no names follow, so a line "forms:" puts forms in
        // the table with nothing else allowed. Several lines for one folder add up.
        auto& set = rules.uses[folder];
        while (used >> name) set.insert(name);
    }
    return rules;
}

namespace {

// "a/b/c.h" -> {"a", "b", "c.h"}
std::vector<std::string> parts(const fs::path& p) {
    std::vector<std::string> r;
    for (const auto& part : p) r.push_back(part.string());
    return r;
}

// The folder named by the leading parts of a path below src/: engine/, forms/
// and gui/ group their folders one level down.
std::string srcFolder(const std::vector<std::string>& p) {
    // engine/isoxml/x.h gives engine/isoxml and engine/x.h gives engine; a file directly in src
    // gives an empty name.
    if (p.size() >= 3 && (p[0] == "engine" || p[0] == "forms" || p[0] == "gui")) return p[0] + "/" + p[1];
    return p.size() >= 2 ? p[0] : std::string();
}

// The added slash keeps a root gui from matching a folder named guide, while gui/map still
// matches.
bool underAny(const std::string& folder, const std::vector<std::string>& roots) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& r) { return folder == r || folder.rfind(r + "/", 0) == 0; });
}

// <QWidget>, <QtCore/qglobal.h>: a name without extension starting with Q,
// or a path below a Qt module folder.
bool isQtHeader(const std::string& name) {
    if (name.empty() || name[0] != 'Q') return false;
    const auto slash = name.find('/');
    if (slash != std::string::npos) return name.rfind("Qt", 0) == 0;
    return name.find('.') == std::string::npos;
}

// The quote ('"' or '<') and the name of an #include line; false for other lines.
bool parseInclude(const std::string& line, char& quote, std::string& name) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
    quote = line[i];
    const auto end = line.find(quote == '"' ? '"' : '>', i + 1);
    if (end == std::string::npos) return false;
    name = line.substr(i + 1, end - i - 1);
    return true;
}

}  // namespace

// Takes a path relative to the root. tools/geostat/a.cpp gives tools/geostat, files elsewhere in
// tools give tools, and paths outside src and tools give an empty name.
std::string folderOf(const fs::path& relative) {
    const auto p = parts(relative);
    // The geostatistics and calibration programs use src/ libraries;
    // the field generator uses none of src/.
    if (!p.empty() && p[0] == "tools")
        return p.size() >= 3 && (p[1] == "geostat" || p[1] == "calibration") ? "tools/" + p[1]
                                                                             : std::string("tools");
    if (p.size() >= 2 && p[0] == "src") return srcFolder({p.begin() + 1, p.end()});
    return {};
}

std::vector<Violation> checkTree(const fs::path& root, const LayerRules& rules) {
    std::vector<Violation> found;
    for (const char* top : {"src", "tools"}) {
        if (!fs::exists(root / top)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
        }
        // Directory iteration has no specified order; sorting keeps the report the same from run
        // to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const fs::path rel = fs::relative(file, root);
            const std::string folder = folderOf(rel);
            const auto allowed = rules.uses.find(folder);
            if (allowed == rules.uses.end()) {
                found.push_back(
                    {rel.generic_string(), 0, "", "folder \"" + folder + "\" is not in the table"});
                continue;
            }
            std::ifstream in(file);
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                char quote = 0;
                std::string name;
                if (!parseInclude(line, quote, name)) continue;
                auto report = [&](const std::string& why) {
                    found.push_back({rel.generic_string(), n, name, why});
                };
                // Angle-bracket includes are checked only for Qt; standard and other library
                // headers pass.
                if (quote == '<') {
                    if (isQtHeader(name) && !underAny(folder, rules.qtRoots))
                        report("a Qt header outside the Qt tree");
                    continue;
                }
                const auto p = parts(name);
                if (p.size() == 1) continue;  // a header beside the file
                std::string target;
                // Files of the shared tools folder may include from folders in tools; otherwise
                // the first part must be a folder in src. For engine/isoxml/x.h the target is
                // engine/isoxml.
                if (folder == "tools" && fs::exists(root / "tools" / p[0])) target = "tools";
                else if (fs::is_directory(root / "src" / p[0])) target = srcFolder(p);
                if (target.empty()) {
                    report("not a header of any folder");
                } else if (target != folder && !allowed->second.count(target)) {
                    report(folder + " may not use " + target);
                }
            }
        }
    }
    return found;
}

}  // namespace tarvel::layers
