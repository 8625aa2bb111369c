#pragma once
// The pages' words and numbers of one pair of fields, read from the
// statistics form after its run: the same boxes tarvel-compare prints.
#include <string>

#include "forms/report/report_pages.h"
#include "forms/report/report_verdicts.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::report {

// The boxes of a finished run as the sentences take them.
PairTexts pairTexts(const stats_form::StatsForm& f, const std::string& labelA, const std::string& labelB,
                    const std::string& unit);

// Everything the pages show of the pair. `yieldName` and `unit` label the
// axes; `regressor` is the regressor's column name when one was chosen.
PairPages pairPages(const stats_form::StatsForm& f, const std::string& labelA, const std::string& labelB,
                    const std::string& yieldName, const std::string& unit, const std::string& regressor);

}  // namespace tarvel::report
