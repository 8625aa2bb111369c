#pragma once
// Replacing a set of files of one name (a shapefile's .shp, .shx, .dbf, …,
// or a single file) so that a reader finds the old set or the new one whole,
// never a mixture: the new files are written under a temporary name beside
// the destination, then renamed into place together.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvel {

// Why a set could not be put in place, in the system's words.
class FileSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileSetReplacement {
public:
    // `destination`: the set's main file. `parts`: the endings of the set's
    // files (".shp", ".shx", …); empty: the main file alone.
    explicit FileSetReplacement(std::filesystem::path destination, std::vector<std::string> parts = {});
    // Removes the temporary files left (the set not put in place).
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement&) = delete;
    FileSetReplacement& operator=(const FileSetReplacement&) = delete;

    // Where to write the new main file: "<stem>.tarvel-tmp-<pid>-<n><ext>"
    // beside the destination; the other parts are it with their endings.
    const std::filesystem::path& temporary() const { return temporary_; }
    std::filesystem::path temporaryPart(const std::string& ending) const;

    // Creates the main temporary file and removes it again, so that a folder
    // that cannot be written to is named with the system's reason before any
    // work: throws FileSetError("its folder \"F\" cannot be written to: R.").
    void requireWritableFolder() const;

    // Puts the written parts in place. A single file is renamed over the
    // old one. A set: the old set's files (the parts at the destination's
    // name and any of `oldNames`) are moved aside first, then the new parts
    // renamed into place, then the old ones removed, so that an old part the
    // new set lacks is not left over; should a rename fail, the new parts
    // are removed and the old set put back whole, and FileSetError says why.
    void commit(const std::vector<std::filesystem::path>& oldNames = {});

    // Removes the temporary files now.
    void discard();

private:
    std::filesystem::path destination_, temporary_;
    std::vector<std::string> parts_;
};

}  // namespace tarvel
