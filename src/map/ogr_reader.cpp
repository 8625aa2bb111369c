/*
 * Reads the first layer of a vector data set through OGR: its layout, one column as numbers or
 * texts, or its shapes. ogrReadLayout comes first, since the other readers size their results by
 * its numShapes and number the shapes by its indexByFid. They share forEachFeature, which opens
 * the file anew, turns off the fields not asked for and hands the features to a callback that
 * files a cell or shape under its shape index. Results are built in a local object and moved into
 * `out` at the end, so a read that returns false leaves `out` as it was.
 */
#include "map/ogr_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_api.h>

#include "map/gdal_session.h"
#include "map/number_parse.h"

namespace tarvel::map::detail {

namespace {

// Text cells read by OGR on one thread before a second thread is worth it.
constexpr long kTextsPerPart = 100000;

// OGR reads a numeric cell's text into a number itself and keeps only the
// number; when the text does not read as a number in full it warns "Value
// 'TEXT' of field LAYER.FIELD parsed incompletely to ...". While this guard
// lives, the text of the last such warning on this thread is kept, so the
// cell can be judged by its text as the table holds it.
class IncompleteNumberText {
public:
    // The handler is given `this` as its user data, so the object must keep one address while it
    // lives; hence no copies, and forEachFeature builds it in place with emplace.
    IncompleteNumberText() {
        // The old value is copied, since the pointer belongs to CPL and the next line replaces the
        // setting.
        if (const char* was = CPLGetThreadLocalConfigOption(kWarn, nullptr)) warnWas_ = was;
        CPLSetThreadLocalConfigOption(kWarn, "YES");
        CPLPushErrorHandlerEx(&IncompleteNumberText::handle, this);
    }
    // Undoes the constructor, on the same thread. CPLPopErrorHandler takes off whichever handler
    // is on top, so handlers pushed later must be gone by now.
    ~IncompleteNumberText() {
        CPLPopErrorHandler();
        // A null value unsets the option again.
        CPLSetThreadLocalConfigOption(kWarn, warnWas_ ? warnWas_->c_str() : nullptr);
    }
    IncompleteNumberText(const IncompleteNumberText&) = delete;
    IncompleteNumberText& operator=(const IncompleteNumberText&) = delete;

    // The text of a warning since the last call, if there was one.
    std::optional<std::string> take() { return std::exchange(text_, std::nullopt); }

private:
    // Messages of other kinds are dropped here, not passed on to the handler below.
    static void CPL_STDCALL handle(CPLErr, CPLErrorNum, const char* message) {
        auto* self = static_cast<IncompleteNumberText*>(CPLGetErrorHandlerUserData());
        const std::string_view m = message ? message : "";
        constexpr std::string_view kStart = "Value '", kEnd = "' of field ";
        // The last "' of field " is taken, so a quote within the text does not cut it short. In
        // "Value '12a' of field t.N parsed incompletely" the start takes 7 characters and end is
        // 10, which leaves the 3 characters "12a". The test end >= kStart.size() keeps that length
        // from wrapping below zero.
        const std::size_t end = m.rfind(kEnd);
        if (m.rfind(kStart, 0) == 0 && end != std::string_view::npos && end >= kStart.size() &&
            m.find(" parsed incompletely", end) != std::string_view::npos)
            self->text_ = std::string(m.substr(kStart.size(), end - kStart.size()));
    }

    static constexpr const char* kWarn = "OGR_SETFIELD_NUMERIC_WARNING";
    // Empty when the option was not set on this thread, which is not the same as set to an empty
    // text.
    std::optional<std::string> warnWas_;
    std::optional<std::string> text_;
};

// Calls visit(shapeIndex, feature, text) for every feature of the first
// layer, reading only `column` (none when -1) and the geometry when asked
// for. With numberTexts, text is the text of the feature's numeric cell when
// OGR read it in part (see IncompleteNumberText), else nullopt. With
// fidBegin < fidEnd (a layer indexed by feature id only), only the
// features of ids [fidBegin, fidEnd) are visited.
template <class Visit>
bool forEachFeature(const std::string& path, const Layout& layout, int column, bool geometry,
                    bool numberTexts, Visit&& visit, long fidBegin = 0, long fidEnd = 0) {
    // The locals end in reverse order: the data set is closed first, then the warning handler
    // comes off, then quiet ends.
    GdalQuiet quiet;
    std::optional<IncompleteNumberText> incomplete;
    if (numberTexts) incomplete.emplace();
    Dataset ds = openVector(path);
    if (!ds || GDALDatasetGetLayerCount(ds.get()) < 1) return false;
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    std::vector<const char*> ignored;
    const int nFields = OGR_FD_GetFieldCount(defn);
    // OGR is told which fields to skip, not which to read, by a list of names ended by a null.
    // OGR_GEOMETRY and OGR_STYLE are its special names for the geometry and the style string. A
    // column of -1 matches no field, so they are all skipped.
    for (int i = 0; i < nFields; ++i)
        if (i != column) ignored.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)));
    if (!geometry) ignored.push_back("OGR_GEOMETRY");
    ignored.push_back("OGR_STYLE");
    ignored.push_back(nullptr);
    OGR_L_SetIgnoredFields(layer, ignored.data());
    OGR_L_ResetReading(layer);
    const bool ranged = fidBegin < fidEnd;
    // OGR_L_SetNextByIndex goes by position while fidEnd is compared with ids, so a range is
    // refused where the two are not known to agree.
    if (ranged && (!layout.indexByFid || OGR_L_SetNextByIndex(layer, fidBegin) != OGRERR_NONE)) return false;
    long sequence = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        // Ids in other formats may start at 1 or have gaps, so there the place in reading order is
        // the index. With ids as indexes a gap stays a gap: ids 0 and 2 are shapes 0 and 2, and
        // shape 1 is not visited.
        const long index = layout.indexByFid ? static_cast<long>(OGR_F_GetFID(f)) : sequence;
        ++sequence;
        // Ids come in rising order here, so the first one past the range ends the read; that
        // feature is already fetched and has to be freed too.
        if (ranged && index >= fidEnd) {
            OGR_F_Destroy(f);
            break;
        }
        // OGR fills the fields while fetching the feature, so its warning has come by now. It is
        // taken even if the feature is skipped below, or it would be charged to the next one.
        std::optional<std::string> text = incomplete ? incomplete->take() : std::nullopt;
        // The callbacks write to arrays of numShapes cells unchecked, so an index outside them, as
        // when the file has grown since the layout was read, must stop here.
        if (index >= 0 && index < layout.numShapes) visit(index, f, text);
        OGR_F_Destroy(f);
    }
    return true;
}

// Adds to the end of part, so that repeated calls gather the members of a multi-point in one list.
void appendPoints(OGRGeometryH g, std::vector<Point>& part) {
    const int n = OGR_G_GetPointCount(g);
    part.reserve(part.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) part.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i)});
}

// Flattens g into s by recursion. The first simple geometry met sets the kind and later ones just
// add parts: a multi-polygon of one polygon with a hole and one without gives kind Polygon and
// three parts. An empty geometry adds nothing and leaves the kind alone.
void appendParts(OGRGeometryH g, Shape& s) {
    if (!g || OGR_G_IsEmpty(g)) return;
    auto take = [&s](ShapeKind k) {
        if (s.kind == ShapeKind::Null) s.kind = k;
    };
    // wkbFlatten strips the Z and M variants, so a 3D point takes the same case as a flat one.
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
        case wkbPoint:
            take(ShapeKind::Point);
            s.parts.push_back({{OGR_G_GetX(g, 0), OGR_G_GetY(g, 0)}});
            break;
        case wkbMultiPoint: {
            take(ShapeKind::MultiPoint);
            std::vector<Point> part;
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                appendPoints(OGR_G_GetGeometryRef(g, i), part);
            s.parts.push_back(std::move(part));
            break;
        }
        case wkbLineString:
        case wkbLinearRing:
            take(ShapeKind::Polyline);
            s.parts.emplace_back();
            appendPoints(g, s.parts.back());
            break;
        case wkbPolygon:
            take(ShapeKind::Polygon);
            // The outer ring comes first, then the holes, each as a part of its own.
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) {
                s.parts.emplace_back();
                appendPoints(OGR_G_GetGeometryRef(g, i), s.parts.back());
            }
            break;
        default:  // multi-lines, multi-polygons, collections
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) appendParts(OGR_G_GetGeometryRef(g, i), s);
            break;
    }
}

Shape toShape(OGRGeometryH g) {
    Shape s;
    if (!g) return s;
    // appendParts has no case for arcs, so curves are turned into line strings first. The linear
    // copy is owned here and must be destroyed; g stays the caller's.
    if (OGR_G_HasCurveGeometry(g, FALSE)) {
        OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 0, nullptr);
        appendParts(linear, s);
        if (linear) OGR_G_DestroyGeometry(linear);
    } else {
        appendParts(g, s);
    }
    // A shape left without parts becomes Null. ogrReadShapes relies on both steps when it takes
    // the first point of the first part of a shape that is not Null.
    std::erase_if(s.parts, [](const std::vector<Point>& part) { return part.empty(); });
    if (s.parts.empty()) s.kind = ShapeKind::Null;
    return s;
}

}  // namespace

// Date-times, times, lists and binary fields fall to Other. The type steers ogrReadNumbers:
// Integer and Double cells are taken as numbers, String cells are parsed, Date and Other cells
// give none.
FieldType fieldTypeOf(OGRFieldType t) {
    switch (t) {
        case OFTInteger:
        case OFTInteger64:
            return FieldType::Integer;
        case OFTReal:
            return FieldType::Double;
        case OFTString:
            return FieldType::String;
        case OFTDate:
            return FieldType::Date;
        default:
            return FieldType::Other;
    }
}

Outcome<Layout> ogrReadLayout(const std::string& path) {
    GdalQuiet quiet;
    Dataset ds = openVector(path);
    if (!ds) return Outcome<Layout>::failure(inUserWords(quiet.lastMessage()), Shapefile::NotVectorData);
    if (GDALDatasetGetLayerCount(ds.get()) < 1) return Outcome<Layout>::failure({}, Shapefile::NoLayer);
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), 0);
    Layout out;
    out.driver = GDALGetDriverShortName(GDALGetDatasetDriver(ds.get()));
    // Shapefile ids are record numbers counted from 0, so they serve as shape indexes and allow
    // reading by ranges of ids.
    out.indexByFid = out.driver == "ESRI Shapefile";
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
        OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
        out.fields.push_back({OGR_Fld_GetNameRef(fd), fieldTypeOf(OGR_Fld_GetType(fd)), OGR_Fld_GetWidth(fd),
                              OGR_Fld_GetPrecision(fd)});
    }
    // TRUE lets OGR read through the layer if it cannot tell the count otherwise; a negative
    // count, its sign for unknown, becomes 0.
    const GIntBig count = OGR_L_GetFeatureCount(layer, TRUE);
    out.numShapes = count > 0 ? static_cast<long>(count) : 0;
    OGREnvelope env;
    // The bounds keep their default when OGR has no extent or one that is not finite.
    if (OGR_L_GetExtent(layer, &env, TRUE) == OGRERR_NONE && std::isfinite(env.MinX) &&
        std::isfinite(env.MinY) && std::isfinite(env.MaxX) && std::isfinite(env.MaxY))
        out.bounds = {env.MinX, env.MinY, env.MaxX, env.MaxY};
    // Goes by the layer's declared type; a multi-point layer does not count as a point layer.
    out.pointLayer = wkbFlatten(OGR_L_GetGeomType(layer)) == wkbPoint;
    return Outcome<Layout>::success(std::move(out));
}

// column must be a field of the layout, or at() throws. A first pass stores the numbers and marks
// their cells; a second turns the cells left unmarked into noNumber.
bool ogrReadNumbers(const std::string& path, const Layout& layout, int column, NumericColumn& out) {
    const FieldType type = layout.fields.at(static_cast<std::size_t>(column)).type;
    NumericColumn result;
    result.values.assign(static_cast<std::size_t>(layout.numShapes), 0.0);
    std::vector<bool> isNumber(result.values.size(), false);
    // The text of a numeric cell that is not a number, by shape.
    std::vector<std::pair<long, std::string>> notNumbers;
    const bool numeric = type == FieldType::Integer || type == FieldType::Double;
    // A column that is neither numeric nor text is not read at all: the call succeeds with no
    // number in any cell.
    const bool ok = (!numeric && type != FieldType::String) ||
                    forEachFeature(path, layout, column, false, numeric,
                                   [&](long i, OGRFeatureH f, const std::optional<std::string>& text) {
                                       // Leaving early keeps isNumber false, which is how a null
                                       // cell comes to count as one without a number.
                                       if (!OGR_F_IsFieldSetAndNotNull(f, column)) return;
                                       double v = 0;
                                       if (numeric) {
                                           // A text OGR read in part is judged as the table holds it;
                                           // one it read in full has given its number.
                                           NumericCell cell = NumericCell::Number;
                                           if (text) {
                                               cell = readNumericCell(*text, type == FieldType::Integer, v);
                                           } else {
                                               v = OGR_F_GetFieldAsDouble(f, column);
                                               if (!std::isfinite(v)) cell = NumericCell::NotANumber;
                                           }
                                           if (cell == NumericCell::NotANumber)
                                               notNumbers.emplace_back(
                                                   i, text ? *text : OGR_F_GetFieldAsString(f, column));
                                           if (cell != NumericCell::Number) return;
                                       } else if (!parseTextNumber(OGR_F_GetFieldAsString(f, column), v)) {
                                           return;
                                       }
                                       result.values[static_cast<std::size_t>(i)] = v;
                                       isNumber[static_cast<std::size_t>(i)] = true;
                                   });
    if (!ok) return false;
    // noNumber stays empty when all cells hold numbers. Marks {1, 0, 1, 0} give noNumber {0, 1, 0,
    // 1} and firstNonNumeric 1.
    for (std::size_t i = 0; i < isNumber.size(); ++i) {
        if (isNumber[i]) continue;
        if (result.noNumber.empty()) {
            result.noNumber.assign(isNumber.size(), false);
            result.firstNonNumeric = static_cast<long>(i);
        }
        result.noNumber[i] = true;
    }
    // The text stays empty when the first shape without a number has a null cell or no feature,
    // even if later cells hold texts that are not numbers.
    for (const auto& [shape, text] : notNumbers) {
        if (shape == result.firstNonNumeric) result.firstNonNumericText = std::string(trimBlanks(text));
    }
    out = std::move(result);
    return true;
}

bool ogrReadTexts(const std::string& path, const Layout& layout, int column, TextColumn& out) {
    // Sized once and not resized while threads run; they write to elements of separate ranges, so
    // no lock is needed.
    std::vector<std::string> cells(static_cast<std::size_t>(layout.numShapes));
    auto readCells = [&](long fidBegin, long fidEnd) {
        return forEachFeature(
            path, layout, column, false, false,
            [&](long i, OGRFeatureH f, auto&&) {
                if (OGR_F_IsFieldSetAndNotNull(f, column))
                    cells[static_cast<std::size_t>(i)] = OGR_F_GetFieldAsString(f, column);
            },
            fidBegin, fidEnd);
    };
    // OGR hands out one feature at a time; on a large shapefile (shape
    // index = feature id) a few threads each read their own range of ids
    // through a data set of their own. Any part failing: read it all again
    // on this thread.
    const long n = layout.numShapes;
    // 250 000 shapes make at most 2 parts, 1 000 000 at most 8. hardware_concurrency may return 0,
    // which the clamp lifts to 1.
    const unsigned parts =
        layout.indexByFid && n >= kTextsPerPart * 2
            ? static_cast<unsigned>(
                  std::min<long>(n / kTextsPerPart, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)))
            : 1u;
    bool ok = false;
    if (parts > 1) {
        // char, not bool: vector<bool> packs its flags into shared words, which threads could not
        // write side by side.
        std::vector<char> partOk(parts, 0);
        std::vector<std::thread> threads;
        try {
            // A part begins where the one before it ends, so no id is missed or read twice: 250
            // 001 shapes in 2 parts give [0, 125000) and [125000, 250001).
            for (unsigned p = 1; p < parts; ++p)
                threads.emplace_back([&, p] { partOk[p] = readCells(n * p / parts, n * (p + 1) / parts); });
        } catch (const std::system_error&) {}
        partOk[0] = readCells(0, n / parts);
        // Threads begun before a failed start are still writing to cells and partOk, so they are
        // joined before either is looked at. The size test below then catches a range that got no
        // thread.
        for (std::thread& t : threads) t.join();
        ok = threads.size() + 1 == parts &&
             std::all_of(partOk.begin(), partOk.end(), [](char c) { return c; });
        if (!ok) std::fill(cells.begin(), cells.end(), std::string());
    }
    // An empty range means the whole layer to forEachFeature.
    if (!ok) ok = readCells(0, 0);
    if (!ok) return false;
    TextColumn result;
    std::size_t total = 0;
    for (const auto& c : cells) total += c.size();
    result.chars.reserve(total);
    result.ends.reserve(cells.size());
    // Cell i runs from the end of the cell before it to ends[i]: "ab", "", "c" give chars "abc"
    // and ends 2, 2, 3. The swap frees a cell's memory once it is copied, which clear() need not
    // do.
    for (auto& c : cells) {
        result.chars += c;
        result.ends.push_back(result.chars.size());
        std::string().swap(c);
    }
    out = std::move(result);
    return true;
}

bool ogrReadShapes(const std::string& path, const Layout& layout, ShapeSet& out) {
    const auto n = static_cast<std::size_t>(layout.numShapes);
    ShapeSet set;
    set.pointsOnly = layout.pointLayer;
    set.points.assign(n, Point{});
    // Starting as null covers shapes without a feature or geometry, which the callback does not
    // touch.
    set.isNull.assign(n, true);
    if (!set.pointsOnly) {
        set.shapes.assign(n, Shape{});
        set.extents.assign(n, Extents{});
    }
    const bool ok = forEachFeature(path, layout, -1, true, false, [&](long i, OGRFeatureH f, auto&&) {
        const auto k = static_cast<std::size_t>(i);
        Shape s = toShape(OGR_F_GetGeometryRef(f));
        if (s.kind == ShapeKind::Null) return;
        set.isNull[k] = false;
        // The first vertex stands for the shape; a point layer keeps nothing else of it.
        set.points[k] = s.parts.front().front();
        if (!set.pointsOnly) {
            // The extents are taken before the move below empties s.
            set.extents[k] = s.extents();
            set.shapes[k] = std::move(s);
        }
    });
    if (!ok) return false;
    out = std::move(set);
    return true;
}

}  // namespace tarvel::map::detail
