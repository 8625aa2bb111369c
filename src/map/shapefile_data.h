#pragma once
// What one open of a file has read: its layout, and each column and the
// shapes once they are first asked for. Shared by every Shapefile object
// opened on the unchanged file (see shapefile_cache.h); each lazy part is
// filled exactly once, under its own once_flag, and never changes after.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map/dbf_table.h"
#include "map/shapefile.h"

namespace tarvel::map::detail {

// A column of texts: cell i is chars[ends[i-1] .. ends[i]).
struct TextColumn {
    std::string chars;
    std::vector<std::size_t> ends;
    std::string_view at(long i) const {
        const std::size_t b = i == 0 ? 0 : ends[static_cast<std::size_t>(i - 1)];
        return std::string_view(chars).substr(b, ends[static_cast<std::size_t>(i)] - b);
    }
};

// Every shape of a file. A point layer keeps only its points; other layers
// keep each shape with its extents.
struct ShapeSet {
    bool pointsOnly = true;
    std::vector<Point> points;     // one per shape (a null shape: the bounds' centre)
    std::vector<bool> isNull;      // one per shape
    std::vector<Shape> shapes;     // other layers only
    std::vector<Extents> extents;  // other layers only
};

// The layout read at open.
struct Layout {
    std::string driver;
    std::vector<Field> fields;
    // Per field, the unit its source gives ("kg/ha"; "" none); empty when
    // the source gives no units (a shapefile, GDAL's formats).
    std::vector<std::string> fieldUnits;
    long numShapes = 0;
    Extents bounds;
    bool pointLayer = false;  // every shape is a point (or null)
    bool indexByFid = false;  // shape index = feature id (the shapefile driver)
};

}  // namespace tarvel::map::detail

namespace tarvel::map {

struct ShapefileData {
    std::string path;  // as opened
    detail::Layout layout;
    // For a shapefile with a plain table: the table, and which of its fields
    // may be read straight (same name, width and kind as OGR reports).
    std::optional<detail::DbfLayout> dbf;
    long tableRecords = -1;  // records the .dbf header counts; -1 when unread
    std::vector<bool> dbfFieldUsable;
    std::string shpPath, shxPath;
    bool hasDbfFile = false;
    // Why a shapefile's table cannot be read in full (missing, damaged,
    // shorter than its header declares); empty when it can.
    std::string tableProblem;

    struct ColumnSlot {
        std::mutex numbersMutex;               // guards the read and the release of numbers
        std::atomic<bool> numbersRead{false};  // set once numbers is filled
        NumericColumn numbers;
        std::once_flag textsOnce;
        detail::TextColumn texts;
    };
    std::unique_ptr<ColumnSlot[]> columns;

    // The table's deleted records, from whichever read of the table came
    // first; deletedKnown is false when it could not be read.
    std::once_flag deletedOnce;
    bool deletedKnown = false;
    std::vector<long> deleted;

    std::once_flag shapesOnce;
    std::atomic<bool> shapesRead{false};  // set once shapes is filled
    detail::ShapeSet shapes;
    // Set for a copy whose shapes are made from another's on first use
    // instead of being read from the file.
    std::function<void(detail::ShapeSet&)> makeShapes;
    // Set for a copy whose bounds follow from its shapes: layout.bounds is
    // filled from them when Bounds() is first asked for, so that a copy
    // whose shapes are never used never reads them.
    std::once_flag boundsOnce;
    std::function<Extents()> makeBounds;
    // Set for a copy that holds some records of another file: each column's
    // numbers and texts are made from the other's on first use, and
    // fileRecords[i] is the file's record that the copy's record i is.
    std::function<void(int, NumericColumn&)> makeNumbers;
    std::function<void(int, detail::TextColumn&)> makeTexts;
    // Set beside makeNumbers where several columns are read faster in one
    // pass: out[i] is columns[i]'s numbers (PrefetchNumericCells uses it).
    std::function<void(const std::vector<int>& columns, std::vector<NumericColumn>& out)> makeNumbersTogether;
    std::vector<long> fileRecords;
    // Set for a copy whose shapes are converted into another system: the
    // data whose table it is. Its columns, texts, deleted records and file
    // records are read and kept there alone, once for both.
    std::shared_ptr<ShapefileData> tableSource;
};

}  // namespace tarvel::map
