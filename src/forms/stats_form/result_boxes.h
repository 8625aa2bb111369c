#pragma once
// Every box that a run writes, by its window name ("txtNum(0)", "txtChiSqr",
// ...), in one fixed order: the order in which tarvel-compare prints them.
#include <string>
#include <utility>
#include <vector>

#include "forms/stats_form/stats_form.h"

namespace tarvel::stats_form {

std::vector<std::pair<std::string, TextBox*>> resultBoxes(StatsForm& f);
std::vector<std::pair<std::string, const TextBox*>> resultBoxes(const StatsForm& f);

// The boxes of the spatial analysis ("txtMoranI(0)", ..., "txtSpPChi"), in the
// order tarvel-compare prints them after the others.
std::vector<std::pair<std::string, TextBox*>> spatialResultBoxes(StatsForm& f);
std::vector<std::pair<std::string, const TextBox*>> spatialResultBoxes(const StatsForm& f);

// The boxes of the cleaning that tarvel-compare prints after those:
// txtCleanRead(i), txtCleanKept(i), txtCleanDelay(i) for i = 0, 1.
std::vector<std::pair<std::string, const TextBox*>> cleaningResultBoxes(const StatsForm& f);

}  // namespace tarvel::stats_form
