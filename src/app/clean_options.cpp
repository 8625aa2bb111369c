/*
 * Reads the command line of tarvel-clean into a CleanCommand and builds its help from the same
 * tables. Each row joins an option's help entry to the function that stores its value, so a new
 * option needs a row and a field to hold it. parseCleanCommandLine walks the arguments once, stops
 * at the first fault, then checks what can be checked before the input is opened. The tables are
 * built on first use and kept, so references to their entries stay valid.
 */
#include "app/clean_options.h"

#include <charconv>

#include "app/source_options.h"
#include "common/number_text.h"
#include "common/yield_units.h"
#include "engine/cleaning/filter_settings.h"

namespace tarvel::app {

namespace {

// Taken from the default settings, so a filter added there appears in the help text of --off
// without a change here.
std::string filterNames() {
    std::string names;
    for (const cleaning::FilterSettings& f : cleaning::CleaningSettings::defaults().filters)
        names += (names.empty() ? "" : ", ") + std::string(f.name());
    return names;
}

// "--time COL": the column of that role; `detail` says how it is read.
cli::Option columnOption(cleaning::Role role, const std::string& detail) {
    // The option's name is built from the role's name, while rows() looks the option up by a
    // literal such as "--time". Renaming a role therefore means changing that literal too.
    const std::string name(cleaning::roleName(role));
    return {"--" + name,
            {"COL"},
            "the " + name + " column" + detail +
                " (default: the column whose name the cleaning recognises; (none): no column)"};
}

}  // namespace

const std::vector<cli::Option>& sharedCleaningOptions() {
    using cleaning::Role;
    static const std::vector<cli::Option> options = {
        columnOption(Role::Time, ", in seconds or as date and time texts"),
        columnOption(Role::Pass, ", the pass numbers"),
        columnOption(Role::Speed, ", the ground speed"),
        columnOption(Role::Swath,
                     ", in feet when its name says so or its median is above 15, else in metres"),
        columnOption(Role::Moisture, ", the grain moisture in per cent"),
        columnOption(Role::Heading, ", in degrees"),
        {"--off",
         {"NAME,..."},
         "switch these filters off (" + filterNames() + "); may be given more than once"},
        {"--set",
         {"NAME.PARAM=VALUE"},
         "a filter's setting, in the filter's unit (the settings and their defaults: tarvel-clean --help); "
         "may be given more than once"},
    };
    return options;
}

const cli::Option& sharedCleaningOption(const std::string& name) {
    // The name must be one in the shared table, since the result of the lookup is dereferenced as
    // it is.
    return *cli::findOption(sharedCleaningOptions(), name);
}

namespace {

// A command line being read: the command and the first fault found.
struct Reading {
    CleanCommand& command;
    std::string& error;
};

// An option of tarvel-clean, what a missing value is called, and what
// taking its value does.
struct Row {
    cli::Option option;
    const char* missing;  // nullptr: a switch, without a value
    // A plain function pointer, so the functions in the table cannot capture anything; what they
    // change they reach through Reading. A switch is called with an empty value.
    void (*take)(Reading&, const std::string& option, const std::string& value);
};

// The role is a template argument because a plain function pointer has no place to carry it; each
// role gets a function of its own.
template <cleaning::Role role>
void takeColumn(Reading& r, const std::string& option, const std::string& value) {
    auto& slot = r.command.cleaning.columns[static_cast<std::size_t>(role)];
    if (slot) r.error = option + " is given twice.";
    // The later value still lands in the slot, but the error ends the parsing loop and the caller
    // gets the error with it.
    slot = value;
}

const std::vector<Row>& rows() {
    using cleaning::Role;
    // Copies the shared entry, so these options have the same names and help texts here as in the
    // other command that uses them.
    const auto shared = [](const char* name) { return sharedCleaningOption(name); };
    static const std::vector<Row> table = {
        {{"--yield", {"COL"}, "the yield column (required)"}, "a value", takeColumn<Role::Yield>},
        {shared("--time"), "a value", takeColumn<Role::Time>},
        {shared("--pass"), "a value", takeColumn<Role::Pass>},
        {shared("--speed"), "a value", takeColumn<Role::Speed>},
        {shared("--swath"), "a value", takeColumn<Role::Swath>},
        {shared("--moisture"), "a value", takeColumn<Role::Moisture>},
        {shared("--heading"), "a value", takeColumn<Role::Heading>},
        {shared("--off"), "a value",
         [](Reading& r, const std::string&, const std::string& v) { r.command.cleaning.off.push_back(v); }},
        {shared("--set"), "a value",
         [](Reading& r, const std::string&, const std::string& v) { r.command.cleaning.sets.push_back(v); }},
        {{"--report", {"FILE.json"}, "also write the cleaning's report as JSON (default: none)"},
         "a file name",
         [](Reading& r, const std::string& option, const std::string& v) {
             if (r.command.report) r.error = option + " is given twice.";
             else r.command.report = v;
         }},
        {{"--kept-only",
          {},
          "write only the records the cleaning keeps (TV_KEEP = 1), with the same columns; without it every "
          "record is written"},
         nullptr,
         [](Reading& r, const std::string&, const std::string&) { r.command.keptOnly = true; }},
        {{"--yield-unit",
          {"TEXT"},
          "the unit of the yields (\"t/ha\", \"bu/ac\"; as for tarvel-report), written as \"yieldUnit\" in "
          "the "
          "report (default: not known, not written)"},
         "a value",
         [](Reading& r, const std::string& option, const std::string& v) {
             // There is no optional here: an empty text means that the unit is not known, so an
             // empty value given first does not count as given.
             if (!r.command.yieldUnit.empty()) r.error = option + " is given twice.";
             else r.command.yieldUnit = v;
         }},
        {{"--convert-yield",
          {"UNIT"},
          "convert the yields into UNIT (kg/ha, t/ha, bu/ac, lb/ac) from --yield-unit or the unit the yield "
          "column's source gives: TV_YIELD and the report's yields are in UNIT"},
         "a unit",
         [](Reading& r, const std::string& option, const std::string& v) {
             if (r.command.convertYield) r.error = option + " is given twice.";
             else r.command.convertYield = v;
         }},
        {{"--test-weight",
          {"KG_PER_BU"},
          "the test weight in kilograms per bushel, needed when --convert-yield goes from or to bu/ac"},
         "kilograms per bushel",
         [](Reading& r, const std::string&, const std::string& v) {
             // Written as !(w > 0) so that NaN is refused together with zero and negative numbers.
             // A repeated --test-weight replaces the earlier one.
             const double w = leadingNumber(v);
             if (!(w > 0)) r.error = "--test-weight takes kilograms per bushel above 0, not \"" + v + "\".";
             else r.command.testWeight = w;
         }},
    };
    return table;
}

// The filters with each setting's name, default and meaning.
std::string filterList() {
    std::string text = "Filters and settings (defaults):\n";
    for (const cleaning::FilterSettings& f : cleaning::CleaningSettings::defaults().filters) {
        text += "  " + std::string(f.name()) + "\n";
        for (const cleaning::Parameter& p : f.parameters) {
            // The shortest form of a double takes at most 24 characters, so 32 are enough.
            // to_chars writes no closing zero, hence the string is built up to r.ptr.
            char value[32];
            const auto r = std::to_chars(value, value + sizeof value, p.value);
            text += "    " + std::string(f.name()) + "." + p.name + "=" + std::string(value, r.ptr) + "  " +
                    p.description + "\n";
        }
    }
    return text;
}

}  // namespace

const cli::CommandTable& cleanTable() {
    // The lambda runs once, at the first call. The command's own rows come first and the options
    // for reading the source after them, and the filter list is added to the notes.
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        t.program = "tarvel-clean";
        t.usageWord = "usage: ";
        t.usage = {
            "IN.shp OUT.shp --yield COL [--time COL] [--pass COL] [--speed COL] [--swath COL] "
            "[--moisture COL] [--heading COL] [--off NAME,...] [--set NAME.PARAM=VALUE ...] "
            "[--report FILE.json] [--kept-only]"};
        t.about =
            "Cleans a yield log: writes OUT.shp with every record and column of IN.shp and\n"
            "TV_KEEP (1 kept, 0 removed), TV_REASON (the filter that removed it), TV_YIELD\n"
            "(the yield with the flow delay undone). COL is a column name in any letter case\n"
            "or a 0-based index; columns not given are proposed from their names, and\n"
            "(none) chooses no column for a role.\n";
        for (const Row& row : rows()) t.options.push_back(row.option);
        for (const cli::Option& o : sourceOptionRows()) t.options.push_back(o);
        t.notes = "Exit status: 0 done, 1 a message, 2 a bad command line.\n\n" + filterList();
        return t;
    }();
    return table;
}

ParsedCleanCommandLine parseCleanCommandLine(const std::vector<std::string>& args) {
    ParsedCleanCommandLine p;
    // Holds references into p, so what a row's function stores or reports lands directly in the
    // value returned.
    Reading reading{p.command, p.error};
    std::vector<std::string> positional;
    // The loop ends at the first error, so a later fault neither replaces the message nor is
    // looked at.
    for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string& a = args[i];
        // Help or version returns at once, before the checks for the two files and --yield, so it
        // works on an otherwise incomplete line. A fault in an earlier argument comes first,
        // though.
        if (cli::takeHelpOrVersion(a, p)) return p;
        if (cli::findOption(sourceOptionRows(), a)) {
            // The next argument is taken as the value whatever it looks like, so a value may begin
            // with a dash.
            if (i + 1 >= args.size()) p.error = a + " needs a value.";
            else takeSourceOption(p.command.sources, a, args[++i], p.error);
            continue;
        }
        if (const Row* row = cli::findRow(rows(), a)) {
            // A row without a text for a missing value is a switch and leaves the next argument
            // alone: after --kept-only, "OUT.shp" is still read as a file.
            if (!row->missing) row->take(reading, a, {});  // a switch
            else if (i + 1 >= args.size()) p.error = a + " needs " + row->missing + ".";
            else row->take(reading, a, args[++i]);
            continue;
        }
        // Comes after both lookups, so what begins with a dash and is still here is unknown. A
        // lone "-" passes as a file name.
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
    // The probe takes the settings just to have them checked and is then dropped; the command
    // keeps the texts as given. Once an error is set, the remaining entries are skipped, so the
    // first message stands.
    for (const std::string& off : p.command.cleaning.off)
        if (p.error.empty()) p.error = cleaning::switchOff(probe, off);
    for (const std::string& set : p.command.cleaning.sets)
        if (p.error.empty()) p.error = cleaning::applySetting(probe, set);
    // A conversion from --yield-unit is checked here; one from the unit the
    // column's source gives, once the input is open.
    if (p.error.empty() && p.command.convertYield) {
        // Without --yield-unit the source unit is still open, so kg/ha and a weight of 1.0 take
        // its place and what gets tested is the target unit. With it, the real pair is tried,
        // including whether a test weight is needed.
        const Outcome<YieldConversion> c =
            p.command.yieldUnit.empty()
                ? yieldConversion("kg/ha", *p.command.convertYield, 1.0)
                : yieldConversion(p.command.yieldUnit, *p.command.convertYield, p.command.testWeight);
        if (!c) p.error = c.reason() + ".";
    }
    return p;
}

std::string cleanUsageText() { return cli::helpText(cleanTable()); }

}  // namespace tarvel::app
