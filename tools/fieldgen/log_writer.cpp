/*
 * Turns a list of log records into a shapefile and a matching CSV of truths in one pass, so both
 * hold the records in the same order. The layout picks the coordinate system and, through the
 * column names, which fields exist: an empty name means no field. GDAL drivers must be registered
 * first, and the first failure ends the work with a message, leaving whatever was already written.
 */
#include "fieldgen/log_writer.h"

#include <charconv>
#include <fstream>
#include <memory>

#include <cpl_error.h>
#include <cpl_string.h>
#include <ogrsf_frmts.h>

namespace tarvel::fieldgen {
namespace {

// Lets a unique_ptr close the dataset through GDALClose, so each early return in writeLog also
// closes it.
struct DatasetCloser {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// Gives the shortest text that reads back as the same double, with a point as decimal mark in any
// locale. to_chars adds no terminating zero, hence the string is built from the end pointer.
std::string number(double v) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

}  // namespace

// The position in the list is the role number used by writeLog, so a dropped column is blanked
// rather than erased. Names stay within the ten characters a DBF field name can hold.
std::vector<std::string> logColumnNames(const LogLayout& layout) {
    std::vector<std::string> names =
        layout.unusualNames
            ? std::vector<std::string>{"CROP_MASS", "CLK", "LANE", "GROUND_V", "CUT_W", "WET_PCT", "COMPASS"}
            : std::vector<std::string>{"YLD_VOL_DR", "TIME",     "PASS_NUM", "SPEED",
                                       "SWATH_WDTH", "MOISTURE", "HEADING"};
    if (!layout.timeAndPass) names[1].clear(), names[2].clear();
    if (!layout.time) names[1].clear();
    return names;
}

std::string writeLog(const std::vector<LogRecord>& records, const LogLayout& layout,
                     const std::filesystem::path& shpPath, const std::filesystem::path& truthPath) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (driver == nullptr) return "GDAL has no ESRI Shapefile driver";
    // Removes each part of an earlier shapefile; a part that does not exist is no error here.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(shpPath).replace_extension(ext), ignored);
    }
    std::unique_ptr<GDALDataset, DatasetCloser> ds(
        driver->Create(shpPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) return "cannot create " + shpPath.string();
    OGRSpatialReference utm, wgs84;
    utm.importFromEPSG(kLogEpsg);
    wgs84.SetWellKnownGeogCS("WGS84");
    // Keeps x as longitude or easting and y as latitude or northing. Without it GDAL may follow
    // the authority's axis order, which puts latitude first for WGS 84.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    if (layout.lonLat) toLonLat.reset(OGRCreateCoordinateTransformation(&utm, &wgs84));
    CPLStringList options;
    options.SetNameValue("ENCODING", "UTF-8");
    // A fixed date in the DBF header keeps the bytes from changing with the day of the run.
    options.SetNameValue("DBF_DATE_LAST_UPDATE", "2025-01-01");
    OGRLayer* layer =
        ds->CreateLayer(shpPath.stem().c_str(), layout.lonLat ? &wgs84 : &utm, wkbPoint, options.List());
    if (layer == nullptr) return "cannot create the layer of " + shpPath.string();
    const std::vector<std::string> names = logColumnNames(layout);
    // Table order: an id first, then the roles (time as text).
    struct Column {
        int role;  // index into names; -1 the id
        OGRFieldType type;
        int width, precision;
    };
    std::vector<Column> columns{{-1, OFTInteger, 9, 0}};
    const Column byRole[7] = {{0, OFTReal, 12, 4}, {1, OFTString, 19, 0}, {2, OFTInteger, 6, 0},
                              {3, OFTReal, 8, 2},  {4, OFTReal, 8, 2},    {5, OFTReal, 8, 2},
                              {6, OFTReal, 8, 2}};
    // Fields close up when a role is left out: without time the pass is field 2, with time it is
    // field 3. That is why the loop below switches on the role and uses k as the field index.
    for (const Column& c : byRole)
        if (!names[static_cast<std::size_t>(c.role)].empty()) columns.push_back(c);
    for (const Column& c : columns) {
        OGRFieldDefn def(c.role < 0 ? "OBJ_ID" : names[static_cast<std::size_t>(c.role)].c_str(), c.type);
        def.SetWidth(c.width);
        def.SetPrecision(c.precision);
        if (layer->CreateField(&def) != OGRERR_NONE) return "cannot add a column to " + shpPath.string();
    }
    std::ofstream truth(truthPath);
    if (!truth) return "cannot write " + truthPath.string();
    truth << "record,artefact,true_yield,logged_yield\n";
    OGRFeature feature(layer->GetLayerDefn());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LogRecord& r = records[i];
        double x = r.x, y = r.y;
        if (toLonLat && !toLonLat->Transform(1, &x, &y))
            return "cannot convert a point to longitude/latitude";
        // SetGeometry stores a copy, so the temporary point may die at the end of this statement.
        feature.SetGeometry(std::make_unique<OGRPoint>(x, y).get());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const auto f = static_cast<int>(k);
            switch (columns[k].role) {
                case -1:
                    // Ids count from 1 while the CSV counts from 0: OBJ_ID 1 is truth record 0.
                    feature.SetField(f, static_cast<int>(i + 1));
                    break;
                case 0:
                    feature.SetField(f, r.yield);
                    break;
                case 1:
                    feature.SetField(f, r.time.c_str());
                    break;
                case 2:
                    feature.SetField(f, r.pass);
                    break;
                case 3:
                    feature.SetField(f, r.speedKmh);
                    break;
                case 4:
                    feature.SetField(f, r.swathFt);
                    break;
                case 5:
                    feature.SetField(f, r.moisture);
                    break;
                case 6:
                    feature.SetField(f, r.heading);
                    break;
            }
        }
        // The one feature is reused for all records, and CreateFeature leaves the id it assigned
        // in it. Clearing the id makes the next record a new one.
        feature.SetFID(OGRNullFID);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return "cannot write record " + std::to_string(i + 1);
        // The yields here keep full precision, whereas the table rounds the logged yield to four
        // decimals.
        truth << i << ',' << artefactName(r.artefact) << ',' << number(r.trueYield) << ',' << number(r.yield)
              << '\n';
    }
    ds.reset();
    if (!truth) return "cannot write " + truthPath.string();
    return {};
}

}  // namespace tarvel::fieldgen
