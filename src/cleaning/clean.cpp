/*
 * Builds a cleaning result in which every record is kept, with the yields and notes copied from
 * the input and the filter settings carried over, and words the message for a field or path left
 * without records.
 */
#include "cleaning/clean.h"

#include <cmath>
#include <stdexcept>

namespace tarvel::cleaning {

CleanResult clean(const CleanInput& input, const CleaningSettings& settings) {
    const std::size_t n = input.size();
    CleanResult r;
    r.keep.assign(n, 1);
    r.reason.assign(n, -1);
    r.correctedYield = input.yield;
    r.yieldSource.resize(n);
    // Entry i names the record its yield comes from, here the record itself.
    for (std::size_t i = 0; i < n; ++i) r.yieldSource[i] = static_cast<long>(i);
    for (const FilterSettings& f : settings.filters) r.filters.push_back({f.id, f.on, f.parameters, {}, 0});
    r.read = r.kept = static_cast<long>(n);
    r.notes = input.notes;
    return r;
}

std::string everyRecordRemovedMessage(int fieldNumber) {
    return "Cleaning removed every record of Field " + std::to_string(fieldNumber) + ".";
}

std::string everyRecordRemovedMessage(const std::string& path) {
    return "Cleaning removed every record of " + path + ".";
}

}  // namespace tarvel::cleaning
