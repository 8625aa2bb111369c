/*
 * Turns a path into the GDAL paths of the task data and reads files through GDAL's virtual file
 * layer, so a folder on disk and the inside of a .zip take the same route. locateTaskData derives
 * a starting folder from the kind of path, then searches it with findEntry. The paths returned
 * keep the spelling found in the folder listing and can be passed to readWholeFile as they are.
 */
#include "engine/isoxml/source_files.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <cctype>

namespace tarvel::isoxml {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, so each char is cast to unsigned
    // char first.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool endsWithLetters(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && sameLetters(text.substr(text.size() - end.size()), end);
}

std::string joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

enum class Kind { Missing, File, Folder };

Kind kindOf(const std::string& path) {
    VSIStatBufL stat;
    if (VSIStatL(path.c_str(), &stat) != 0) return Kind::Missing;
    return VSI_ISDIR(stat.st_mode) ? Kind::Folder : Kind::File;
}

}  // namespace

std::string shownPath(const std::string& gdalPath) {
    constexpr std::string_view prefix = "/vsizip/";
    // Only the prefix goes: "/vsizip//data/a.zip" becomes "/data/a.zip", with the path's own slash
    // kept.
    return gdalPath.rfind(prefix, 0) == 0 ? gdalPath.substr(prefix.size()) : gdalPath;
}

std::string findEntry(const std::string& folder, std::string_view name) {
    char** entries = VSIReadDir(folder.c_str());
    std::string found;
    // VSIReadDir gives null for a folder it cannot list, which counts here as having no entries.
    for (char** e = entries; e && *e; ++e)
        if (sameLetters(*e, name)) {
            found = joined(folder, *e);
            break;
        }
    CSLDestroy(entries);
    return found;
}

Outcome<TaskDataFolder> locateTaskData(const std::string& path) {
    using Result = Outcome<TaskDataFolder>;
    const Kind kind = kindOf(path);
    if (kind == Kind::Missing) return Result::failure(path + ": no such file or folder");
    std::string folder = path;
    if (kind == Kind::File) {
        if (endsWithLetters(path, ".zip")) {
            folder = "/vsizip/" + path;
        } else if (endsWithLetters(path, "TASKDATA.XML")) {
            const char* dir = CPLGetPath(path.c_str());
            // A bare file name has an empty path, which stands for the current folder.
            folder = *dir ? dir : ".";
        } else {
            return Result::failure(path + ": neither a folder, a TASKDATA.XML nor a .zip holding one");
        }
    }
    // The top folder comes first, so its TASKDATA.XML wins over one in the subfolder. The second
    // candidate is empty when there is no TASKDATA entry.
    for (const std::string& where : {folder, findEntry(folder, "TASKDATA")}) {
        if (where.empty()) continue;
        const std::string file = findEntry(where, "TASKDATA.XML");
        // The kind is checked as well, since a folder could bear this name.
        if (!file.empty() && kindOf(file) == Kind::File) return Result::success({where, file});
    }
    return Result::failure(path + ": holds no TASKDATA.XML (looked at its top and in TASKDATA/)");
}

Outcome<std::string> readWholeFile(const std::string& gdalPath) {
    VSILFILE* file = VSIFOpenL(gdalPath.c_str(), "rb");
    if (!file) return Outcome<std::string>::failure(shownPath(gdalPath) + ": cannot be opened");
    std::string content;
    char buffer[65536];
    for (std::size_t got; (got = VSIFReadL(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, got);
    VSIFCloseL(file);
    return Outcome<std::string>::success(std::move(content));
}

}  // namespace tarvel::isoxml
