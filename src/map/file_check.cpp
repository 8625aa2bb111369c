/*
 * Sorts a path into a kind by its stat result and opens it only when that says regular file.
 * checkFile takes the reason for a refusal from errorWords, and kindWords names the kinds that are
 * no regular file. Nothing is kept between calls, so an answer describes the path at that moment
 * only.
 */
#include "map/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tarvel::map::detail {

namespace {

// The reason a file cannot be reached, in the words of the messages.
std::string errorWords(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "permission denied";
        case ELOOP:
            return "its path loops through symbolic links";
        case ENAMETOOLONG:
            return "its name is too long";
        case EIO:
            return "an input/output error";
        default: {
            // The system's own text with a small first letter, to stand inside a sentence; ASCII
            // capitals lie 32 below their small letters, so 'T' (84) becomes 't' (116).
            std::string text = std::generic_category().message(error);
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
            return text;
        }
    }
}

}  // namespace

FileCheck checkFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved at once, since a later library call may change errno. ENOTDIR means that a part of
        // the path used as a folder is not one, so nothing can lie there.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {FileKind::Missing, {}};
        return {FileKind::Unreadable, errorWords(error)};
    }
    if (S_ISDIR(st.st_mode)) return {FileKind::Folder, {}};
    if (S_ISFIFO(st.st_mode)) return {FileKind::Pipe, {}};
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return {FileKind::Device, {}};
    if (S_ISSOCK(st.st_mode)) return {FileKind::Socket, {}};
    if (!S_ISREG(st.st_mode)) return {FileKind::Other, {}};
    // O_NONBLOCK: should the path have become a pipe since, this does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Only a real open shows whether this process may read the file; stat succeeds without read
    // permission.
    if (fd < 0) return {FileKind::Unreadable, errorWords(errno)};
    ::close(fd);
    return {FileKind::Regular, {}};
}

std::string kindWords(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::Pipe:
            return "a named pipe";
        case FileKind::Device:
            return "a device";
        case FileKind::Socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

}  // namespace tarvel::map::detail
