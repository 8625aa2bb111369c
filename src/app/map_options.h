#pragma once
// The command line of tarvel-map: a list of viewer operations performed in
// the order given, the map's pixel size, and what is written at the end.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/option_table.h"
#include "forms/map_viewer/page_choice.h"
#include "map/vector_source.h"

namespace tarvel::app {

// One operation: the option's name without "--" and its values.
struct MapStep {
    std::string name;
    std::vector<std::string> values;
};

struct MapScript {
    std::vector<MapStep> steps;
    int width = 513, height = 457;  // the window's map at its start size
    std::optional<std::string> imagePath;
    std::optional<std::string> statePath;  // "-" = standard output
    // "Export Map": the file, its resolution and title. The switches of the
    // scale bar and north arrow as given (the last of each); an export draws
    // them unless switched off, --image only when switched on, so that its
    // pictures stay as they were.
    std::optional<std::string> exportPath;
    int dpi = 150;
    std::string title;
    std::optional<bool> scaleBar, northArrow;
    bool allRecords = false;      // --all-records: every record of a cleaned log
    map_viewer::PageChoice page;  // --page, --orientation, --margins
    map::SourceOptions sources;   // --x, --y, --crs, --task: how inputs other than shapefiles are read
};

struct ParsedMapCommandLine {
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: a bad command line
    MapScript script;
};

// tarvel-map's options, synopsis and notes.
const cli::CommandTable& mapTable();
ParsedMapCommandLine parseMapCommandLine(const std::vector<std::string>& args);
std::string mapUsageText();

// The --method value as the option table spells it ("idw2" is "IDW2").
std::string methodName(std::string v);

}  // namespace tarvel::app
