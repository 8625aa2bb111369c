#pragma once
// Cleaning a yield log: the one entry point. Widget-free; runs the filters
// of filter_settings.h in their order on the records still kept.
#include <string>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/clean_result.h"
#include "engine/cleaning/filter_settings.h"

namespace tarvel::cleaning {

// Runs every filter that is on, in order. Each filter looks only at the
// records no earlier filter removed. Never throws on data; an input whose
// optional columns differ in length from the yields throws
// std::invalid_argument.
CleanResult clean(const CleanInput& input, const CleaningSettings& settings);

// "Cleaning removed every record of Field N." (fieldNumber 1 or 2).
std::string everyRecordRemovedMessage(int fieldNumber);
// The same for a file: "Cleaning removed every record of PATH."
std::string everyRecordRemovedMessage(const std::string& path);

}  // namespace tarvel::cleaning
