// tarvel-report: the comparison of two or more yield maps on pages, for one
// report, a batch on this machine or on a Slurm cluster. See
// reportUsageText() for the command line.
#include <iostream>

#include "app/source_options.h"
#include "app/qt_notices.h"
#include "app/report_batch.h"
#include "app/report_options.h"
#include "app/report_run.h"
#include "app/terminal_text.h"

int main(int argc, char** argv) {
    using namespace tarvel;
    app::dropRuntimeDirNotice();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedReportCommandLine cl = app::parseReportCommandLine(args);
    if (cl.help) {
        std::cout << app::reportUsageText();
        return 0;
    }
    if (cl.version) {
        std::cout << app::cli::versionLine("tarvel-report") << '\n';
        return 0;
    }
    if (!cl.error.empty()) {
        std::cerr << "tarvel-report: " << app::visibleText(cl.error) << "\n\n" << app::reportUsageText();
        return 2;
    }
    const auto sourceNotes =
        app::prepareSources(cl.mode == app::ReportMode::Single ? app::sourceOptionsIn(cl.report.compareArgs)
                                                               : map::SourceOptions{},
                            "tarvel-report", std::cerr);
    switch (cl.mode) {
        case app::ReportMode::Single:
            return app::runReport(cl.report, std::cerr);
        case app::ReportMode::Batch:
            return app::runBatch(cl.batch, std::cout, std::cerr);
        case app::ReportMode::Collect:
            return app::runCollect(cl.collectDir, std::cerr);
    }
    return 2;
}
