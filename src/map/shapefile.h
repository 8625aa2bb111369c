#pragma once
// A shapefile held in memory: its attribute columns as arrays of numbers or
// texts, and its shapes' points and extents. Opening reads the table layout
// and the shape count; each column, and the geometry, is read once on first
// use, so every cell value afterwards is a memory read. A repeated open of an
// unchanged file reuses what an earlier open read.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "map/geometry.h"

namespace tarvel::map {

enum class ShapeKind { Null, Point, MultiPoint, Polyline, Polygon };

// One shape: its parts (rings or line strings; one part of one point for a point).
struct Shape {
    ShapeKind kind = ShapeKind::Null;
    std::vector<std::vector<Point>> parts;
    Extents extents() const;
};

enum class FieldType { Integer, Double, String, Date, Other };

struct Field {
    std::string name;
    FieldType type = FieldType::String;
    int width = 0;
    int precision = 0;
};

// A column read as numbers: values[i] is shape i's cell. A cell that holds no
// number (a text that does not read as one, or an empty cell) stores 0 and is
// reported through firstNonNumeric.
struct NumericColumn {
    std::vector<double> values;
    long firstNonNumeric = -1;  // first such shape, -1 when every cell is a number
    // The text of that cell when a numeric column holds there something that
    // is not a number; empty for an empty cell (and for a text column, whose
    // cell CellText gives).
    std::string firstNonNumericText;
    // noNumber[i] is true where shape i's cell holds no number; left empty
    // when every cell is a number.
    std::vector<bool> noNumber;
    bool isNumber(long shape) const { return noNumber.empty() || !noNumber[static_cast<std::size_t>(shape)]; }
};

// What a cell holds: nothing (empty), a number, or a text.
using CellValue = std::variant<std::monostate, double, std::string>;

struct ShapefileData;  // shared, immutable once read; see shapefile_data.h

class Shapefile {
public:
    // LastErrorCode() values.
    enum ErrorCode : int {
        NoError = 0,
        FileNotFound = 1,   // nothing at the path
        NotAFile = 2,       // the path, or a companion file, is a folder, pipe, device or socket
        NotVectorData = 3,  // neither a shapefile nor another vector data set
        NoLayer = 4,        // a data set without a layer of shapes
        Unreadable = 5,     // the file, or its index or table, cannot be read
    };

    Shapefile();
    ~Shapefile();
    Shapefile(const Shapefile&) = default;
    Shapefile& operator=(const Shapefile&) = default;

    // Opens the file; true on success. On failure the object is empty and
    // LastErrorCode()/ErrorMsg() tell why.
    bool Open(const std::string& path);
    // A copy of this open with memory of its own: its columns and shapes are
    // read anew on first use and go with the copy, as neither the cache nor
    // another open shares them. For a one-off read of many columns that
    // should not stay in memory after it. Empty when this object is.
    Shapefile Unshared() const;
    void Close();
    bool IsOpen() const;

    // Open-dialog filter text, "description|pattern" pairs.
    static std::string Filter();
    const std::string& Path() const;

    long NumShapes() const;
    // True when the layer's shapes are points (each shape a point or null).
    bool IsPointLayer() const;
    int NumFields() const;
    const Field* FieldByIndex(int index) const;  // nullptr when out of range
    // The unit the source gives a field's values ("kg/ha", "mg/m²": a task
    // data set's dictionary or device description); empty when it gives
    // none, as a shapefile never does.
    std::string FieldUnit(int index) const;

    // Whole column as numbers (read on first use); an empty column when
    // column is out of range. The reference lives as long as this object's
    // current open: a later Open() may free it.
    const NumericColumn& NumericCells(int column) const;
    // Reads the given columns as numbers together (one pass over the table
    // where it can), so the NumericCells calls that follow are memory reads.
    // Columns out of range or already read are passed over.
    void PrefetchNumericCells(const std::vector<int>& columns) const;
    // Frees a column read as numbers, to be read again on its next use, when
    // nothing but this object (and the cache of opened files) shares the
    // file's data; false when it frees nothing. References NumericCells gave
    // for the column no longer hold: for an owner done with the column.
    bool ReleaseNumericCells(int column) const;
    CellValue CellValueAt(int column, long shape) const;
    std::string CellText(int column, long shape) const;  // a cell as shown in a label

    Shape ShapeByIndex(long shape) const;
    // True for a shape without geometry (also a deleted record, and a shape
    // index out of range); its point in ShapePoints() is only a stand-in.
    // True when shape's table record is marked deleted (known once a column
    // has been read straight from the table).
    bool RecordIsDeleted(long shape) const;
    bool ShapeIsNull(long shape) const;
    Extents ShapeExtents(long shape) const;
    // Point of each shape (its first point; a null shape gives its bounds' centre).
    const std::vector<Point>& ShapePoints() const;
    Extents Bounds() const;            // extents of all shapes
    void SetBounds(const Extents& e);  // overrides Bounds() for this object

    // Indices of the shapes whose geometry meets the rectangle (corners in
    // any order, edges included): a point inside it, a line crossing it, a
    // polygon overlapping it. False when none.
    bool SelectShapes(const Extents& rect, std::vector<long>& indices) const;

    // Why the attribute table of a shapefile cannot be read in full: it is
    // missing, damaged, or shorter than its header declares (the file opens,
    // and OGR reads what it can). Empty when the table is whole, and for a
    // data set that keeps its attributes in itself.
    const std::string& TableProblem() const;
    // A copy whose shapes have every point passed through `convert` (all
    // points of the file in one array, shape by shape, part by part; it may
    // leave them partly converted when it fails); its extents follow. The
    // table is this object's own: a column read through either is read and
    // kept once. Only the converted points are kept where this object has
    // not read its shapes. Nullopt when nothing is open or `convert` fails.
    std::optional<Shapefile> WithPointsConverted(
        const std::function<bool(std::vector<Point>&)>& convert) const;
    // The same, converting the shapes only when they are first asked for
    // (a copy that is never drawn never reads them); its Bounds() are
    // `bounds`. Should `convert` fail then, the copy has the shapes as they
    // stand.
    std::optional<Shapefile> WithPointsConvertedOnFirstUse(std::function<bool(std::vector<Point>&)> convert,
                                                           const Extents& bounds) const;

    // A copy holding only the records `records` of this object (ascending
    // indices), numbered 0 .. records.size() - 1 in that order, in which
    // column `replaced` holds `values` (one number per record kept) instead
    // of the file's cells (a NaN: a cell without a number). Columns, texts and shapes come from this object's
    // on first use; Path() stays the file's, so its .prj and its name go
    // with it; Bounds() are those of the kept shapes. Nullopt when nothing
    // is open, an index is out of range or not ascending, or the counts
    // differ. `bounds`, when given, are the kept shapes' bounds, known to the
    // caller, so that they need not be read from the shapes.
    std::optional<Shapefile> WithRecordsKept(std::vector<long> records, int replaced,
                                             std::vector<double> values,
                                             std::optional<Extents> bounds = std::nullopt) const;
    // The file's record that `shape` is: the same index, except in a copy
    // made by WithRecordsKept.
    long RecordInFile(long shape) const;

    int LastErrorCode() const;
    // The text for an error code; for the last error it names the file and
    // the reason.
    std::string ErrorMsg(int code) const;

private:
    std::shared_ptr<ShapefileData> tableCopy(const Extents& bounds) const;
    std::shared_ptr<ShapefileData> data_;
    std::string path_;
    bool boundsSet_ = false;
    Extents bounds_;
    int lastError_ = 0;
    std::string lastErrorText_;
};

}  // namespace tarvel::map
