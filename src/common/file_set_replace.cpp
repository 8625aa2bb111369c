/*
 * Swaps new files in for old ones by renaming within one folder. The caller writes to the
 * temporary names and then calls commit; whatever is still under those names is deleted by
 * discard, which the destructor also runs. For a set of parts, commit records each rename it makes
 * so that a failure midway can be reversed.
 */
#include "common/file_set_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tarvel {

namespace fs = std::filesystem;

namespace {

// A name beside path that no one else uses: "<stem>.tarvel-tmp-<pid>-<n><ext>".
fs::path temporaryBeside(const fs::path& path) {
    // The process id separates processes and the atomic counter separates threads and calls within
    // one.
    static std::atomic<unsigned> serial{0};
    fs::path t = path;
    t.replace_filename(path.stem().string() + ".tarvel-tmp-" + std::to_string(getpid()) + "-" +
                       std::to_string(++serial) + path.extension().string());
    return t;
}

// The error code overload reports failure without throwing, which suits the destructor's cleanup;
// a missing file is no error.
void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

// temporary_ is built from destination_, so destination_ must stay declared first in the class.
FileSetReplacement::FileSetReplacement(fs::path destination, std::vector<std::string> parts)
    : destination_(std::move(destination)),
      temporary_(temporaryBeside(destination_)),
      parts_(std::move(parts)) {}

FileSetReplacement::~FileSetReplacement() { discard(); }

fs::path FileSetReplacement::temporaryPart(const std::string& ending) const {
    return fs::path(temporary_).replace_extension(ending);
}

void FileSetReplacement::requireWritableFolder() const {
    // O_EXCL makes the call fail on an existing file instead of opening it, so the removal below
    // deletes only what was created here.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why = std::generic_category().message(errno);
        const fs::path folder = temporary_.has_parent_path() ? temporary_.parent_path() : fs::path(".");
        throw FileSetError("its folder \"" + folder.string() + "\" cannot be written to: " + why + ".");
    }
    ::close(fd);
    removeQuietly(temporary_);
}

void FileSetReplacement::commit(const std::vector<fs::path>& oldNames) {
    std::error_code ec;
    if (parts_.empty()) {
        fs::rename(temporary_, destination_, ec);
        if (ec) throw FileSetError(ec.message());
        return;
    }
    const fs::path aside = temporaryBeside(destination_);
    std::vector<std::pair<fs::path, fs::path>> movedAside, placed;  // (from, to)
    auto undo = [&](const std::string& why) {
        std::error_code ignore;
        // New parts go first, which frees the destination names for the old files to return to.
        // The closing throw means no caller of undo continues.
        for (const auto& [from, to] : placed) fs::remove(to, ignore);
        for (const auto& [from, to] : movedAside) fs::rename(to, from, ignore);
        throw FileSetError(why);
    };
    std::vector<fs::path> old;
    for (const std::string& ending : parts_) old.push_back(fs::path(destination_).replace_extension(ending));
    old.insert(old.end(), oldNames.begin(), oldNames.end());
    for (const fs::path& o : old) {
        if (!fs::exists(o, ec)) continue;  // not there, or already moved aside under another name
        // The original ending is kept after ".old", so the parts of a set get different names:
        // ".shp" becomes ".old.shp".
        const fs::path to = fs::path(aside).replace_extension(".old" + o.extension().string());
        fs::rename(o, to, ec);
        if (ec) undo(ec.message());
        movedAside.emplace_back(o, to);
    }
    for (const std::string& ending : parts_) {
        const fs::path from = temporaryPart(ending), to = fs::path(destination_).replace_extension(ending);
        // A part that was not written is skipped, so listing optional endings is harmless.
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, to, ec);
        if (ec) undo(ec.message());
        placed.emplace_back(from, to);
    }
    // Old files are deleted only once every new part is in place, since undo needs them until
    // then.
    for (const auto& [from, to] : movedAside) removeQuietly(to);
}

void FileSetReplacement::discard() {
    removeQuietly(temporary_);
    for (const std::string& ending : parts_) removeQuietly(temporaryPart(ending));
}

}  // namespace tarvel
