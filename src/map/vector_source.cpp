/*
 * Opens point data other than plain shapefiles and presents it as the same ShapefileData a
 * shapefile gives. openOtherSource splits off a layer name, asks the registered readers, then the
 * cache, then reads the file as CSV or through GDAL into a SourceTable. dataOf turns that table
 * into shapes, bounds and functions that make columns on demand. Options, readers, the note sink
 * and the systems read live in one registry behind a mutex, so options and readers must be set
 * before the open that is to use them.
 */
#include "map/vector_source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>
#include <set>

#include <cpl_string.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "common/number_text.h"
#include "map/file_check.h"
#include "map/gpkg_pages.h"
#include "map/gpkg_points.h"
#include "map/lower_text.h"
#include "map/gdal_session.h"
#include "map/number_parse.h"
#include "map/ogr_reader.h"
#include "map/shapefile_cache.h"
#include "map/shapefile_data.h"

namespace tarvel::map {

namespace {

// Every access to the members goes through lock. It is not recursive, so no reader or sink may be
// called while it is held.
struct Registry {
    std::mutex lock;
    SourceOptions options;
    std::vector<SourceReader> readers;
    std::function<void(const std::string&)> noteSink;
    std::map<std::string, std::string> systems;  // by path opened
    std::set<std::string> notesSaid;             // each note is said once, however often its file opens
};

Registry& registry() {
    static Registry r;
    return r;
}

using detail::lower;
using detail::lowerExtension;

// The error_code form does not throw; a path that cannot be examined counts as absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// "field.gpkg:yield" is the file and its layer when the whole is no file
// and the part before the last colon is; else the path as it stands.
std::pair<std::string, std::string> splitLayer(const std::string& path) {
    // The whole path is tried first, so a file whose own name holds a colon still opens. In
    // "a:b/c.gpkg" the part after the colon has a slash, so it is taken as a directory name and
    // not as a layer.
    const std::size_t colon = path.rfind(':');
    if (colon == std::string::npos || colon == 0 || exists(path)) return {path, {}};
    const std::string file = path.substr(0, colon), layer = path.substr(colon + 1);
    if (layer.empty() || layer.find('/') != std::string::npos || !exists(file)) return {path, {}};
    return {file, layer};
}

void note(const std::string& text) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard g(registry().lock);
        // The text is marked as said even when no sink is set; setSourceNoteSink clears the marks,
        // so a new sink can hear it again.
        if (!registry().notesSaid.insert(text).second) return;
        sink = registry().noteSink;
    }
    // Called on a copy after the lock is released, so the sink may itself use functions that take
    // the registry's lock.
    if (sink) sink(text);
}

using TableOutcome = Outcome<SourceTable>;

TableOutcome failure(const std::string& why, int code = Shapefile::NotVectorData) {
    return TableOutcome::failure(why, code);
}

bool isPointLayer(OGRLayerH layer) {
    // Flattening drops the Z and M variants, so a layer of 3D points passes while multipoints do
    // not.
    const OGRwkbGeometryType t = wkbFlatten(OGR_L_GetGeomType(layer));
    return t == wkbPoint;
}

// Pass -1 as `except` to name every layer.
std::string layerNames(GDALDatasetH ds, int except) {
    std::string names;
    for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i)
        if (i != except)
            names += (names.empty() ? "" : ", ") + std::string(OGR_L_GetName(GDALDatasetGetLayer(ds, i)));
    return names;
}

bool isNumeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Double; }

// Every feature's cells and point, one pass over the layer.
SourceTable readLayer(OGRLayerH layer, int xField, int yField) {
    // Each field fills one of two parallel stores: numbers for Integer and Double, texts for the
    // other types. Both are sized to the field count, so a field's index works in either, and the
    // one not in use stays empty. With xField below 0 the point comes from the feature's geometry,
    // else from the two columns.
    SourceTable t;
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    const int nFields = OGR_FD_GetFieldCount(defn);
    for (int i = 0; i < nFields; ++i) {
        OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
        t.fields.push_back({OGR_Fld_GetNameRef(fd), detail::fieldTypeOf(OGR_Fld_GetType(fd)),
                            OGR_Fld_GetWidth(fd), OGR_Fld_GetPrecision(fd)});
    }
    t.numbers.resize(t.fields.size());
    t.texts.resize(t.fields.size());
    // FALSE asks for no costly count, so the answer can be -1 for unknown; it only sizes the
    // reserves and the loop does not rely on it.
    const GIntBig count = OGR_L_GetFeatureCount(layer, FALSE);
    if (count > 0) {
        t.points.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < nFields; ++i) {
            if (isNumeric(t.fields[static_cast<std::size_t>(i)].type))
                t.numbers[static_cast<std::size_t>(i)].reserve(static_cast<std::size_t>(count));
            else t.texts[static_cast<std::size_t>(i)].reserve(static_cast<std::size_t>(count));
        }
    }
    // Style strings are not used here, so the driver is told it may skip them.
    const char* ignored[] = {"OGR_STYLE", nullptr};
    OGR_L_SetIgnoredFields(layer, ignored);
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        for (int i = 0; i < nFields; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const bool set = OGR_F_IsFieldSetAndNotNull(f, i);
            // Every feature adds one cell to every column, set or not, which keeps row i of each
            // column beside points[i]. A missing number is NaN, a missing text is empty.
            if (isNumeric(t.fields[k].type)) t.numbers[k].push_back(set ? OGR_F_GetFieldAsDouble(f, i) : NAN);
            else t.texts[k].push(set ? OGR_F_GetFieldAsString(f, i) : "");
        }
        Point p{};
        bool null = true;
        if (xField >= 0) {
            double x = 0, y = 0;
            // A missing or unreadable coordinate in either column makes the whole point null; the
            // row itself stays, with its other cells.
            null = !(OGR_F_IsFieldSetAndNotNull(f, xField) && OGR_F_IsFieldSetAndNotNull(f, yField) &&
                     detail::parseTextNumber(OGR_F_GetFieldAsString(f, xField), x) &&
                     detail::parseTextNumber(OGR_F_GetFieldAsString(f, yField), y));
            if (!null) p = {x, y};
        } else if (OGRGeometryH g = OGR_F_GetGeometryRef(f); g && !OGR_G_IsEmpty(g)) {
            p = {OGR_G_GetX(g, 0), OGR_G_GetY(g, 0)};
            null = false;
        }
        t.points.push_back(p);
        t.isNull.push_back(null);
        OGR_F_Destroy(f);
    }
    return t;
}

std::string wktOf(OGRSpatialReferenceH srs) {
    if (!srs) return {};
    char* text = nullptr;
    std::string out;
    if (OSRExportToWkt(srs, &text) == OGRERR_NONE && text) out = text;
    // OGR allocated the text, so it goes back through CPLFree, which accepts null when the export
    // gave none.
    CPLFree(text);
    return out;
}

// The system `definition` names ("EPSG:32633", WKT, a .prj file), as WKT;
// empty when it names none.
std::string wktFromUserInput(const std::string& definition) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string wkt;
    if (OSRSetFromUserInput(srs, definition.c_str()) == OGRERR_NONE) wkt = wktOf(srs);
    OSRDestroySpatialReference(srs);
    return wkt;
}

// True only when there is at least one point that is not null and all such points lie within 180
// and 90 degrees. The negated test makes a NaN coordinate fail.
bool fitsLongLat(const SourceTable& t) {
    bool any = false;
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        if (t.isNull[i]) continue;
        any = true;
        const Point& p = t.points[i];
        if (!(std::abs(p.x) <= 180 && std::abs(p.y) <= 90)) return false;
    }
    return any;
}

// The field of `names` (in any letter case), the first in the table's order.
int fieldNamed(const std::vector<Field>& fields, const std::vector<std::string>& names) {
    // The order of the columns decides, not that of the names: with columns "x, lon" the answer is
    // x. Only the field's name is lowered here, so `names` must be in lower case already.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (std::find(names.begin(), names.end(), lower(fields[i].name)) != names.end())
            return static_cast<int>(i);
    return -1;
}

// A text column whose every cell holds a number (or nothing), some one: a
// column of numbers, Integer when each is whole.
void offerNumbersAsNumeric(SourceTable& t) {
    for (std::size_t k = 0; k < t.fields.size(); ++k) {
        if (t.fields[k].type != FieldType::String) continue;
        std::vector<double> values;
        values.reserve(t.texts[k].size());
        bool numbers = true, whole = true, any = false;
        for (std::size_t i = 0; i < t.texts[k].size(); ++i) {
            const std::string_view cell = t.texts[k].at(i);
            double v = NAN;
            // A blank cell stays NaN and says nothing about the column's type; a column of blanks
            // alone leaves `any` false and remains text.
            if (!detail::trimBlanks(cell).empty()) {
                if (!detail::parseTextNumber(cell, v)) {
                    numbers = false;
                    break;
                }
                any = true;
                // The spelling counts as well as the value: "12" is whole, but "12.0" and "1e3"
                // make the column Double. The bound of 1e15 stays below 2^53, up to which a double
                // holds every whole number exactly.
                whole = whole && v == std::trunc(v) && std::abs(v) < 1e15 &&
                        cell.find_first_of(".eE") == std::string::npos;
            }
            values.push_back(v);
        }
        // One cell that is no number keeps the whole column as text, and the values parsed so far
        // are dropped.
        if (!numbers || !any) continue;
        // Type and store change together: from here on a numeric type sends readers to numbers[k],
        // so the cells must be there and the texts can be released.
        t.fields[k].type = whole ? FieldType::Integer : FieldType::Double;
        t.numbers[k] = std::move(values);
        t.texts[k] = {};
    }
}

std::string columnList(const std::vector<Field>& fields) {
    std::string list;
    for (const Field& f : fields) list += (list.empty() ? "" : ", ") + f.name;
    return list.empty() ? "(none)" : list;
}

TableOutcome readCsv(const std::string& path, const SourceOptions& options) {
    detail::GdalQuiet quiet;
    // All cells arrive as text, so that offerNumbersAsNumeric decides the types. The coordinate
    // columns are kept as ordinary fields, because they are looked up among the fields below and
    // readLayer takes the points from them.
    const char* openOptions[] = {"AUTODETECT_TYPE=NO", "KEEP_GEOM_COLUMNS=YES", nullptr};
    const char* drivers[] = {"CSV", nullptr};
    detail::Dataset ds(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, openOptions, nullptr));
    if (!ds || GDALDatasetGetLayerCount(ds.get()) < 1)
        return failure("it is not a CSV file GDAL reads" +
                       (quiet.lastMessage().empty() ? std::string()
                                                    : " (" + detail::inUserWords(quiet.lastMessage()) + ")"));
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), 0);
    std::vector<Field> fields;
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
        fields.push_back({OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)), FieldType::String, 0, 0});
    // A name given by the user is matched in any letter case; the first such column wins.
    auto given = [&](const std::string& name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (lower(fields[i].name) == lower(name)) return static_cast<int>(i);
        return -1;
    };
    // A given name replaces the search by usual names and does not fall back to it: if the column
    // is missing, the open fails and lists the columns there are.
    const int x = options.xColumn.empty() ? fieldNamed(fields, eastingNames()) : given(options.xColumn);
    const int y = options.yColumn.empty() ? fieldNamed(fields, northingNames()) : given(options.yColumn);
    if (!options.xColumn.empty() && x < 0)
        return failure("it has no column \"" + options.xColumn + "\" (its columns: " + columnList(fields) +
                       ").");
    if (!options.yColumn.empty() && y < 0)
        return failure("it has no column \"" + options.yColumn + "\" (its columns: " + columnList(fields) +
                       ").");
    if (x < 0 || y < 0)
        return failure("no coordinate columns are recognised among its columns: " + columnList(fields) +
                       "; name them with --x COL --y COL.");
    SourceTable t = readLayer(layer, x, y);
    t.driver = "CSV";
    offerNumbersAsNumeric(t);
    // The system is sought in a fixed order: a .prj beside the file (field.prj for field.csv),
    // then the crs option, then WGS 84 if the coordinates fit. Each step runs only while the text
    // is empty, so a .prj that names no system lets the option through.
    const std::string prj = std::filesystem::path(path).replace_extension(".prj").string();
    if (detail::checkFile(prj).kind == detail::FileKind::Regular) t.systemWkt = wktFromUserInput(prj);
    if (t.systemWkt.empty() && !options.crs.empty()) t.systemWkt = wktFromUserInput(options.crs);
    if (t.systemWkt.empty()) {
        // Without a system, eastings such as 500000 cannot be degrees, so the open fails here
        // instead of placing the points wrongly. A table whose points are all null fails too, as
        // nothing supports the guess.
        if (!fitsLongLat(t))
            return failure(
                "its coordinates (" + fields[static_cast<std::size_t>(x)].name + ", " +
                fields[static_cast<std::size_t>(y)].name +
                ") are not longitude and latitude and no system is known: give it with --crs EPSG:n.");
        t.systemWkt = wktFromUserInput("EPSG:4326");
        t.notes.push_back(path +
                          ": no system given; its coordinates are read as longitude and latitude (WGS 84).");
    }
    return TableOutcome::success(std::move(t));
}

// One numeric field's cells as readLayer reads them (NaN where unset),
// through OGR's feature loop; nullopt when the layer is not there.
std::optional<std::vector<double>> ogrNumbers(const std::string& path, const std::string& layerName,
                                              int field) {
    // Opens a dataset of its own on each call, so it works whether or not the one that first read
    // the layer is still open. Cells come in the order of the feature loop, one for each feature.
    detail::GdalQuiet quiet;
    detail::Dataset ds = detail::openVector(path);
    OGRLayerH layer = ds ? GDALDatasetGetLayerByName(ds.get(), layerName.c_str()) : nullptr;
    if (!layer || field < 0 || field >= OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer))) return std::nullopt;
    // Only one attribute is wanted, so geometries need not be built either.
    const char* ignored[] = {"OGR_STYLE", "OGR_GEOMETRY", nullptr};
    OGR_L_SetIgnoredFields(layer, ignored);
    OGR_L_ResetReading(layer);
    std::vector<double> cells;
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        cells.push_back(OGR_F_IsFieldSetAndNotNull(f, field) ? OGR_F_GetFieldAsDouble(f, field) : NAN);
        OGR_F_Destroy(f);
    }
    return cells;
}

// A GeoPackage layer read straight from its table (gpkg_pages.h, else
// gpkg_points.h); nullopt when it cannot be.
std::optional<SourceTable> readGeoPackageStraight(const std::string& path, OGRLayerH layer) {
    // Two direct ways are tried in turn, and if both give nothing readGdalVector falls back to
    // readLayer. The function handed over captures path and table by value, so it holds no
    // reference to this call's variables.
    const detail::GeoPackageLayer g = detail::geoPackageLayerOf(path, layer);
    const std::string table = g.table;
    if (std::optional<SourceTable> t = detail::readGeoPackageFromPages(
            g, [path, table](int field) { return ogrNumbers(path, table, field); }))
        return t;
    return detail::readGeoPackagePoints(g);
}

// nullopt when GDAL does not read the file as vector data, or its layer is
// not points and none was named (the shapefile way reads it then).
std::optional<TableOutcome> readGdalVector(const std::string& path, const std::string& layerName,
                                           const SourceOptions& options) {
    detail::GdalQuiet quiet;
    detail::Dataset ds = detail::openVector(path);
    if (!ds) return std::nullopt;
    const std::string driver = GDALGetDriverShortName(GDALGetDatasetDriver(ds.get()));
    // A container such as a .zip may turn out to hold a shapefile; that is left to the shapefile
    // way.
    if (driver == "ESRI Shapefile") return std::nullopt;
    const int layers = GDALDatasetGetLayerCount(ds.get());
    int chosen = -1;
    // A layer asked for by name must exist and hold points, and otherwise the open fails with a
    // reason. Without a name the first point layer is taken, and finding none is no failure but
    // nullopt, so that another way can be tried.
    if (!layerName.empty()) {
        for (int i = 0; i < layers && chosen < 0; ++i)
            if (OGR_L_GetName(GDALDatasetGetLayer(ds.get(), i)) == layerName) chosen = i;
        if (chosen < 0)
            return failure(
                "it has no layer \"" + layerName + "\" (its layers: " + layerNames(ds.get(), -1) + ").",
                Shapefile::NoLayer);
        if (!isPointLayer(GDALDatasetGetLayer(ds.get(), chosen)))
            return failure("its layer \"" + layerName + "\" does not hold points.", Shapefile::NoLayer);
    } else {
        for (int i = 0; i < layers && chosen < 0; ++i)
            if (isPointLayer(GDALDatasetGetLayer(ds.get(), i))) chosen = i;
        if (chosen < 0) return std::nullopt;
    }
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), chosen);
    std::optional<SourceTable> ranged;
    if (driver == "GPKG") ranged = readGeoPackageStraight(path, layer);
    SourceTable t = ranged ? std::move(*ranged) : readLayer(layer, -1, -1);
    t.driver = driver;
    // The layer's own system wins over the crs option, which only fills in when the layer has
    // none.
    t.systemWkt = wktOf(OGR_L_GetSpatialRef(layer));
    if (t.systemWkt.empty() && !options.crs.empty()) t.systemWkt = wktFromUserInput(options.crs);
    if (layerName.empty() && layers > 1)
        t.notes.push_back(path + ": layer \"" + OGR_L_GetName(layer) + "\" read; the others: " +
                          layerNames(ds.get(), chosen) + " (name one as FILE:LAYER).");
    return TableOutcome::success(std::move(t));
}

void addTextColumn(const std::vector<std::string>& cells, detail::TextColumn& out) {
    // Cells are joined without separators and `ends` marks where each stops: "ab", "", "c" become
    // "abc" with ends 2, 2, 3, so an empty cell repeats the end before it.
    out = {};
    std::size_t total = 0;
    for (const auto& c : cells) total += c.size();
    out.chars.reserve(total);
    out.ends.reserve(cells.size());
    for (const auto& c : cells) {
        out.chars += c;
        out.ends.push_back(out.chars.size());
    }
}

// A column's numbers as NumericColumn holds them, from its cells (a cell
// that holds no number: NaN or another value that is not finite).
NumericColumn numbersOf(std::vector<double> cells) {
    NumericColumn out;
    out.values = std::move(cells);
    // noNumber stays empty while every cell is finite and is sized only at the first that is not.
    // Cells 4, NaN, 6 give values 4, 0, 6, flags false, true, false, and firstNonNumeric 1. The 0
    // is a filler, to be read only together with its flag.
    for (std::size_t i = 0; i < out.values.size(); ++i) {
        if (std::isfinite(out.values[i])) continue;
        if (out.noNumber.empty()) {
            out.noNumber.assign(out.values.size(), false);
            out.firstNonNumeric = static_cast<long>(i);
        }
        out.noNumber[i] = true;
        out.values[i] = 0;
    }
    return out;
}

// Same result as the overload above, made from a table whose cells may be in memory or still to be
// loaded. The row count n is passed in because dataOf has moved the points out of the table by
// then.
NumericColumn numbersOf(const SourceTable& t, int column, std::size_t n) {
    const auto k = static_cast<std::size_t>(column);
    const FieldType type = t.fields[k].type;
    // laterNumbers takes a list of columns and gives one vector for each, so a list of one is
    // answered by its front.
    if (t.laterNumbers && isNumeric(type)) return numbersOf(std::move(t.laterNumbers({column}).front()));
    const TextCells later = t.laterTexts && type == FieldType::String ? t.laterTexts(column) : TextCells{};
    // A reference to whichever holds the cells, so that texts already in memory are not copied;
    // `later` must stay alive as long as it is used.
    const TextCells& texts = t.laterTexts ? later : t.texts[k];
    NumericColumn out;
    out.values.assign(n, 0.0);
    auto none = [&](std::size_t i) {
        if (out.noNumber.empty()) {
            out.noNumber.assign(n, false);
            out.firstNonNumeric = static_cast<long>(i);
        }
        out.noNumber[i] = true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        double v = 0;
        // A String column gives a number wherever its text parses as one. Fields that are neither
        // numeric nor String give none at all, so every row is flagged.
        const bool number = isNumeric(type)             ? std::isfinite(t.numbers[k][i])
                            : type == FieldType::String ? detail::parseTextNumber(texts.at(i), v)
                                                        : false;
        if (isNumeric(type)) v = t.numbers[k][i];
        if (number) out.values[i] = v;
        else none(i);
    }
    return out;
}

// Takes the table by value and empties it step by step, so the order matters: the layout is copied
// from it first, then the points move into the shapes, and the rest goes into a shared constant
// table that the column functions own together. That table lives as long as any of those functions
// does.
std::shared_ptr<ShapefileData> dataOf(const std::string& path, SourceTable table) {
    auto d = std::make_shared<ShapefileData>();
    d->path = path;
    d->layout.driver = table.driver;
    d->layout.fields = table.fields;
    d->layout.fieldUnits = table.units;
    d->layout.numShapes = static_cast<long>(table.points.size());
    d->layout.pointLayer = true;
    detail::ShapeSet shapes;
    shapes.pointsOnly = true;
    shapes.points = std::move(table.points);
    shapes.isNull = std::move(table.isNull);
    bool any = false;
    Extents& b = d->layout.bounds;
    // Null points are left out, as their placeholder coordinates would stretch the bounds. The
    // first real point starts the box, so the default extents do not take part either.
    for (std::size_t i = 0; i < shapes.points.size(); ++i) {
        if (shapes.isNull[i]) continue;
        const Point& p = shapes.points[i];
        b = any ? Extents{std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x),
                          std::max(b.yMax, p.y)}
                : Extents{p.x, p.y, p.x, p.y};
        any = true;
    }
    // The bounds must be complete before this. Null records then sit at their centre, which keeps
    // every stored point inside the bounds; isNull still tells them apart.
    const Point centre{std::midpoint(b.xMin, b.xMax), std::midpoint(b.yMin, b.yMax)};
    for (std::size_t i = 0; i < shapes.points.size(); ++i)
        if (shapes.isNull[i]) shapes.points[i] = centre;
    // Read already: a copy in another system converts these points rather
    // than reading the source again (a registered reader's source, task
    // data, cannot be read again through GDAL).
    std::call_once(d->shapesOnce, [&] {
        // Filling the shapes through the once flag uses it up, so a later call_once on the same
        // flag does not run its function.
        d->shapes = std::move(shapes);
        d->shapesRead = true;
    });
    // One slot for each field, sized before the table is moved away on the next line.
    d->columns = std::make_unique<ShapefileData::ColumnSlot[]>(table.fields.size());
    auto shared = std::make_shared<const SourceTable>(std::move(table));
    const auto records = static_cast<std::size_t>(d->layout.numShapes);
    d->makeNumbers = [shared, records](int column, NumericColumn& out) {
        out = numbersOf(*shared, column, records);
    };
    // Offered only when numbers are loaded on demand, so that several columns can share one pass.
    // For columns 2, 5, 3 with 5 a text, the loader is asked for 2 and 3; its results go to out[0]
    // and out[2], while out[1] is made from the texts. Here j counts loaded columns and i the
    // columns asked for, so both lists must keep the same order.
    if (shared->laterNumbers)
        d->makeNumbersTogether = [shared, records](const std::vector<int>& columns,
                                                   std::vector<NumericColumn>& out) {
            std::vector<int> numeric;
            for (int c : columns)
                if (isNumeric(shared->fields[static_cast<std::size_t>(c)].type)) numeric.push_back(c);
            std::vector<std::vector<double>> cells = shared->laterNumbers(numeric);
            out.resize(columns.size());
            for (std::size_t i = 0, j = 0; i < columns.size(); ++i)
                out[i] = isNumeric(shared->fields[static_cast<std::size_t>(columns[i])].type)
                             ? numbersOf(std::move(cells[j++]))
                             : numbersOf(*shared, columns[i], records);
        };
    d->makeTexts = [shared](int column, detail::TextColumn& out) {
        const auto k = static_cast<std::size_t>(column);
        // The shared table is constant and may be asked again, so its texts are copied out and not
        // moved.
        if (!isNumeric(shared->fields[k].type)) {
            TextCells later = shared->laterTexts ? shared->laterTexts(column) : TextCells{};
            const TextCells& texts = shared->laterTexts ? later : shared->texts[k];
            out.chars = texts.chars;
            out.ends = texts.ends;
            return;
        }
        const std::vector<double> later =
            shared->laterNumbers ? std::move(shared->laterNumbers({column}).front()) : std::vector<double>{};
        const std::vector<double>& numbers = shared->laterNumbers ? later : shared->numbers[k];
        std::vector<std::string> cells;
        cells.reserve(numbers.size());
        // Numbers are written back as text when a numeric column is asked for as texts; a cell
        // without a finite number becomes an empty string.
        for (double v : numbers) cells.push_back(std::isfinite(v) ? plainText(v) : std::string());
        addTextColumn(cells, out);
    };
    return d;
}

}  // namespace

// The new options count for opens that start afterwards: openOtherSource takes its own copy at the
// start and works with that throughout.
void setSourceOptions(const SourceOptions& options) {
    std::lock_guard g(registry().lock);
    registry().options = options;
}

SourceOptions sourceOptions() {
    std::lock_guard g(registry().lock);
    return registry().options;
}

void registerSourceReader(SourceReader reader) {
    std::lock_guard g(registry().lock);
    // Readers are asked in the order they were registered, and the first that answers is used.
    registry().readers.push_back(std::move(reader));
}

void setSourceNoteSink(std::function<void(const std::string&)> sink) {
    std::lock_guard g(registry().lock);
    registry().noteSink = std::move(sink);
    // Forgetting what was said lets the new sink receive notes the old one already had.
    registry().notesSaid.clear();
}

std::string otherSourcesFilter() {
    const std::string patterns = "*.gpkg;*.geojson;*.json;*.fgb;*.kml;*.gml;*.csv;*.zip;TASKDATA.XML";
    // The label and the pattern list are separated by a bar, and the patterns appear in both: once
    // to be shown, once to match.
    return "Other point data (" + patterns + ")|" + patterns;
}

std::string sourceFileOf(const std::string& path) { return splitLayer(path).first; }

// Judges by name and directory listing alone, without opening any file. A directory counts when it
// directly contains an entry called taskdata.xml or taskdata, in any letter case.
bool isOtherSourcePath(const std::string& path) {
    const std::string file = splitLayer(path).first;
    const std::string ext = lowerExtension(file);
    for (const char* known : {".gpkg", ".geojson", ".json", ".fgb", ".kml", ".gml", ".csv", ".zip"})
        if (ext == known) return true;
    const std::filesystem::path p(file);
    if (lower(p.filename().string()) == "taskdata.xml") return true;
    // With the error code, a directory that cannot be opened lists as empty and the answer is
    // false.
    std::error_code ec;
    if (!std::filesystem::is_directory(p, ec)) return false;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(p, ec)) {
        const std::string name = lower(e.path().filename().string());
        if (name == "taskdata.xml" || name == "taskdata") return true;
    }
    return false;
}

bool isShapefilePath(const std::string& path) { return lowerExtension(path) == ".shp"; }

const std::vector<std::string>& eastingNames() {
    // Keep these in lower case: fieldNamed lowers only the column's name before comparing.
    static const std::vector<std::string> names = {"lon", "long", "longitude", "x", "easting"};
    return names;
}

const std::vector<std::string>& northingNames() {
    static const std::vector<std::string> names = {"lat", "latitude", "y", "northing"};
    return names;
}

}  // namespace tarvel::map

namespace tarvel::map::detail {

namespace {

// What a file read by GDAL or as CSV is known by in the cache of opened
// files: the path as given (the systems read are kept by it), the file and
// the journals a GeoPackage's SQLite keeps beside it as they are now, and
// the options that change what is read. nullopt: not to be cached.
std::optional<std::string> sourceIdentity(const std::string& path, const std::string& file,
                                          const SourceOptions& options) {
    // Without an identity for the main file there is nothing to tell a changed file by, so the
    // result is not cached.
    std::optional<std::string> id = fileIdentity(file);
    if (!id) return std::nullopt;
    // An absent journal is entered as "-", so the identity changes when one appears, changes or
    // goes, even if the main file stays as it was.
    for (const char* journal : {"-wal", "-shm", "-journal"})
        *id += '|' + fileIdentity(file + journal).value_or("-");
    // Each option has its own label, so that the same text given as x and as y makes two different
    // identities.
    return "source|" + path + '|' + *id + "|x=" + options.xColumn + "|y=" + options.yColumn +
           "|crs=" + options.crs + "|task=" + options.task;
}

}  // namespace

// nullopt means that nothing here reads the path and the caller may try another way; a failure
// means the source was recognised but cannot be used, and carries the reason.
std::optional<Outcome<std::shared_ptr<ShapefileData>>> openOtherSource(const std::string& path) {
    using DataOutcome = Outcome<std::shared_ptr<ShapefileData>>;
    if (path.empty() || path.rfind("/vsi", 0) == 0 || isShapefilePath(path)) return std::nullopt;
    const auto [file, layer] = splitLayer(path);
    std::vector<SourceReader> readers;
    SourceOptions options;
    {
        // Readers and options are copied under the lock and used after it is released, so a reader
        // may call the registry's functions, and a long read does not block other threads.
        std::lock_guard g(registry().lock);
        readers = registry().readers;
        options = registry().options;
    }
    std::optional<TableOutcome> read;
    // Registered readers come before the file checks, so they can also take a directory. What they
    // read leaves `identity` unset and is therefore not cached.
    for (const SourceReader& reader : readers)
        if (!read) read = reader(file, layer, options);
    std::optional<std::string> identity;
    if (!read) {
        // "field.shp:name" passes the first test because of its ending but is still a shapefile
        // once split.
        if (isShapefilePath(file)) return std::nullopt;
        const FileCheck check = checkFile(file);
        if (check.kind != FileKind::Regular) return std::nullopt;
        // A file read again as it was (a program opens its inputs more than
        // once) comes from the cache of opened files, as a shapefile does.
        identity = sourceIdentity(path, file, options);
        if (identity) {
            // A cached result returns before the notes are said and the system is recorded; both
            // were done when it was first read.
            if (auto cached = cacheFind(*identity)) return DataOutcome::success(std::move(cached));
        }
        // These endings go to the CSV reader without the layer name, and its failure is final:
        // GDAL's other drivers are not tried.
        const std::string ext = lowerExtension(file);
        if (ext == ".csv" || ext == ".txt" || ext == ".tsv") read = readCsv(file, options);
        else read = readGdalVector(file, layer, options);
    }
    if (!read) return std::nullopt;
    if (!*read) return DataOutcome::failure(read->reason(), read->code());
    // Notes and system are taken from the table before dataOf consumes it below.
    SourceTable table = std::move(read->value());
    for (const std::string& n : table.notes) note(n);
    {
        std::lock_guard g(registry().lock);
        // Recorded even when empty, so that otherSourceSystem can tell a source read without a
        // system (an empty text) from a path not read here (nullopt).
        registry().systems[path] = table.systemWkt;
    }
    std::shared_ptr<ShapefileData> data = dataOf(path, std::move(table));
    // Cache only what was read from the files as they still are.
    if (identity && sourceIdentity(path, file, options) == identity) cacheStore(*identity, data);
    return DataOutcome::success(std::move(data));
}

std::optional<std::string> otherSourceSystem(const std::string& path) {
    // The text is copied out under the lock, as another open may replace the entry at any time.
    std::lock_guard g(registry().lock);
    const auto it = registry().systems.find(path);
    if (it == registry().systems.end()) return std::nullopt;
    return it->second;
}

}  // namespace tarvel::map::detail
