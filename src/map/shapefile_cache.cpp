/*
 * Keeps the data of recent opens in one process-wide list, under a key that changes when the file
 * or a companion changes on disk. The key comes from fileIdentity; cacheFind looks it up and
 * cacheStore files data under it. One mutex guards the list in each function that reads or changes
 * it, while the file stamps are taken without the lock.
 */
#include "map/shapefile_cache.h"

#include <sys/stat.h>

#include <filesystem>
#include <list>
#include <mutex>
#include <utility>

namespace tarvel::map::detail {

namespace {

struct Entry {
    std::string identity;
    std::shared_ptr<map::ShapefileData> data;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// Hands out a bare reference, so cacheMutex() must be held for as long as the list is in use.
std::list<Entry>& entries() {  // most recent first
    static std::list<Entry> e;
    return e;
}

// One file's part of the identity: "-" when missing.
void appendStamp(std::string& out, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file still leaves a mark, so a .dbf that appears later changes the identity
        // and the old entry no longer matches.
        out += "|-";
        return;
    }
    out += '|' + std::to_string(st.st_size) + ',' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ',' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec) + ',' + std::to_string(st.st_ino) + ',' +
           std::to_string(st.st_dev);
}

}  // namespace

std::optional<std::string> fileIdentity(const std::string& path) {
    std::error_code ec;
    // Relative paths and symbolic links resolve to one name, so different ways to reach a file
    // share an entry.
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(canonical, ec)) return std::nullopt;
    std::string id = canonical.string();
    appendStamp(id, id);
    // The companion files, in either letter case, whether or not present.
    std::filesystem::path stem = canonical;
    for (const char* ext : {".shx", ".SHX", ".dbf", ".DBF", ".cpg", ".CPG"})
        appendStamp(id, stem.replace_extension(ext).string());
    return id;
}

std::shared_ptr<map::ShapefileData> cacheFind(const std::string& identity) {
    std::lock_guard lock(cacheMutex());
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->identity == identity) {
            list.splice(list.begin(), list, it);
            return list.front().data;
        }
    }
    return nullptr;
}

bool cacheHolds(const map::ShapefileData* data) {
    std::lock_guard lock(cacheMutex());
    for (const Entry& e : entries())
        if (e.data.get() == data) return true;
    return false;
}

void cacheStore(const std::string& identity, std::shared_ptr<map::ShapefileData> data) {
    std::lock_guard lock(cacheMutex());
    auto& list = entries();
    // An entry of the same file under another identity is out of date.
    const std::string file = identity.substr(0, identity.find('|') + 1);
    list.remove_if([&](const Entry& e) { return e.identity.compare(0, file.size(), file) == 0; });
    list.push_front({identity, std::move(data)});
    while (list.size() > kCachedFiles) list.pop_back();
}

// Data that a Shapefile still holds outlives its entry, as ownership is shared.
void cacheClear() {
    std::lock_guard lock(cacheMutex());
    entries().clear();
}

}  // namespace tarvel::map::detail
