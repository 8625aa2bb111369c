#pragma once
// A cleaned yield log: a shapefile with the three columns tarvel-clean
// writes (TV_KEEP, TV_REASON, TV_YIELD). Every reader of a field opens it
// through recordsInUse, which gives the records TV_KEEP = 1 marks as kept
// (the view numbered 0 .. kept - 1, the file's record numbers behind it),
// so that a record the cleaning removed enters no statistic, map or grid.
#include <optional>
#include <string>

#include "map/shapefile.h"

namespace tarvel::map {

inline constexpr const char* kKeepColumn = "TV_KEEP";
inline constexpr const char* kReasonColumn = "TV_REASON";
inline constexpr const char* kCleanedYieldColumn = "TV_YIELD";

// What recognising a cleaned log found.
struct CleanedLog {
    long records = 0;      // records in the file
    long kept = 0;         // of them with TV_KEEP = 1
    int keepColumn = -1;   // the columns' indices in the file
    int yieldColumn = -1;  // TV_YIELD
};

// The three columns of a cleaned log, their names in any letter case,
// TV_KEEP and TV_YIELD numeric: a cleaned log. Nullopt for any other file
// (also for one without a number in TV_KEEP's type).
std::optional<CleanedLog> cleanedLogOf(const Shapefile& file);

// The index of a column named `name` in any letter case; -1 when none.
int columnIndexNamed(const Shapefile& file, const std::string& name);

// The records a reader uses and what it says about them.
struct RecordsInUse {
    Shapefile records;              // the kept records, or the file itself
    std::optional<CleanedLog> log;  // set for a cleaned log (also with every record in use)
    bool keptOnly = false;          // records holds only the kept records
    // "a_clean.shp is a cleaned log: 15 118 of 20 000 records kept", with
    // "; every record is used" when all records were asked for. Empty for
    // a file that is not a cleaned log.
    std::string note;
};

enum class RecordChoice { KeptOfCleanedLog, Every };

// The records of an open file as a reader uses them: for a cleaned log
// those with TV_KEEP = 1 unless `choice` asks for every record; any other
// file as it is.
RecordsInUse recordsInUse(const Shapefile& file, RecordChoice choice);

// n with its thousands apart: "20 000", "1 250 000".
std::string groupedCount(long n);

}  // namespace tarvel::map
