#pragma once
// The command line of tarvel-statistics: up to two field shapefiles, or two
// with tarvel-compare's options but the batch-only ones.
#include <string>

#include "app/cli/option_table.h"

namespace tarvel::app {

// tarvel-compare's options without --output and --reset-thresholds.
const cli::CommandTable& statisticsTable();
std::string statisticsUsageText();

}  // namespace tarvel::app
