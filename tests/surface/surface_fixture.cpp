/*
 * Gives the surface tests their inputs and their means of comparison: temporary folders,
 * repeatable random points, a point shapefile writer, a raster reader and a way to run other
 * programs. Points written here can be gridded by an outside command and its raster read back as a
 * Grid, to be compared with the library's own result. The writer and the reader register GDAL's
 * drivers themselves, so callers need no setup, and they throw when a file can't be created or
 * opened.
 */
#include "surface_fixture.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace tarvel::surface::test {

TempFolder::TempFolder() {
    // One generator for the whole process, seeded once, so later folders get new names and test
    // programs running side by side are unlikely to collide.
    static std::mt19937_64 names{std::random_device{}()};
    path_ = std::filesystem::temp_directory_path() / ("tarvel_surface_" + std::to_string(names()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<SurfacePoint> scatteredPoints(int n, double x0, double y0, double x1, double y1, unsigned seed,
                                          double (*f)(double, double), double noise) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1), u(-1, 1);
    std::vector<SurfacePoint> pts;
    for (int i = 0; i < n; ++i) {
        // The order of draws, x, y, then noise, decides the points a seed gives; changing it
        // changes the data of every test that uses them.
        const double x = ux(gen), y = uy(gen);
        pts.push_back({x, y, f(x, y) + noise * u(gen)});
    }
    return pts;
}

void writePointShapefile(const std::string& path, const std::vector<SurfacePoint>& points, int epsg) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + path);
    OGRSpatialReferenceH srs = nullptr;
    // With epsg 0 the layer gets a null reference.
    if (epsg) {
        srs = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(srs, epsg);
    }
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "points", srs, wkbPoint, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("Z", OFTReal);
    // The attribute table stores numbers as text, so width and precision decide how much of Z
    // survives.
    OGR_Fld_SetWidth(field, 24);
    OGR_Fld_SetPrecision(field, 15);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    for (const SurfacePoint& p : points) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldDouble(f, 0, p.z);
        OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(g, 0, p.x, p.y);
        // Hands the geometry over to the feature, so destroying the feature frees both.
        OGR_F_SetGeometryDirectly(f, g);
        if (OGR_L_CreateFeature(layer, f) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
        OGR_F_Destroy(f);
    }
    if (srs) OSRDestroySpatialReference(srs);
    // Closing flushes the data to disk; other programs should read the file only after this.
    GDALClose(ds);
}

Grid readRaster(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) throw std::runtime_error("cannot open " + path);
    double gt[6];
    GDALGetGeoTransform(ds, gt);
    Grid g;
    g.geometry.originX = gt[0];
    g.geometry.originY = gt[3];
    g.geometry.cellSize = gt[1];
    g.geometry.columns = GDALGetRasterXSize(ds);
    g.geometry.rows = GDALGetRasterYSize(ds);
    // Grid has a single cell size and its row 0 at the top, so the row step must be exactly minus
    // the column step.
    if (gt[5] != -gt[1]) {
        GDALClose(ds);
        throw std::runtime_error(path + " is not north-up with square cells");
    }
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    int hasNoData = 0;
    const double nd = GDALGetRasterNoDataValue(band, &hasNoData);
    // A raster that declares no such value leaves the Grid's default in place.
    if (hasNoData) g.noData = nd;
    g.values.resize(g.geometry.cellCount());
    if (GDALRasterIO(band, GF_Read, 0, 0, g.geometry.columns, g.geometry.rows, g.values.data(),
                     g.geometry.columns, g.geometry.rows, GDT_Float64, 0, 0) != CE_None) {
        GDALClose(ds);
        throw std::runtime_error("cannot read " + path);
    }
    // The text belongs to the dataset, so it is copied before closing.
    if (const char* wkt = GDALGetProjectionRef(ds)) g.coordinateSystemWkt = wkt;
    GDALClose(ds);
    return g;
}

int runCommand(const std::string& command) { return std::system(command.c_str()); }

bool haveProgram(const std::string& name) {
    // The shell's own lookup returns 0 when it finds the name; its output is discarded.
    return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

}  // namespace tarvel::surface::test
