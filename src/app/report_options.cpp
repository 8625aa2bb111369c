/*
 * Reads tarvel-report's arguments through tables in which an option's entry holds its help text,
 * its value checks and, for the report's own options, the function that stores it.
 * parseReportCommandLine walks the arguments once, looking in ownRows before the options taken
 * over from tarvel-compare, and notes what it met; only then does it judge whether the options fit
 * the mode, so --pdf may stand before or after --batch and is refused either way. A failure ends
 * the reading and comes back in `error`. isRowOption and optionValueCount answer from the same
 * tables, which keeps a manifest's columns in step with the command line.
 */
#include "app/report_options.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "app/compare_options.h"
#include "app/map_options.h"

namespace tarvel::app {

namespace {

using Values = std::vector<std::string>;

// A command line being read.
struct Reading {
    ParsedReportCommandLine& r;
    // Kept as flags because the mode may be set by a later argument, so a conflict shows only
    // after the last one.
    bool batchOnly = false;   // an option of a batch given
    bool singleOnly = false;  // --pdf, --json or --csv given
};

// `take` is a plain function pointer, so the table's lambdas cannot capture; what they need
// reaches them through Reading. It runs after the option's checks have passed.
struct Row {
    cli::Option option;
    void (*take)(Reading&, const Values&);
};

// The whole text has to be a number from 1 up that fits an unsigned: "12" passes; "0", "-3", "12x"
// and a number too large do not. The later std::stoul calls rely on this and so cannot throw.
bool isCount(const std::string& v) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc() && end == v.data() + v.size() && n > 0;
}

bool isMethod(const std::string& v) {
    static const std::set<std::string> methods = {"IDW1", "CFWAI", "KRIGING", "IDW2", "CFWPAI", "NN"};
    return methods.count(methodName(v)) > 0;
}

bool isPaper(const std::string& v) { return v == "A4" || v == "a4" || v == "Letter" || v == "letter"; }

// "HH:MM:SS", or Slurm's "D-HH:MM:SS" and "MM:SS": digits and at most one "-", with colons.
bool isDuration(const std::string& v) {
    if (v.empty() || v.size() > 16) return false;
    int dashes = 0;
    for (char c : v) {
        if (c == '-') ++dashes;
        else if (c != ':' && !(c >= '0' && c <= '9')) return false;
    }
    // A digit is needed at both ends, which refuses "-1:00" and "10:". No colon is required, so
    // "90" passes as well.
    return dashes <= 1 && std::isdigit(static_cast<unsigned char>(v.front())) &&
           std::isdigit(static_cast<unsigned char>(v.back()));
}

// "4000", "4G", "500M": Slurm's memory sizes.
bool isMemory(const std::string& v) {
    if (v.empty() || v.size() > 12) return false;
    std::size_t digits = 0;
    while (digits < v.size() && std::isdigit(static_cast<unsigned char>(v[digits]))) ++digits;
    if (digits == 0) return false;
    const std::string unit = v.substr(digits);
    return unit.empty() || unit == "K" || unit == "M" || unit == "G" || unit == "T";
}

// A Slurm partition's name: letters, digits, "_", "-", ".".
bool isName(const std::string& v) {
    return !v.empty() && v.size() <= 64 && std::all_of(v.begin(), v.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Gives nothing unless both ends are counts in order: "3-3" is one row, "5-2" and "0-4" fail, and
// "1-2-3" fails because the split is at the first dash and "2-3" is no count.
std::optional<std::pair<std::size_t, std::size_t>> rowRange(const std::string& v) {
    const auto dash = v.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string a = v.substr(0, dash), b = v.substr(dash + 1);
    if (!isCount(a) || !isCount(b)) return std::nullopt;
    const std::size_t from = std::stoul(a), to = std::stoul(b);
    if (from > to) return std::nullopt;
    return std::make_pair(from, to);
}

// Empty pieces are kept, unlike in a manifest's field list: "2022," gives "2022" and an empty
// label, which parseReportCommandLine then refuses instead of letting the names shift.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        items.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

// tarvel-report's own options; tarvel-compare's follow them in the table.
const std::vector<Row>& ownRows() {
    // Built at first use and kept, so pointers to its rows stay valid. An entry gives the name,
    // the placeholders of its values, the help text and optional checks; the number of
    // placeholders is the number of arguments taken, and {} makes a switch.
    static const std::vector<Row> rows = {
        {{"--labels",
          {"L1,L2,..."},
          "the fields' names on the pages, one per field in order, e.g. 2022,2023 (default: the files' "
          "names)"},
         [](Reading& r, const Values& v) { r.r.report.labels = splitList(v[0]); }},
        {{"--yield-unit",
          {"TEXT"},
          "the unit of the yields, shown with every yield, e.g. bu/ac (default: none)"},
         [](Reading& r, const Values& v) { r.r.report.yieldUnit = v[0]; }},
        {{"--title", {"T"}, "the title of every page (default: \"Yield report: \" and the labels)"},
         [](Reading& r, const Values& v) { r.r.report.title = v[0]; }},
        {{"--page", {"A4|Letter"}, "the paper size of the PDF, portrait (default A4)", {isPaper}},
         [](Reading& r, const Values& v) { r.r.report.letter = v[0] == "Letter" || v[0] == "letter"; }},
        {{"--method",
          {"IDW1|CFWAI|KRIGING|IDW2|CFWPAI|NN"},
          "the surfaces of \"Where they differ\", as Compare Layers makes them; KRIGING adds the "
          "significance "
          "map (default IDW2)",
          {isMethod}},
         [](Reading& r, const Values& v) { r.r.report.method = methodName(v[0]); }},
        {{"--pdf", {"OUT.pdf"}, "the report's pages (required for one report)"},
         [](Reading& r, const Values& v) {
             // In a batch the rows would all share this one path, hence the flag that lets the
             // parser refuse it there.
             r.r.report.pdf = v[0];
             r.singleOnly = true;
         }},
        {{"--json", {"OUT.json"}, "also every number of the pages as one JSON object"},
         [](Reading& r, const Values& v) {
             r.r.report.json = v[0];
             r.singleOnly = true;
         }},
        {{"--csv", {"OUT.csv"}, "also the headline numbers as a CSV header and one row"},
         [](Reading& r, const Values& v) {
             r.r.report.csv = v[0];
             r.singleOnly = true;
         }},
        {{"--batch",
          {"MANIFEST.csv"},
          "one report per row of the manifest (columns id, fields, yield, and any option of one report by "
          "its "
          "name without \"--\"); needs --out-dir"},
         [](Reading& r, const Values& v) {
             r.r.mode = ReportMode::Batch;
             r.r.batch.manifest = v[0];
         }},
        {{"--out-dir", {"DIR"}, "the batch's folder: DIR/ID.pdf, DIR/ID.json and DIR/summary.csv"},
         [](Reading& r, const Values& v) {
             r.r.batch.outDir = v[0];
             r.batchOnly = true;
         }},
        {{"--jobs",
          {"N"},
          "reports run at once, each on its own share of the cores (default: the cores)",
          {isCount}},
         [](Reading& r, const Values& v) {
             // isCount has bounded the number, so the cast loses nothing; it also refuses 0, the
             // default that stands for the cores.
             r.r.batch.jobs = static_cast<unsigned>(std::stoul(v[0]));
             r.batchOnly = true;
         }},
        {{"--resume",
          {},
          "skips the rows whose PDF and JSON are newer than the manifest and the row's fields"},
         [](Reading& r, const Values&) {
             r.r.batch.resume = true;
             r.batchOnly = true;
         }},
        {{"--rows",
          {"FROM-TO"},
          "runs only the manifest's rows FROM to TO (1 = the first row after the header)"},
         [](Reading& r, const Values& v) {
             r.r.batch.rows = rowRange(v[0]);
             if (!r.r.batch.rows)
                 r.r.error =
                     "--rows takes FROM-TO, two row numbers from 1 with FROM <= TO, not \"" + v[0] + "\"";
             r.batchOnly = true;
         }},
        {{"--slurm",
          {},
          "writes DIR/tarvel-report.sbatch, an array job whose tasks each run a share of the rows, submits "
          "it "
          "with sbatch and prints the job id"},
         [](Reading& r, const Values&) {
             r.r.batch.slurm = true;
             r.batchOnly = true;
         }},
        {{"--partition", {"P"}, "the Slurm partition (default: the cluster's)", {isName}},
         [](Reading& r, const Values& v) {
             r.r.batch.partition = v[0];
             r.batchOnly = true;
         }},
        {{"--time-limit",
          {"HH:MM:SS"},
          "each Slurm task's time limit (default: the partition's)",
          {isDuration}},
         [](Reading& r, const Values& v) {
             r.r.batch.time = v[0];
             r.batchOnly = true;
         }},
        {{"--mem-per-task",
          {"M"},
          "each Slurm task's memory, e.g. 4G (default: the partition's)",
          {isMemory}},
         [](Reading& r, const Values& v) {
             r.r.batch.memPerTask = v[0];
             r.batchOnly = true;
         }},
        {{"--rows-per-task", {"K"}, "the manifest's rows each Slurm task runs (default 1)", {isCount}},
         [](Reading& r, const Values& v) {
             r.r.batch.rowsPerTask = std::stoul(v[0]);
             r.batchOnly = true;
         }},
        {{"--dry-run", {}, "with --slurm: writes the sbatch script and does not submit it"},
         [](Reading& r, const Values&) {
             r.r.batch.dryRun = true;
             r.batchOnly = true;
         }},
        {{"--collect",
          {"DIR"},
          "builds DIR/summary.csv from the batch's per-row JSON files and names the rows that are missing"},
         [](Reading& r, const Values& v) {
             r.r.mode = ReportMode::Collect;
             r.r.collectDir = v[0];
         }},
    };
    return rows;
}

// tarvel-compare's options that a report takes: all but --output and the
// yields' unit and conversion (a report has its own --yield-unit).
std::vector<cli::Option> compareOptionsTaken() {
    static const std::set<std::string> notTaken = {"--output", "--yield-unit", "--convert-yield",
                                                   "--test-weight"};
    // A new list at each call: a pointer into it is good only as long as the caller keeps the
    // list.
    std::vector<cli::Option> options;
    for (const cli::Option& o : compareTable().options)
        if (!notTaken.count(o.name)) options.push_back(o);
    return options;
}

// The report's own options that one row of a batch may set. The set decides both which columns
// isRowOption allows and which own options given beside --batch reach the rows, so a new
// per-report option has to be entered here as well as in ownRows. --pdf, --json and --csv are
// absent because a batch chooses its output files itself.
const std::set<std::string>& singleReportOwn() {
    static const std::set<std::string> names = {"--labels", "--yield-unit", "--title", "--page", "--method"};
    return names;
}

}  // namespace

const cli::CommandTable& reportTable() {
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        t.program = "tarvel-report";
        t.usage = {
            "FIELD1.shp FIELD2.shp [FIELD3.shp ...] --yield COL [options] --pdf OUT.pdf [--json OUT.json] "
            "[--csv OUT.csv]",
            "--batch MANIFEST.csv --out-dir DIR [--jobs N] [--resume] [--rows FROM-TO] [options]",
            "--batch MANIFEST.csv --out-dir DIR --slurm [--partition P] [--time-limit HH:MM:SS] "
            "[--mem-per-task M] [--rows-per-task K] [--dry-run] [options]",
            "--collect DIR"};
        t.about = R"(Writes the report a consultant hands over: the comparison of two or more
yield maps as tarvel-compare makes it, in plain words and on pages (Summary,
Cleaning, Distributions, Regression, Maps, Where they differ). Each pair of
consecutive fields is compared; tarvel-compare's options (--yield ...
--heading) are taken as it takes them. A difference is called significant
when its p-value is below 0.05.
)";
        for (const cli::Option& o : compareOptionsTaken()) t.options.push_back(o);
        for (const Row& row : ownRows()) t.options.push_back(row.option);
        t.notes = R"(Exit status: 0 every report written, 1 a report (or a batch's row) ended with
a message, 2 a bad command line or manifest.
)";
        return t;
    }();
    return table;
}

std::string reportUsageText() { return cli::helpText(reportTable()); }

// Takes the bare name: "title" is allowed, while "pdf" and "jobs" are not, although both are
// options of the program.
bool isRowOption(const std::string& name) {
    const std::string option = "--" + name;
    if (singleReportOwn().count(option)) return true;
    for (const cli::Option& o : compareOptionsTaken())
        if (o.name == option) return true;
    return false;
}

// Searches the whole table, so "pdf" gives 1 though no row may set it; ask isRowOption first.
int optionValueCount(const std::string& name) {
    if (const cli::Option* o = cli::findOption(reportTable().options, "--" + name))
        return static_cast<int>(o->values.size());
    return -1;
}

// Reads the arguments up to the first error, then checks them by mode. Collect and Batch return
// before the checks on the number of fields, --yield and --pdf, which apply to a single report
// only; readManifest brings each row back here as one, with a --pdf of its own.
ParsedReportCommandLine parseReportCommandLine(const std::vector<std::string>& args) {
    ParsedReportCommandLine r;
    Reading reading{r};
    ReportOptions& o = r.report;
    const std::vector<cli::Option> compareOptions = compareOptionsTaken();
    bool haveYield = false;
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        // Returns at once, so --help needs no fields beside it. As values are skipped below, a
        // --help that follows --title is taken as the title.
        if (cli::takeHelpOrVersion(a, r)) return r;
        if (!(a.size() > 2 && a.rfind("--", 0) == 0)) {
            o.fields.push_back(a);
            continue;
        }
        const Row* own = cli::findRow(ownRows(), a);
        const cli::Option* option = own ? &own->option : cli::findOption(compareOptions, a);
        if (!option) {
            r.error = "unknown option " + a;
            break;
        }
        const std::size_t count = option->values.size();
        // The last value would be at i + count: with 3 arguments, an option at index 1 can take
        // one value but not two.
        if (i + count >= args.size() && count > 0) {
            r.error = a + " needs " + std::to_string(count) + (count == 1 ? " value" : " values");
            break;
        }
        const Values values(args.begin() + static_cast<long>(i) + 1,
                            args.begin() + static_cast<long>(i + 1 + count));
        // Checks go with the values by position; a list shorter than the values, or an empty
        // entry, leaves those values unchecked.
        for (std::size_t k = 0; k < option->checks.size() && k < values.size(); ++k)
            if (option->checks[k] && !option->checks[k](values[k]) && r.error.empty())
                r.error = a + " does not take \"" + values[k] + "\"";
        if (!r.error.empty()) break;
        if (own) {
            own->take(reading, values);
            // Only own options that a row may set are passed on; --jobs and the like steer the
            // batch itself.
            if (singleReportOwn().count(a)) {
                r.batch.shared.push_back(a);
                r.batch.shared.insert(r.batch.shared.end(), values.begin(), values.end());
            }
        } else {
            // Kept as given and in order, twice: compareArgs serves this report, batch.shared the
            // rows of a batch. The mode is not yet certain here, so both are filled.
            o.compareArgs.push_back(a);
            o.compareArgs.insert(o.compareArgs.end(), values.begin(), values.end());
            r.batch.shared.push_back(a);
            r.batch.shared.insert(r.batch.shared.end(), values.begin(), values.end());
            if (a == "--yield") {
                o.yield = values[0];
                haveYield = true;
            }
            if (a == "--regressor") o.regressor = values[0];
        }
        // Steps over the values, so they are never read as fields or options.
        i += count;
    }
    if (!r.error.empty()) return r;

    if (r.mode == ReportMode::Collect) {
        if (args.size() != 2) r.error = "--collect DIR takes no other argument";
        return r;
    }
    if (r.mode == ReportMode::Batch) {
        // The first rule that fails gives the message. Options such as --labels or --method are
        // not refused, as they went into batch.shared.
        if (reading.singleOnly)
            r.error = "--pdf, --json and --csv are one report's: a batch writes into --out-dir";
        else if (!o.fields.empty())
            r.error = "--batch takes its fields from the manifest, not the command line";
        else if (r.batch.outDir.empty()) r.error = "--batch needs --out-dir";
        else if (!r.batch.slurm &&
                 (r.batch.partition || r.batch.time || r.batch.memPerTask || r.batch.dryRun))
            r.error = "--partition, --time-limit, --mem-per-task and --dry-run need --slurm";
        else if (r.batch.slurm && r.batch.rows)
            r.error = "--rows is what each Slurm task is given, not --slurm";
        return r;
    }
    if (reading.batchOnly) {
        r.error = "--out-dir, --jobs, --resume, --rows and the Slurm options need --batch";
        return r;
    }
    if (o.fields.size() < 2) {
        r.error = "two or more field shapefiles are needed, " + std::to_string(o.fields.size()) + " given";
        return r;
    }
    if (!haveYield) {
        r.error = "--yield is needed";
        return r;
    }
    if (!o.pdf) {
        r.error = "--pdf is needed";
        return r;
    }
    // Leaving the labels out is allowed, and the file names serve; otherwise "2022,2023" with
    // three fields is refused.
    if (!o.labels.empty() && o.labels.size() != o.fields.size()) {
        r.error = "--labels names " + std::to_string(o.labels.size()) + " fields, " +
                  std::to_string(o.fields.size()) + " are given";
        return r;
    }
    for (const std::string& label : o.labels)
        if (label.empty()) r.error = "--labels has an empty label";
    if (!r.error.empty()) return r;
    // The comparison's own checks, as tarvel-compare makes them.
    std::vector<std::string> compare = {o.fields[0], o.fields[1]};
    // The first pair is enough: compareArgs is the same for each pair, so a bad option shows here
    // before any comparison is run.
    compare.insert(compare.end(), o.compareArgs.begin(), o.compareArgs.end());
    const ParsedCommandLine check = parseCommandLine(compare);
    if (!check.error.empty()) r.error = check.error;
    return r;
}

}  // namespace tarvel::app
