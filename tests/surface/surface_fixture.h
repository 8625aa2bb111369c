#pragma once
// Point sets, temporary folders and raster reads for the surface tests.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/surface/grid.h"

namespace tarvel::surface::test {

// A fresh temporary folder, removed with everything in it at destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// n points uniformly in [x0, x1] x [y0, y1] with z = f(x, y) + noise * u,
// u uniform in [-1, 1], from a fixed seed.
std::vector<SurfacePoint> scatteredPoints(int n, double x0, double y0, double x1, double y1, unsigned seed,
                                          double (*f)(double, double), double noise);

// Writes the points as a point shapefile with a real column Z (full
// precision); epsg 0 writes no coordinate system.
void writePointShapefile(const std::string& path, const std::vector<SurfacePoint>& points, int epsg = 0);

// Band 1 of a raster as a grid (geometry from its geotransform, which must be
// north-up; no-data from the band).
Grid readRaster(const std::string& path);

// Runs a shell command; its exit status.
int runCommand(const std::string& command);
// True when a program is on the PATH.
bool haveProgram(const std::string& name);

}  // namespace tarvel::surface::test
