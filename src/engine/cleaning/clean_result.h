#pragma once
// What a cleaning run found: per record whether it is kept and why not, its
// yield with the flow delay undone; per filter its count and what it used.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cleaning/filter_settings.h"

namespace tarvel::cleaning {

// A limit a filter derived from the data, e.g. {"low", 3.1} for speed.
struct Threshold {
    std::string name;
    double value = 0;
};

struct FilterReport {
    FilterId id = FilterId::Position;
    bool on = true;
    std::vector<Parameter> parameters;  // as used (the settings given)
    std::vector<Threshold> thresholds;  // derived limits; empty when off
    long removed = 0;                   // records this filter removed first
    std::string name() const { return std::string(filterName(id)); }
};

// Yield figures of a set of records: count, mean, SD (n - 1), CV (SD/mean)
// and Moran's I (8 nearest neighbours); NaN where undefined (fewer than
// two values, a zero mean, Moran's I on fewer than 10 points).
struct YieldFigures {
    long count = 0;
    double mean = 0, sd = 0, cv = 0, moranI = 0;
};

struct CleanResult {
    // Per record, in log order.
    std::vector<std::uint8_t> keep;      // 1 kept, 0 removed
    std::vector<std::int8_t> reason;     // -1 when kept, else the FilterId that removed it
    std::vector<double> correctedYield;  // yield with the delay undone; NaN where the log has none
    std::vector<long> yieldSource;       // record whose logged yield was moved here; -1 none

    std::vector<FilterReport> filters;  // kFilterCount, in filter order
    // The flow delay (s) applied: found by the search or fixed by hand;
    // nullopt when none was searched or fixed (the notes say why).
    std::optional<double> flowDelaySeconds;
    bool delaySearched = false;  // true when the search chose the delay
    // Moran's I of the moved yields for each shift tried (index = shift in
    // seconds from delay.min_s); empty when there was no search.
    std::vector<double> delayScores;
    // The unit of the speed column as the log's steps and clock show it:
    // "km/h", "m/s" or "mph"; empty when there is no speed column or clock,
    // or no unit fits within 20 %.
    std::string speedUnit;
    std::vector<std::string> notes;

    long read = 0, kept = 0, removed = 0;
    YieldFigures before;  // every record with a yield, as logged
    YieldFigures after;   // kept records, delay-corrected yields

    bool everyRecordRemoved() const { return read > 0 && kept == 0; }
    // Name of the filter that removed record i; empty when kept.
    std::string reasonName(std::size_t i) const;
};

}  // namespace tarvel::cleaning
