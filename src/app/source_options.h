#pragma once
// The options every command takes for reading inputs other than
// shapefiles (--x, --y, --crs, --task), and the set-up each program does
// before it opens an input: the task data reader registered, these options
// and a sink for the readers' notes.
#include <memory>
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

// The four options' values among a command line's arguments (the last of
// each), for a program that hands the arguments on.
map::SourceOptions sourceOptionsIn(const std::vector<std::string>& args);

// While it lives, the readers' notes go to a stream as "PROGRAM: note: TEXT";
// its end stops them (the stream may end with it).
class SourceNotes {
public:
    SourceNotes() = default;
    ~SourceNotes();
    SourceNotes(const SourceNotes&) = delete;
    SourceNotes& operator=(const SourceNotes&) = delete;
};

// Before the program opens any input: the task data reader registered, the
// options set, and the notes sent to `notes` while the result lives.
[[nodiscard]] std::unique_ptr<SourceNotes> prepareSources(const map::SourceOptions& options,
                                                          const std::string& program, std::ostream& notes);

}  // namespace tarvel::app
