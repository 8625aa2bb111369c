// tarvel-map: the map viewer from a script. See mapUsageText() for the
// command line.
#include <iostream>

#include "app/map_command.h"
#include "app/qt_notices.h"

int main(int argc, char** argv) {
    tarvel::app::dropRuntimeDirNotice();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvel::app::runTarvelMap(args, std::cout, std::cerr);
}
