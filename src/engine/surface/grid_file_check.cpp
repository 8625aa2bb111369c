/*
 * Judges by file kind alone, before a grid is opened, whether its path and the files beside it may
 * be used. checkGridFiles looks at the path itself first and returns early on a refusal; then
 * checkCompanions walks the folder and stops at the first matching neighbour of a special kind.
 * Failures leave through refuse, which pairs a GridFile error code with an optional reason.
 */
#include "engine/surface/grid_file_check.h"

#include <filesystem>

#include "engine/surface/grid_file.h"
#include "map/file_check.h"

namespace tarvel::surface {

namespace {

using map::detail::FileKind;

std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

std::string notAFile(FileKind kind) {
    return kind == FileKind::Other ? "is not a regular file."
                                   : "is " + map::detail::kindWords(kind) + ", not a file.";
}

// The files beside path whose names begin with its name up to the first dot
// and a dot, in any letter case: those GDAL may open with it.
Outcome<Done> refuse(int code, std::string reason = {}) {
    return Outcome<Done>::failure(std::move(reason), code);
}

Outcome<Done> checkCompanions(const std::filesystem::path& grid) {
    const std::string own = grid.filename().string();
    // The dot kept at the end holds the match to whole stems: "field.v2.tif" gives "field.", so
    // "FIELD.prj" matches and "field2.tif" does not.
    const std::string stem = lowerAscii(own.substr(0, own.find('.'))) + ".";
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be listed, so the current folder
    // stands in.
    const std::filesystem::path folder =
        grid.has_parent_path() ? grid.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The grid's own entry is skipped because checkGridFiles has already judged it.
        if (name == own || lowerAscii(name).rfind(stem, 0) != 0) continue;
        const FileKind kind = map::detail::checkFile(it->path().string()).kind;
        if (kind == FileKind::Pipe || kind == FileKind::Device || kind == FileKind::Socket ||
            kind == FileKind::Other)
            return refuse(GridFile::NotAFile, "Its companion file \"" + name + "\" " + notAFile(kind));
    }
    return Outcome<Done>::success({});
}

}  // namespace

Outcome<Done> checkGridFiles(const std::string& path) {
    if (path.empty()) return refuse(GridFile::FileNotFound);
    const FileKind kind = map::detail::checkFile(path).kind;
    switch (kind) {
        case FileKind::Missing:
            return refuse(GridFile::FileNotFound);
        case FileKind::Folder:
            return refuse(GridFile::NotAFile);
        case FileKind::Regular:
        case FileKind::Unreadable:
            break;  // GDAL says why it cannot read it
        default:
            return refuse(GridFile::NotAFile, "The path " + notAFile(kind));
    }
    return checkCompanions(std::filesystem::path(path));
}

}  // namespace tarvel::surface
