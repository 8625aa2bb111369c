#pragma once
// Straight reading of a dBASE table (.dbf), the attribute file of a
// shapefile: a 32-byte header (record count, header length, record length),
// 32-byte field descriptors, then fixed-length records, each starting with a
// deletion flag byte ('*' = deleted). Columns are read in large chunks, one
// column's bytes parsed per record. A table whose layout is unusual is read
// through OGR instead.
#include <string>
#include <vector>

#include "common/outcome.h"
#include "map/shapefile.h"

namespace tarvel::map::detail {

struct TextColumn;  // shapefile_data.h

struct DbfField {
    std::string name;
    char type = 'C';  // native type letter: C, N, F, D, L, ...
    int offset = 0;   // within a record, after the deletion flag
    int width = 0;
    int decimals = 0;
};

struct DbfLayout {
    std::string path;
    long records = 0;
    long headerLength = 0;
    long recordLength = 0;
    std::vector<DbfField> fields;
};

// The layout of a plain table whose file holds every record the header
// announces; for anything else (missing, truncated, unknown version, fields
// that do not fit the record) the reason says what the file is, as "is
// shorter than its header declares: ...".
Outcome<DbfLayout> readDbfLayout(const std::string& path);

// How a column's cells turn into numbers.
enum class CellRule {
    Real,     // numeric field: readNumericCell
    Integer,  // numeric field without decimals: readNumericCell as an integer column
    Text,     // character field: the trimmed text when it reads fully as a number
};

// Reads one column of the first `count` records into out (values and the
// no-number marks; a deleted record has no number; a numeric cell that is
// written but is not a number has no number either, and the first cell
// without a number keeps its text) and lists the deleted records in
// ascending order. False when the file cannot be read. Large tables are read
// by a few threads at once, each its own part.
bool readDbfNumbers(const DbfLayout& layout, int field, CellRule rule, long count, NumericColumn& out,
                    std::vector<long>& deleted);

// Several columns in one pass over the table: out[k] is column k of the
// request, read as readDbfNumbers reads it. False when the file cannot be
// read. parts: how many threads share the table, 0 for a choice by its size.
struct ColumnRequest {
    int field;
    CellRule rule;
};
bool readDbfColumns(const DbfLayout& layout, const std::vector<ColumnRequest>& requests, long count,
                    std::vector<NumericColumn>& out, std::vector<long>& deleted, unsigned parts = 0);

// One character column of the first `count` records as texts, as OGR gives
// them: each cell up to its first NUL, without its leading and trailing
// blanks; a deleted record's cell empty. Only for a column of plain ASCII
// (the same text in every encoding): false when a cell holds any other
// byte, the field is not a character field, or the file cannot be read.
bool readDbfTexts(const DbfLayout& layout, int field, long count, TextColumn& out);

// The deleted ones among the first `count` records, in ascending order.
bool readDbfDeleted(const DbfLayout& layout, long count, std::vector<long>& deleted);

}  // namespace tarvel::map::detail
