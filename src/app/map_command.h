#pragma once
// tarvel-map as a function, so that tests run it in process: parses the
// command line, runs the script on a fresh viewer, draws the picture and
// writes the state. Returns the exit status (0, 1, 2).
#include <ostream>
#include <string>
#include <vector>

namespace tarvel::app {

// Makes the process's Qt application, which painting text needs, once;
// without a display on Qt's offscreen platform.
void ensureGuiApplication();

int runTarvelMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarvel::app
