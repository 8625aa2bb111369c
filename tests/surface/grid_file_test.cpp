/*
 * Runs the grid reader, the colour ramps and the save functions against real files on disk. The
 * opening tests write a grid, valid or broken, into a TempFolder, open it through GridFile and
 * check either extents, range and drawn pixels or the error code and its message. The saving tests
 * go the other way: they save, read the result back through GDAL, readRaster or map::Shapefile,
 * and look through the folder for leftovers. Each test builds its own folder and files, so none
 * relies on files from another. A file written through GDAL directly has to be closed before it is
 * opened again.
 */
#include "engine/surface/grid_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <cpl_string.h>
#include <gdal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "fifo_watchdog.h"
#include "engine/surface/color_ramps.h"
#include "engine/surface/layer_save.h"
#include "surface_fixture.h"

namespace tarvel::surface {
namespace {

using test::TempFolder;

// 24 cells, matching the 6 × 4 geometry, rising in steps of 0.25 from 100 to 105.75 with cell 7
// left without a value. Quarters are exact in Float32, so a save and a read can be compared with
// == and need no tolerance.
Grid sampleGrid() {
    Grid g;
    g.geometry = {500000, 4650000, 2, 6, 4};
    g.cellType = CellType::Float32;
    for (int i = 0; i < 24; ++i) g.values.push_back(i == 7 ? g.noData : 100 + 0.25 * i);
    return g;
}

// Binary mode writes the bytes as given, and an existing file is emptied first. The stream is a
// temporary that closes at the end of the statement, so the file is complete when the function
// returns.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Covers the whole path from file to picture on a grid small enough to check by hand, with one
// cell that holds the no-data value.
TEST(GridFile, OpensAnAsciiGrid) {
    TempFolder tmp;
    const std::string path = tmp.file("small.asc");
    writeText(path,
              "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 5\nNODATA_value -9999\n"
              "1 2.5 -9999\n4 5 6\n");
    GridFile grid;
    ASSERT_TRUE(grid.Open(path)) << grid.ErrorMsg(grid.LastErrorCode());
    EXPECT_EQ(grid.Path(), path);
    EXPECT_EQ(grid.Columns(), 3);
    EXPECT_EQ(grid.Rows(), 2);
    // The range leaves out the cell of -9999; if it counted, the minimum would be -9999 and the
    // ramp below would stretch over it.
    EXPECT_EQ(grid.Minimum(), 1);
    EXPECT_EQ(grid.Maximum(), 6);
    EXPECT_EQ(grid.NoData(), -9999);
    // Three columns of 5 from x = 10 end at 25, and two rows of 5 from y = 20 end at 30.
    EXPECT_EQ(grid.Extents(), (map::Extents{10, 20, 25, 30}));
    // Preset ramp 4 over the grid's range, the cell without a value white.
    const GridColorScheme scheme = presetRamp(4, grid.Minimum(), grid.Maximum());
    // The 100 × 100 asked for is an upper bound: a grid of 3 × 2 cells comes back at one pixel a
    // cell and is not enlarged.
    const RgbImage image = grid.ToImage(scheme, 100, 100);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(pixelAt(image, 0, 0), scheme.stops.front());
    EXPECT_EQ(pixelAt(image, 2, 0), rgb(255, 255, 255));
    // The file's last value, 6, is the maximum and so takes the ramp's last stop; the 1 in the
    // first cell takes the first.
    EXPECT_EQ(pixelAt(image, 2, 1), scheme.stops.back());
}

TEST(GridFile, FailuresNameTheCause) {
    TempFolder tmp;
    // A real GeoTIFF cut short, a text file named .tif, bytes of no known format.
    const std::string whole = tmp.file("whole.tif");
    Grid big = sampleGrid();
    big.geometry.columns = 300;
    big.geometry.rows = 200;
    // The 24 values of the sample are replaced to match the new geometry, 300 × 200 = 60000. The
    // loop then gives the cells varied values: 0, 919, 838 and so on.
    big.values.assign(60000, 1.0);
    for (std::size_t i = 0; i < big.values.size(); ++i)
        big.values[i] = static_cast<double>((i * 7919) % 1000);
    saveGridAsGeoTiff(big, whole);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Half of the file still opens as a grid but its cells cannot all be read, which is why the
    // expected code is ReadFailed and not NotAGrid.
    writeText(tmp.file("truncated.tif"), bytes.substr(0, bytes.size() / 2));
    writeText(tmp.file("text.tif"), "this is not a grid\n");
    writeText(tmp.file("unknown.xyz"), std::string("\x01\x02\x03\x04 no format", 15));
    std::filesystem::create_directory(tmp.file("folder.tif"));
    struct Case {
        std::string name;
        int code;
    };
    // Each case has a different way to fail before or during reading: nothing at the path, a
    // folder, content no driver accepts (with a known and an unknown extension), and cells that
    // are cut off.
    for (const Case& c : {Case{"missing.tif", GridFile::FileNotFound}, Case{"folder.tif", GridFile::NotAFile},
                          Case{"text.tif", GridFile::NotAGrid}, Case{"unknown.xyz", GridFile::NotAGrid},
                          Case{"truncated.tif", GridFile::ReadFailed}}) {
        GridFile grid;
        EXPECT_FALSE(grid.Open(tmp.file(c.name))) << c.name;
        EXPECT_EQ(grid.LastErrorCode(), c.code) << c.name;
        EXPECT_FALSE(grid.IsOpen());
        const std::string msg = grid.ErrorMsg(grid.LastErrorCode());
        EXPECT_FALSE(msg.empty());
        // GDAL's reason follows the user's words where GDAL gave one.
        if (c.code >= GridFile::NotAGrid) {
            // The condition compares the codes as numbers, so it relies on FileNotFound and
            // NotAFile staying below NotAGrid. A code inserted into the enum can change which
            // cases are checked here.
            EXPECT_NE(msg.find(" ("), std::string::npos) << msg;
        }
    }
}

// A named pipe at the path, or named like the grid beside it (GDAL looks for
// .aux.xml, world and .prj files and overviews), is refused before GDAL
// opens anything, so nothing waits for a writer.
TEST(GridFile, NamedPipesAtOrBesideTheGridAreRefused) {
    const struct {
        std::string pipe, message;
    } cases[] = {
        {"grid.tif", "The path is a named pipe, not a file."},
        {"grid.tif.aux.xml", "Its companion file \"grid.tif.aux.xml\" is a named pipe, not a file."},
        {"GRID.TFW", "Its companion file \"GRID.TFW\" is a named pipe, not a file."},
        {"grid.prj", "Its companion file \"grid.prj\" is a named pipe, not a file."},
    };
    // A folder for each case keeps the pipe of one case from being found as a companion in the
    // next.
    for (const auto& c : cases) {
        TempFolder tmp;
        const std::string path = tmp.file("grid.tif");
        // In the first case the pipe itself takes the grid's name. Saving a grid there first would
        // make mkfifo fail, as it does not replace an existing file.
        if (c.pipe != "grid.tif") saveGridAsGeoTiff(sampleGrid(), path);
        ASSERT_EQ(mkfifo(tmp.file(c.pipe).c_str(), 0600), 0);
        // Set up before Open, because opening a pipe for reading can block until a writer comes,
        // and a blocked test could not report anything.
        const ::tarvel::test::FifoWatchdog watchdog({tmp.file(c.pipe)});
        GridFile grid;
        EXPECT_FALSE(grid.Open(path)) << c.pipe;
        EXPECT_FALSE(watchdog.fired()) << c.pipe;
        EXPECT_EQ(grid.LastErrorCode(), GridFile::NotAFile) << c.pipe;
        // The whole message is compared, so a companion must be named as it is spelled on disk:
        // GRID.TFW is found beside grid.tif despite the difference in case.
        EXPECT_EQ(grid.ErrorMsg(grid.LastErrorCode()), c.message);
    }
    // Other files named like it are no obstacle.
    TempFolder tmp;
    const std::string path = tmp.file("grid.tif");
    saveGridAsGeoTiff(sampleGrid(), path);
    // gridded.tif is a pipe but only begins with the same letters, and grid.parts has the grid's
    // stem but is a folder. Matching by bare prefix, or refusing anything that is not a plain
    // file, would fail here.
    ASSERT_EQ(mkfifo(tmp.file("gridded.tif").c_str(), 0600), 0);
    std::filesystem::create_directory(tmp.file("grid.parts"));
    GridFile grid;
    EXPECT_TRUE(grid.Open(path)) << grid.ErrorMsg(grid.LastErrorCode());
}

// A tiled GeoTIFF of columns x rows Byte cells whose tiles are not written
// (they read as 0), but for one tile of value `value` near the centre.
void writeSparseGrid(const std::string& path, int columns, int rows, int value,
                     const std::function<void(GDALDatasetH)>& more = {}) {
    // GDALGetDriverByName finds GTiff only once the drivers are registered; calling this again
    // does no harm.
    GDALAllRegister();
    // SPARSE_OK leaves unwritten tiles out of the file, so 200000 × 100000 cells take little disk
    // space. BIGTIFF is needed because that many Byte cells, 2 × 10^10, exceed the 4 GB that
    // classic TIFF offsets can address.
    const char* options[] = {"TILED=YES",      "SPARSE_OK=TRUE", "BIGTIFF=YES",
                             "BLOCKXSIZE=256", "BLOCKYSIZE=256", nullptr};
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, rows, 1, GDT_Byte,
                                 const_cast<char**>(options));
    ASSERT_NE(ds, nullptr);
    const double geo[6] = {500000, 1, 0, 5000000, 0, -1};
    GDALSetGeoTransform(ds, const_cast<double*>(geo));
    std::vector<unsigned char> tile(256 * 256, static_cast<unsigned char>(value));
    // The integer division rounds the centre down to a tile corner: for 200000 columns, 100000 /
    // 256 = 390 and 390 * 256 = 99840. An aligned 256 × 256 write fills exactly one tile and
    // leaves its neighbours unwritten.
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, columns / 2 / 256 * 256, rows / 2 / 256 * 256,
                           256, 256, tile.data(), 256, 256, GDT_Byte, 0, 0),
              CE_None);
    // Runs while the dataset is still open for writing, so the caller can add statistics or
    // overviews; GDALClose then writes them out.
    if (more) more(ds);
    GDALClose(ds);
}

// A grid far larger than can be read cell by cell opens at once: its range
// from the statistics it keeps, from an overview, or from a sample of its
// blocks, and it says which.
TEST(GridFile, AHugeGridTakesItsRangeFromStatisticsOverviewsOrASample) {
    TempFolder tmp;
    // The expected ranges tell the sources apart. The cells hold only 0 and 7, so 1 to 99 can come
    // only from the kept statistics and 3 to 9 only from the overview. At 12800 × 10240, about 1.3
    // × 10^8 cells, the overview case lies just above the limit for reading every cell.
    const struct {
        const char* what;
        int columns, rows;
        std::function<void(GDALDatasetH)> more;
        RangeSource source;
        double minimum, maximum;  // NaN: within [0, 7]
    } cases[] = {
        {"kept statistics", 200000, 100000,
         [](GDALDatasetH ds) { GDALSetRasterStatistics(GDALGetRasterBand(ds, 1), 1, 99, 50, 10); },
         RangeSource::Statistics, 1, 99},
        {"an overview", 12800, 10240,
         [](GDALDatasetH ds) {
             // Level 4 gives an overview of 12800 / 4 = 3200 columns and 10240 / 4 = 2560 rows.
             // Resampling "NONE" creates it without computing its cells, so the loop below fills
             // it with values that differ from the full grid's.
             int level = 4;
             ASSERT_EQ(GDALBuildOverviews(ds, "NONE", 1, &level, 0, nullptr, nullptr, nullptr), CE_None);
             GDALRasterBandH o = GDALGetOverview(GDALGetRasterBand(ds, 1), 0);
             std::vector<unsigned char> row(3200, 3);
             // One 9 in each row of threes gives the overview a maximum distinct from its minimum.
             row[5] = 9;
             for (int y = 0; y < 2560; ++y)
                 ASSERT_EQ(GDALRasterIO(o, GF_Write, 0, y, 3200, 1, row.data(), 3200, 1, GDT_Byte, 0, 0),
                           CE_None);
         },
         RangeSource::Overview, 3, 9},
        {"a sample", 200000, 100000, {}, RangeSource::Sample, std::nan(""), std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so their files need different names: the cut gives "pt st",
        // " over" and "sampl". A new case must differ in those five characters.
        const std::string path = tmp.file(std::string(c.what).substr(2, 5) + ".tif");
        writeSparseGrid(path, c.columns, c.rows, 7, c.more);
        GridFile grid;
        ASSERT_TRUE(grid.Open(path)) << grid.ErrorMsg(grid.LastErrorCode());
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.RangeFrom(), c.source);
        // NaN is equal to nothing, itself included, so the marker has to be found with isnan. The
        // maximum is only bounded, since the sample may or may not hit the single tile of 7s.
        if (std::isnan(c.minimum)) {
            EXPECT_EQ(grid.Minimum(), 0);  // the unwritten tiles
            EXPECT_GE(grid.Maximum(), 0);
            EXPECT_LE(grid.Maximum(), 7);
        } else {
            EXPECT_EQ(grid.Minimum(), c.minimum);
            EXPECT_EQ(grid.Maximum(), c.maximum);
        }
        // A picture of the whole grid is read at the picture's size.
        const RgbImage image = grid.ToImage(presetRamp(4, grid.Minimum(), grid.Maximum()), 64, 64);
        // All three grids are wider than they are high, so the width is the side that fills the 64
        // pixels.
        EXPECT_EQ(image.width, 64);
    }
    // Up to 10^8 cells every cell is read, as before.
    GridFile small;
    // The lambda is called on the spot, so the file is saved before Open receives its path.
    ASSERT_TRUE(small.Open([&] {
        const std::string path = tmp.file("small.tif");
        saveGridAsGeoTiff(sampleGrid(), path);
        return path;
    }()));
    EXPECT_EQ(small.RangeFrom(), RangeSource::AllCells);
}

TEST(GridFile, PictureOfAWindowAtReducedResolution) {
    TempFolder tmp;
    Grid g;
    g.geometry = {0, 1000, 1, 1000, 1000};
    g.values.resize(g.geometry.cellCount());
    // Columns 0 to 499 hold 0 and the rest 10, stored row by row, so the index is row * 1000 +
    // column.
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 1000; ++c) g.values[static_cast<std::size_t>(r) * 1000 + c] = c < 500 ? 0 : 10;
    const std::string path = tmp.file("halves.tif");
    saveGridAsGeoTiff(g, path);
    GridFile grid;
    ASSERT_TRUE(grid.Open(path));
    const GridColorScheme scheme = presetRamp(0, 0, 10);  // black to white
    // The east half and beyond: the grid's part at 10 cells a pixel, then white.
    const RgbImage image = grid.ToImage(scheme, map::Extents{400, 0, 1400, 1000}, 100, 100);
    ASSERT_EQ(image.width, 100);
    EXPECT_EQ(pixelAt(image, 5, 50), rgb(0, 0, 0));         // x = 455
    EXPECT_EQ(pixelAt(image, 15, 50), rgb(255, 255, 255));  // x = 555, the value 10
    EXPECT_EQ(pixelAt(image, 95, 50), scheme.noDataColor);  // beyond the grid
    // A window that misses the grid altogether still gives a full 10 × 10 picture in the no-data
    // colour, not an empty one.
    EXPECT_TRUE(grid.ToImage(scheme, map::Extents{2000, 2000, 3000, 3000}, 10, 10).pixels ==
                std::vector<Rgb>(100, scheme.noDataColor));
}

// Grids as GDAL reads them: bytes marked as signed with their negative
// values, and a south-up grid (its rows from the south) opened and drawn
// with its north at the top.
TEST(GridFile, SignedBytesAndSouthUpGridsAsGdalReadsThem) {
    TempFolder tmp;
    GDALAllRegister();
    struct Case {
        const char* name;
        bool signedBytes;
        double geo5;  // the geotransform's row step: negative north-up
        double minimum, maximum;
    };
    // Cells: the row number r (0 .. 3) times 40 minus 100: -100, -60, -20, 20
    // (unsigned: 156, 196, 236, 20), one cell no data (-128; unsigned 0).
    for (const Case& c : {Case{"signed.tif", true, -2, -100, 20}, Case{"unsigned.tif", false, -2, 0, 236},
                          Case{"southup.tif", true, 2, -100, 20}}) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.file(c.name);
        // Null options give plain unsigned bytes, and CSLDestroy accepts that null as well.
        char** options = c.signedBytes ? CSLSetNameValue(nullptr, "PIXELTYPE", "SIGNEDBYTE") : nullptr;
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 3, 4, 1, GDT_Byte, options);
        CSLDestroy(options);
        ASSERT_TRUE(ds);
        // The origin is the outer edge of the file's first row. North-up starts at 5008 and steps
        // down by 2, south-up starts at 5000 and steps up, so four rows cover 5000 to 5008 either
        // way and the extents below agree.
        double geo[6] = {1000, 2, 0, c.geo5 < 0 ? 5008.0 : 5000.0, 0, c.geo5};
        GDALSetGeoTransform(ds, geo);
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        // The unsigned file gets no no-data value, so its odd cell of 0 is an ordinary value and
        // becomes the minimum of 0.
        if (c.signedBytes) GDALSetRasterNoDataValue(band, -128);
        std::vector<unsigned char> cells;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col) {
                const int v = r * 40 - 100;
                // Adding 256 before the remainder gives the byte that stores a negative value:
                // -100 becomes 156, while 20 becomes 276 % 256 = 20. The byte 128 read as signed
                // is -128.
                cells.push_back(static_cast<unsigned char>(col == 1 && r == 0 ? (c.signedBytes ? 128 : 0)
                                                                              : (v + 256) % 256));
            }
        ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, 3, 4, cells.data(), 3, 4, GDT_Byte, 0, 0), CE_None);
        // Closing writes the cells to disk, which must happen before GridFile opens the same path.
        GDALClose(ds);
        GridFile grid;
        ASSERT_TRUE(grid.Open(path)) << grid.ErrorMsg(grid.LastErrorCode());
        EXPECT_EQ(grid.Minimum(), c.minimum);
        EXPECT_EQ(grid.Maximum(), c.maximum);
        EXPECT_EQ(grid.Extents(), (map::Extents{1000, 5000, 1006, 5008}));
        // Drawn: the top pixel row is the grid's north edge.
        const GridColorScheme scheme = presetRamp(4, grid.Minimum(), grid.Maximum());
        // Asking for 3 × 4 gives one pixel a cell, so a pixel can be compared with a single value.
        const RgbImage image = grid.ToImage(scheme, grid.Extents(), 3, 4);
        ASSERT_EQ(image.width, 3);
        const int northRow = c.geo5 < 0 ? 0 : 3;  // the file's row at the north
        // The file's row 3 is the north of the south-up grid, with 3 * 40 - 100 = 20; otherwise it
        // is row 0, with -100 or, unsigned, 156. Column 0 is compared because the odd cell lies in
        // column 1.
        const double northValue = c.signedBytes ? northRow * 40 - 100 : (northRow * 40 - 100 + 256) % 256;
        EXPECT_EQ(pixelAt(image, 0, 0), scheme.colorOf(northValue));
    }
}

TEST(Ramps, PresetListAndGrading) {
    for (int r = 0; r < kPresetRamps; ++r) EXPECT_FALSE(presetRampName(r).empty());
    EXPECT_EQ(presetRampName(4), "Yield");
    const GridColorScheme s = presetRamp(0, 0, 10);
    // Halfway along black to white is 127.5, rounded up to 128. Values outside the range take the
    // nearest end colour.
    EXPECT_EQ(s.colorOf(5), rgb(128, 128, 128));
    EXPECT_EQ(s.colorOf(-5), rgb(0, 0, 0));
    EXPECT_EQ(s.colorOf(50), rgb(255, 255, 255));
    // One value: the ramp spans a single value and the cells take its first colour.
    EXPECT_EQ(presetRamp(4, 7, 7).colorOf(7), presetRamp(4, 0, 1).stops.front());
}

TEST(Saving, GeoTiffRoundTripKeepsValuesSystemAndMetadata) {
    TempFolder tmp;
    Grid g = sampleGrid();
    // A short code is accepted in this field; what is read back is the full description, so the
    // test looks for the system's name in it and not for the same text.
    g.coordinateSystemWkt = "EPSG:32615";
    g.metadata = {{"TARVEL_SOURCE", "field_a YLD_VOL_DR"},
                  {"TARVEL_METHOD", "IDW2"},
                  {"GDAL_GRID_ALGORITHM", "invdistnn:power=2:radius=10:max_points=12:nodata=-9999"},
                  {"SMOOTHING_PASSES", "2"}};
    const std::string path = tmp.file("surface.tif");
    // The name is already taken by a file that is not a grid, so the save has to replace it
    // whatever it holds.
    writeText(path, "an older file");
    saveGridAsGeoTiff(g, path);
    const Grid back = test::readRaster(path);
    EXPECT_EQ(back.values, g.values);
    EXPECT_EQ(back.noData, g.noData);
    EXPECT_EQ(back.geometry.originX, g.geometry.originX);
    EXPECT_EQ(back.geometry.originY, g.geometry.originY);
    EXPECT_NE(back.coordinateSystemWkt.find("UTM zone 15N"), std::string::npos);
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    for (const auto& [k, v] : g.metadata) {
        // Read straight from GDAL, in its default metadata domain, so that other programs would
        // see the same items. A missing item comes back as null, which must not be passed to
        // std::string.
        const char* got = GDALGetMetadataItem(ds, k.c_str(), nullptr);
        EXPECT_EQ(std::string(got ? got : "(none)"), v) << k;
    }
    GDALClose(ds);
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

// Fails once on the destination, a folder that does not exist, and once on the source, a layer
// that does not exist, with an older file at the target that has to survive.
TEST(Saving, FailureLeavesTheOldFileAndNoTemporary) {
    TempFolder tmp;
    const std::string missingFolder = tmp.file("no/such/folder/s.tif");
    EXPECT_THROW(saveGridAsGeoTiff(sampleGrid(), missingFolder), std::runtime_error);
    const std::string shp = tmp.file("old.shp");
    writeText(shp, "old");
    EXPECT_THROW(saveAsShapefile(tmp.file("missing.shp"), shp), std::runtime_error);
    std::ifstream in(shp);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    // old.shp is the only entry allowed: neither a temporary nor any other part of a layer may
    // remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST(Saving, ShapefileRoundTrip) {
    TempFolder tmp;
    const std::vector<SurfacePoint> pts{{1, 2, 3.5}, {4, 5, 6.25}, {7, 8, 9}};
    const std::string src = tmp.file("src.shp");
    test::writePointShapefile(src, pts, 4326);
    const std::string dest = tmp.file("copy.shp");
    saveAsShapefile(src, dest);
    saveAsShapefile(src, dest);  // replaces the first copy
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(dest)) << sf.ErrorMsg(sf.LastErrorCode());
    ASSERT_EQ(sf.NumShapes(), 3);
    for (long i = 0; i < 3; ++i) {
        // The z of each point comes back as the first numeric column of the table. The chosen
        // values are exact in binary, so == is enough.
        EXPECT_EQ(sf.NumericCells(0).values[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i)].z);
        EXPECT_EQ(sf.ShapePoints()[static_cast<std::size_t>(i)], (map::Point{pts[i].x, pts[i].y}));
    }
    // A shapefile is several files under one stem, and the save has to carry the parts along with
    // the .shp.
    for (const char* ext : {".shx", ".dbf", ".prj"})
        EXPECT_TRUE(std::filesystem::exists(tmp.file(std::string("copy") + ext)));
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().string().find("tarvel-tmp"), std::string::npos) << entry.path();
}

TEST(Saving, AFolderAtTheNameIsRefusedAndNothingIsWrittenBesideIt) {
    TempFolder tmp;
    const std::vector<SurfacePoint> pts{{1, 2, 3.5}, {4, 5, 6.25}, {7, 8, 9}};
    const std::string src = tmp.file("src.shp");
    test::writePointShapefile(src, pts, 4326);
    std::filesystem::create_directory(tmp.file("out"));
    std::filesystem::create_directory(tmp.file("dir.tif"));
    // Nothing exists at blocked.shp itself; only its table's name is taken. The save must
    // therefore check the names of the other parts too, not just the path it is given.
    std::filesystem::create_directory(tmp.file("blocked.dbf"));
    // Counted after the folders are made and before any save, so one leftover from a refused save
    // changes the number.
    const auto before = std::distance(std::filesystem::directory_iterator(tmp.path()), {});
    const struct {
        const char* what;
        std::function<void()> save;
        const char* reason;
    } cases[] = {
        {"a layer onto a folder", [&] { saveAsShapefile(src, tmp.file("out")); },
         "it is a folder, not a file."},
        {"a layer whose table name is a folder", [&] { saveAsShapefile(src, tmp.file("blocked.shp")); },
         "it is a folder, not a file."},
        {"a grid onto a folder", [&] { saveGridAsGeoTiff(sampleGrid(), tmp.file("dir.tif")); },
         "it is a folder, not a file."},
    };
    for (const auto& c : cases) {
        try {
            c.save();
            ADD_FAILURE() << c.what << ": saved";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            // Only the end of the message is compared, which leaves the words before the reason
            // free to vary.
            EXPECT_EQ(m.substr(m.size() - std::string(c.reason).size()), c.reason) << c.what << ": " << m;
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), before) << c.what;
    }
}

// Into a folder that cannot be written to, every save names the system's
// reason, not what GDAL's translation says after failing. /sys refuses new
// files even to root; a folder without write permission is tried where
// permissions hold (not as root).
TEST(Saving, AFolderThatCannotBeWrittenToGivesTheReason) {
    TempFolder tmp;
    const std::vector<SurfacePoint> pts{{1, 2, 3.5}, {4, 5, 6.25}, {7, 8, 9}};
    const std::string src = tmp.file("src.shp"), tif = tmp.file("src.tif");
    test::writePointShapefile(src, pts, 4326);
    saveGridAsGeoTiff(sampleGrid(), tif);
    const std::string locked = tmp.file("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Asks the system instead of testing for root: where access still grants writing despite the
    // mode just set, the locked folder proves nothing and is skipped.
    const bool permissionsHold = ::access(locked.c_str(), W_OK) != 0;
    for (const std::string& folder : {std::string("/sys"), locked}) {
        if (folder == locked && !permissionsHold) continue;
        const struct {
            const char* what;
            std::function<void()> save;
        } cases[] = {
            {"a layer", [&] { saveAsShapefile(src, folder + "/out.shp"); }},
            {"a surface", [&] { saveGridAsGeoTiff(sampleGrid(), folder + "/out.tif"); }},
            {"a grid file", [&] { saveRasterAsGeoTiff(tif, folder + "/copy.tif"); }},
        };
        for (const auto& c : cases) {
            try {
                c.save();
                ADD_FAILURE() << c.what << ": saved into " << folder;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("its folder \"" + folder +
                                                     "\" cannot be written to: Permission denied."),
                          std::string::npos)
                    << e.what();
            }
        }
    }
    // Given back before tmp goes out of scope, since an ordinary user can delete entries inside a
    // folder only with write permission on it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(Saving, AReplacedLayerKeepsNoPartOfTheOldOne) {
    TempFolder tmp;
    const std::vector<SurfacePoint> pts{{1, 2, 3.5}, {4, 5, 6.25}, {7, 8, 9}};
    const std::string src = tmp.file("src.shp");
    test::writePointShapefile(src, pts, 4326);
    // All five parts hold the word "old" beforehand. A part that the new layer does not bring must
    // be removed, or it would be read together with the new .shp.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        writeText(tmp.file(std::string("copy") + ext), "old");
    saveAsShapefile(src, tmp.file("copy.shp"));
    map::Shapefile sf;
    ASSERT_TRUE(sf.Open(tmp.file("copy.shp"))) << sf.ErrorMsg(sf.LastErrorCode());
    EXPECT_EQ(sf.NumShapes(), 3);
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("tarvel-tmp"), std::string::npos) << name;
        // rfind with position 0 matches only at the start of the name, so the parts of src are
        // passed over.
        if (name.rfind("copy.", 0) == 0) {
            std::ifstream in(entry.path());
            std::string first;
            in >> first;
            // The first word is enough: a part that was neither replaced nor removed still reads
            // "old".
            EXPECT_NE(first, "old") << name << " is the old layer's";
        }
    }
}

}  // namespace
}  // namespace tarvel::surface
