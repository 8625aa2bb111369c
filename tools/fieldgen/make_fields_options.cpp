/*
 * Turns the argument list into a command that says run, show help or report a usage error; it
 * prints nothing and touches no files. Help is looked for first, then the arguments are read left
 * to right, and the required ones are checked last, so their order is free. The first error found
 * ends the parse.
 */
#include "fieldgen/make_fields_options.h"

#include <charconv>
#include <optional>

namespace tarvel::fieldgen {
namespace {

// Accepts digits only, over the whole text: "12x" stops early, while "-1", "+1", " 1" and values
// beyond 64 bits fail in from_chars.
std::optional<std::uint64_t> parseWhole(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

MakeFieldsCommand badUsage(std::string error) {
    MakeFieldsCommand command;
    command.action = MakeFieldsCommand::Action::BadUsage;
    command.error = std::move(error);
    return command;
}

}  // namespace

// The limits and the default seed are typed out here, so they must be changed together with
// kFewestPoints, kMostPoints and MakeFieldsOptions.
std::string makeFieldsUsage() {
    return "usage: tarvel-make-fields OUTDIR --points N [--seed S]\n"
           "\n"
           "Writes OUTDIR/field_a.shp and OUTDIR/field_b.shp (with .shx, .dbf, .prj, .cpg):\n"
           "two synthetic yield-monitor fields of N points each (WGS 84 lon/lat), the same\n"
           "bytes for the same N and S. OUTDIR is created when missing; earlier fields in it\n"
           "are replaced.\n"
           "\n"
           "  --points N   records per field, 10 .. 10000000\n"
           "  --seed S     random seed, a whole number (default 0)\n"
           "  --help       show this text\n"
           "  --version    print the program's name and version and exit\n"
           "\n"
           "Columns: OBJ_ID, TIME, PASS_NUM, SPEED (mph), SWATH_WDTH (ft), DISTANCE (ft),\n"
           "MOISTURE (%), YLD_MASS_W (lb/ac), YLD_VOL_DR (bu/ac, the yield), ELEVATION (m).\n";
}

MakeFieldsCommand parseMakeFieldsArgs(const std::vector<std::string>& args) {
    MakeFieldsCommand command;
    // A separate scan lets help win over errors elsewhere in the line, as in "--points x --help".
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            command.action = MakeFieldsCommand::Action::Help;
            return command;
        }
    }
    bool havePoints = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> value;
        // Splits "--points=500" into "--points" and "500". Only arguments starting with two dashes
        // are split, so a folder named "a=b" stays whole. "--points=" gives an empty value, which
        // parseWhole rejects.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        if (arg == "--points" || arg == "--seed") {
            if (!value) {
                if (i + 1 >= args.size()) return badUsage(arg + " needs a value");
                // Takes the next argument whatever it looks like and skips it in the loop:
                // "--points --seed 3" fails because "--seed" is no number.
                value = args[++i];
            }
            const auto number = parseWhole(*value);
            if (!number) return badUsage(arg + " takes a whole number, not \"" + *value + "\"");
            if (arg == "--seed") {
                command.options.seed = *number;
            } else {
                // Both limits are allowed: 10 passes and 9 does not. The check comes before the
                // cast, so the value fits a size_t. If the option is repeated, the last value
                // counts.
                if (*number < kFewestPoints || *number > kMostPoints)
                    return badUsage("--points must lie between " + std::to_string(kFewestPoints) + " and " +
                                    std::to_string(kMostPoints) + ", not " + *value);
                command.options.points = static_cast<std::size_t>(*number);
                havePoints = true;
            }
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" does not come here; it is taken as a folder name.
            return badUsage("unknown option " + arg);
        } else if (!command.options.outDir.empty()) {
            return badUsage("more than one output folder: " + command.options.outDir.string() + " and " +
                            arg);
        } else {
            command.options.outDir = arg;
        }
    }
    // An empty argument leaves outDir empty, so it too ends here unless a real folder is given.
    if (command.options.outDir.empty()) return badUsage("no output folder given");
    if (!havePoints) return badUsage("--points N is required");
    command.action = MakeFieldsCommand::Action::Run;
    return command;
}

}  // namespace tarvel::fieldgen
