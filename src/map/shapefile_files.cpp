/*
 * Turns what checkFile finds at a path and beside it into success, or an error code with a reason.
 * The path itself is checked first; if it ends in .shp, each row of kCompanions is then looked up
 * through companionPath and judged in table order. The first refusal ends the check, so of several
 * bad files the earliest is the one reported.
 */
#include "map/shapefile_files.h"

#include <algorithm>
#include <filesystem>

#include "map/file_check.h"
#include "map/shapefile.h"

namespace tarvel::map::detail {

namespace {

struct Companion {
    const char* lower;
    const char* upper;
    const char* role;
    bool mustBeReadable;  // the driver fails, or reads no table, without it
};

constexpr Companion kCompanions[] = {
    {".shx", ".SHX", "index file", true},
    {".dbf", ".DBF", "attribute table", true},
    {".cpg", ".CPG", "code page file", false},
    {".prj", ".PRJ", "projection file", false},
};

bool endsWithShp(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".shp";
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// The lower-case name wins when both exist. Whatever is found counts, even a folder or an
// unreadable file, so that the caller can report it; empty when neither name exists.
std::string companionPath(const std::string& shpPath, const char* lower, const char* upper) {
    for (const char* ext : {lower, upper}) {
        std::string p = std::filesystem::path(shpPath).replace_extension(ext).string();
        if (checkFile(p).kind != FileKind::Missing) return p;
    }
    return {};
}

Outcome<Done> checkShapefileFiles(const std::string& path) {
    auto refuse = [](int code, std::string reason) {
        return Outcome<Done>::failure(std::move(reason), code);
    };
    const FileCheck own = checkFile(path);
    switch (own.kind) {
        case FileKind::Regular:
            break;
        case FileKind::Missing:
            return refuse(Shapefile::FileNotFound, "the file was not found.");
        case FileKind::Unreadable:
            return refuse(Shapefile::Unreadable, "the file cannot be read (" + own.why + ").");
        default:
            return refuse(Shapefile::NotAFile, "it is " + kindWords(own.kind) + ", not a shapefile.");
    }
    // Any other extension succeeds on the check of the path alone.
    if (!endsWithShp(path)) return Outcome<Done>::success({});
    for (const Companion& c : kCompanions) {
        const std::string p = companionPath(path, c.lower, c.upper);
        // A missing companion is no refusal here, .shx and .dbf included.
        if (p.empty()) continue;
        const FileCheck check = checkFile(p);
        const std::string named = std::string("its ") + c.role + " \"" + fileName(p) + "\"";
        if (check.kind == FileKind::Unreadable) {
            // An unreadable .cpg or .prj is let through, but a folder of that name is refused
            // below, whatever mustBeReadable says.
            if (c.mustBeReadable)
                return refuse(Shapefile::Unreadable, named + " cannot be read (" + check.why + ").");
        } else if (check.kind != FileKind::Regular) {
            return refuse(Shapefile::NotAFile, named + " is " + kindWords(check.kind) + ", not a file.");
        }
    }
    return Outcome<Done>::success({});
}

}  // namespace tarvel::map::detail
