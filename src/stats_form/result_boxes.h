#pragma once
// Every box that a run writes, by its window name ("txtNum(0)", "txtChiSqr",
// ...), in one fixed order: the order in which tarvel-compare prints them.
#include <string>
#include <utility>
#include <vector>

#include "stats_form/stats_form.h"

namespace tarvel::stats_form {

std::vector<std::pair<std::string, TextBox*>> resultBoxes(StatsForm& f);
std::vector<std::pair<std::string, const TextBox*>> resultBoxes(const StatsForm& f);

}  // namespace tarvel::stats_form
