// Reading a grid or a point data set writes nothing beside it: the folder's
// listing is the same before and after (GDAL would otherwise keep a
// computed histogram or statistics in an .aux.xml beside a signed 8-bit
// GeoTIFF).
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gdal.h>
#include <gtest/gtest.h>

#include "engine/surface/grid_file.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A 4 x 3 signed 8-bit GeoTIFF with negative cells and a no-data value.
void writeSignedByteTiff(const std::string& path) {
    GDALAllRegister();
    const char* options[] = {"PIXELTYPE=SIGNEDBYTE", nullptr};
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 4, 3, 1, GDT_Byte,
                                 const_cast<char**>(options));
    ASSERT_NE(ds, nullptr);
    double transform[6] = {500000, 10, 0, 4600000, 0, -10};
    GDALSetGeoTransform(ds, transform);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    GDALSetRasterNoDataValue(band, -128);
    signed char cells[12] = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, -128};
    ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, 4, 3, cells, 4, 3, GDT_Byte, 0, 0), CE_None);
    GDALClose(ds);
}

TEST(NothingBeside, ReadingAGridOrPointDataLeavesTheFolderAsItWas) {
    test::TempDir dir;
    writeSignedByteTiff(dir.file("signed.tif"));
    std::ofstream(dir.file("points.csv")) << "lon,lat,yield\n-94.1,42.2,10\n-94.2,42.3,12\n";
    const std::set<std::string> before = listing(dir.path());

    surface::GridFile grid;
    ASSERT_TRUE(grid.Open(dir.file("signed.tif"))) << grid.ErrorMsg(grid.LastErrorCode());
    EXPECT_EQ(grid.Minimum(), -5);
    EXPECT_EQ(grid.Maximum(), 5);
    grid.Close();
    map::Shapefile points;
    ASSERT_TRUE(points.Open(dir.file("points.csv"))) << points.ErrorMsg(points.LastErrorCode());
    EXPECT_EQ(points.NumShapes(), 2);
    points.Close();

    EXPECT_EQ(listing(dir.path()), before);
}

}  // namespace
}  // namespace tarvel
