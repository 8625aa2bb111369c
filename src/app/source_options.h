#pragma once
// The options every command takes for reading inputs other than
// shapefiles (--x, --y, --crs, --task), and the set-up each program does
// before it opens an input: the task data reader registered, these options
// and a sink for the readers' notes.
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/option_table.h"
#include "map/vector_source.h"

namespace tarvel::app {

// The four options' rows, in a command's table after its own.
const std::vector<cli::Option>& sourceOptionRows();

// Takes the value of one of the four options; a message when it is given
// twice; false (nothing taken) for another option.
bool takeSourceOption(map::SourceOptions& options, const std::string& option, const std::string& value,
                      std::string& error);

// Before the program opens any input: readers' notes go to `notes` as
// "PROGRAM: note: TEXT".
void prepareSources(const map::SourceOptions& options, const std::string& program, std::ostream& notes);

}  // namespace tarvel::app
