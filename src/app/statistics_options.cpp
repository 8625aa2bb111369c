/*
 * Derives the statistics window's command-line table from the comparison's, so that an option
 * added there appears in this help too unless its name is excluded here.
 */
#include "app/statistics_options.h"

#include "app/compare_options.h"

namespace tarvel::app {

const cli::CommandTable& statisticsTable() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        t.program = "tarvel-statistics";
        t.usageWord = "usage: ";
        t.usage = {"[FIELD1.shp [FIELD2.shp]]", "FIELD1.shp FIELD2.shp --yield COL [options]"};
        t.about = R"(Opens the statistics window; the files given are chosen for Field 1 and Field 2.
The options are those of tarvel-compare but --output and --reset-thresholds:
each sets its control, so that the window opens with the choices a
tarvel-compare command made; "Calculate Statistics" is left to the user.
)";
        // The names are compared exactly: an excluded option renamed in compareTable() would turn
        // up here.
        for (const cli::Option& o : compareTable().options)
            if (o.name != "--output" && o.name != "--reset-thresholds") t.options.push_back(o);
        t.notes = "Exit status: 0 the window was closed, 2 a bad command line.\n";
        return t;
    }();
    return table;
}

std::string statisticsUsageText() { return cli::helpText(statisticsTable()); }

}  // namespace tarvel::app
