// tarvel-map: the map viewer from a script. See mapUsageText() for the
// command line.
#include <iostream>

#include "app/map_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvel::app::runTarvelMap(args, std::cout, std::cerr);
}
