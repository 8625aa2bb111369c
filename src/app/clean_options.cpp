#include "app/clean_options.h"

#include <charconv>

#include "engine/cleaning/filter_settings.h"

namespace tarvel::app {

bool takeCleaningOption(const std::vector<std::string>& args, std::size_t& i, CleaningOptions& options,
                        std::string& error) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) return false;
    const std::string name = a.substr(2);
    int role = -1;
    for (int r = 0; r < cleaning::kRoleCount; ++r)
        if (name == cleaning::roleName(static_cast<cleaning::Role>(r))) role = r;
    if (role < 0 && name != "off" && name != "set") return false;
    if (i + 1 >= args.size()) {
        error = a + " needs a value.";
        return true;
    }
    const std::string& value = args[++i];
    if (role >= 0) {
        auto& slot = options.columns[static_cast<std::size_t>(role)];
        if (slot) error = a + " is given twice.";
        slot = value;
    } else if (name == "off") {
        options.off.push_back(value);
    } else {
        options.sets.push_back(value);
    }
    return true;
}

ParsedCleanCommandLine parseCleanCommandLine(const std::vector<std::string>& args) {
    ParsedCleanCommandLine p;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            p.help = true;
            return p;
        }
        if (takeCleaningOption(args, i, p.command.cleaning, p.error)) continue;
        if (a == "--report") {
            if (i + 1 >= args.size()) p.error = "--report needs a file name.";
            else if (p.command.report) p.error = "--report is given twice.";
            else p.command.report = args[++i];
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            p.error = "Unknown option " + a + ".";
            continue;
        }
        positional.push_back(a);
    }
    if (!p.error.empty()) return p;
    if (positional.size() != 2) {
        p.error = "Give the input and the output shapefile (IN.shp OUT.shp).";
        return p;
    }
    p.command.input = positional[0];
    p.command.output = positional[1];
    if (!p.command.cleaning.columns[static_cast<std::size_t>(cleaning::Role::Yield)])
        p.error = "--yield COL is required.";
    // Filter names and settings are checked here, so that a typing error
    // is a bad command line.
    cleaning::CleaningSettings probe = cleaning::CleaningSettings::defaults();
    for (const std::string& off : p.command.cleaning.off)
        if (p.error.empty()) p.error = cleaning::switchOff(probe, off);
    for (const std::string& set : p.command.cleaning.sets)
        if (p.error.empty()) p.error = cleaning::applySetting(probe, set);
    return p;
}

std::string cleanUsageText() {
    std::string text =
        "usage: tarvel-clean IN.shp OUT.shp --yield COL [--time COL] [--pass COL] [--speed COL]\n"
        "                    [--swath COL] [--moisture COL] [--heading COL] [--off NAME,...]\n"
        "                    [--set NAME.PARAM=VALUE ...] [--report FILE.json]\n"
        "Cleans a yield log: writes OUT.shp with every record and column of IN.shp and\n"
        "TV_KEEP (1 kept, 0 removed), TV_REASON (the filter that removed it), TV_YIELD\n"
        "(the yield with the flow delay undone). COL is a column name in any letter case\n"
        "or a 0-based index; columns not given are proposed from their names, and\n"
        "(none) chooses no column for a role.\n"
        "Exit status: 0 done, 1 a message, 2 a bad command line.\n"
        "Filters and settings (defaults):\n";
    const cleaning::CleaningSettings d = cleaning::CleaningSettings::defaults();
    for (const cleaning::FilterSettings& f : d.filters) {
        text += "  " + std::string(f.name()) + "\n";
        for (const cleaning::Parameter& p : f.parameters) {
            char value[32];
            const auto r = std::to_chars(value, value + sizeof value, p.value);
            text += "    " + std::string(f.name()) + "." + p.name + "=" + std::string(value, r.ptr) + "  " +
                    p.description + "\n";
        }
    }
    return text;
}

}  // namespace tarvel::app
