#pragma once
// The "Cleaning" result page of one field: what was read, kept and removed,
// each filter's count (also as a bar) and the limits it used, the flow
// delay and its search's curve, the yield figures before and after, the map
// by reason, the line on the retention and the cleaning's notes.
#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {

// Below this share of records kept, or above the second, the page says so.
inline constexpr double kLowRetention = 0.50;
inline constexpr double kHighRetention = 0.99;

void writeCleaningPage(stats_form::StatsForm& f, int field, const cleaning::CleanInput& input,
                       const cleaning::CleanResult& result);

// Every box, line and map of the page emptied (at the start of each run).
void clearCleaningPage(stats_form::StatsForm& f);

// "position 0, delay 0, header 31, ...": each filter that was on with the
// records it removed.
std::string filterCounts(const cleaning::CleanResult& result);

// The line on the retention, empty when the share kept lies within the two
// limits.
std::string retentionLine(const cleaning::CleanResult& result);

}  // namespace tarvel::field_cleaning
