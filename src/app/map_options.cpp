/*
 * Defines the options of tarvel-map in one table and parses a command line against it. Each row
 * joins an option's name, values, help and value checks with an optional function that stores a
 * setting; a row without one becomes a step of the script, kept in the order given. The same rows
 * feed the help text and the parser, so an option added to the table appears in both. Parsing goes
 * from left to right and ends at the first fault, whose text is left in the result's error. The
 * options for reading inputs come from another table and are handed to their own function.
 */
#include "app/map_options.h"

#include <charconv>
#include <cmath>

#include "app/source_options.h"
#include "common/yield_units.h"

namespace tarvel::app {

// Folds only ASCII letters, so "Kriging" becomes "KRIGING" and digits stay as they are. It works
// on its own copy of the text.
std::string methodName(std::string v) {
    for (char& c : v) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return v;
}

namespace {

// The whole text must be a number between lo and hi, both included. from_chars takes no leading
// space or plus sign, so " 5" and "+5" are refused, as is "5x", where it stops before the end.
// Empty text and a number too large for int come back as errors and are refused too.
bool isInt(const std::string& s, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

// from_chars accepts a minus sign but no plus, so a leading plus is stepped over first: "+1.5"
// passes. "1.5px" is refused because the parse stops before the end of the text.
bool isNumber(const std::string& s) {
    double v = 0;
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// What each value of an option must be; Text (nullptr) takes any text.
constexpr cli::ValueCheck Text = nullptr;

// Only the form is checked. How many entries the legend has is not known while parsing, so 500
// passes here even for a legend of three. The upper limit keeps the value well inside an int.
bool Entry(const std::string& v) { return isInt(v, 1, 1 << 30); }
bool OnOff(const std::string& v) { return v == "on" || v == "off"; }
bool Dpi(const std::string& v) { return isInt(v, 10, 1200); }
bool BreakIndex(const std::string& v) { return isInt(v, 0, 6); }
// Any number passes, negative and fractional ones included, since no map size is known here. The
// CV threshold uses this check as well.
bool Pixel(const std::string& v) { return isNumber(v); }
// Zero is refused, and so is "nan", because no comparison with it is true. A leading plus is
// allowed as in isNumber.
bool Positive(const std::string& v) {
    double x = 0;
    const char* first = v.data() + (!v.empty() && v[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, v.data() + v.size(), x);
    return ec == std::errc() && end == v.data() + v.size() && x > 0;
}
// The sign gives the direction of the wheel, so negative counts are valid.
bool Steps(const std::string& v) { return isInt(v, -1000, 1000); }
// Asks the shared unit lookup, so the accepted spellings are the ones it knows. The list in
// valueRule has to follow when the lookup learns a new unit.
bool YieldUnitName(const std::string& v) { return yieldUnitNamed(v).has_value(); }
// Zero is allowed, since a block of size 0 has a meaning of its own for --block-size. "nan" fails
// the comparison and "inf" the test for a finite number.
bool Metres(const std::string& v) {
    double m = -1;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), m);
    return ec == std::errc() && end == v.data() + v.size() && m >= 0 && std::isfinite(m);
}

// For "255,128,0" the commas are at 3 and 7, and the parts 255, 128 and 0 are checked one by one.
// When the first comma is missing, b takes the same "not found" value, so a single test covers
// both. A fourth number ends up in the last part, "0,9" for example, which isInt refuses, and a
// space after a comma is refused likewise.
bool Color(const std::string& s) {
    const std::size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
    if (b == std::string::npos) return false;
    return isInt(s.substr(0, a), 0, 255) && isInt(s.substr(a + 1, b - a - 1), 0, 255) &&
           isInt(s.substr(b + 1), 0, 255);
}

// This check and the three after it compare exactly, so "Full" is refused. Only the method names
// further down may be written in any letter case.
bool ZoomName(const std::string& v) {
    return v == "full" || v == "prev" || v == "in" || v == "out" || v == "layer";
}
bool CursorName(const std::string& v) {
    return v == "zoom-in" || v == "zoom-out" || v == "pan" || v == "select" || v == "none";
}
bool ClassesName(const std::string& v) {
    return v == "equal" || v == "quantile" || v == "jenks" || v == "sd";
}
bool ColoursName(const std::string& v) {
    return v == "default" || v == "rdylgn" || v == "viridis" || v == "grey";
}
// Folds a copy for the comparison only. The parser stores the value as typed, so a step can hold
// "kriging" in small letters.
bool MethodName(const std::string& v) {
    const std::string m = methodName(v);
    return m == "IDW1" || m == "CFWAI" || m == "KRIGING" || m == "IDW2" || m == "CFWPAI" || m == "NN";
}
// Accepts just the names the lookup can resolve, which is what lets the --page row use the
// lookup's result without testing it. The orientation check below does the same for its row.
bool PaperName(const std::string& v) { return map_viewer::paperOfName(v).has_value(); }
bool OrientationName(const std::string& v) { return map_viewer::orientationOfName(v).has_value(); }
// Fractions are allowed, so "12.5" passes, as do both ends, 0 and 100.
bool Margins(const std::string& v) {
    double mm = -1;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mm);
    return ec == std::errc() && end == v.data() + v.size() && mm >= 0 && mm <= 100;
}
// Splits at the first small x: "800x600" gives 800 and 600, while "800X600" has no such letter and
// is refused. Each side is limited to 20000 pixels.
bool Size(const std::string& v) {
    const std::size_t x = v.find('x');
    return x != std::string::npos && isInt(v.substr(0, x), 1, 20000) && isInt(v.substr(x + 1), 1, 20000);
}

// An option of tarvel-map and what it does to the script: nullptr makes it
// the next operation of the viewer; the others set what is written at the
// end.
struct Row {
    cli::Option option;
    // Called only after the parser has counted and checked the values, so a function here may use
    // every value its option names without testing again.
    void (*take)(MapScript&, const std::vector<std::string>& values) = nullptr;
};

// The table with the rows of how inputs are read (their values are taken
// while the command line is read) at its end.
std::vector<Row> withSourceRows(std::vector<Row> table) {
    // These rows carry no take function. The parser offers each option to takeSourceOption before
    // it looks at take, and an option claimed there never becomes a step.
    for (const cli::Option& o : sourceOptionRows()) table.push_back({o});
    return table;
}

// Built on the first call and unchanged afterwards, so the row pointers the parser gets stay
// valid. The order of the rows is the order in which mapTable lists the options.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = withSourceRows({
        {{"--add", {"PATH"}, "\"Add Shapfile\" with PATH chosen", {Text}}},
        {{"--drop", {"PATH"}, "drop PATH on the map", {Text}}},
        {{"--all-records",
          {},
          "every record of a cleaned log (a file tarvel-clean wrote), for the whole run; without it only the "
          "records with TV_KEEP = 1 are drawn, coloured, labelled, contoured and compared"},
         [](MapScript& s, const std::vector<std::string>&) { s.allRecords = true; }},
        {{"--activate", {"N"}, "click legend entry N", {Entry}}},
        {{"--check", {"N", "on|off"}, "set entry N's check box", {Entry, OnOff}}},
        {{"--move-up", {}, "\"Move Up\""}},
        {{"--move-down", {}, "\"Move Down\""}},
        {{"--remove", {}, "\"Remove Layer\""}},
        {{"--clear", {}, "\"Clear All Layers\""}},
        {{"--gradient", {"COL"}, "\"Add Color Gradient\", COL chosen, \"Continue\"", {Text}}},
        {{"--breaks", {"COL"}, "\"Add Color Breaks\", COL chosen, \"Continue\"", {Text}}},
        {{"--classes",
          {"equal|quantile|jenks|sd"},
          "the \"Classes\" entry \"Equal Interval\", \"Quantile\", \"Natural Breaks (Jenks)\", \"Standard "
          "Deviation\" (for the next --breaks; default equal)",
          {ClassesName}}},
        {{"--colours",
          {"default|rdylgn|viridis|grey"},
          "the \"Colours\" entry \"Default\", \"Red-Yellow-Green\", \"Viridis\", \"Grey\": the break buttons "
          "take its colours",
          {ColoursName}}},
        {{"--same-classes",
          {},
          "tick \"Same classes for all point layers\": the active layer's classes and colours go to every "
          "other point layer, now and at each later --breaks"}},
        {{"--grad-min", {"TEXT"}, "typed into the gradient's lower range box (\"\" empties it)", {Text}}},
        {{"--grad-max", {"TEXT"}, "typed into the gradient's upper range box (\"\" empties it)", {Text}}},
        {{"--break-min", {"TEXT"}, "typed into the breaks' lower range box (\"\" empties it)", {Text}}},
        {{"--break-max", {"TEXT"}, "typed into the breaks' upper range box (\"\" empties it)", {Text}}},
        {{"--min-color", {"R,G,B"}, "the gradient's low colour button, the colour chosen", {Color}}},
        {{"--max-color", {"R,G,B"}, "the gradient's high colour button, the colour chosen", {Color}}},
        {{"--break-color",
          {"I", "R,G,B"},
          "break I's colour button (0..6), the colour chosen",
          {BreakIndex, Color}}},
        {{"--fill-color", {"R,G,B"}, "the fill colour button, the colour chosen", {Color}}},
        {{"--line-color", {"R,G,B"}, "the line colour button, the colour chosen", {Color}}},
        {{"--point-color", {"R,G,B"}, "the point colour button, the colour chosen", {Color}}},
        {{"--label-color", {"R,G,B"}, "the label colour button, the colour chosen", {Color}}},
        {{"--label",
          {"LAYER", "COL"},
          "\"Label Shapes\" with layer handle LAYER and COL chosen",
          {Text, Text}}},
        {{"--clear-labels", {}, "\"Clear All Labels\""}},
        {{"--zoom", {"full|prev|in|out|layer"}, "the zoom buttons", {ZoomName}}},
        {{"--zoom-shape", {"TEXT"}, "\"Zoom to Shape\", TEXT typed into the input box", {Text}}},
        {{"--cursor",
          {"zoom-in|zoom-out|pan|select|none"},
          "the cursor mode option of that caption",
          {CursorName}}},
        {{"--drag",
          {"X1", "Y1", "X2", "Y2"},
          "press at X1 Y1, drag, release at X2 Y2 (pixels of the map)",
          {Pixel, Pixel, Pixel, Pixel}}},
        {{"--click", {"X", "Y"}, "click at X Y (pixels of the map)", {Pixel, Pixel}}},
        {{"--wheel",
          {"X", "Y", "STEPS"},
          "turn the wheel at X Y (pixels of the map; STEPS > 0 zooms in)",
          {Pixel, Pixel, Steps}}},
        {{"--add-grid", {"PATH"}, "\"Add Grid File\" with PATH chosen", {Text}}},
        {{"--interval",
          {"TEXT"},
          "typed into \"Contour Interval\" (empty or 0: a round number near a tenth of the surface's range)",
          {Text}}},
        {{"--cell-size",
          {"TEXT"},
          "typed into \"Cell Size\" (metres; empty or 0: from the points' spacing)",
          {Text}}},
        {{"--radius", {"TEXT"}, "typed into \"Search Radius\" (metres; empty or 0: 2.5 cells)", {Text}}},
        {{"--method",
          {"IDW1|CFWAI|KRIGING|IDW2|CFWPAI|NN"},
          "the contour method option of that caption, in any letter case (\"KRIGING\" is \"Ord. Kriging\", "
          "\"NN\" \"Nat. Neighbor.\")",
          {MethodName}}},
        {{"--fill", {}, "tick \"Fill Contours\""}},
        {{"--smooth", {"DEG"}, "tick \"Smooth Contours\" and type DEG into \"Degree\"", {Text}}},
        {{"--contour",
          {"COL"},
          "\"Create Contour Map\", COL chosen, \"Continue\", with the contour options set by the options "
          "above given before it",
          {Text}}},
        {{"--save-layer", {"FILE"}, "\"Save Layer\" with FILE chosen (the active layer)", {Text}}},
        {{"--compare-columns",
          {"COL"},
          "the columns of the point layers of the next --compare, in its order (the last one for the layers "
          "beyond)",
          {Text},
          "[COL ...]"}},
        {{"--cv-threshold",
          {"P"},
          "the CV threshold of the stability classes, per cent (default 30)",
          {Pixel}}},
        {{"--block-size",
          {"M"},
          "with KRIGING, each cell of the next --compare is the mean over a square block of side M metres "
          "(default the cell size; 0: the point at the cell's centre)",
          {Metres}}},
        {{"--compare-range",
          {"V"},
          "the colours of the next --compare's \"B - A\" reach -V to V (\"B / A - 1\" as far in per cent of "
          "A's mean); default: the 98th percentile of the cells' differences",
          {Positive}}},
        {{"--yield-unit",
          {"TEXT"},
          "the unit of the columns of the next --compare (\"t/ha\", \"bu/ac\"; as for tarvel-report), shown "
          "in its "
          "legends over the one a column's source gives or its name carries",
          {Text}}},
        {{"--convert-yield",
          {"UNIT"},
          "the next --compare reads its point layers' columns converted into UNIT (kg/ha, t/ha, bu/ac, "
          "lb/ac) "
          "from --yield-unit or the unit each column's source gives, and its legends are in UNIT",
          {YieldUnitName}}},
        {{"--test-weight",
          {"KG_PER_BU"},
          "the test weight in kilograms per bushel, needed when --convert-yield goes from or to bu/ac",
          {Positive}}},
        {{"--compare",
          {"N1", "N2"},
          "\"Compare Layers\" with legend entries N1 (A), N2 (B) and more chosen, with the columns above "
          "(without "
          "--compare-columns each layer's yield column, as the viewer chooses it) and the method, cell size "
          "and "
          "radius given before it; two layers give \"B - A\", \"B / A - 1\" (and "
          "\"significant\" with KRIGING), three or more the stability classes; the state then has "
          "\"comparison\" or \"stability\"",
          {Entry, Entry},
          "[N3 ...]"}},
        {{"--size",
          {"WxH"},
          "the map's size in pixels (default 513x457), as the window's map takes it when the window is "
          "resized",
          {Size}},
         [](MapScript& s, const std::vector<std::string>& v) {
             // Size has already accepted the text, so the x is there and both numbers fit an int;
             // stoi cannot throw. "513x457" sets width 513 and height 457.
             const std::size_t x = v[0].find('x');
             s.width = std::stoi(v[0].substr(0, x));
             s.height = std::stoi(v[0].substr(x + 1));
         }},
        {{"--image",
          {"FILE"},
          "write the map as PNG (BMP when FILE ends in .bmp); with the scale bar and north arrow only when "
          "--scale-bar on / --north-arrow on are given",
          {Text}},
         [](MapScript& s, const std::vector<std::string>& v) { s.imagePath = v[0]; }},
        {{"--export",
          {"FILE"},
          "\"Export Map\" to FILE, its type by its ending: .png (with a .pgw world file and a .prj of the "
          "map's coordinate system), .svg or .pdf; the "
          "map with its legend, scale bar and north arrow",
          {Text}},
         [](MapScript& s, const std::vector<std::string>& v) { s.exportPath = v[0]; }},
        {{"--dpi", {"N"}, "the export's resolution in dots per inch, 10 to 1200 (default 150)", {Dpi}},
         [](MapScript& s, const std::vector<std::string>& v) { s.dpi = std::stoi(v[0]); }},
        {{"--page",
          {"window|A4|A3|Letter"},
          "the export's page: the window's shape (default), or a sheet that the map fills inside the margins "
          "at a round scale, under a title block (title, date, layers, coordinate system, scale)",
          {PaperName}},
         [](MapScript& s, const std::vector<std::string>& v) {
             // PaperName let the value through only because this same lookup found it, so there is
             // a result to dereference.
             s.page.paper = *map_viewer::paperOfName(v[0]);
         }},
        {{"--orientation",
          {"portrait|landscape|auto"},
          "the sheet's side (default auto: landscape when the map is wider than tall)",
          {OrientationName}},
         [](MapScript& s, const std::vector<std::string>& v) {
             // Relies on OrientationName in the same way.
             s.page.orientation = *map_viewer::orientationOfName(v[0]);
         }},
        {{"--margins", {"MM"}, "the sheet's margins in millimetres, 0 to 100 (default 10)", {Margins}},
         [](MapScript& s, const std::vector<std::string>& v) {
             // The result of the conversion is not looked at, because Margins has already parsed
             // this very text in full.
             std::from_chars(v[0].data(), v[0].data() + v[0].size(), s.page.marginsMm);
         }},
        {{"--title", {"TEXT"}, "the export's title (default none)", {Text}},
         [](MapScript& s, const std::vector<std::string>& v) { s.title = v[0]; }},
        {{"--scale-bar",
          {"on|off"},
          "the scale bar (the window's switch; on by default in an export, off in --image)",
          {OnOff}},
         [](MapScript& s, const std::vector<std::string>& v) { s.scaleBar = v[0] == "on"; }},
        {{"--north-arrow", {"on|off"}, "the north arrow, likewise", {OnOff}},
         [](MapScript& s, const std::vector<std::string>& v) { s.northArrow = v[0] == "on"; }},
        {{"--state", {"FILE"}, "write the viewer's state as JSON (\"-\": standard output)", {Text}},
         [](MapScript& s, const std::vector<std::string>& v) { s.statePath = v[0]; }},
    });
    return table;
}

// A null check is the mark for free text, so every value passes it, an empty one included.
bool valid(cli::ValueCheck check, const std::string& v) { return !check || check(v); }

// What a value must be, for the message on a bad one; empty when the
// option's help says it plainly enough.
std::string valueRule(cli::ValueCheck check) {
    // The check is recognised by its function, and the wording repeats the limits coded in it. A
    // change to the range in Dpi, for instance, has to be made here and in the option's help as
    // well.
    if (check == Dpi) return "a whole number from 10 to 1200";
    if (check == BreakIndex) return "a whole number from 0 to 6";
    if (check == OnOff) return "on or off";
    if (check == Color) return "R,G,B, each a whole number from 0 to 255";
    if (check == Entry) return "a legend entry number, 1 or more";
    if (check == YieldUnitName) return "kg/ha, t/ha, bu/ac or lb/ac";
    return {};
}

// With --dpi 5 the text is: bad value "5" for --dpi: it must be a whole number from 10 to 1200.
// For a check without a rule, such as Size, it ends after the option's name.
std::string badValue(const std::string& v, const std::string& option, cli::ValueCheck check) {
    const std::string rule = valueRule(check);
    return "bad value \"" + v + "\" for " + option + (rule.empty() ? "" : ": it must be " + rule);
}

}  // namespace

// The table for the help text, put together once on first use. It holds only the describing half
// of each row; the take functions stay in rows().
const cli::CommandTable& mapTable() {
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        t.program = "tarvel-map";
        t.usage = {"[options]"};
        t.about = R"(Works the map viewer from a script: each option performs one user operation
of the viewer, in the order given, on one viewer; dialogs and "Continue" are
answered by the option. Then the map is drawn and the viewer's state written.
COL is a column name (any letter case) or a 0-based column index; N a legend
entry number (1 = top); R,G,B three integers 0..255; X, Y pixels of the map.
)";
        for (const Row& row : rows()) t.options.push_back(row.option);
        t.notes = R"(Exit status: 0 no message box was shown, 1 one was (its text also on
standard error), a column, layer or legend entry named was not there (said on
standard error with what there is) or an output file could not be written,
2 a bad command line. The state's "messages" list both kinds of message.
)";
        return t;
    }();
    return table;
}

std::string mapUsageText() { return cli::helpText(mapTable()); }

// On an error the script may already hold the steps read before it, so a caller has to look at
// help, version and error before using it. As arguments are taken in order, a fault that stands
// before --help is reported instead of the help.
ParsedMapCommandLine parseMapCommandLine(const std::vector<std::string>& args) {
    ParsedMapCommandLine r;
    // Gives "--drag needs 4 values", "--dpi needs 1 value" or, for an open list, "--compare needs
    // at least 2 values".
    const auto needs = [](const std::string& a, std::size_t n, const char* least) {
        return a + " needs " + least + std::to_string(n) + (n == 1 ? " value" : " values");
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (cli::takeHelpOrVersion(a, r)) return r;
        // Only text that starts with two dashes is looked up. Anything else standing where an
        // option is due is a stray argument and gets its own message.
        const Row* row = a.rfind("--", 0) == 0 ? cli::findRow(rows(), a) : nullptr;
        if (!row) {
            r.error = (a.rfind("--", 0) == 0 ? "unknown option " : "unexpected argument ") + a;
            return r;
        }
        const cli::Option& o = row->option;
        // The step is named without the dashes: "--zoom" becomes "zoom".
        MapStep step{a.substr(2), {}};
        // A text in more marks an option that takes an open number of values, such as --compare
        // with three or more entries.
        if (!o.more.empty()) {
            // Every value up to the next option, at least as many as named.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                const std::string& v = args[++i];
                // The last check serves for every value, however many there are. A row with an
                // open list therefore needs at least one check, and its named values must all obey
                // the same rule.
                if (!valid(o.checks.back(), v)) {
                    r.error = badValue(v, a, o.checks.back());
                    return r;
                }
                step.values.push_back(v);
            }
            // Counted after the loop, since the list ends at the next option or at the end of the
            // line: "--compare 1 --fill" has collected one value of the two needed.
            if (step.values.size() < o.values.size()) {
                r.error = needs(a, o.values.size(), "at least ");
                return r;
            }
            // An option with an open list always becomes a step; it skips the source options and
            // the take function below.
            r.script.steps.push_back(std::move(step));
            continue;
        }
        // The last value would stand at i + the number of values, which must be below the argument
        // count. For --drag 1 2 3 that is 0 + 4 against 4 arguments, so one value is missing.
        if (!o.values.empty() && i + o.values.size() >= args.size()) {
            r.error = needs(a, o.values.size(), "");
            return r;
        }
        // A fixed number of values is taken whatever the texts look like, so a title may itself
        // begin with two dashes. Each value has the check at its own position; a row without
        // checks takes any text.
        for (std::size_t k = 0; k < o.values.size(); ++k) {
            const std::string& v = args[++i];
            if (!valid(o.checks.empty() ? nullptr : o.checks[k], v)) {
                r.error = badValue(v, a, o.checks.empty() ? nullptr : o.checks[k]);
                return r;
            }
            step.values.push_back(v);
        }
        // A switch has no value; the source options all take one.
        const std::string first = step.values.empty() ? std::string() : step.values.front();
        // True means that the option was one of the source options, and error then tells whether
        // its value was good. They are stored apart from the steps, so their place among the steps
        // is not recorded.
        if (std::string error; takeSourceOption(r.script.sources, a, first, error)) {
            if (!error.empty()) {
                r.error = error;
                return r;
            }
            continue;
        }
        // A setting is stored at once, so when an option such as --dpi is given twice the last one
        // counts. Steps are appended instead, and giving one twice performs it twice.
        if (row->take) row->take(r.script, step.values);
        else r.script.steps.push_back(std::move(step));
    }
    return r;
}

}  // namespace tarvel::app
