#pragma once
// tarvel-clean's run, and the steps of it other commands share: columns
// found by name or index, the settings from the options, the cleaning of
// one open shapefile.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/clean_options.h"
#include "engine/cleaning/clean.h"
#include "map/shapefile.h"

namespace tarvel::app {

// A column by its name (exactly, else in any letter case of any script;
// the first of equal names) or, failing that, by its 0-based index; -1 when
// neither finds one.
int findColumn(const map::Shapefile& file, const std::string& nameOrIndex);

struct PreparedCleaning {
    cleaning::ColumnChoice columns;
    cleaning::CleaningSettings settings;
    std::string error;               // a message naming the file and column; empty when fine
    std::vector<std::string> notes;  // columns proposed from their names
};

// Columns (given ones looked up, the rest proposed from the names; "(none)"
// chooses none) and settings (--off, --set) for one open shapefile.
PreparedCleaning prepareCleaning(const map::Shapefile& file, const CleaningOptions& options);

// Runs tarvel-clean: exit status 0 done, 1 a message (on err). Progress and
// the summary go to out.
int runClean(const CleanCommand& command, std::ostream& out, std::ostream& err);

}  // namespace tarvel::app
