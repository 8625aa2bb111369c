/*
 * Turns tarvel-compare's command line into CompareOptions, from one table that also supplies the
 * --help text, so a new row is both parsed and documented. parseCommandLine walks the arguments,
 * and each row's take function stores its values through Reading. Rules between options, such as
 * one needing another, are checked only after the walk, which makes the order on the command line
 * irrelevant to them. The first error is the one reported; warnings are gathered only for a
 * command line without errors.
 */
#include "app/compare_options.h"

#include <algorithm>
#include <cmath>

#include "app/clean_options.h"
#include "app/source_options.h"
#include "common/number_text.h"
#include "common/yield_units.h"
#include "engine/cleaning/filter_settings.h"

namespace tarvel::app {

namespace {

using Values = std::vector<std::string>;

// A command line being read: the options, what the second field's options
// say before they are checked against the first's, and the first fault.
struct Reading {
    // Both references point into the ParsedCommandLine being filled, so a take function that sets
    // error ends the walk.
    CompareOptions& o;
    std::string& error;
    // Held apart because whether --regressor2 or --constraint2 is allowed, and what Field 2
    // inherits, is known only once every argument has been read.
    std::optional<std::string> yield2 = {}, regressor2 = {}, constraint2 = {};
    // Tells that --yield was given, whatever its text.
    bool haveYield = false;
};

// An option of tarvel-compare and what taking its values does.
struct Row {
    cli::Option option;
    // Called with exactly as many values as the option names, so v[0] and v[1] need no check in
    // the rows. It is a plain function pointer: the lambdas can capture nothing and reach their
    // state through Reading.
    void (*take)(Reading&, const Values&);
};

// The index is a template parameter because a capturing lambda would not convert to take. The
// indices run 0 to 5 for time, pass, speed, swath, moisture and heading.
template <int k>
void takeCleanColumn(Reading& r, const Values& v) {
    r.o.cleanColumn[k] = v[0];
}

// Built on the first call and kept until the program ends, so pointers into it from findRow stay
// valid. Most values are stored as typed; only --test-weight and --output are checked by their
// row. Given twice, an option's later value replaces the earlier one, except --off and --set,
// which collect.
const std::vector<Row>& rows() {
    const auto shared = [](const char* name) { return sharedCleaningOption(name); };
    static const std::vector<Row> table = {
        {{"--yield",
          {"COL"},
          "the yield column of Field 1, and of Field 2 unless --yield2 is given (required)"},
         [](Reading& r, const Values& v) {
             // Field 2's column is filled in after the walk, so --yield2 may come before --yield.
             r.o.yield[0] = v[0];
             r.haveYield = true;
         }},
        {{"--yield2", {"COL"}, "the yield column of Field 2 (default: that of --yield)"},
         [](Reading& r, const Values& v) { r.yield2 = v[0]; }},
        {{"--regressor",
          {"COL"},
          "tick \"Perform Regression Analysis\" with this regressor column for Field 1, and for Field 2 "
          "unless --regressor2 is given"},
         [](Reading& r, const Values& v) { r.o.regressor[0] = v[0]; }},
        {{"--regressor2", {"COL"}, "the regressor column of Field 2 (needs --regressor)"},
         [](Reading& r, const Values& v) { r.regressor2 = v[0]; }},
        {{"--robust", {}, "tick \"Reweighted Least Squares Analysis\" (needs --regressor)"},
         [](Reading& r, const Values&) { r.o.robust = true; }},
        {{"--iterations",
          {"TEXT"},
          "\"Number of Iterations\" of the reweighted fit (default 20; below 10 "
          "is read as 10)"},
         [](Reading& r, const Values& v) { r.o.iterations = v[0]; }},
        {{"--constraint",
          {"COL"},
          "tick \"Confine to Range\" with this constraint column for Field 1, and for Field 2 unless "
          "--constraint2 is given"},
         [](Reading& r, const Values& v) { r.o.constraint[0] = v[0]; }},
        {{"--constraint2", {"COL"}, "the constraint column of Field 2 (needs --constraint)"},
         [](Reading& r, const Values& v) { r.constraint2 = v[0]; }},
        {{"--limits",
          {"LOW", "HIGH"},
          "\"Lower Limit\" and \"Upper Limit\" of the constraint column, in its unit (default 0 99999)"},
         [](Reading& r, const Values& v) {
             // Stored as two texts and always set together, so testing limits[0] is enough to know
             // that --limits was given.
             r.o.limits[0] = v[0];
             r.o.limits[1] = v[1];
         }},
        {{"--thresholds",
          {"LOW", "HIGH"},
          "\"Lower Threshold\" and \"Upper Threshold\" of the yields, in the yield's unit (default 0 99999)"},
         [](Reading& r, const Values& v) {
             r.o.thresholds[0] = v[0];
             r.o.thresholds[1] = v[1];
         }},
        {{"--scale-y", {"T"}, "the yield \"Scale Factor\" of Field 1 (default 1.0)"},
         [](Reading& r, const Values& v) { r.o.scaleY[0] = v[0]; }},
        {{"--scale-y2", {"T"}, "the yield \"Scale Factor\" of Field 2 (default 1.0)"},
         [](Reading& r, const Values& v) { r.o.scaleY[1] = v[0]; }},
        {{"--scale-x", {"T"}, "the regressor \"Scale Factor\" of Field 1 (default 1.0)"},
         [](Reading& r, const Values& v) { r.o.scaleX[0] = v[0]; }},
        {{"--scale-x2", {"T"}, "the regressor \"Scale Factor\" of Field 2 (default 1.0)"},
         [](Reading& r, const Values& v) { r.o.scaleX[1] = v[0]; }},
        {{"--probability", {"TEXT"}, "the exceedance probability of all four frames (default 0.01)"},
         [](Reading& r, const Values& v) { r.o.probability = v[0]; }},
        {{"--reset-thresholds",
          {"TEXT"},
          "after the run, type TEXT into the reset probability and press \"<<->>\" (default: not pressed)"},
         [](Reading& r, const Values& v) { r.o.resetThresholds = v[0]; }},
        {{"--spatial",
          {},
          "tick \"Correct for Spatial Autocorrelation\": per field Moran's I, the fitted variogram and the "
          "effective sample size n_e, and the tests of means, medians, variances and histograms corrected "
          "with n_e; the boxes txtMoranI(i), txtMoranExpect(i), txtMoranZ(i), txtMoranpValue(i), "
          "txtVgmModel(i), txtVgmNugget(i), txtVgmPsill(i), txtVgmRange(i), txtEffN(i) (i = 0, 1), "
          "txtSpMeansTest, txtSpMeansdF, txtSpMeanspValue, txtSpMediansTest, txtSpMediansdF, "
          "txtSpMedianspValue, txtSpVarianceTest, txtSpVariancedF1, txtSpVariancedF2, txtSpVariancepValue, "
          "txtSpChiSqr, txtSpdFChi, txtSpPChi and the reasons for \"n/a\" lblSpatialStatus(0..2) follow "
          "the other boxes"},
         [](Reading& r, const Values&) { r.o.spatial = true; }},
        {{"--clean",
          {},
          "tick \"Clean Yield Data\": each field is cleaned before the run, as the window does it; removed "
          "records enter no statistic, plot, map or test. The boxes txtCleanRead(i), txtCleanKept(i), "
          "txtCleanDelay(i) (i = 0, 1) follow the other boxes; the report and the JSON gain a \"Cleaning\" "
          "section with the records removed by each filter"},
         [](Reading& r, const Values&) { r.o.clean = true; }},
        {{"--all-records",
          {},
          "tick \"Use every record of a cleaned log\": a file tarvel-clean wrote is read with every record, "
          "as any other file; without it only its records with TV_KEEP = 1 are read"},
         [](Reading& r, const Values&) { r.o.allRecords = true; }},
        {shared("--off"), [](Reading& r, const Values& v) { r.o.cleanOff.push_back(v[0]); }},
        {shared("--set"), [](Reading& r, const Values& v) { r.o.cleanSet.push_back(v[0]); }},
        {shared("--time"), takeCleanColumn<0>},
        {shared("--pass"), takeCleanColumn<1>},
        {shared("--speed"), takeCleanColumn<2>},
        {shared("--swath"), takeCleanColumn<3>},
        {shared("--moisture"), takeCleanColumn<4>},
        {shared("--heading"), takeCleanColumn<5>},
        {{"--yield-unit",
          {"TEXT"},
          "the unit of the yields (\"t/ha\", \"bu/ac\"; any text), shown in the report and as \"yieldUnit\" "
          "in "
          "the JSON (default: not known, not shown)"},
         [](Reading& r, const Values& v) { r.o.yieldUnit = v[0]; }},
        {{"--convert-yield",
          {"UNIT"},
          "convert the yields from --yield-unit into UNIT as they are read (kg/ha, t/ha, bu/ac, lb/ac; both "
          "given); the yield \"Scale Factor\" boxes show the factor times --scale-y"},
         [](Reading& r, const Values& v) { r.o.convertYield = v[0]; }},
        {{"--test-weight",
          {"KG_PER_BU"},
          "the test weight in kilograms per bushel, needed when --convert-yield goes from or to bu/ac"},
         [](Reading& r, const Values& v) {
             const double w = leadingNumber(v[0]);
             // Written as a negation so that NaN is refused along with zero and negative numbers.
             // On an error testWeight keeps its former value.
             if (!(w > 0)) r.error = "--test-weight takes kilograms per bushel above 0, not \"" + v[0] + "\"";
             else r.o.testWeight = w;
         }},
        {{"--output",
          {"report|boxes|json"},
          "what is printed: a report laid out like the window's tabs, one NAME<TAB>TEXT line per result "
          "box, or one JSON object (default report)"},
         [](Reading& r, const Values& v) {
             // The three words are matched exactly, in small letters.
             if (v[0] == "report") r.o.output = OutputKind::Report;
             else if (v[0] == "boxes") r.o.output = OutputKind::Boxes;
             else if (v[0] == "json") r.o.output = OutputKind::Json;
             else r.error = "--output takes report, boxes or json, not \"" + v[0] + "\"";
         }},
    };
    return table;
}

}  // namespace

const cli::CommandTable& compareTable() {
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        t.program = "tarvel-compare";
        t.usage = {"FIELD1.shp FIELD2.shp --yield COL [options]"};
        // Ends with a line break, to which helpText adds another, giving the empty line before
        // "Options:".
        t.about = R"(Compares two yield maps as the statistics window does: each option sets one
control of the window, then "Calculate Statistics" is pressed and the results
are printed. COL is looked up as a column name first (in any letter case; the
first of columns with the same name), and as a 0-based column index second.
The cleaning's columns (--time ... --heading) apply to both fields.
)";
        // The help lists the options in this order: the table's rows first, then the source
        // options, which parseCommandLine handles on a path of their own.
        for (const Row& row : rows()) t.options.push_back(row.option);
        for (const cli::Option& o : sourceOptionRows()) t.options.push_back(o);
        t.notes = R"(Options that the window would ignore (--limits without --constraint,
--iterations without --robust, --scale-x without --regressor) or read as 10
iterations (an --iterations text below 10) are run as the window runs them,
with a warning on stderr.

Exit status: 0 the run completed, 1 it ended with a message, 2 a bad command line.
)";
        return t;
    }();
    return table;
}

std::string usageText() { return cli::helpText(compareTable()); }

namespace {

// Options that do nothing, or not what they seem, as the window reads them.
std::vector<std::string> warningsFor(const CompareOptions& o) {
    // None of these stops the run. Each names an option that was accepted but has no effect, or a
    // different one than its text suggests.
    std::vector<std::string> w;
    if (o.limits[0] && !o.constraint[0])
        w.push_back("--limits is ignored without --constraint: the limits belong to \"Confine to Range\"");
    if (o.iterations && !o.robust)
        w.push_back("--iterations is ignored without --robust: only the reweighted fit iterates");
    // Rounded to the nearest whole number before the comparison: "9.4" becomes 9 and warns, while
    // "9.6" becomes 10 and does not. The negation makes a NaN warn too.
    if (o.iterations && o.robust && !(std::nearbyint(leadingNumber(*o.iterations)) >= 10))
        w.push_back("--iterations \"" + *o.iterations +
                    "\" is read as 10, the fewest iterations the robust fit makes");
    const bool cleaningOptions = !o.cleanOff.empty() || !o.cleanSet.empty() ||
                                 std::any_of(std::begin(o.cleanColumn), std::end(o.cleanColumn),
                                             [](const auto& c) { return c.has_value(); });
    // One message covers all of them, however many were given.
    if (cleaningOptions && !o.clean)
        w.push_back("--off, --set and the cleaning's columns are ignored without --clean");
    // Testing Field 1 is enough: --regressor2 without --regressor has already been refused.
    if (!o.regressor[0]) {
        if (o.scaleX[0]) w.push_back("--scale-x is ignored without --regressor");
        if (o.scaleX[1]) w.push_back("--scale-x2 is ignored without --regressor");
    }
    return w;
}

// --convert-yield's factor from --yield-unit; a message when either is not
// a unit it converts, or bu/ac lacks a test weight. Without --yield-unit the
// factor waits for the unit the yield columns' sources give
// (setCompareControls).
std::string takeConversion(CompareOptions& o) {
    if (o.yieldUnit.empty()) {
        // A trial conversion that only checks the target unit; its factor is thrown away. The
        // weight of 1.0 stands in so that a missing --test-weight is no error while the source
        // unit is still unknown.
        const Outcome<YieldConversion> named = yieldConversion("kg/ha", *o.convertYield, 1.0);
        return named ? std::string() : named.reason();
    }
    const Outcome<YieldConversion> conversion = yieldConversion(o.yieldUnit, *o.convertYield, o.testWeight);
    if (!conversion) return conversion.reason();
    // Set only when the conversion succeeded. The unit typed is then replaced by the one the
    // conversion returns, so later code reads that form.
    o.yieldFactor = conversion->factor;
    o.convertYield = conversion->unit;
    return {};
}

}  // namespace

// On failure error holds the message and the options may be half filled, so callers must look at
// error, help and version before using them.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    CompareOptions& o = r.options;
    Reading reading{o, r.error};
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        // Ends the parse at once, without asking for fields or --yield, unless an earlier argument
        // was already wrong. As an option's value it is not seen here: "--yield --help" takes
        // "--help" as the column name.
        if (cli::takeHelpOrVersion(a, r)) return r;
        // These options take one value each and have no row in the table, so they must be caught
        // before the lookup below calls them unknown.
        if (cli::findOption(sourceOptionRows(), a)) {
            if (i + 1 >= args.size()) r.error = a + " needs 1 value";
            else takeSourceOption(r.options.sources, a, args[++i], r.error);
            continue;
        }
        // Arguments with a single dash, and "--" alone, are not options here and count as field
        // files.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            const Row* row = cli::findRow(rows(), a);
            if (!row) {
                r.error = "unknown option " + a;
                break;
            }
            const std::size_t count = row->option.values.size();
            // The last value sits at i + count. With 5 arguments and --limits at index 3, 3 + 2 =
            // 5 is past the end, so a value is lacking. Values are not examined: one that looks
            // like an option is still taken as a value.
            if (i + count >= args.size() && count > 0) {
                r.error = a + " needs " + std::to_string(count) + (count == 1 ? " value" : " values");
                break;
            }
            const Values values(args.begin() + static_cast<long>(i) + 1,
                                args.begin() + static_cast<long>(i + 1 + count));
            row->take(reading, values);
            // Skips the values; the loop's increment then moves to the next argument.
            i += count;
        } else {
            positional.push_back(a);
        }
    }
    if (!r.error.empty()) return r;
    // Exactly two are needed, so a stray word is an error and not ignored.
    if (positional.size() != 2) {
        r.error = "two field shapefiles are needed, " + std::to_string(positional.size()) + " given";
        return r;
    }
    if (!reading.haveYield) {
        r.error = "--yield is needed";
        return r;
    }
    o.field[0] = positional[0];
    o.field[1] = positional[1];
    const auto& yield2 = reading.yield2;
    const auto& regressor2 = reading.regressor2;
    const auto& constraint2 = reading.constraint2;
    // Without --yield2 the second field uses the same column text as the first.
    o.yield[1] = yield2.value_or(o.yield[0]);
    if (regressor2 && !o.regressor[0]) {
        r.error = "--regressor2 needs --regressor";
        return r;
    }
    // Field 2 has a regressor exactly when Field 1 has one; its own column wins over the inherited
    // one. The constraint below follows the same rule.
    if (o.regressor[0]) o.regressor[1] = regressor2 ? regressor2 : o.regressor[0];
    if (constraint2 && !o.constraint[0]) {
        r.error = "--constraint2 needs --constraint";
        return r;
    }
    if (o.constraint[0]) o.constraint[1] = constraint2 ? constraint2 : o.constraint[0];
    // Does not return, so the checks below still run, but each looks at error first and keeps this
    // message.
    if (o.robust && !o.regressor[0]) r.error = "--robust needs --regressor";
    // Filter names and settings are checked as the cleaning takes them.
    cleaning::CleaningSettings check = cleaning::CleaningSettings::defaults();
    // Tried on a scratch copy of the default settings that is then dropped; the options keep the
    // texts. This happens even without --clean, so a wrong filter name is an error although the
    // option would be ignored.
    for (const std::string& names : o.cleanOff)
        if (std::string why = cleaning::switchOff(check, names); !why.empty() && r.error.empty())
            r.error = why;
    // Applied after all the --off names, whichever order they were typed in.
    for (const std::string& setting : o.cleanSet)
        if (std::string why = cleaning::applySetting(check, setting); !why.empty() && r.error.empty())
            r.error = why;
    // Comes after the walk because it needs --yield-unit and --test-weight, which may follow
    // --convert-yield on the command line.
    if (r.error.empty() && o.convertYield) r.error = takeConversion(o);
    if (r.error.empty()) r.warnings = warningsFor(o);
    return r;
}

}  // namespace tarvel::app
