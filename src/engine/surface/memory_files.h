#pragma once
// A folder of GDAL's in-memory file system (/vsimem/) that lives as long as
// its owner: a layer held in memory keeps one and its files go with it.
#include <memory>
#include <string>

namespace tarvel::surface {

class MemoryFolder {
public:
    MemoryFolder();   // a fresh folder with a name of its own
    ~MemoryFolder();  // removes the folder and every file in it
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A shapefile in memory and the folder that holds it.
struct MemoryShapefile {
    std::shared_ptr<MemoryFolder> folder;
    std::string path;  // the .shp, for Shapefile::Open
    long features = 0;
};

}  // namespace tarvel::surface
