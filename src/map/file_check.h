#pragma once
// What a path holds before anything opens it. Opening a named pipe for
// reading waits for a writer, and a device may never end, so a shapefile and
// each companion file that will be opened must be a regular file that can
// be read; this tells what stands in the way otherwise.
#include <string>

namespace tarvel::map::detail {

enum class FileKind { Regular, Missing, Folder, Pipe, Device, Socket, Other, Unreadable };

struct FileCheck {
    FileKind kind = FileKind::Missing;
    std::string why;  // for Unreadable: the reason, in words ("permission denied")
};

// Follows symbolic links; a link to nothing is Missing. Opens a regular file
// (without waiting) to learn whether it can be read, and closes it again.
FileCheck checkFile(const std::string& path);

// "a named pipe", "a device", "a socket", "a folder", "not a regular file"
// for the kinds that are no regular file.
std::string kindWords(FileKind kind);

}  // namespace tarvel::map::detail
