/*
 * Draws contour lines or filled bands of a grid into a shapefile in memory. The level count is
 * checked first, then the grid's size, and only then does GDAL work begin. Lines take the longer
 * path: the grid becomes a raster, GDAL's generator fills a scratch layer from it, and the usable
 * lines are copied to the shapefile. Bands skip both steps and write the isoband polygons
 * directly. Either way the result shares ownership of the memory folder that holds its files, and
 * failures and cancels leave as exceptions.
 */
#include "engine/surface/contours.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "common/number_text.h"
#include "map/gdal_session.h"
#include "engine/surface/contour_levels.h"
#include "engine/surface/isobands.h"
#include "engine/surface/polygon_shapefile.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

namespace {

// A GDAL progress function over a Progress; remembers a cancel.
struct GdalProgress {
    // Borrowed: the Progress must outlive the GDAL call that uses this.
    const Progress* progress;
    bool cancelled = false;
    static int CPL_STDCALL call(double done, const char*, void* self) {
        auto* p = static_cast<GdalProgress*>(self);
        // A cancel sticks: once report has returned false, later calls also return FALSE, whatever
        // report says then.
        if (!p->progress->report(done)) p->cancelled = true;
        return p->cancelled ? FALSE : TRUE;
    }
};

// The surface as a one-band in-memory raster.
Dataset rasterOf(const Grid& g, GDALDataType type, const void* data) {
    GDALDriverH mem = GDALGetDriverByName("MEM");
    Dataset ds(GDALCreate(mem, "", g.geometry.columns, g.geometry.rows, 1, type, nullptr));
    if (!ds) throw std::runtime_error("Cannot make the surface raster: " + std::string(CPLGetLastErrorMsg()));
    // Rows run south from the north edge, so the row step in y is negative.
    double gt[6] = {g.geometry.originX, g.geometry.cellSize, 0, g.geometry.originY, 0, -g.geometry.cellSize};
    GDALSetGeoTransform(ds.get(), gt);
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    // GDALRasterIO takes one non-const buffer for reading and writing; with GF_Write it only reads
    // from it, so casting away const does not change the grid.
    if (GDALRasterIO(band, GF_Write, 0, 0, g.geometry.columns, g.geometry.rows, const_cast<void*>(data),
                     g.geometry.columns, g.geometry.rows, type, 0, 0) != CE_None)
        throw std::runtime_error("Cannot make the surface raster: " + std::string(CPLGetLastErrorMsg()));
    return ds;
}

// Makes a scratch layer with ID as field 0 and the given field as field 1, the positions that
// lines passes to the generator and reads back. The layer belongs to holder and is valid only
// while holder keeps the dataset open.
OGRLayerH memoryLayer(Dataset& holder, OGRwkbGeometryType type, const char* field, OGRFieldType fieldType) {
    holder.reset(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
    if (!holder) throw std::runtime_error("Cannot make a layer in memory.");
    OGRLayerH layer = GDALDatasetCreateLayer(holder.get(), "work", nullptr, type, nullptr);
    OGRFieldDefnH id = OGR_Fld_Create("ID", OFTInteger);
    OGR_L_CreateField(layer, id, TRUE);
    OGR_Fld_Destroy(id);
    OGRFieldDefnH f = OGR_Fld_Create(field, fieldType);
    OGR_L_CreateField(layer, f, TRUE);
    OGR_Fld_Destroy(f);
    return layer;
}

void addRealField(OGRLayerH layer, const char* name) {
    OGRFieldDefnH f = OGR_Fld_Create(name, OFTReal);
    // 24 characters with 15 decimals leave eight before the decimal point, the sign included.
    OGR_Fld_SetWidth(f, 24);
    OGR_Fld_SetPrecision(f, 15);
    if (OGR_L_CreateField(layer, f, TRUE) != OGRERR_NONE) {
        // The definition is still owned here after OGR_L_CreateField, so both the failing and the
        // normal path destroy it.
        OGR_Fld_Destroy(f);
        throw std::runtime_error("Cannot write the contour layer: " + std::string(CPLGetLastErrorMsg()));
    }
    OGR_Fld_Destroy(f);
}

// The shapefile the result goes to, in a new memory folder.
struct Output {
    std::shared_ptr<MemoryFolder> folder = std::make_shared<MemoryFolder>();
    std::string path;
    Dataset ds;
    OGRLayerH layer = nullptr;
};

// Opens the shapefile and its layer but adds no columns; the caller adds them before the first
// feature.
Output createOutput(const Grid& g, const std::string& name, OGRwkbGeometryType type) {
    Output out;
    out.path = out.folder->file(name + ".shp");
    out.ds.reset(
        GDALCreate(GDALGetDriverByName("ESRI Shapefile"), out.path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out.ds)
        throw std::runtime_error("Cannot write the contour layer: " + std::string(CPLGetLastErrorMsg()));
    OGRSpatialReferenceH srs = nullptr;
    if (!g.coordinateSystemWkt.empty()) {
        srs = OSRNewSpatialReference(nullptr);
        // A coordinate system that GDAL cannot parse is dropped, and the layer is written without
        // one instead of failing.
        if (OSRSetFromUserInput(srs, g.coordinateSystemWkt.c_str()) != OGRERR_NONE) {
            OSRDestroySpatialReference(srs);
            srs = nullptr;
        }
    }
    char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
    out.layer = GDALDatasetCreateLayer(out.ds.get(), name.c_str(), srs, type, options);
    CSLDestroy(options);
    // The layer holds its own hold on the coordinate system, so this reference is released whether
    // or not the layer was made.
    if (srs) OSRDestroySpatialReference(srs);
    if (!out.layer)
        throw std::runtime_error("Cannot write the contour layer: " + std::string(CPLGetLastErrorMsg()));
    return out;
}

// Values go to fields by position, so their order must match the order in which the columns were
// added. The geometry is copied, which lets lines pass one still owned by the feature it is
// reading.
void writeFeature(OGRLayerH layer, OGRGeometryH geometry, std::initializer_list<double> values) {
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    int i = 0;
    for (double v : values) OGR_F_SetFieldDouble(f, i++, v);
    OGR_F_SetGeometry(f, geometry);
    const OGRErr err = OGR_L_CreateFeature(layer, f);
    OGR_F_Destroy(f);
    if (err != OGRERR_NONE)
        throw std::runtime_error("Cannot write the contour layer: " + std::string(CPLGetLastErrorMsg()));
}

// LEVEL is the first column of both kinds of layer.
constexpr int kLevelColumn = 0;

// Closing the dataset comes first because the files are complete only then; out.layer must not be
// used afterwards.
ContourLayer finish(Output& out, long features) {
    out.ds.reset();  // flushes the files
    ContourLayer layer;
    layer.folder = out.folder;
    layer.path = out.path;
    layer.features = features;
    layer.levelColumn = kLevelColumn;
    return layer;
}

ContourLayer lines(const Grid& g, const std::vector<double>& levels, const std::string& name,
                   const Progress& progress) {
    Dataset raster = rasterOf(g, GDT_Float64, g.values.data());
    GDALRasterBandH band = GDALGetRasterBand(raster.get(), 1);
    Dataset work;
    OGRLayerH workLayer = memoryLayer(work, wkbLineString, "LEVEL", OFTReal);
    std::string fixed;
    // Joins the levels with commas, as FIXED_LEVELS expects: 10, 20 and 30 become "10,20,30".
    for (double l : levels) fixed += (fixed.empty() ? "" : ",") + shortestText(l);
    char** options = nullptr;
    options = CSLSetNameValue(options, "FIXED_LEVELS", fixed.c_str());
    // These two options are field positions in the scratch layer, not names: 0 is ID and 1 is
    // LEVEL.
    options = CSLSetNameValue(options, "ID_FIELD", "0");
    options = CSLSetNameValue(options, "ELEV_FIELD", "1");
    options = CSLSetNameValue(options, "NODATA", shortestText(g.noData).c_str());
    GdalProgress gp{&progress};
    const CPLErr err =
        levels.empty() ? CE_None : GDALContourGenerateEx(band, workLayer, options, GdalProgress::call, &gp);
    CSLDestroy(options);
    // Tested before err, because a cancelled run also comes back from GDAL as an error and would
    // otherwise be reported as a failed drawing.
    if (gp.cancelled) throw Cancelled();
    if (err != CE_None)
        throw std::runtime_error("Cannot draw the contours: " + std::string(CPLGetLastErrorMsg()));
    Output out = createOutput(g, name, wkbLineString);
    addRealField(out.layer, "LEVEL");
    long count = 0;
    OGR_L_ResetReading(workLayer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(workLayer)) {
        OGRGeometryH geom = OGR_F_GetGeometryRef(f);
        // A level that only touches cells gives a feature without a line.
        if (geom && !OGR_G_IsEmpty(geom) && OGR_G_GetPointCount(geom) >= 2) {
            // Field 1 of the scratch layer becomes field 0 of the shapefile, which has no ID
            // column of its own from this code.
            writeFeature(out.layer, geom, {OGR_F_GetFieldAsDouble(f, 1)});
            ++count;
        }
        OGR_F_Destroy(f);
    }
    return finish(out, count);
}

// Builds one record per polygon. The isobands get the first 80 percent of the progress, and the
// rest is left for writing.
ContourLayer bands(const Grid& g, const std::vector<double>& levels, double low, double high,
                   const std::string& name, const Progress& progress) {
    std::vector<BandPolygon> polygons = isobands(g, levels, progress.part(0, 0.8));
    const int last = static_cast<int>(levels.size());
    std::vector<PolygonRecord> records;
    records.reserve(polygons.size());
    for (BandPolygon& band : polygons) {
        // Band k lies between levels k-1 and k, and the outermost bands end at the surface's own
        // range. With levels 10 and 20 over 3 to 27, the bands are 3 to 10, 10 to 20 and 20 to 27;
        // with no levels, band 0 is also the last and spans 3 to 27.
        const double bandMin = band.band == 0 ? low : levels[static_cast<std::size_t>(band.band) - 1];
        const double bandMax = band.band == last ? high : levels[static_cast<std::size_t>(band.band)];
        // The lower bound is stored twice, once as LEVEL and once as MIN, in the column order
        // given to writePolygonShapefile.
        records.push_back({std::move(band.rings), {bandMin, bandMin, bandMax}});
    }
    progress.check(0.85);
    ContourLayer layer;
    layer.folder = std::make_shared<MemoryFolder>();
    layer.path = layer.folder->file(name + ".shp");
    try {
        writePolygonShapefile(layer.path, {"LEVEL", "MIN", "MAX"}, records, g.coordinateSystemWkt);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Cannot write the contour layer: " + std::string(e.what()));
    }
    layer.features = static_cast<long>(records.size());
    layer.levelColumn = kLevelColumn;
    return layer;
}

}  // namespace

ContourLayer makeContours(const Grid& surface, const ContourSettings& settings, const Progress& progress) {
    const auto range = surface.range();
    // A surface without values counts as the range 0 to 0, which gives no level strictly inside
    // it.
    const double low = range ? range->first : 0, high = range ? range->second : 0;
    if (const Outcome<double> count = drawableLevelCount(low, high, settings.interval); !count)
        throw std::runtime_error(count.reason());
    if (surface.geometry.columns < 1 || surface.geometry.rows < 1)
        throw std::runtime_error("The surface is empty.");
    GdalQuiet session;
    const std::vector<double> levels = levelsInside(low, high, settings.interval);
    ContourLayer result = settings.fill ? bands(surface, levels, low, high, settings.layerName, progress)
                                        : lines(surface, levels, settings.layerName, progress);
    // The final report can still cancel, in which case the finished layer is dropped.
    if (!progress.report(1.0)) throw Cancelled();
    return result;
}

}  // namespace tarvel::surface
