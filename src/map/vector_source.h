#pragma once
// Point data that is not a shapefile, read whole into memory as the
// `Shapefile` the programs use: a layer of any vector data set GDAL reads
// (GeoPackage, GeoJSON, FlatGeobuf, KML, ...), a CSV file whose coordinates
// are columns, and sources that readers registered from above hand over as
// plain tables (the programs register the task data reader). A shapefile
// (.shp) is never read here: it keeps its own reader.
//
// A path may name a layer after a colon ("field.gpkg:yield"); without one
// the first point layer is read, with a note naming the others.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "map/geometry.h"
#include "map/shapefile.h"

namespace tarvel::map {

// How the command line steers reading such sources; the same for every
// input a program opens.
struct SourceOptions {
    std::string xColumn, yColumn;  // a CSV file's coordinate columns (empty: recognised by name)
    std::string crs;               // the system of a source that has none of its own ("EPSG:32633")
    std::string task;              // the task of a task data set (empty: its only or first harvest task)
};
void setSourceOptions(const SourceOptions& options);
SourceOptions sourceOptions();

// A column of texts packed end to end (one allocation for all cells):
// cell i is chars[ends[i-1] .. ends[i]).
struct TextCells {
    std::string chars;
    std::vector<std::size_t> ends;
    void push(std::string_view cell) {
        chars += cell;
        ends.push_back(chars.size());
    }
    std::string_view at(std::size_t i) const {
        const std::size_t b = i == 0 ? 0 : ends[i - 1];
        return std::string_view(chars).substr(b, ends[i] - b);
    }
    std::size_t size() const { return ends.size(); }
    void reserve(std::size_t cells) { ends.reserve(cells); }
    // Appends the cells of `more`.
    void append(const TextCells& more) {
        const std::size_t base = chars.size();
        chars += more.chars;
        for (std::size_t e : more.ends) ends.push_back(base + e);
    }
};

// A point layer as a reader hands it over: fields, one cell column per
// field (numbers for Integer and Double fields, NaN where a cell is empty;
// texts for the others), one point per record.
struct SourceTable {
    std::string driver;  // the format's name
    std::vector<Field> fields;
    std::vector<std::string> units;            // per field, the unit the source gives ("" none); may be empty
    std::vector<std::vector<double>> numbers;  // per field; empty for a text field
    std::vector<TextCells> texts;              // per field; empty for a numeric field
    std::vector<Point> points;
    std::vector<bool> isNull;  // a record without a position
    std::string systemWkt;     // empty: no system known
    std::vector<std::string> notes;
    // Set when the cells are read on first use instead of with the table
    // (numbers and texts are left empty then): numeric fields' numbers
    // (NaN where a cell is empty), several in one pass; a text field's texts.
    std::function<std::vector<std::vector<double>>(const std::vector<int>& fields)> laterNumbers;
    std::function<TextCells(int field)> laterTexts;
};

// A reader for a kind of source GDAL does not read: nullopt when `path`
// (the part before a ":LAYER", and the layer name) is not of its kind,
// else the table or a one-line failure.
using SourceReader = std::function<std::optional<Outcome<SourceTable>>(
    const std::string& path, const std::string& layer, const SourceOptions& options)>;
void registerSourceReader(SourceReader reader);

// Where the notes of an open go (a dropped record, the layers not read, the
// system assumed), each note once while the sink is set; nothing is said
// when no sink is set.
void setSourceNoteSink(std::function<void(const std::string&)> sink);

// The open dialog's entry for the sources read here:
// "Other point data (*.gpkg;...)|*.gpkg;...".
std::string otherSourcesFilter();

// The file (or folder) of a path that may name a layer: "a.gpkg" of
// "a.gpkg:yield" when that is no file and "a.gpkg" is; else the path.
std::string sourceFileOf(const std::string& path);

// True for a path of a source read here by its name: a file ending in one
// of the open dialog's endings (before a ":LAYER"), TASKDATA.XML, or a
// folder holding TASKDATA.XML (or a TASKDATA folder).
bool isOtherSourcePath(const std::string& path);

// True when `path` ends in ".shp" in any letter case: read as a shapefile.
bool isShapefilePath(const std::string& path);

// The names a CSV file's coordinate columns are recognised by, in any
// letter case.
const std::vector<std::string>& eastingNames();
const std::vector<std::string>& northingNames();

}  // namespace tarvel::map

namespace tarvel::map::detail {

// For Shapefile::Open: nullopt when `path` is read as today (a shapefile,
// a GDAL virtual path, a file no reader here takes); else the data read,
// or a failure with a Shapefile::ErrorCode and a reason.
std::optional<Outcome<std::shared_ptr<ShapefileData>>> openOtherSource(const std::string& path);

// The system of a source opened through openOtherSource (WKT, empty when it
// has none); nullopt for a path that was not.
std::optional<std::string> otherSourceSystem(const std::string& path);

}  // namespace tarvel::map::detail
