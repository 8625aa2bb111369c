/*
 * Turns a record's stored reason into a filter name, empty when none applies.
 */
#include "engine/cleaning/clean_result.h"

namespace tarvel::cleaning {

std::string CleanResult::reasonName(std::size_t i) const {
    if (i >= reason.size() || reason[i] < 0) return {};
    return std::string(filterName(static_cast<FilterId>(reason[i])));
}

}  // namespace tarvel::cleaning
