/*
 * Defines the input options that the commands have in common and puts them into effect. The
 * table's names decide which arguments sourceOptionsIn looks at, while takeSourceOption maps a
 * name to its field, so a new option has to be added to both. prepareSources hands the options and
 * a note sink to the map component, and the SourceNotes it returns removes that sink when
 * destroyed.
 */
#include "app/source_options.h"

#include "app/task_data_source.h"

namespace tarvel::app {

const std::vector<cli::Option>& sourceOptionRows() {
    static const std::vector<cli::Option> rows = {
        {"--x",
         {"COL"},
         "a CSV input's easting or longitude column (default: lon, long, longitude, x or easting)"},
        {"--y", {"COL"}, "a CSV input's northing or latitude column (default: lat, latitude, y or northing)"},
        {"--crs",
         {"EPSG:n"},
         "the coordinate system of an input that names none (default: its .prj, else longitude/latitude "
         "when the values fit)"},
        {"--task",
         {"ID"},
         "the task of an ISOXML task data input (default: the only or the first harvest task)"},
    };
    return rows;
}

bool takeSourceOption(map::SourceOptions& options, const std::string& option, const std::string& value,
                      std::string& error) {
    // An empty field means "not given yet", which is why an empty value is refused below: once
    // stored, it would let a repeat pass unnoticed.
    std::string* slot = option == "--x"      ? &options.xColumn
                        : option == "--y"    ? &options.yColumn
                        : option == "--crs"  ? &options.crs
                        : option == "--task" ? &options.task
                                             : nullptr;
    if (!slot) return false;
    if (!slot->empty()) error = option + " is given twice.";
    else if (value.empty()) error = option + " needs a value.";
    else *slot = value;
    // Also true when a message was set: the option was one of these, and the caller has to look at
    // error itself.
    return true;
}

map::SourceOptions sourceOptionsIn(const std::vector<std::string>& args) {
    map::SourceOptions options;
    // Ends one short of the last argument, which could have no value after it.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (!cli::findOption(sourceOptionRows(), args[i])) continue;
        // A fresh object for each option, so that a repeat is not refused as given twice; the
        // later value then overwrites the earlier. An empty value is not copied and leaves the
        // earlier one in place.
        map::SourceOptions one;
        std::string ignored;
        takeSourceOption(one, args[i], args[i + 1], ignored);
        for (auto [from, to] :
             {std::pair{&one.xColumn, &options.xColumn}, std::pair{&one.yColumn, &options.yColumn},
              std::pair{&one.crs, &options.crs}, std::pair{&one.task, &options.task}})
            if (!from->empty()) *to = *from;
        // Steps over the value, so that it is not taken for an option itself.
        ++i;
    }
    return options;
}

SourceNotes::~SourceNotes() { map::setSourceNoteSink(nullptr); }

std::unique_ptr<SourceNotes> prepareSources(const map::SourceOptions& options, const std::string& program,
                                            std::ostream& notes) {
    registerTaskDataSource();
    map::setSourceOptions(options);
    // The stream is held by reference and has to outlive the sink; the program's name is copied.
    map::setSourceNoteSink(
        [&notes, program](const std::string& text) { notes << program << ": note: " << text << '\n'; });
    return std::make_unique<SourceNotes>();
}

}  // namespace tarvel::app
