// tarvel-surface-bench: the contour map of one column of a point shapefile,
// the whole way (open, convert to metres, grid, smooth, contour), or a grid
// file opened and drawn as the map viewer would draw it; prints the time of
// every stage and the peak memory.
//
//   tarvel-surface-bench contour FIELD.shp COLUMN METHOD INTERVAL [--fill]
//       [--smooth DEGREE] [--cell M] [--radius M] [--save-grid FILE.tif]
//       [--save-contours FILE.shp]
//   tarvel-surface-bench grid FILE.tif [--pans N] [--size W H]
//   tarvel-surface-bench make-grid FILE.tif COLUMNS ROWS
//   tarvel-surface-bench krige-pair A.shp B.shp COLUMN [--cell M] [--block M]
//       [--neighbours N] [--radius M]
//       two fields kriged onto one grid over both, with the variance: first
//       of the points at the cell centres, then of the blocks; the cell-by-cell
//       test of B against A on the blocks
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include <cpl_string.h>
#include <gdal.h>

#include "map/shapefile.h"
#include "engine/geostat/kriged_difference.h"
#include "engine/surface/contour_job.h"
#include "engine/surface/grid_file.h"
#include "engine/surface/grid_layout.h"
#include "engine/surface/kriged_surface.h"
#include "engine/surface/layer_points.h"
#include "engine/surface/layer_save.h"
#include "engine/surface/smoothing.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tarvel;

// The steady clock never steps back, so a change of the system time during a stage cannot distort
// its wall time.
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Linux keeps the largest resident size the process has reached as VmHWM, in KiB. It never falls
// between stages, so the figure covers everything up to the call. Where the file or the line is
// absent the result is -1, which the callers' integer division by 1024 prints as 0 MiB.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // substr(6) drops the six characters of "VmHWM:"; std::stol then skips the blanks and stops at
    // the unit, so "VmHWM:   2048 kB" gives 2048.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Returns exit code 2, so a mode can leave with "return usage()"; failures while a mode is working
// give 1 instead.
int usage() {
    std::fprintf(
        stderr,
        "usage: tarvel-surface-bench contour FIELD.shp COLUMN METHOD INTERVAL [--fill] [--smooth D]\n"
        "           [--cell M] [--radius M] [--save-grid FILE.tif] [--save-contours FILE.shp]\n"
        "       tarvel-surface-bench grid FILE.tif [--pans N] [--size W H]\n"
        "       tarvel-surface-bench make-grid FILE.tif COLUMNS ROWS\n"
        "       tarvel-surface-bench bands GRID.tif INTERVAL [--save FILE.shp]\n"
        "       tarvel-surface-bench krige-pair A.shp B.shp COLUMN [--cell M] [--block M]\n"
        "           [--neighbours N] [--radius M]\n");
    return 2;
}

// Runs in separately timed stages: t0 for opening and converting the points, t1 for the whole
// contour job, t2 for the saves. The job is one call, so its split into surface and contours is
// worked out afterwards from the progress reports.
int contour(int argc, char** argv) {
    if (argc < 6) return usage();
    surface::ContourJobOptions o;
    const std::string path = argv[2];
    const std::string column = argv[3];
    const std::string method = argv[4];
    // Stays empty unless METHOD equals one of the captions in kMethods exactly, letter case
    // included.
    std::optional<surface::Method> chosen;
    for (const surface::MethodRow& row : surface::kMethods)
        if (row.caption == method) chosen = row.method;
    if (!chosen) return usage();
    surface::ContourOptions& c = o.contour;
    c.surface.method = *chosen;
    c.interval = surface::contourInterval(argv[5]);
    std::string saveGrid, saveContours;
    for (int i = 6; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after an option and moves i onto it, so the loop does not read that
        // value as an option. Past the last argument it gives an empty string, on which std::stod
        // throws; main prints the exception and returns 1.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--fill") c.fill = true;
        else if (a == "--smooth") c.surface.smoothingPasses = surface::smoothingPasses(next());
        else if (a == "--cell") c.surface.cellSize = std::stod(next());
        else if (a == "--radius") c.surface.radius = std::stod(next());
        else if (a == "--save-grid") saveGrid = next();
        else if (a == "--save-contours") saveContours = next();
        else return usage();
    }
    const auto t0 = Clock::now();
    map::Shapefile layer;
    if (!layer.Open(path)) {
        std::fprintf(stderr, "%s\n", layer.ErrorMsg(layer.LastErrorCode()).c_str());
        return 1;
    }
    // -1 stands for not found, since 0 is a valid field index. The loop does not stop at a match,
    // so of several fields with the same name the last is taken.
    int col = -1;
    for (int k = 0; k < layer.NumFields(); ++k)
        if (layer.FieldByIndex(k)->name == column) col = k;
    if (col < 0) {
        std::fprintf(stderr, "no column %s\n", column.c_str());
        return 1;
    }
    const auto found = surface::pointsOfLayer(layer, col, map::CoordinateSystem::ofVectorFile(layer.Path()));
    if (!found) {
        std::fprintf(stderr, "%s\n", found.reason().c_str());
        return 1;
    }
    // A reference into found, not a copy, so found has to live until the last use of lp in the
    // final printout.
    const surface::LayerPoints& lp = *found;
    const double tRead = since(t0);
    o.layerName = std::filesystem::path(path).stem().string();
    o.columnName = column;
    o.coordinateSystemWkt = lp.coordinateSystemWkt;
    const auto t1 = Clock::now();
    // Share of the last report kept. A report is stored only when it is at least 0.05 further on,
    // or at the end: after 0.06 is kept, 0.08 and 0.10 are dropped and 0.12 is the next one
    // stored.
    double lastReport = 0;
    std::vector<std::pair<double, double>> marks;  // progress share, time
    const surface::ContourJobResult r =
        surface::makeContourMap(lp.points, o, surface::Progress([&](double done) {
                                    if (done - lastReport >= 0.05 || done >= 1) {
                                        marks.emplace_back(done, since(t1));
                                        lastReport = done;
                                    }
                                    return true;
                                }));
    const double tJob = since(t1);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.reason().c_str());
        return 1;
    }
    // The job's first three quarters are counted as the surface and the rest as contours; 0.751
    // lets a 0.75 with a rounding error still count. With marks (0.70, 2.1 s), (0.75, 2.4 s),
    // (0.80, 2.6 s) and a job of 3.0 s, the surface gets 2.4 s and the contours 0.6 s. The split
    // is only as fine as the marks kept.
    double tSurface = 0;
    for (const auto& [done, t] : marks)
        if (done <= 0.751) tSurface = t;
    // Both saves are optional; with neither asked for, the save time printed is practically zero.
    const auto t2 = Clock::now();
    if (!saveGrid.empty()) surface::saveGridAsGeoTiff(r->surface, saveGrid);
    if (!saveContours.empty()) surface::saveAsShapefile(r->contours.path, saveContours);
    const double tSave = since(t2);
    std::printf("points\t%zu\ncells\t%d x %d = %zu (%.3g m)\ncells with a value\t%zu\nfeatures\t%ld\n",
                lp.points.size(), r->surface.geometry.columns, r->surface.geometry.rows,
                r->surface.geometry.cellCount(), r->surface.geometry.cellSize, r->surface.cellsWithValue(),
                r->contours.features);
    // The total is taken here, from t0, so it also holds the small steps between the stages and
    // can exceed the sum of the lines above it.
    std::printf(
        "read+project\t%.3f s\nsurface\t%.3f s\ncontours\t%.3f s\nsave\t%.3f s\ntotal\t%.3f s\npeak\t%ld "
        "MiB\n",
        tRead, tSurface, tJob - tSurface, tSave, since(t0), peakKiB() / 1024);
    return 0;
}

// The points of COLUMN in a point shapefile, in metres; empty with a message on failure.
std::vector<surface::SurfacePoint> pointsOfFile(const std::string& path, const std::string& column) {
    // Each failure prints its own message and returns an empty vector, so the caller needs only to
    // test for empty; a layer that yields no points ends the same way.
    map::Shapefile layer;
    if (!layer.Open(path)) {
        std::fprintf(stderr, "%s\n", layer.ErrorMsg(layer.LastErrorCode()).c_str());
        return {};
    }
    int col = -1;
    for (int k = 0; k < layer.NumFields(); ++k)
        if (layer.FieldByIndex(k)->name == column) col = k;
    if (col < 0) {
        std::fprintf(stderr, "no column %s in %s\n", column.c_str(), path.c_str());
        return {};
    }
    auto found = surface::pointsOfLayer(layer, col, map::CoordinateSystem::ofVectorFile(layer.Path()));
    if (!found) {
        std::fprintf(stderr, "%s\n", found.reason().c_str());
        return {};
    }
    // found is about to be destroyed, so its points are moved out instead of copied, which matters
    // for fields of millions of points.
    return std::move(found->points);
}

// Point kriging against block kriging of two fields on one grid.
int krigePair(int argc, char** argv) {
    // Kriges each field twice on one shared grid, first at points and then over blocks, and times
    // the two pairs. Only the block results go on to the difference test; the point results are
    // there for their time.
    if (argc < 5) return usage();
    // The negative side marks that --block was not given. It is resolved after the loop, so the
    // order of --cell and --block does not matter: --cell 3 alone gives 3 m blocks, --cell 3
    // --block 10 gives 10 m blocks.
    double cell = 2, radius = 10, side = -1;  // side: the cell's unless given
    int neighbours = surface::kBlockNeighbours;
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        // Unlike the one in contour, this gives "0" past the last argument, so a missing value is
        // parsed as zero and does not throw.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--cell") cell = std::stod(next());
        else if (a == "--block") side = std::stod(next());
        else if (a == "--neighbours") neighbours = std::stoi(next());
        else if (a == "--radius") radius = std::stod(next());
        else return usage();
    }
    surface::KrigingOptions block = surface::KrigingOptions::blocks(side < 0 ? cell : side);
    // Goes to the block runs only; the point runs below are given just the settings.
    block.neighbours = neighbours;
    const auto t0 = Clock::now();
    // Both files are read before either is tested, so if both fail both messages appear.
    const std::vector<surface::SurfacePoint> a = pointsOfFile(argv[2], argv[4]),
                                             b = pointsOfFile(argv[3], argv[4]);
    if (a.empty() || b.empty()) return 1;
    // The joined points serve only to lay out the grid. Each field is kriged from its own points,
    // but on the same geometry, so a given index means the same cell in both results and the test
    // can compare the arrays value by value.
    std::vector<surface::SurfacePoint> both = a;
    both.insert(both.end(), b.begin(), b.end());
    const surface::GridGeometry g = surface::gridOverPoints(both, cell);
    surface::InterpolationSettings settings;
    settings.radius = radius;
    const double tRead = since(t0);
    // On Linux std::clock counts processor time over all threads, while Clock gives elapsed time.
    // 8 s of cpu in 2 s of wall time means about four cores were busy. c2 ends the point stage and
    // starts the block stage, so nothing else may be put between them.
    const std::clock_t c1 = std::clock();
    const auto t1 = Clock::now();
    const surface::KrigedSurface pa = surface::krigeWithVariance(a, g, settings);
    const surface::KrigedSurface pb = surface::krigeWithVariance(b, g, settings);
    const double tPoint = since(t1);
    const std::clock_t c2 = std::clock();
    const auto t2 = Clock::now();
    const surface::KrigedSurface ba = surface::krigeWithVariance(a, g, settings, block);
    const surface::KrigedSurface bb = surface::krigeWithVariance(b, g, settings, block);
    const double tBlock = since(t2);
    const std::clock_t c3 = std::clock();
    const double cpuPoint = static_cast<double>(c2 - c1) / CLOCKS_PER_SEC;
    const double cpuBlock = static_cast<double>(c3 - c2) / CLOCKS_PER_SEC;
    // The test's time includes deriving the two standard error grids from the kriged results.
    const auto t3 = Clock::now();
    const surface::Grid seA = ba.standardError(), seB = bb.standardError();
    const geostat::DifferenceTest t = geostat::testDifferences(
        ba.estimate.values, seA.values, bb.estimate.values, seB.values, settings.noData);
    const double tTest = since(t3);
    // Joins the estimate's metadata into one line of key=value pairs, leaving out the first eight
    // characters of each key. Every key must have at least eight, since substr throws
    // std::out_of_range when it starts beyond the end.
    auto model = [](const surface::Grid& grid) {
        std::string text;
        for (const auto& [key, value] : grid.metadata)
            text += (text.empty() ? "" : " ") + key.substr(8) + "=" + value;
        return text;
    };
    std::printf("points\t%zu + %zu\ncells\t%d x %d = %zu (%.3g m)\nblock\t%.3g m, %d neighbours\n", a.size(),
                b.size(), g.columns, g.rows, g.cellCount(), cell, block.blockSize, block.neighbours);
    std::printf("model A\t%s\nmodel B\t%s\n", model(ba.estimate).c_str(), model(bb.estimate).c_str());
    // Both ratios are block over point: 6 s against 2 s prints 3.00.
    std::printf(
        "read\t%.3f s\npoint kriging, both\t%.3f s (cpu %.3f s)\nblock kriging, both\t%.3f s (cpu %.3f s)\n"
        "ratio\t%.2f (cpu %.2f)\n",
        tRead, tPoint, cpuPoint, tBlock, cpuBlock, tBlock / tPoint, cpuBlock / cpuPoint);
    std::printf("test\t%.3f s: %zu cells, higher %.4f, lower %.4f, expected by chance %.2f\npeak\t%ld MiB\n",
                tTest, t.tested, t.shareHigher(), t.shareLower(), t.shareExpectedByChance(),
                peakKiB() / 1024);
    return 0;
}

int grid(int argc, char** argv) {
    if (argc < 3) return usage();
    int pans = 20, w = 1200, h = 900;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // The bounds are part of the conditions, so an option without its full set of values falls
        // through to the usage text.
        if (a == "--pans" && i + 1 < argc) pans = std::stoi(argv[++i]);
        else if (a == "--size" && i + 2 < argc) {
            w = std::stoi(argv[++i]);
            h = std::stoi(argv[++i]);
        } else return usage();
    }
    const auto t0 = Clock::now();
    surface::GridFile g;
    if (!g.Open(argv[2])) {
        std::fprintf(stderr, "Cannot open gridfile (%s) %s\n", argv[2],
                     g.ErrorMsg(g.LastErrorCode()).c_str());
        return 1;
    }
    const double tOpen = since(t0);
    // The colours are fixed from the range of the whole grid and made outside the timed parts, so
    // the full picture and every pan are drawn with the same scheme.
    const surface::GridColorScheme scheme = surface::presetRamp(4, g.Minimum(), g.Maximum());
    const auto t1 = Clock::now();
    const surface::RgbImage full = g.ToImage(scheme, w, h);
    const double tFull = since(t1);
    // Zoomed in 4x and panned across the grid.
    const map::Extents e = g.Extents();
    // A quarter of the width and of the height, so each view covers a sixteenth of the area.
    const double vw = (e.xMax - e.xMin) / 4, vh = (e.yMax - e.yMin) / 4;
    const auto t2 = Clock::now();
    std::size_t drawn = 0;
    for (int k = 0; k < pans; ++k) {
        // fx moves a tenth per pan and fy a tenth per ten pans, so positions repeat after 100. For
        // k = 13 they are 0.3 and 0.1, which puts the view 0.9 vw from the left and 0.3 vh from
        // the bottom. The largest shift is 2.7 widths, so the right edge reaches 3.7 of the 4 and
        // stays on the grid.
        const double fx = (k % 10) / 10.0, fy = (k / 10 % 10) / 10.0;
        const map::Extents view{e.xMin + fx * 3 * vw, e.yMin + fy * 3 * vh, e.xMin + fx * 3 * vw + vw,
                                e.yMin + fy * 3 * vh + vh};
        drawn += g.ToImage(scheme, view, w, h).pixels.size();
    }
    const double tPan = since(t2);
    // The cell count is multiplied as double because columns times rows can exceed an int; --pans
    // 0 prints 0 instead of dividing by zero.
    std::printf(
        "grid\t%d x %d = %.3g cells\nrange\t%g .. %g\nopen\t%.3f s\nfull picture %d x %d\t%.3f s\n"
        "pans\t%d in %.3f s (%.3f s each, %zu pixels)\npeak\t%ld MiB\n",
        g.Columns(), g.Rows(), static_cast<double>(g.Columns()) * g.Rows(), g.Minimum(), g.Maximum(), tOpen,
        full.width, full.height, tFull, pans, tPan, pans ? tPan / pans : 0, drawn, peakKiB() / 1024);
    return 0;
}

// Filled contours of a north-up raster (band 1), as gdal_contour -p makes
// them from the same file: read, bands, written as a shapefile.
int bands(int argc, char** argv) {
    if (argc < 4) return usage();
    std::string save;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--save" && i + 1 < argc) save = argv[++i];
        else return usage();
    }
    const auto t0 = Clock::now();
    // Has to come before GDALOpen, which finds no format to open a file with until the drivers are
    // registered.
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(argv[2], GA_ReadOnly);
    if (!ds) return 1;
    double gt[6];
    GDALGetGeoTransform(ds, gt);
    // The grid geometry has one cell size and no rotation, so both rotation terms must be zero and
    // the row step exactly minus the column step. A raster without a georeference gets GDAL's
    // default of 1 and 1 for the two steps and is refused here too.
    if (gt[2] != 0 || gt[4] != 0 || gt[5] != -gt[1]) {
        std::fprintf(stderr, "not a north-up grid of square cells\n");
        GDALClose(ds);
        return 1;
    }
    surface::Grid g;
    g.geometry = {gt[0], gt[3], gt[1], GDALGetRasterXSize(ds), GDALGetRasterYSize(ds)};
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    if (hasNoData) g.noData = noData;
    // GDALRasterIO writes straight into this memory, so it must have its full size first. The read
    // asks for Float64, whatever the file's own type, and for as many cells as the window has, so
    // nothing is resampled.
    g.values.resize(g.geometry.cellCount());
    const CPLErr err = GDALRasterIO(band, GF_Read, 0, 0, g.geometry.columns, g.geometry.rows, g.values.data(),
                                    g.geometry.columns, g.geometry.rows, GDT_Float64, 0, 0);
    // The text belongs to the dataset, so it has to be taken before GDALClose.
    if (const char* wkt = GDALGetProjectionRef(ds)) g.coordinateSystemWkt = wkt;
    GDALClose(ds);
    // The read's result is tested only after the close, so the dataset is released on failure as
    // well.
    if (err != CE_None) return 1;
    const double tRead = since(t0);
    const auto t1 = Clock::now();
    const surface::ContourLayer layer =
        surface::makeContours(g, {surface::contourInterval(argv[3]), true, "bands"});
    const double tBands = since(t1);
    // Saved after tBands is taken, so writing the shapefile is in neither of the printed times.
    if (!save.empty()) surface::saveAsShapefile(layer.path, save);
    std::printf("cells\t%d x %d\nfeatures\t%ld\nread\t%.3f s\nbands\t%.3f s\npeak\t%ld MiB\n",
                g.geometry.columns, g.geometry.rows, layer.features, tRead, tBands, peakKiB() / 1024);
    return 0;
}

// A smooth test grid written in bands of rows, so that making it does not
// take the memory it is meant to measure.
int makeGrid(int argc, char** argv) {
    if (argc < 5) return usage();
    const int cols = std::stoi(argv[3]), rows = std::stoi(argv[4]);
    GDALAllRegister();
    // The option list is allocated here and stays ours; GDALCreate only reads it, so it is
    // destroyed straight after.
    char** opts = CSLSetNameValue(nullptr, "TILED", "YES");
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), argv[2], cols, rows, 1, GDT_Float32, opts);
    CSLDestroy(opts);
    if (!ds) return 1;
    // Top left corner at 500000, 4650000, cells of 1 by 1, y falling with each row; the steps 1
    // and -1 pass the test for square north-up cells in bands.
    double gt[6] = {500000, 1, 0, 4650000, 0, -1};
    GDALSetGeoTransform(ds, gt);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    GDALSetRasterNoDataValue(band, -9999);
    std::vector<float> row(static_cast<std::size_t>(cols));
    // Cells whose column and row add up to a multiple of 997 get the no-data value, which gives
    // diagonal lines of gaps: column 997 in row 0, column 996 in row 1. All others lie between 110
    // and 190.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            row[static_cast<std::size_t>(c)] =
                (c + r) % 997 == 0 ? -9999.0f
                                   : static_cast<float>(150 + 40 * std::sin(c / 300.0) * std::cos(r / 200.0));
        if (GDALRasterIO(band, GF_Write, 0, r, cols, 1, row.data(), cols, 1, GDT_Float32, 0, 0) != CE_None)
            return 1;
    }
    // Closing writes out the blocks GDAL still holds in its cache; until then the file may be
    // incomplete.
    GDALClose(ds);
    return 0;
}

}  // namespace

// The number parsers throw on bad text, and the catch turns that, like any other standard
// exception from a mode, into a message and exit code 1. A mode that matches none of the names
// falls through to the usage text.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "contour") return contour(argc, argv);
        if (mode == "grid") return grid(argc, argv);
        if (mode == "make-grid") return makeGrid(argc, argv);
        if (mode == "bands") return bands(argc, argv);
        if (mode == "krige-pair") return krigePair(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return usage();
}
