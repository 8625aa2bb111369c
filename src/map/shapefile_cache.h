#pragma once
// The process-wide cache of what earlier opens read: a repeated open of an
// unchanged file (same canonical path; same size, modification and change
// time and inode of the file and its .shx, .dbf and .cpg) shares the data
// already read, columns included. Only the most recently opened files are
// kept, so memory stays bounded.
#include <memory>
#include <optional>
#include <string>

#include "map/shapefile_data.h"

namespace tarvel::map::detail {

constexpr std::size_t kCachedFiles = 4;

// The identity of a file on disk; nullopt when it cannot be stated (a
// virtual GDAL path, for instance), and such files are not cached.
std::optional<std::string> fileIdentity(const std::string& path);

// The data of an earlier open with this identity, made most recent; null
// when there is none.
std::shared_ptr<map::ShapefileData> cacheFind(const std::string& identity);

// Keeps data under the identity as the most recent entry, dropping the
// oldest beyond kCachedFiles.
void cacheStore(const std::string& identity, std::shared_ptr<map::ShapefileData> data);

// True when an entry holds data.
bool cacheHolds(const map::ShapefileData* data);

// Forgets every entry.
void cacheClear();

}  // namespace tarvel::map::detail
