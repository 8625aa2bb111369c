/*
 * Writes one field as a point shapefile: it clears earlier files, creates the layer and its
 * columns, then pulls one record at a time from the simulator and closes the dataset. Any failing
 * step returns at once with a message naming the file, and ok becomes true only after the close
 * has succeeded. Nothing here registers GDAL's drivers, so that has to happen before the call.
 */
#include "fieldgen/field_writer.h"

#include <chrono>
#include <memory>
#include <system_error>

#include <cpl_error.h>
#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include "fieldgen/harvest_simulator.h"
#include "fieldgen/yield_columns.h"

namespace tarvel::fieldgen {
namespace {

OGRFieldType ogrType(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            return OFTInteger;
        case ColumnKind::Real:
            return OFTReal;
        case ColumnKind::String:
            return OFTString;
    }
    return OFTString;
}

// Starts with ": " when GDAL has a message and is empty otherwise, so it can be appended to an
// error text as it is.
std::string gdalMessage() {
    const char* message = CPLGetLastErrorMsg();
    return message != nullptr && *message != '\0' ? std::string(": ") + message : std::string();
}

// Closes the dataset on the early error returns too.
struct DatasetCloser {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// Swaps the extension to reach each part of the shapefile. The error_code overload keeps a failed
// removal from throwing, and a part that does not exist is no error.
void removeEarlierFiles(const std::filesystem::path& shpPath) {
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(shpPath).replace_extension(extension), ignored);
    }
}

}  // namespace

FieldWriteResult writeField(const std::filesystem::path& shpPath, const FieldProfile& profile,
                            std::size_t points, std::uint64_t seed) {
    const auto started = std::chrono::steady_clock::now();
    FieldWriteResult result;
    const std::string where = shpPath.string();

    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (driver == nullptr) {
        result.error = "GDAL has no ESRI Shapefile driver";
        return result;
    }
    removeEarlierFiles(shpPath);
    // Drops older messages, so gdalMessage cannot report an error from before this call.
    CPLErrorReset();
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(
        driver->Create(where.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) {
        result.error = "cannot create " + where + gdalMessage();
        return result;
    }

    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Makes x the longitude and y the latitude, matching setX and setY below; the authority's own
    // axis order for WGS 84 is latitude first.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    CPLStringList options;
    options.SetNameValue("ENCODING", "UTF-8");
    // A fixed date in the .dbf header keeps repeated runs byte for byte the same on different
    // days.
    options.SetNameValue("DBF_DATE_LAST_UPDATE", "2024-01-01");
    const std::string layerName = std::filesystem::path(shpPath).stem().string();
    OGRLayer* layer = dataset->CreateLayer(layerName.c_str(), &wgs84, wkbPoint, options.List());
    if (layer == nullptr) {
        result.error = "cannot create the layer of " + where + gdalMessage();
        return result;
    }
    // The columns are created in table order, and the SetField calls below address them by index,
    // so the table and the index constants must agree.
    for (const ColumnSpec& column : kYieldColumns) {
        OGRFieldDefn definition(std::string(column.name).c_str(), ogrType(column.kind));
        definition.SetWidth(column.width);
        definition.SetPrecision(column.precision);
        if (layer->CreateField(&definition) != OGRERR_NONE) {
            result.error = "cannot add column " + std::string(column.name) + " to " + where + gdalMessage();
            return result;
        }
    }

    // One feature and one point, refilled for every record.
    OGRFeature feature(layer->GetLayerDefn());
    // The feature owns the point; the pointer taken next is borrowed, and moving it moves the
    // feature's geometry.
    feature.SetGeometryDirectly(new OGRPoint(0.0, 0.0));
    OGRPoint* point = feature.GetGeometryRef()->toPoint();
    HarvestSimulator combine(profile, points, seed);
    for (std::size_t i = 0; i < points; ++i) {
        const YieldRecord r = combine.next();
        point->setX(r.lon);
        point->setY(r.lat);
        feature.SetField(kObjId, r.objId);
        feature.SetField(kTime, r.time.data());
        feature.SetField(kPassNum, r.pass);
        feature.SetField(kSpeed, r.speed);
        feature.SetField(kSwathWidth, r.swathWidth);
        feature.SetField(kDistance, r.distance);
        feature.SetField(kMoisture, r.moisture);
        feature.SetField(kYieldMassWet, r.massYield);
        feature.SetField(kYieldVolumeDry, r.volumeYield);
        feature.SetField(kElevation, r.elevation);
        // CreateFeature stores the id it assigned in the feature. Clearing it makes the reused
        // feature count as a new record each time.
        feature.SetFID(OGRNullFID);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) {
            result.error = "cannot write record " + std::to_string(i + 1) + " to " + where + gdalMessage();
            return result;
        }
    }
    // The deleter returns nothing, so a failed close can only be seen in GDAL's error state, which
    // is cleared first to leave out earlier warnings and errors.
    CPLErrorReset();
    dataset.reset();  // flushes the headers
    if (CPLGetLastErrorType() >= CE_Failure) {
        result.error = "cannot finish " + where + gdalMessage();
        return result;
    }
    result.ok = true;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace tarvel::fieldgen
