#pragma once
// The roles a column of a yield log can play, and the recognition of the
// usual column names of yield monitors for each role.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::cleaning {

enum class Role : int { Yield, Time, Pass, Speed, Swath, Moisture, Heading };
inline constexpr int kRoleCount = 7;

// "yield", "time", "pass", "speed", "swath", "moisture", "heading" (the
// command line's option names without "--").
std::string_view roleName(Role role);

// A 0-based column index per role; -1 for none.
struct ColumnChoice {
    std::array<int, kRoleCount> column{-1, -1, -1, -1, -1, -1, -1};
    int& operator[](Role r) { return column[static_cast<std::size_t>(r)]; }
    int operator[](Role r) const { return column[static_cast<std::size_t>(r)]; }
};

// Proposes a column for each role from the names of a table's columns
// (letter case ignored; e.g. "YLD_VOL_DR"/"YIELD" for yield, "TIME"/
// "DATETIME"/"SECONDS" for time, "PASS_NUM"/"PASS" for pass, "SPEED"/
// "VELOCITY", "SWATH_WDTH"/"SWATH", "MOISTURE"/"H2O", "HEADING"/"TRACK"/
// "DIRECTION"), first by whole names, then by a part that begins a word of
// the name ("GPS_TIME_UTC"). A column is proposed for one role at most; -1
// where no name is recognised.
ColumnChoice proposeColumns(const std::vector<std::string>& columnNames);

// The column of the work state (task data's WORK_STATE, 0 off, 1 on), the
// header-up signal, by its whole name ("WORK_STATE", "WORKSTATE", letter
// case ignored); -1 for none.
int workStateColumn(const std::vector<std::string>& columnNames);

// The name of the column a cleaned log's yield is written to (beside
// TV_KEEP and TV_REASON).
inline constexpr std::string_view kCleanedYieldColumn = "TV_YIELD";

// The unit a column's name carries at its end, letter case ignored:
// "YIELD_T_HA" and "YLD_THA" "t/ha", "_KG_HA" "kg/ha", "_DT_HA" "dt/ha",
// "_BU_AC"/"_BUAC" "bu/ac"; the usual monitors' yield columns YLD_VOL_DR
// and YLD_VOL_WT "bu/ac", YLD_MASS_D and YLD_MASS_W "lb/ac"; empty when the
// name carries none.
std::string unitInName(const std::string& columnName);

}  // namespace tarvel::cleaning
