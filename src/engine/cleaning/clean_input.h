#pragma once
// What the cleaning works on: one yield log's records in log order, their
// positions in metres and the columns chosen for the roles.
#include <string>
#include <vector>

#include "engine/cleaning/column_roles.h"
#include "common/outcome.h"
#include "map/shapefile.h"

namespace tarvel::cleaning {

struct CleanInput {
    // One entry per record, in log order. x, y in metres (NaN for a record
    // without a usable point).
    std::vector<double> x, y;
    std::vector<double> yield;  // NaN where the cell holds no number
    // Optional columns: empty when the role has no column. Values NaN where
    // a cell holds no number (or, for time, no time that parses).
    std::vector<double> time;      // seconds on any fixed origin
    std::vector<double> pass;      // pass number
    std::vector<double> speed;     // any unit
    std::vector<double> swath;     // metres
    std::vector<double> moisture;  // %
    std::vector<double> heading;   // degrees clockwise from north
    // The work state (0 off: header up, 1 on, 2 error, 3 not known) when the log
    // has a column workStateColumn recognises and no role took it.
    std::vector<double> workState;
    // What the reading found worth saying (units assumed, cells that did not
    // parse); copied into the result's notes.
    std::vector<std::string> notes;

    std::size_t size() const { return yield.size(); }
};

// Builds the input from an open point shapefile and the chosen columns
// (choice[Role::Yield] must be set). A field in longitude/latitude (its .prj)
// is put into the WGS 84 UTM zone of its points' centre, as the map draws
// it; any other field is taken as it stands. A time column may hold numbers
// (seconds) or texts "YYYY-MM-DD hh:mm:ss" / "YYYY/MM/DD hh:mm:ss" /
// "YYYY-MM-DDThh:mm:ss" / "MM/DD/YYYY hh:mm:ss" (seconds, fractions
// allowed) / "hh:mm:ss", each cell read by its own format; time-only texts
// between dated ones take the date of the records around them (a note says
// so). A swath column is taken as feet when its name says so ("FT",
// "FEET") or its median exceeds 15, else as metres (a note says which;
// none when it holds no width). A numeric work-state column is read as
// well (a note names it). Fails with a one-line message naming the
// column when a chosen column does not exist or (all but time) is not
// numeric, naming the file when it holds no records or its points cannot
// be put into metres, and naming the yield column when it holds no number.
Outcome<CleanInput> inputFromShapefile(const map::Shapefile& shapefile, const ColumnChoice& choice);

}  // namespace tarvel::cleaning
