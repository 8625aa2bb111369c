/*
 * Opens vector data and hands out its shapes and attribute columns, reading them on first use and
 * keeping them in data that several objects can share. Opening a shapefile reads only its layout
 * and decides which columns may come straight from the .dbf; what cannot be read straight goes
 * through OGR. Shapes and texts are guarded by once flags, numbers by a mutex and a mark that can
 * be cleared again. Layers derived from another, with converted points or chosen records, hold on
 * to the source's data and take their columns from it.
 */
#include "map/shapefile.h"

#include <cmath>
#include <numeric>
#include <algorithm>
#include <filesystem>

#include "common/number_text.h"
#include "map/dbf_table.h"
#include "map/lower_text.h"
#include "map/ogr_reader.h"
#include "map/shape_geometry.h"
#include "map/shapefile_cache.h"
#include "map/shapefile_data.h"
#include "map/shapefile_files.h"
#include "map/shp_points.h"
#include "map/vector_source.h"
#include "map/vsi_file.h"

namespace tarvel::map {

namespace {

// GDAL's virtual file systems have paths that begin with /vsi. Searching from position 0 backwards
// compares the start of the path alone.
bool isVirtualPath(const std::string& path) { return path.rfind("/vsi", 0) == 0; }

using detail::lowerExtension;

// The companion file with the extension in lower, then upper case, as the
// shapefile driver looks for it; empty when neither exists.
std::string companion(const std::string& shpPath, const char* lower, const char* upper) {
    // A file of size 0 still counts as found; only a negative size means there is none.
    for (const char* ext : {lower, upper}) {
        std::string p = std::filesystem::path(shpPath).replace_extension(ext).string();
        if (detail::vsiFileSize(p) >= 0) return p;
    }
    return {};
}

// True when the file starts with the shapefile file code, 9994 big-endian.
bool hasShapefileHeader(const std::string& path) {
    detail::VsiFile file(path);
    unsigned char code[4];
    // The bytes are looked at only after the read succeeded, since code is not initialised. 0x270A
    // is 9994.
    return file.readAt(0, code, sizeof code) && code[0] == 0 && code[1] == 0 && code[2] == 0x27 &&
           code[3] == 0x0A;
}

bool isNumericType(FieldType t) { return t == FieldType::Integer || t == FieldType::Double; }

// OGR names a field as its table does, but without trailing blanks and
// recoded to UTF-8 from the table's code page: a name with bytes beyond
// ASCII is matched by its place alone.
bool sameFieldName(std::string_view table, const std::string& ogr) {
    while (!table.empty() && table.back() == ' ') table.remove_suffix(1);
    // Without the cast, a byte beyond ASCII would be negative where char is signed, and would pass
    // as below 0x80.
    const bool ascii =
        std::all_of(table.begin(), table.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii || table == ogr;
}

// For a shapefile: find its files and check whether its table can be read
// straight, field by field, with the meaning OGR gives each field.
void prepareStraightReading(ShapefileData& d) {
    // For other drivers and extensions the paths and d.dbf stay unset, which sends the later reads
    // through OGR.
    if (d.layout.driver != "ESRI Shapefile" || lowerExtension(d.path) != ".shp") return;
    d.shpPath = d.path;
    d.shxPath = companion(d.path, ".shx", ".SHX");
    const std::string dbfPath = companion(d.path, ".dbf", ".DBF");
    d.hasDbfFile = !dbfPath.empty();
    auto tableName = [&] {
        // This name serves the messages. Without a table it is the .dbf that would belong to the
        // .shp.
        const std::filesystem::path table = d.hasDbfFile
                                                ? std::filesystem::path(dbfPath)
                                                : std::filesystem::path(d.path).replace_extension(".dbf");
        return table.filename().string();
    };
    if (!d.hasDbfFile) {
        d.tableProblem = "its attribute table \"" + tableName() + "\" is missing.";
        return;
    }
    Outcome<detail::DbfLayout> table = detail::readDbfLayout(dbfPath);
    if (table) d.dbf = std::move(table.value());
    else d.tableProblem = "its attribute table \"" + tableName() + "\" " + table.reason();
    // The count is kept apart from d.dbf, which may be reset below, so that Open can still compare
    // it with the number of shapes.
    if (d.dbf) d.tableRecords = d.dbf->records;
    const auto& fields = d.layout.fields;
    if (d.dbf && d.dbf->fields.size() != fields.size()) {
        d.tableProblem = "its attribute table \"" + tableName() + "\" has a damaged header: it describes " +
                         std::to_string(d.dbf->fields.size()) + " fields where " +
                         std::to_string(fields.size()) + " are found.";
    }
    // The straight readers take the layer's record count and field indexes as the table's own, so
    // a table that differs in either is not used by them.
    if (d.dbf && (d.dbf->records != d.layout.numShapes || d.dbf->fields.size() != fields.size()))
        d.dbf.reset();
    if (!d.dbf) return;
    // Each column is judged alone, so one that does not fit goes through OGR while its neighbours
    // are still read straight. A field of type D, for instance, is neither numeric nor C and stays
    // unusable.
    d.dbfFieldUsable.assign(fields.size(), false);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const detail::DbfField& f = d.dbf->fields[i];
        const bool numeric = f.type == 'N' || f.type == 'F';
        d.dbfFieldUsable[i] = sameFieldName(f.name, fields[i].name) && f.width == fields[i].width &&
                              ((numeric && isNumericType(fields[i].type)) ||
                               (f.type == 'C' && fields[i].type == FieldType::String));
    }
}

// Date and other columns hold no numbers at all.
bool holdsNumbers(FieldType t) { return isNumericType(t) || t == FieldType::String; }

// Callers ask holdsNumbers first, so a type that is neither Integer nor Double is String here.
detail::CellRule ruleFor(FieldType t) {
    return t == FieldType::Integer  ? detail::CellRule::Integer
           : t == FieldType::Double ? detail::CellRule::Real
                                    : detail::CellRule::Text;
}

// The first reading that finds the deleted records stores them, and the lists of later readings
// are dropped. readPointsStraight uses the same once flag, so the list is written once whichever
// of them comes first.
void keepDeleted(ShapefileData& d, std::vector<long>& deleted) {
    std::call_once(d.deletedOnce, [&] {
        d.deleted = std::move(deleted);
        d.deletedKnown = true;
    });
}

// A column in which no cell is a number: n zeros, each marked. The first such cell is record 0, or
// -1 when there are no records.
NumericColumn noNumbers(long n) {
    NumericColumn c;
    c.values.assign(static_cast<std::size_t>(n), 0.0);
    c.noNumber.assign(static_cast<std::size_t>(n), true);
    c.firstNonNumeric = n > 0 ? 0 : -1;
    return c;
}

// Tries the data's own maker function, then the .dbf, then OGR. If these readings fail, the column
// still has n entries, marked as holding no numbers, so callers can index it by record.
// NumericCells calls this with the slot's mutex held.
void readNumbers(ShapefileData& d, int column, NumericColumn& out) {
    if (d.makeNumbers) {
        d.makeNumbers(column, out);
        return;
    }
    const FieldType type = d.layout.fields[static_cast<std::size_t>(column)].type;
    const long n = d.layout.numShapes;
    if (!holdsNumbers(type)) {
        out = noNumbers(n);
        return;
    }
    const detail::CellRule rule = ruleFor(type);
    std::vector<long> deleted;
    if (d.dbf && d.dbfFieldUsable[static_cast<std::size_t>(column)] &&
        detail::readDbfNumbers(*d.dbf, column, rule, n, out, deleted)) {
        // The pass over the table also found its deleted records; keeping them spares
        // readPointsStraight a pass of its own.
        keepDeleted(d, deleted);
        return;
    }
    if (!detail::ogrReadNumbers(d.path, d.layout, column, out)) out = noNumbers(n);
}

void readTexts(const ShapefileData& d, int column, detail::TextColumn& out) {
    if (d.makeTexts) {
        d.makeTexts(column, out);
        return;
    }
    // A character column of plain ASCII straight from the .dbf (OGR would
    // hand out one feature at a time), else through OGR.
    if (d.dbf && d.dbfFieldUsable[static_cast<std::size_t>(column)] &&
        detail::readDbfTexts(*d.dbf, column, d.layout.numShapes, out))
        return;
    if (!detail::ogrReadTexts(d.path, d.layout, column, out)) {
        // With each end at 0 every cell is an empty text, so the column can still be indexed by
        // record after a failure.
        out = {};
        out.ends.assign(static_cast<std::size_t>(d.layout.numShapes), 0);
    }
}

// Points straight from the .shp, deleted records of the table made null
// shapes as OGR makes them; false when that cannot be done.
bool readPointsStraight(ShapefileData& d, detail::ShapeSet& out) {
    // The last condition turns away a table that exists but cannot be read straight: its deleted
    // records would be unknown, and their shapes would wrongly stay visible. With no table at all
    // there are no deleted records to know of.
    if (!d.layout.pointLayer || d.shpPath.empty() || d.shxPath.empty() || (d.hasDbfFile && !d.dbf))
        return false;
    // Filled aside and moved out at the end, so a failure halfway leaves the caller's set
    // untouched for the reading through OGR.
    detail::ShapeSet set;
    const long n = d.layout.numShapes;
    if (!detail::readShpPoints(d.shpPath, d.shxPath, n, set.points, set.isNull)) return false;
    if (d.dbf) {
        // A column reading may already have stored the list through keepDeleted. The flag is then
        // used up, this step does nothing, and that list serves.
        std::call_once(d.deletedOnce, [&] { d.deletedKnown = detail::readDbfDeleted(*d.dbf, n, d.deleted); });
        if (!d.deletedKnown) return false;
        for (long i : d.deleted) set.isNull[static_cast<std::size_t>(i)] = true;
    }
    set.pointsOnly = true;
    out = std::move(set);
    return true;
}

// Reads straight, else through OGR, else makes a set of null points. The last keeps one entry for
// each record, so an index checked against NumShapes stays valid even when the file could not be
// read.
void readShapes(ShapefileData& d, detail::ShapeSet& out) {
    if (!readPointsStraight(d, out) && !detail::ogrReadShapes(d.path, d.layout, out)) {
        out = {};
        out.pointsOnly = true;
        out.points.assign(static_cast<std::size_t>(d.layout.numShapes), Point{});
        out.isNull.assign(static_cast<std::size_t>(d.layout.numShapes), true);
    }
    const Extents& b = d.layout.bounds;
    // Null shapes get the centre of the layer's bounds as their point, so code that walks the
    // points without asking for nulls stays within the layer. Bounds of 0..10 by 0..4 give (5, 2).
    // std::midpoint avoids the overflow that adding the two ends could cause.
    const Point centre{std::midpoint(b.xMin, b.xMax), std::midpoint(b.yMin, b.yMax)};
    for (std::size_t i = 0; i < out.points.size(); ++i)
        if (out.isNull[i]) out.points[i] = centre;
}

// Makes the shapes on the first call and returns the same set from then on. Threads that arrive
// during that call wait until the set is complete. The reference is good as long as d lives.
const detail::ShapeSet& shapesOf(ShapefileData& d) {
    std::call_once(d.shapesOnce, [&d] {
        if (d.makeShapes) d.makeShapes(d.shapes);
        else readShapes(d, d.shapes);
        // convertedShapes looks at this mark to tell shapes already held from those still in the
        // file.
        d.shapesRead = true;
    });
    return d.shapes;
}

// The data holding the table of d: d's own, or that of the file a converted
// copy was made from.
ShapefileData& tableOf(ShapefileData& d) { return d.tableSource ? *d.tableSource : d; }

// The caller must have checked the column, and must pass data that came through tableOf, since the
// slots of a converted copy itself are not the ones in use. Texts sit behind a once flag and,
// unlike numbers, cannot be released and read again.
const detail::TextColumn& textsOf(ShapefileData& d, int column) {
    auto& slot = d.columns[static_cast<std::size_t>(column)];
    std::call_once(slot.textsOnce, [&] { readTexts(d, column, slot.texts); });
    return slot.texts;
}

// Boxes that share only an edge or a corner meet: 0..2 and 2..5 do. A box test like this can
// reject a shape but not prove that its geometry meets the rectangle.
bool meets(const Extents& a, const Extents& b) {
    return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
}

}  // namespace

// The first point sets all four sides, so the default values of Extents take no part in the
// result. Points (3, 7) and (5, 2) give 3, 2, 5, 7. A shape without points gives default extents.
Extents Shape::extents() const {
    bool any = false;
    Extents e;
    for (const auto& part : parts) {
        for (const Point& p : part) {
            if (!any) {
                e = {p.x, p.y, p.x, p.y};
                any = true;
            }
            e.xMin = std::min(e.xMin, p.x);
            e.yMin = std::min(e.yMin, p.y);
            e.xMax = std::max(e.xMax, p.x);
            e.yMax = std::max(e.yMax, p.y);
        }
    }
    return e;
}

Shapefile::Shapefile() = default;
Shapefile::~Shapefile() = default;

// Tries other formats first, then the checks on plain files, the cache, and last a reading of the
// layout. data_ and path_ are set only on success, so after a failure the object is closed, with
// the code and text of the error kept. The object's earlier data and set bounds are dropped in
// either case.
bool Shapefile::Open(const std::string& path) {
    Close();
    lastError_ = NoError;
    lastErrorText_.clear();
    auto fail = [&](int code, const std::string& why) {
        lastError_ = code;
        lastErrorText_ = "Cannot open \"" + path + "\": " + why;
        return false;
    };
    // Point data of other formats is read whole by vector_source.h.
    if (auto other = detail::openOtherSource(path)) {
        // A result that holds an error is final: the path was claimed by another format and is not
        // tried as a shapefile. With no result at all, the opening goes on below.
        if (!*other) return fail(other->code(), other->reason());
        data_ = std::move(other->value());
        path_ = path;
        return true;
    }
    // A path under /vsi is not a plain file on disk, so the file checks here and the cache further
    // down leave it out.
    if (!isVirtualPath(path)) {
        if (path.empty()) return fail(FileNotFound, "the file was not found.");
        // Nothing opens a pipe, a device or a file that cannot be read.
        if (const Outcome<Done> files = detail::checkShapefileFiles(path); !files)
            return fail(files.code(), files.reason());
        // This case is caught before OGR is asked, so that the message can name the missing index.
        // A .shp without the right header goes on, and is then judged by what OGR says of it.
        if (lowerExtension(path) == ".shp" && companion(path, ".shx", ".SHX").empty() &&
            hasShapefileHeader(path))
            return fail(NotVectorData, "its index file (.shx) is missing.");
    }

    // Taken before anything is read, so that a second look after the reading can show whether the
    // files changed meanwhile. Without an identity the cache is neither searched nor filled.
    const std::optional<std::string> identity =
        isVirtualPath(path) ? std::nullopt : detail::fileIdentity(path);
    if (identity) {
        if (auto cached = detail::cacheFind(*identity)) {
            data_ = std::move(cached);
            path_ = path;
            return true;
        }
    }

    auto data = std::make_shared<ShapefileData>();
    data->path = path;
    Outcome<detail::Layout> layout = detail::ogrReadLayout(path);
    if (!layout && layout.code() == NoLayer) return fail(NoLayer, "it holds no layer of shapes.");
    if (!layout) {
        const std::string& reason = layout.reason();
        return fail(NotVectorData, "it is not a shapefile or other vector data set" +
                                       (reason.empty() ? std::string(".") : " (" + reason + ")."));
    }
    data->layout = std::move(layout.value());
    prepareStraightReading(*data);
    // A negative count means that none was read from a table, and the opening goes on;
    // tableProblem then tells what is wrong with it. A known count must match, since cells and
    // shapes are paired by record number: 10 records for 12 shapes is refused.
    if (data->tableRecords >= 0 && data->tableRecords != data->layout.numShapes) {
        return fail(NotVectorData, "its attribute table (.dbf) holds " + std::to_string(data->tableRecords) +
                                       " records for " + std::to_string(data->layout.numShapes) + " shapes.");
    }
    // An array of fixed size, because a slot holds a mutex, a once flag and an atomic, which
    // cannot be moved as a growing vector would need.
    data->columns = std::make_unique<ShapefileData::ColumnSlot[]>(data->layout.fields.size());
    // Cache only what was read from the files as they still are.
    if (identity && detail::fileIdentity(path) == identity) detail::cacheStore(*identity, data);
    data_ = std::move(data);
    path_ = path;
    return true;
}

// Copies the description of the files and the maker functions, but nothing that has been read:
// slots and once flags start fresh, so the copy does its own reading. Bounds given through
// SetBounds are not taken along. A closed object gives a closed copy.
Shapefile Shapefile::Unshared() const {
    Shapefile copy;
    if (!data_) return copy;
    const ShapefileData& from = *data_;
    auto d = std::make_shared<ShapefileData>();
    d->path = from.path;
    d->layout = from.layout;
    d->dbf = from.dbf;
    d->tableRecords = from.tableRecords;
    d->dbfFieldUsable = from.dbfFieldUsable;
    d->shpPath = from.shpPath;
    d->shxPath = from.shxPath;
    d->hasDbfFile = from.hasDbfFile;
    d->tableProblem = from.tableProblem;
    d->columns = std::make_unique<ShapefileData::ColumnSlot[]>(d->layout.fields.size());
    d->makeShapes = from.makeShapes;
    d->makeNumbers = from.makeNumbers;
    d->makeNumbersTogether = from.makeNumbersTogether;
    d->makeTexts = from.makeTexts;
    d->fileRecords = from.fileRecords;
    copy.data_ = std::move(d);
    copy.path_ = path_;
    return copy;
}

// Lets go of this object's share alone; other objects and the cache keep the data alive. The last
// error is left as it is, and Open clears it itself.
void Shapefile::Close() {
    data_.reset();
    path_.clear();
    boundsSet_ = false;
    bounds_ = {};
}

bool Shapefile::IsOpen() const { return data_ != nullptr; }

std::string Shapefile::Filter() {
    return "ESRI Shapefiles (*.shp)|*.shp|" + otherSourcesFilter() + "|All Files (*.*)|*.*";
}

const std::string& Shapefile::Path() const { return path_; }

long Shapefile::NumShapes() const { return data_ ? data_->layout.numShapes : 0; }

bool Shapefile::IsPointLayer() const { return data_ && data_->layout.pointLayer; }

int Shapefile::NumFields() const { return data_ ? static_cast<int>(data_->layout.fields.size()) : 0; }

// The pointer leads into the shared layout and is good only while the data is held, so do not keep
// it across Open or Close.
const Field* Shapefile::FieldByIndex(int index) const {
    if (index < 0 || index >= NumFields()) return nullptr;
    return &data_->layout.fields[static_cast<std::size_t>(index)];
}

std::string Shapefile::FieldUnit(int index) const {
    if (index < 0 || index >= NumFields()) return {};
    // The list of units may be shorter than the list of fields; a field beyond its end has no
    // unit.
    const std::vector<std::string>& units = data_->layout.fieldUnits;
    return static_cast<std::size_t>(index) < units.size() ? units[static_cast<std::size_t>(index)]
                                                          : std::string();
}

// Reads the column on first use. The acquire load pairs with the release store, so a thread that
// sees the mark also sees the whole column without locking. The second test, under the mutex,
// keeps two threads that both found it unread from reading it twice. A once flag would not do
// here, because ReleaseNumericCells has to clear the mark. The reference is good until the column
// is released or the data goes.
const NumericColumn& Shapefile::NumericCells(int column) const {
    static const NumericColumn empty;
    // A closed object has no fields, so this also keeps data_ from being followed when it is null.
    // The shared empty column has no cells and must not be indexed.
    if (column < 0 || column >= NumFields()) return empty;
    ShapefileData& d = tableOf(*data_);
    auto& slot = d.columns[static_cast<std::size_t>(column)];
    if (!slot.numbersRead.load(std::memory_order_acquire)) {
        std::lock_guard lock(slot.numbersMutex);
        if (!slot.numbersRead.load(std::memory_order_relaxed)) {
            readNumbers(d, column, slot.numbers);
            slot.numbersRead.store(true, std::memory_order_release);
        }
    }
    return slot.numbers;
}

// Frees the memory of one column, which the next NumericCells reads again; true only when there
// was something to free. References to the column obtained earlier end here. A converted copy is
// refused, because its columns are kept in the source's data.
bool Shapefile::ReleaseNumericCells(int column) const {
    if (column < 0 || column >= NumFields() || data_->tableSource) return false;
    // Another object sharing the data (a map layer, a second open of the
    // file) may hold the column: only this object and the cache may.
    const long holders = 1 + (detail::cacheHolds(data_.get()) ? 1 : 0);
    // With the data in the cache two holders are expected, so a use count of 3 means that someone
    // else may be using the column.
    if (data_.use_count() > holders) return false;
    auto& slot = data_->columns[static_cast<std::size_t>(column)];
    std::lock_guard lock(slot.numbersMutex);
    if (!slot.numbersRead.load(std::memory_order_relaxed)) return false;
    slot.numbers = NumericColumn{};
    slot.numbersRead.store(false, std::memory_order_release);
    return true;
}

// Reads several columns in one pass where the source allows it, and leaves the rest to
// NumericCells. A joint reading that fails therefore loses no column, only the gain of the single
// pass.
void Shapefile::PrefetchNumericCells(const std::vector<int>& columns) const {
    if (!data_) return;
    ShapefileData& d = tableOf(*data_);
    // The columns still to read that the table can give straight.
    std::vector<int> straight;
    std::vector<detail::ColumnRequest> requests;
    for (int c : columns) {
        // Repeats are dropped, so that read[i] below belongs to straight[i], one for one.
        if (c < 0 || c >= NumFields() || std::find(straight.begin(), straight.end(), c) != straight.end())
            continue;
        const auto k = static_cast<std::size_t>(c);
        const FieldType type = d.layout.fields[k].type;
        // This look at the mark takes no lock. A column that another thread reads in the meantime
        // is caught by the second test, made under the slot's mutex.
        if (d.columns[k].numbersRead || !holdsNumbers(type) || !d.dbf || !d.dbfFieldUsable[k]) continue;
        straight.push_back(c);
        requests.push_back({c, ruleFor(type)});
    }
    // A single column gains nothing from a joint pass and is left to NumericCells.
    if (straight.size() > 1) {
        std::vector<NumericColumn> read;
        std::vector<long> deleted;
        if (detail::readDbfColumns(*d.dbf, requests, d.layout.numShapes, read, deleted)) {
            keepDeleted(d, deleted);
            for (std::size_t i = 0; i < straight.size(); ++i) {
                auto& slot = d.columns[static_cast<std::size_t>(straight[i])];
                std::lock_guard lock(slot.numbersMutex);
                // Another thread may have read the column during the pass, and callers may already
                // hold references to it. The stored one therefore stays, and this one is dropped.
                if (!slot.numbersRead.load(std::memory_order_relaxed)) {
                    slot.numbers = std::move(read[i]);
                    slot.numbersRead.store(true, std::memory_order_release);
                }
            }
        }
    }
    // A source that reads several columns in one pass reads them so.
    if (d.makeNumbersTogether) {
        // Columns that the pass above filled carry their mark by now and are left out.
        std::vector<int> together;
        for (int c : columns)
            if (c >= 0 && c < NumFields() &&
                std::find(together.begin(), together.end(), c) == together.end() &&
                !d.columns[static_cast<std::size_t>(c)].numbersRead)
                together.push_back(c);
        std::vector<NumericColumn> read;
        if (together.size() > 1) d.makeNumbersTogether(together, read);
        // Bounded by both sizes: read stays empty when fewer than two columns were asked for, and
        // a source may hand back fewer than requested.
        for (std::size_t i = 0; i < read.size() && i < together.size(); ++i) {
            auto& slot = d.columns[static_cast<std::size_t>(together[i])];
            std::lock_guard lock(slot.numbersMutex);
            if (!slot.numbersRead.load(std::memory_order_relaxed)) {
                slot.numbers = std::move(read[i]);
                slot.numbersRead.store(true, std::memory_order_release);
            }
        }
    }
    // Whatever is left, each its own way.
    for (int c : columns) NumericCells(c);
}

// Integer and Double columns give a double, others their text, even where NumericCells could find
// numbers in that text. monostate stands for a bad index, a cell without a number and an empty
// text alike.
CellValue Shapefile::CellValueAt(int column, long shape) const {
    const Field* f = FieldByIndex(column);
    if (!f || shape < 0 || shape >= NumShapes()) return std::monostate{};
    if (isNumericType(f->type)) {
        const NumericColumn& c = NumericCells(column);
        // Asked first, because a cell without a number can hold 0 in values, as noNumbers leaves
        // it, and would pass for a real zero.
        if (!c.isNumber(shape)) return std::monostate{};
        return c.values[static_cast<std::size_t>(shape)];
    }
    const std::string_view text = textsOf(tableOf(*data_), column).at(shape);
    if (text.empty()) return std::monostate{};
    return std::string(text);
}

// A bad index, a missing number and an empty text all come out as an empty string, so the caller
// cannot tell them apart here.
std::string Shapefile::CellText(int column, long shape) const {
    const CellValue v = CellValueAt(column, shape);
    if (const double* d = std::get_if<double>(&v)) return plainText(*d);
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// Returns a copy, so the shape stays good after the data is gone. A point layer keeps only an
// array of points, and its shape is built here from one of them.
Shape Shapefile::ShapeByIndex(long shape) const {
    if (shape < 0 || shape >= NumShapes()) return {};
    const detail::ShapeSet& set = shapesOf(*data_);
    const auto i = static_cast<std::size_t>(shape);
    if (!set.pointsOnly) return set.shapes[i];
    if (set.isNull[i]) return {};
    return Shape{ShapeKind::Point, {{set.points[i]}}};
}

// Answers from the list that a reading of the table has left, and starts no reading itself: until
// the list is known, the answer is false. The binary search needs the list in ascending order. A
// converted copy asks the data its table is in.
bool Shapefile::RecordIsDeleted(long shape) const {
    if (!data_) return false;
    const ShapefileData& table = tableOf(*data_);
    if (!table.deletedKnown) return false;
    return std::binary_search(table.deleted.begin(), table.deleted.end(), shape);
}

// A record out of range counts as null, so callers that skip nulls skip it too.
bool Shapefile::ShapeIsNull(long shape) const {
    if (shape < 0 || shape >= NumShapes()) return true;
    return shapesOf(*data_).isNull[static_cast<std::size_t>(shape)];
}

Extents Shapefile::ShapeExtents(long shape) const {
    if (shape < 0 || shape >= NumShapes()) return {};
    const detail::ShapeSet& set = shapesOf(*data_);
    const auto i = static_cast<std::size_t>(shape);
    if (!set.pointsOnly) return set.extents[i];
    if (set.isNull[i]) return {};
    const Point& p = set.points[i];
    return {p.x, p.y, p.x, p.y};
}

const std::vector<Point>& Shapefile::ShapePoints() const {
    static const std::vector<Point> none;
    return data_ ? shapesOf(*data_).points : none;
}

// Bounds given through SetBounds go before those of the data. Where the data has a makeBounds, it
// runs on the first call that needs it and its result is stored in the layout for all holders; it
// may have to read the source's shapes.
Extents Shapefile::Bounds() const {
    if (boundsSet_) return bounds_;
    if (!data_) return Extents{};
    if (data_->makeBounds)
        std::call_once(data_->boundsOnce, [d = data_.get()] { d->layout.bounds = d->makeBounds(); });
    return data_->layout.bounds;
}

// Changes this object alone: the shared layout keeps its own bounds for other holders. Close
// forgets what was set here.
void Shapefile::SetBounds(const Extents& e) {
    bounds_ = e;
    boundsSet_ = true;
}

bool Shapefile::SelectShapes(const Extents& rect, std::vector<long>& indices) const {
    indices.clear();
    if (!data_) return false;
    const Extents r{std::min(rect.xMin, rect.xMax), std::min(rect.yMin, rect.yMax),
                    std::max(rect.xMin, rect.xMax), std::max(rect.yMin, rect.yMax)};
    const detail::ShapeSet& set = shapesOf(*data_);
    const long n = NumShapes();
    for (long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (set.isNull[k]) continue;
        // Points are compared straight from their array. For other layers the stored extents are
        // compared first, so only a shape whose box meets the rectangle goes through the costlier
        // test edge by edge.
        if (set.pointsOnly) {
            const Point& p = set.points[k];
            if (p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax) indices.push_back(i);
        } else if (meets(set.extents[k], r) && shapeMeetsRectangle(set.shapes[k], r)) {
            indices.push_back(i);
        }
    }
    return !indices.empty();
}

const std::string& Shapefile::TableProblem() const {
    static const std::string none;
    return data_ ? data_->tableProblem : none;
}

namespace {

// Passes every point of `set` through `convert`, in place: a point layer's
// own array of points, other layers' points gathered shape by shape and put
// back; the extents and the bounds of the shapes follow. False when
// `convert` fails, and the points are then partly converted.
bool convertShapeSetInPlace(detail::ShapeSet& set, const std::function<bool(std::vector<Point>&)>& convert,
                            Extents& bounds) {
    if (set.pointsOnly) {
        if (!convert(set.points)) return false;
    } else {
        // Gathered into one array so that convert runs once for the layer and not once for each
        // part. Counting first lets the array be allocated in one go.
        std::vector<Point> all;
        std::size_t count = 0;
        for (const Shape& s : set.shapes)
            for (const auto& part : s.parts) count += part.size();
        all.reserve(count);
        for (const Shape& s : set.shapes)
            for (const auto& part : s.parts) all.insert(all.end(), part.begin(), part.end());
        if (!convert(all)) return false;
        // This walk visits shapes and parts in the same order as the gathering above, which is
        // what brings each point back to its place.
        std::size_t at = 0;
        for (Shape& s : set.shapes)
            for (auto& part : s.parts)
                for (Point& p : part) p = all[at++];
    }

    bool anyShape = false;
    // The first shape that is not null sets the bounds whole, so the default values do not widen
    // them. With no such shape they stay at the default.
    bounds = {};
    auto widen = [&](const Extents& e) {
        if (!anyShape) {
            bounds = e;
            anyShape = true;
            return;
        }
        bounds = {std::min(bounds.xMin, e.xMin), std::min(bounds.yMin, e.yMin), std::max(bounds.xMax, e.xMax),
                  std::max(bounds.yMax, e.yMax)};
    };
    if (set.pointsOnly) {
        for (std::size_t k = 0; k < set.points.size(); ++k)
            if (!set.isNull[k]) widen({set.points[k].x, set.points[k].y, set.points[k].x, set.points[k].y});
    } else {
        // Extents are worked out from the converted points and not by converting the old corners,
        // which need not enclose the shape in the other system. The point kept for such a shape is
        // the first one of its first part.
        for (std::size_t k = 0; k < set.shapes.size(); ++k) {
            const Shape& s = set.shapes[k];
            if (!s.parts.empty() && !s.parts[0].empty()) set.points[k] = s.parts[0][0];
            set.extents[k] = s.extents();
            if (!set.isNull[k]) widen(set.extents[k]);
        }
    }
    // A null shape's stand-in point is the centre of the new bounds.
    const Point centre{std::midpoint(bounds.xMin, bounds.xMax), std::midpoint(bounds.yMin, bounds.yMax)};
    for (std::size_t k = 0; k < set.points.size(); ++k)
        if (set.isNull[k]) set.points[k] = centre;
    return true;
}

// The shapes of `source` passed through `convert` into `out`, made from the
// source's shapes where they are already held, else read from the file
// straight into `out` and converted there, so that only the converted points
// are kept. False when `convert` fails.
bool convertedShapes(ShapefileData& source, const std::function<bool(std::vector<Point>&)>& convert,
                     detail::ShapeSet& out, Extents& bounds) {
    // Assigning from shapesOf makes a copy, so the source keeps its shapes unconverted.
    if (source.shapesRead || source.makeShapes) out = shapesOf(source);
    else readShapes(source, out);
    return convertShapeSetInPlace(out, convert, bounds);
}

}  // namespace

// Makes data that shares the table of this one but has no shapes yet; the caller must supply them
// or a way to make them. Needs open data. The .dbf layout is not copied, because column reads go
// through tableOf to the source. A copy of a copy points at the first source, so tableOf has just
// one link to follow.
std::shared_ptr<ShapefileData> Shapefile::tableCopy(const Extents& bounds) const {
    auto d = std::make_shared<ShapefileData>();
    d->path = data_->path;
    d->layout = data_->layout;
    d->layout.bounds = bounds;
    d->tableRecords = data_->tableRecords;
    d->shpPath = data_->shpPath;
    d->shxPath = data_->shxPath;
    d->hasDbfFile = data_->hasDbfFile;
    d->tableProblem = data_->tableProblem;
    // The columns are read into, and kept by, the data the table is in.
    d->tableSource = data_->tableSource ? data_->tableSource : data_;
    d->columns = std::make_unique<ShapefileData::ColumnSlot[]>(d->layout.fields.size());
    return d;
}

// Converts at once, so a failure reaches the caller as an empty result, and this object is
// unchanged either way. Source and copy use the same columns: one read through either serves both.
std::optional<Shapefile> Shapefile::WithPointsConverted(
    const std::function<bool(std::vector<Point>&)>& convert) const {
    if (!data_) return std::nullopt;
    detail::ShapeSet out;
    Extents bounds;
    if (!convertedShapes(*data_, convert, out, bounds)) return std::nullopt;
    std::shared_ptr<ShapefileData> d = tableCopy(bounds);
    // Uses up the once flag, so that shapesOf finds these shapes and does not read the unconverted
    // ones from the file.
    std::call_once(d->shapesOnce, [&] {
        d->shapes = std::move(out);
        d->shapesRead = true;
    });
    Shapefile copy;
    copy.data_ = std::move(d);
    copy.path_ = path_;
    return copy;
}

// Returns without converting; the first need for the copy's shapes runs convert. Whatever convert
// refers to must therefore live as long as the copy's data. The bounds must come from the caller,
// since they are wanted before any shape is.
std::optional<Shapefile> Shapefile::WithPointsConvertedOnFirstUse(
    std::function<bool(std::vector<Point>&)> convert, const Extents& bounds) const {
    if (!data_) return std::nullopt;
    std::shared_ptr<ShapefileData> d = tableCopy(bounds);
    d->makeShapes = [source = data_, convert = std::move(convert)](detail::ShapeSet& shapes) {
        Extents ignored;
        // There is no caller left to report a failure to, so the copy then shows the source's
        // shapes, which also replace any partly converted points. The bounds worked out here are
        // dropped in favour of those already in the layout.
        if (!convertedShapes(*source, convert, shapes, ignored)) shapes = shapesOf(*source);
    };
    Shapefile copy;
    copy.data_ = std::move(d);
    copy.path_ = path_;
    return copy;
}

namespace {

// Picks the cells of the given records and numbers the marks anew. If record 4 has no number and
// records 2, 4 and 7 are kept, firstNonNumeric becomes 1.
NumericColumn keptNumbers(const NumericColumn& all, const std::vector<long>& records) {
    NumericColumn out;
    out.values.reserve(records.size());
    for (long r : records) out.values.push_back(all.values[static_cast<std::size_t>(r)]);
    // No marks at all means that every cell is a number, so the kept ones are too.
    if (all.noNumber.empty()) return out;
    out.noNumber.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        const bool none = all.noNumber[static_cast<std::size_t>(records[k])];
        out.noNumber.push_back(none);
        if (none && out.firstNonNumeric < 0) {
            out.firstNonNumeric = static_cast<long>(k);
            // The column knows the text of its first cell without a number and of no other. If
            // that record was not kept, the text stays empty.
            if (records[k] == all.firstNonNumeric) out.firstNonNumericText = all.firstNonNumericText;
        }
    }
    // Back to the form without marks when each of the kept cells is a number.
    if (out.firstNonNumeric < 0) out.noNumber.clear();
    return out;
}

// ends holds the running length of chars after each cell, so an empty text repeats the end before
// it: "ab", "" and "c" give 2, 2, 3.
detail::TextColumn keptTexts(const detail::TextColumn& all, const std::vector<long>& records) {
    detail::TextColumn out;
    out.ends.reserve(records.size());
    for (long r : records) {
        out.chars += all.at(r);
        out.ends.push_back(out.chars.size());
    }
    return out;
}

detail::ShapeSet keptShapes(const detail::ShapeSet& all, const std::vector<long>& records) {
    detail::ShapeSet out;
    out.pointsOnly = all.pointsOnly;
    out.points.reserve(records.size());
    out.isNull.reserve(records.size());
    for (long r : records) {
        const auto i = static_cast<std::size_t>(r);
        out.points.push_back(all.points[i]);
        out.isNull.push_back(all.isNull[i]);
        if (!all.pointsOnly) {
            out.shapes.push_back(all.shapes[i]);
            out.extents.push_back(all.extents[i]);
        }
    }
    return out;
}

}  // namespace

// Makes a layer of some of the records, in which column replaced shows values, one for each
// record, in place of its own cells. Shapes, numbers and texts are derived from the source on
// first use, by maker functions that keep its data alive. Wrong sizes, a bad column or bad records
// give an empty result.
std::optional<Shapefile> Shapefile::WithRecordsKept(std::vector<long> records, int replaced,
                                                    std::vector<double> values,
                                                    std::optional<Extents> bounds) const {
    if (!data_ || replaced < 0 || replaced >= NumFields() || values.size() != records.size())
        return std::nullopt;
    // Records must be in range and strictly ascending, which rules out repeats: 2, 5, 5 is
    // refused.
    for (std::size_t k = 0; k < records.size(); ++k)
        if (records[k] < 0 || records[k] >= NumShapes() || (k > 0 && records[k] <= records[k - 1]))
            return std::nullopt;

    auto d = std::make_shared<ShapefileData>();
    d->path = data_->path;
    d->layout = data_->layout;
    d->layout.numShapes = static_cast<long>(records.size());
    d->tableProblem = data_->tableProblem;
    // Maps the records to those of the file, also through an earlier selection. If a layer was
    // made from records 3 and 8, keeping its record 1 notes 8. An empty list means that the
    // numbers are the file's own.
    const std::vector<long>& fileRecords = tableOf(*data_).fileRecords;
    d->fileRecords.reserve(records.size());
    for (long r : records)
        d->fileRecords.push_back(fileRecords.empty() ? r : fileRecords[static_cast<std::size_t>(r)]);
    d->columns = std::make_unique<ShapefileData::ColumnSlot[]>(d->layout.fields.size());

    // The makers hold this object, which shares the data but not the bounds set on the original.
    // It also raises the use count of the data, so ReleaseNumericCells refuses on the source while
    // the new layer lives.
    Shapefile source;
    source.data_ = data_;
    // One list for all the makers instead of a copy in each. records is moved from here and must
    // not be used below.
    auto kept = std::make_shared<const std::vector<long>>(std::move(records));
    // The kept shapes, and the bounds of them, only when first asked for.
    d->makeShapes = [source, kept](detail::ShapeSet& out) {
        out = keptShapes(shapesOf(*source.data_), *kept);
    };
    if (bounds) d->layout.bounds = *bounds;
    // Else read from the file's shapes, so that the kept ones need not be
    // copied for them.
    if (!bounds)
        d->makeBounds = [source, kept] {
            const detail::ShapeSet& shapes = shapesOf(*source.data_);
            Extents bounds;
            bool any = false;
            for (const long r : *kept) {
                const auto k = static_cast<std::size_t>(r);
                if (shapes.isNull[k]) continue;
                const Extents e = shapes.pointsOnly ? Extents{shapes.points[k].x, shapes.points[k].y,
                                                              shapes.points[k].x, shapes.points[k].y}
                                                    : shapes.extents[k];
                bounds = any ? Extents{std::min(bounds.xMin, e.xMin), std::min(bounds.yMin, e.yMin),
                                       std::max(bounds.xMax, e.xMax), std::max(bounds.yMax, e.yMax)}
                             : e;
                any = true;
            }
            return bounds;
        };
    // Shared, not copied, by the copies made of this one (the map's converted layers).
    auto replacedValues = std::make_shared<const std::vector<double>>(std::move(values));
    d->makeNumbers = [source, kept, replaced, replacedValues](int column, NumericColumn& out) {
        if (column == replaced) {
            const std::vector<double>& values = *replacedValues;
            out = {};
            out.values = values;
            for (std::size_t k = 0; k < values.size(); ++k) {
                // NaN stands for a cell without a number. The marks are made only at the first
                // one, since no marks means all numbers, and the value itself becomes 0. Values
                // 1.5, NaN, 3 come out as 1.5, 0, 3 with firstNonNumeric 1.
                if (!std::isnan(values[k])) continue;
                if (out.noNumber.empty()) {
                    out.noNumber.assign(values.size(), false);
                    out.firstNonNumeric = static_cast<long>(k);
                }
                out.noNumber[k] = true;
                out.values[k] = 0;
            }
            return;
        }
        // The source reads and keeps its whole column, so several selections from it share a
        // single reading.
        out = keptNumbers(source.NumericCells(column), *kept);
    };
    d->makeTexts = [source, kept](int column, detail::TextColumn& out) {
        out = keptTexts(textsOf(tableOf(*source.data_), column), *kept);
    };

    Shapefile copy;
    copy.data_ = std::move(d);
    copy.path_ = path_;
    return copy;
}

// Without open data, or out of range, the number comes back as given. tableCopy does not carry the
// list along, so a converted copy looks it up in the data of its table.
long Shapefile::RecordInFile(long shape) const {
    if (!data_ || shape < 0 || shape >= NumShapes()) return shape;
    const std::vector<long>& records = tableOf(*data_).fileRecords;
    return records.empty() ? shape : records[static_cast<std::size_t>(shape)];
}

int Shapefile::LastErrorCode() const { return lastError_; }

// The detailed text, with path and reason, belongs to the last Open and is given only for its
// code. After a failure with NoLayer, asking for FileNotFound still gives the general sentence.
std::string Shapefile::ErrorMsg(int code) const {
    if (code == lastError_ && code != NoError && !lastErrorText_.empty()) return lastErrorText_;
    switch (code) {
        case NoError:
            return "No error.";
        case FileNotFound:
            return "The file was not found.";
        case NotAFile:
            return "The path, or a file of the shapefile, is not a regular file.";
        case NotVectorData:
            return "The file is not a shapefile or other vector data set.";
        case NoLayer:
            return "The file holds no layer of shapes.";
        case Unreadable:
            return "The file cannot be read.";
        default:
            return "Unknown error.";
    }
}

}  // namespace tarvel::map
