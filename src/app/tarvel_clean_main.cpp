// tarvel-clean: cleans a yield log (see cleanUsageText()).
#include <exception>
#include <iostream>

#include "app/clean_options.h"
#include "app/clean_run.h"
#include "common/large_blocks.h"

// Help and version are answered before the error is looked at, so they win over it. The exit
// status is 2 for a bad command line, 1 for an exception, else what runClean returns.
int main(int argc, char** argv) {
    using namespace tarvel;
    returnLargeBlocksToSystem();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedCleanCommandLine cl = app::parseCleanCommandLine(args);
    if (cl.help) {
        std::cout << app::cleanUsageText();
        return 0;
    }
    if (cl.version) {
        std::cout << app::cli::versionLine("tarvel-clean") << '\n';
        return 0;
    }
    if (!cl.error.empty()) {
        std::cerr << "tarvel-clean: " << cl.error << " See tarvel-clean --help.\n";
        return 2;
    }
    // An exception that leaves runClean becomes a message and status 1 instead of ending the
    // process abnormally.
    try {
        return app::runClean(cl.command, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tarvel-clean: the cleaning could not be completed: " << e.what() << '\n';
        return 1;
    }
}
