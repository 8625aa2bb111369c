/*
 * Writes a point layer, with extra columns if given, to a shapefile, GeoPackage, GeoJSON or CSV
 * file chosen by the path's ending. writePointLayer checks the columns, has writeWithGdal fill a
 * temporary file through GDAL, and commits it to the destination only when that reports no error.
 * outputOverwritesInput is a separate check that writePointLayer does not make, so a caller who
 * wants it must run it first. Failures come back as text; an empty string means success.
 */
#include "map/vector_write.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "common/file_set_replace.h"
#include "map/gdal_session.h"
#include "map/lower_text.h"

namespace tarvel::map {

namespace {

using detail::lower;
using detail::lowerExtension;

// The short names GDAL registers its drivers under. The null for any other format is what
// writePointLayer tests to refuse a path before touching the disk.
const char* driverOf(VectorFormat f) {
    switch (f) {
        case VectorFormat::GeoPackage:
            return "GPKG";
        case VectorFormat::GeoJson:
            return "GeoJSON";
        case VectorFormat::Csv:
            return "CSV";
        case VectorFormat::Shapefile:
            return "ESRI Shapefile";
        default:
            return nullptr;
    }
}

OGRFieldType ogrTypeOf(FieldType t) {
    switch (t) {
        case FieldType::Integer:
            return OFTInteger64;
        case FieldType::Double:
            return OFTReal;
        default:
            return OFTString;
    }
}

bool isNumeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Double; }

// Writes the layer at `file` (a temporary name) with GDAL, its layer called
// `name` (the destination's); a message on failure.
std::string writeWithGdal(const Shapefile& layer, const std::vector<AddedColumn>& added,
                          const std::string& systemWkt, VectorFormat format, const std::string& file,
                          const std::string& name, const std::vector<long>* records) {
    // Must outlive the GDAL calls below, since the failure messages take their reason from it.
    detail::GdalQuiet quiet;
    GDALDriverH driver = GDALGetDriverByName(driverOf(format));
    if (!driver) return "GDAL cannot write this format.";
    detail::Dataset ds(GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) return "it cannot be created (" + detail::inUserWords(quiet.lastMessage()) + ").";
    OGRSpatialReferenceH srs = nullptr;
    // Points are written x first, so the traditional order is needed: by its authority's
    // definition EPSG:4326 has latitude first, and x and y could be taken the wrong way round. A
    // text GDAL cannot parse gives null, and the layer is then created without a system.
    if (!systemWkt.empty()) {
        srs = OSRNewSpatialReference(systemWkt.c_str());
        if (srs) OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    }
    // The CSV driver writes no geometry by default; this option puts the position into X and Y
    // columns.
    const char* csvOptions[] = {"GEOMETRY=AS_XY", nullptr};
    OGRLayerH out =
        GDALDatasetCreateLayer(ds.get(), name.c_str(), srs, wkbPoint,
                               format == VectorFormat::Csv ? const_cast<char**>(csvOptions) : nullptr);
    if (srs) OSRRelease(srs);
    if (!out) return "its layer cannot be created (" + detail::inUserWords(quiet.lastMessage()) + ").";

    // Exactly one source is set: own is 0 or more for a column of the layer, otherwise added
    // points to the caller's column, which must outlive the writing.
    struct Column {
        FieldType type;
        int own;                   // the layer's column, or -1
        const AddedColumn* added;  // or the added one
    };
    // Columns are kept in the order their fields are created, because the position here serves as
    // the field index when cells are set.
    std::vector<Column> columns;
    auto create = [&](const Field& f) {
        OGRFieldDefnH fd = OGR_Fld_Create(f.name.c_str(), ogrTypeOf(f.type));
        if (f.type == FieldType::String && f.width > 0) OGR_Fld_SetWidth(fd, f.width);
        // TRUE lets the driver adjust a field it cannot store exactly, such as a name longer than
        // a shapefile's ten characters, rather than refuse it.
        const bool ok = OGR_L_CreateField(out, fd, TRUE) == OGRERR_NONE;
        OGR_Fld_Destroy(fd);
        return ok;
    };
    for (int i = 0; i < layer.NumFields(); ++i) {
        const Field& f = *layer.FieldByIndex(i);
        if (!create(f)) return "its column \"" + f.name + "\" cannot be created.";
        columns.push_back({f.type, i, nullptr});
    }
    for (const AddedColumn& a : added) {
        if (!create(a.field)) return "its column \"" + a.field.name + "\" cannot be created.";
        columns.push_back({a.field.type, -1, &a});
    }
    // Numeric cells of the layer are looked up once per column, not per record. Inside the numeric
    // branch below, a null entry therefore means an added column.
    std::vector<const NumericColumn*> numbers(columns.size(), nullptr);
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].own >= 0 && isNumeric(columns[c].type))
            numbers[c] = &layer.NumericCells(columns[c].own);

    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(out);
    const long n = layer.NumShapes();
    const std::vector<Point>& points = layer.ShapePoints();
    // FALSE asks for a transaction only where the driver supports it efficiently; elsewhere
    // writing goes on without one and the commit below is skipped.
    const bool transaction = GDALDatasetStartTransaction(ds.get(), FALSE) == OGRERR_NONE;
    // Without a list, all records are written in order. With records {4, 2}, two features are
    // written, from record 4 and then record 2; a number listed twice is written twice.
    const long written = records ? static_cast<long>(records->size()) : n;
    for (long w = 0; w < written; ++w) {
        const long r = records ? (*records)[static_cast<std::size_t>(w)] : w;
        if (r < 0 || r >= n) return "record " + std::to_string(r) + " is not in the layer.";
        OGRFeatureH f = OGR_F_Create(defn);
        const auto k = static_cast<std::size_t>(r);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int at = static_cast<int>(c);
            const Column& col = columns[c];
            if (isNumeric(col.type)) {
                double v = NAN;
                if (numbers[c]) {
                    if (numbers[c]->isNumber(r)) v = numbers[c]->values[k];
                } else {
                    v = col.added->numbers[k];
                }
                // NaN and infinity leave the field unset. This also keeps them away from llround,
                // whose result for them is unspecified. An Integer cell of 2.6 is stored as 3.
                if (!std::isfinite(v)) continue;
                if (col.type == FieldType::Integer)
                    OGR_F_SetFieldInteger64(f, at, static_cast<GIntBig>(std::llround(v)));
                else OGR_F_SetFieldDouble(f, at, v);
            } else {
                const std::string text = col.own >= 0 ? layer.CellText(col.own, r) : col.added->texts[k];
                if (!text.empty()) OGR_F_SetFieldString(f, at, text.c_str());
            }
        }
        // A record without a position is still written with its cells, just without a geometry.
        // The feature takes ownership of g, so it is not destroyed here.
        if (!layer.ShapeIsNull(r)) {
            OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(g, 0, points[k].x, points[k].y);
            OGR_F_SetGeometryDirectly(f, g);
        }
        const OGRErr err = OGR_L_CreateFeature(out, f);
        // Freed before the error is looked at, so the failure return does not leak it.
        OGR_F_Destroy(f);
        if (err != OGRERR_NONE) return "record " + std::to_string(r) + " cannot be written.";
    }
    if (transaction && GDALDatasetCommitTransaction(ds.get()) != OGRERR_NONE)
        return "it could not be written in full.";
    GDALFlushCache(ds.get());
    // Closing the dataset finishes the file, for example the end of a GeoJSON document, so it must
    // happen before the caller puts the file in place.
    ds.reset();
    // The CSV itself has no place for the coordinate system, so it goes into a .prj beside the
    // temporary file, under the same stem.
    if (format == VectorFormat::Csv && !systemWkt.empty()) {
        std::ofstream prj(std::filesystem::path(file).replace_extension(".prj"),
                          std::ios::binary | std::ios::trunc);
        prj << systemWkt;
        if (!prj) return "its .prj could not be written.";
    }
    return {};
}

}  // namespace

// Goes by the ending alone, in any letter case, and opens nothing: "A.SHP" is a shapefile even if
// no such file exists.
VectorFormat vectorFormatOf(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".shp") return VectorFormat::Shapefile;
    if (ext == ".gpkg") return VectorFormat::GeoPackage;
    if (ext == ".geojson" || ext == ".json") return VectorFormat::GeoJson;
    if (ext == ".csv") return VectorFormat::Csv;
    return VectorFormat::Unknown;
}

std::string writableEndings() {
    return "a shapefile (.shp), a GeoPackage (.gpkg), a GeoJSON file (.geojson) or a CSV file (.csv)";
}

std::string writableFilter() {
    return "ESRI Shapefiles (*.shp)|*.shp|GeoPackage (*.gpkg)|*.gpkg|GeoJSON (*.geojson)|*.geojson|"
           "CSV (*.csv)|*.csv";
}

// The path comes first, then its companions: "out.csv" gives out.csv and out.prj. Keep this in
// step with the parts listed in writePointLayer, or outputOverwritesInput will miss a file that
// gets replaced.
std::vector<std::string> filesWritten(const std::string& path) {
    std::vector<std::string> files{path};
    std::vector<const char*> beside;
    if (vectorFormatOf(path) == VectorFormat::Csv) beside = {".prj"};
    if (vectorFormatOf(path) == VectorFormat::Shapefile) beside = {".shx", ".dbf", ".prj", ".cpg"};
    for (const char* ext : beside)
        files.push_back(std::filesystem::path(path).replace_extension(ext).string());
    return files;
}

namespace {

// Compares the files themselves, so different spellings or links to one file match. A file that
// does not exist yet gives an error or false, and counts as different.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The files of an input: the file (before a ":LAYER"), its companions, and
// for a folder the files in it and in its TASKDATA folder.
std::vector<std::filesystem::path> inputFiles(const std::string& input) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(input);
    // The text after the last colon is dropped only when the whole path does not exist, so a file
    // with a colon in its name is kept as it is.
    if (!fs::exists(file, ec) && input.rfind(':') != std::string::npos && input.rfind(':') > 0)
        file = input.substr(0, input.rfind(':'));
    std::vector<fs::path> files{file};
    if (fs::is_directory(file, ec)) {
        // Both spellings are tried for case-sensitive file systems. A folder that is missing sets
        // ec and yields no entries instead of throwing.
        for (const fs::path& folder : {file, file / "TASKDATA", file / "taskdata"})
            for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
        return files;
    }
    // These are candidates only; those that do not exist drop out in sameFile.
    for (const char* ext :
         {".shp", ".shx", ".dbf", ".prj", ".cpg", ".csvt", ".SHP", ".SHX", ".DBF", ".PRJ", ".CPG"})
        files.push_back(fs::path(file).replace_extension(ext));
    return files;
}

}  // namespace

std::string outputOverwritesInput(const std::string& input, const std::string& output) {
    for (const std::string& out : filesWritten(output))
        for (const std::filesystem::path& in : inputFiles(input))
            if (sameFile(in, out))
                return "The output \"" + output + "\" names the input \"" + input +
                       "\" (its files would be written over); choose another name.";
    return {};
}

Outcome<Done> writePointLayer(const Shapefile& layer, const std::vector<AddedColumn>& added,
                              const std::string& systemWkt, const std::string& path,
                              const std::vector<long>* records) {
    auto fail = [&](const std::string& why) {
        return Outcome<Done>::failure("Cannot write \"" + path + "\": " + why);
    };
    const VectorFormat format = vectorFormatOf(path);
    if (!driverOf(format)) return fail("write it as " + writableEndings() + ".");
    // Cells are indexed by the layer's record number, even when only some records are written: for
    // 10 chosen out of 100, each added column still needs 100 cells. writeWithGdal relies on this
    // and does not check again.
    for (const AddedColumn& a : added)
        if ((isNumeric(a.field.type) ? a.numbers.size() : a.texts.size()) !=
            static_cast<std::size_t>(layer.NumShapes()))
            return fail("the column \"" + a.field.name + "\" has not one cell per record.");
    // Names are compared without letter case, so an added "Yield" collides with an existing
    // "yield".
    for (int i = 0; i < layer.NumFields(); ++i)
        for (const AddedColumn& a : added)
            if (lower(layer.FieldByIndex(i)->name) == lower(a.field.name))
                return fail("the input already has a column " + a.field.name + ".");
    // Files that belong together are replaced as a set. GeoPackage and GeoJSON are a single file
    // and leave the list empty.
    std::vector<std::string> parts;
    if (format == VectorFormat::Csv) parts = {".csv", ".prj"};
    if (format == VectorFormat::Shapefile) parts = {".shp", ".shx", ".dbf", ".prj", ".cpg"};
    try {
        FileSetReplacement files{path, parts};
        files.requireWritableFolder();
        // GDAL writes a new file only; the temporary name is free.
        const std::string why = writeWithGdal(layer, added, systemWkt, format, files.temporary().string(),
                                              std::filesystem::path(path).stem().string(), records);
        // Returning here skips the commit, so a partly written file is not put in place of the
        // destination.
        if (!why.empty()) return fail(why);
        files.commit();
    } catch (const FileSetError& e) {
        return fail(e.what());
    }
    return Outcome<Done>::success(Done{});
}

}  // namespace tarvel::map
