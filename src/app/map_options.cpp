/*
 * Turns the arguments of the map tool into a script and checks each value against the kind its
 * option asks for. Two tables drive the parser: one for options with a fixed list of values, one
 * for options that take values up to the next option. Settings of the whole run, such as the map's
 * size and the output files, go into fields where the last one given wins; the other options
 * become steps in the order given. The first mistake ends the parse, so the script is complete
 * only when there is no error and no request for help. Steps keep their values as text, and the
 * code that runs them converts them again, relying on the checks made here.
 */
#include "app/map_options.h"

#include <charconv>
#include <map>

namespace tarvel::app {

std::string mapUsageText() {
    return R"usage(Usage: tarvel-map [options]

Works the map viewer from a script: each option performs one user operation
of the viewer, in the order given, on one viewer; dialogs and "Continue" are
answered by the option. Then the map is drawn and the viewer's state written.
COL is a column name (any letter case) or a 0-based column index; N a legend
entry number (1 = top); R,G,B three integers 0..255; X, Y pixels of the map.

  --add PATH                 "Add Shapfile" with PATH chosen
  --drop PATH                drop PATH on the map
  --activate N               click legend entry N
  --check N on|off           set entry N's check box
  --move-up, --move-down     "Move Up", "Move Down"
  --remove, --clear          "Remove Layer", "Clear All Layers"
  --gradient COL             "Add Color Gradient", COL chosen, "Continue"
  --breaks COL               "Add Color Breaks", COL chosen, "Continue"
  --classes equal|quantile|jenks|sd
                             the "Classes" entry "Equal Interval", "Quantile",
                             "Natural Breaks (Jenks)", "Standard Deviation"
                             (for the next --breaks)
  --colours default|rdylgn|viridis|grey
                             the "Colours" entry "Default", "Red-Yellow-Green",
                             "Viridis", "Grey": the break buttons take its colours
  --grad-min TEXT, --grad-max TEXT, --break-min TEXT, --break-max TEXT
                             typed into the range box ("" empties it)
  --min-color R,G,B, --max-color R,G,B, --break-color I R,G,B,
  --fill-color R,G,B, --line-color R,G,B, --point-color R,G,B,
  --label-color R,G,B        the colour button, the colour chosen
  --label LAYER COL          "Label Shapes" with layer handle LAYER and COL chosen
  --clear-labels             "Clear All Labels"
  --zoom full|prev|in|out|layer
                             the zoom buttons
  --zoom-shape TEXT          "Zoom to Shape", TEXT typed into the input box
  --cursor zoom-in|zoom-out|pan|select|none
                             the cursor mode option of that caption
  --drag X1 Y1 X2 Y2         press at X1 Y1, drag, release at X2 Y2
  --click X Y                click at X Y
  --wheel X Y STEPS          turn the wheel at X Y (STEPS > 0 zooms in)
  --add-grid PATH            "Add Grid File" with PATH chosen
  --interval TEXT            typed into "Contour Interval" (empty or 0: a round
                             number near a tenth of the surface's range)
  --cell-size TEXT           typed into "Cell Size" (metres; empty or 0: from
                             the points' spacing)
  --radius TEXT              typed into "Search Radius" (metres; empty or 0:
                             2.5 cells)
  --method IDW1|CFWAI|KRIGING|IDW2|CFWPAI|NN
                             the contour method option of that caption (any
                             letter case)
                             ("KRIGING" is "Ord. Kriging", "NN" "Nat. Neighbor.")
  --fill                     tick "Fill Contours"
  --smooth DEG               tick "Smooth Contours" and type DEG into "Degree"
  --contour COL              "Create Contour Map", COL chosen, "Continue",
                             with the contour options set by the options above
                             given before it
  --save-layer FILE          "Save Layer" with FILE chosen (the active layer)
  --compare-columns COL [COL ...]
                             the columns of the point layers of the next
                             --compare, in its order (the last one for the
                             layers beyond)
  --cv-threshold P           the CV threshold of the stability classes, per
                             cent (default 30)
  --compare N1 N2 [N3 ...]   "Compare Layers" with legend entries N1 (A), N2
                             (B) and more chosen, with the columns above and
                             the method, cell size and radius given before
                             it; two layers give
                             "B − A", "B / A − 1" (and "significant" with
                             KRIGING), three or more the stability classes;
                             the state then has "comparison" or "stability"
  --size WxH                 the map's size in pixels (default 513x457), as the
                             window's map takes it when the window is resized
  --image FILE               write the map as PNG (BMP when FILE ends in .bmp);
                             with the scale bar and north arrow only when
                             --scale-bar on / --north-arrow on are given
  --export FILE              "Export Map" to FILE, its type by its ending: .png
                             (with a .pgw world file), .svg or .pdf; the map
                             with its legend, scale bar and north arrow
  --dpi N                    the export's resolution, 10 to 1200 (default 150)
  --title TEXT               the export's title (default none)
  --scale-bar on|off         the scale bar (the window's switch; on by default
                             in an export, off in --image)
  --north-arrow on|off       the north arrow, likewise
  --state FILE               write the viewer's state as JSON ("-": standard output)
  --help                     this text

Exit status: 0 no message box was shown, 1 one was (its text also on
standard error), a column, layer or legend entry named was not there (said on
standard error with what there is) or an output file could not be written,
2 a bad command line. The state's "messages" list both kinds of message.
)usage";
}

// Raises a to z only, by the 32 between the ASCII cases. Both the check below and the code that
// runs the step call it, because the step keeps the value as it was typed.
std::string methodName(std::string v) {
    for (char& c : v) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return v;
}

namespace {

// Accepts a text that is wholly one integer within lo..hi. std::from_chars skips no blanks, takes
// no "+" and reports overflow in ec, so " 5", "+5", "5x" and an empty text all fail. A value that
// passes can later go to std::stoi without an exception.
bool isInt(const std::string& s, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

// Steps over one leading "+", which std::from_chars does not take, so "+2.5" reads as 2.5. The
// whole text must be used up: "3px" stops at the "p" and fails.
bool isNumber(const std::string& s) {
    double v = 0;
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first two commas, so "255,128,0" gives three parts, each checked for 0..255. A
// third comma stays in the last part and makes it fail there: "1,2,3,4" is refused, and so is
// "1,,3" for its empty middle.
bool isColor(const std::string& s) {
    // Without a first comma, b takes over npos from a, so the one test that follows covers both no
    // comma and a single comma.
    const std::size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
    if (b == std::string::npos) return false;
    return isInt(s.substr(0, a), 0, 255) && isInt(s.substr(a + 1, b - a - 1), 0, 255) &&
           isInt(s.substr(b + 1), 0, 255);
}

// What each value of an option must be.
enum class Kind {
    // Takes anything, even an empty text; column names are looked up only when the step runs.
    Text,
    // A number from 1 up; whether the legend has such an entry is not known until the step runs,
    // since earlier steps may add or remove layers.
    Entry,
    OnOff,
    Color,
    BreakIndex,
    // A number that may be signed or have a fraction; the CV threshold uses this kind too.
    Pixel,
    Steps,
    ZoomName,
    CursorName,
    Size,
    MethodName,
    ClassesName,
    ColoursName,
    Dpi
};

// Options that take every value up to the next option: the kind of each and
// how many at least.
struct ValueList {
    Kind kind;
    std::size_t least;
};
// The parser looks here before it looks in optionTable, so an option listed here needs no entry
// there. Keys are written without the dashes.
const std::map<std::string, ValueList>& listOptions() {
    static const std::map<std::string, ValueList> table = {{"compare", {Kind::Entry, 2}},
                                                           {"compare-columns", {Kind::Text, 1}}};
    return table;
}

// Judges one value by its form alone. Nothing is known of the viewer at this point, so a value
// that passes may still name an entry or a column that is not there.
bool valid(Kind k, const std::string& v) {
    switch (k) {
        case Kind::Text:
            return true;
        case Kind::Entry:
            return isInt(v, 1, 1 << 30);
        case Kind::OnOff:
            // Letter case matters here and in the other name lists, so "On" is refused; method
            // names are the exception.
            return v == "on" || v == "off";
        case Kind::Dpi:
            return isInt(v, 10, 1200);
        case Kind::Color:
            return isColor(v);
        case Kind::BreakIndex:
            return isInt(v, 0, 6);
        case Kind::Pixel:
            return isNumber(v);
        case Kind::Steps:
            return isInt(v, -1000, 1000);
        // The zoom, cursor, classes and colours names accepted here must agree with those in
        // runMapScript: it looks up the last three with at(), which throws on an unknown key, and
        // treats a zoom name it does not test for as "layer".
        case Kind::ZoomName:
            return v == "full" || v == "prev" || v == "in" || v == "out" || v == "layer";
        case Kind::CursorName:
            return v == "zoom-in" || v == "zoom-out" || v == "pan" || v == "select" || v == "none";
        case Kind::ClassesName:
            return v == "equal" || v == "quantile" || v == "jenks" || v == "sd";
        case Kind::ColoursName:
            return v == "default" || v == "rdylgn" || v == "viridis" || v == "grey";
        case Kind::MethodName: {
            const std::string m = methodName(v);
            return m == "IDW1" || m == "CFWAI" || m == "KRIGING" || m == "IDW2" || m == "CFWPAI" || m == "NN";
        }
        case Kind::Size: {
            // Splits at the first "x", so "640x480" gives 640 and 480. A second "x" stays in the
            // right half and fails there as an integer, and a capital "X" does not separate.
            const std::size_t x = v.find('x');
            return x != std::string::npos && isInt(v.substr(0, x), 1, 20000) &&
                   isInt(v.substr(x + 1), 1, 20000);
        }
    }
    // Reached only by a Kind that has no case above; its values are then refused.
    return false;
}

// The values of each option in the order they are typed; an empty list marks an option that takes
// none. An option added here must either be stored in a script field at the end of
// parseMapCommandLine or have an entry in the table of runMapScript, whose lookup throws for a
// step it does not know.
const std::map<std::string, std::vector<Kind>>& optionTable() {
    using K = Kind;
    static const std::map<std::string, std::vector<Kind>> table = {
        {"add", {K::Text}},
        {"drop", {K::Text}},
        {"activate", {K::Entry}},
        {"check", {K::Entry, K::OnOff}},
        {"move-up", {}},
        {"move-down", {}},
        {"remove", {}},
        {"clear", {}},
        {"gradient", {K::Text}},
        {"breaks", {K::Text}},
        {"grad-min", {K::Text}},
        {"grad-max", {K::Text}},
        {"break-min", {K::Text}},
        {"break-max", {K::Text}},
        {"classes", {K::ClassesName}},
        {"colours", {K::ColoursName}},
        {"min-color", {K::Color}},
        {"max-color", {K::Color}},
        {"break-color", {K::BreakIndex, K::Color}},
        {"fill-color", {K::Color}},
        {"line-color", {K::Color}},
        {"point-color", {K::Color}},
        {"label-color", {K::Color}},
        {"label", {K::Text, K::Text}},
        {"clear-labels", {}},
        {"zoom", {K::ZoomName}},
        {"zoom-shape", {K::Text}},
        {"cursor", {K::CursorName}},
        {"drag", {K::Pixel, K::Pixel, K::Pixel, K::Pixel}},
        {"click", {K::Pixel, K::Pixel}},
        {"wheel", {K::Pixel, K::Pixel, K::Steps}},
        {"size", {K::Size}},
        {"image", {K::Text}},
        {"state", {K::Text}},
        {"add-grid", {K::Text}},
        {"interval", {K::Text}},
        {"method", {K::MethodName}},
        {"fill", {}},
        {"smooth", {K::Text}},
        {"contour", {K::Text}},
        {"save-layer", {K::Text}},
        {"export", {K::Text}},
        {"dpi", {K::Dpi}},
        {"title", {K::Text}},
        {"scale-bar", {K::OnOff}},
        {"north-arrow", {K::OnOff}},
        {"cell-size", {K::Text}},
        {"radius", {K::Text}},
        {"cv-threshold", {K::Pixel}},
    };
    return table;
}

}  // namespace

ParsedMapCommandLine parseMapCommandLine(const std::vector<std::string>& args) {
    ParsedMapCommandLine r;
    // Within the body, i moves along with each value taken and ends on the last argument used, so
    // the loop's own increment lands on the next option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parse at once, so mistakes after it go unnoticed, while an earlier one has
        // already returned its error. As the value of a fixed option, as in "--title --help", it
        // is plain text and does not get here.
        if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        }
        if (a.rfind("--", 0) == 0) {
            if (const auto list = listOptions().find(a.substr(2)); list != listOptions().end()) {
                MapStep step{list->first, {}};
                // Only two dashes end the list, so a value such as "-1" is still taken and then
                // judged by its kind. "--compare 1 2 --fill" collects 1 and 2 and leaves i on the
                // 2.
                while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                    const std::string& v = args[++i];
                    if (!valid(list->second.kind, v)) {
                        r.error = "bad value \"" + v + "\" for " + a;
                        return r;
                    }
                    step.values.push_back(v);
                }
                // Counts what was collected, so "--compare 3" ends here with one value where two
                // are needed.
                if (step.values.size() < list->second.least) {
                    r.error = a + " needs at least " + std::to_string(list->second.least) +
                              (list->second.least == 1 ? " value" : " values");
                    return r;
                }
                r.script.steps.push_back(std::move(step));
                continue;
            }
        }
        // end() stands both for an argument without dashes and for an option not in the table; the
        // message tells the two apart.
        const auto it = a.rfind("--", 0) == 0 ? optionTable().find(a.substr(2)) : optionTable().end();
        if (it == optionTable().end()) {
            r.error = (a.rfind("--", 0) == 0 ? "unknown option " : "unexpected argument ") + a;
            return r;
        }
        const std::vector<Kind>& kinds = it->second;
        // The last value needed is args[i + kinds.size()], which must exist. With "--drag 1 2 3",
        // i is 0 and there are 4 arguments: 0 + 4 >= 4, so the option is refused. Values are taken
        // here even when they begin with "--", unlike those of the list options.
        if (!kinds.empty() && i + kinds.size() >= args.size()) {
            r.error =
                a + " needs " + std::to_string(kinds.size()) + (kinds.size() == 1 ? " value" : " values");
            return r;
        }
        MapStep step{it->first, {}};
        for (const Kind k : kinds) {
            const std::string& v = args[++i];
            if (!valid(k, v)) {
                r.error = "bad value \"" + v + "\" for " + a;
                return r;
            }
            step.values.push_back(v);
        }
        // From here on the step is either copied into a field, where a repeated option replaces
        // the earlier value, or kept as a step. For a field the place among the steps is lost, so
        // "--size" holds for the whole run even when given last.
        if (step.name == "size") {
            const std::string& v = step.values[0];
            const std::size_t x = v.find('x');
            // std::stoi cannot throw here, as the check of this kind has found both halves to be
            // integers from 1 to 20000.
            r.script.width = std::stoi(v.substr(0, x));
            r.script.height = std::stoi(v.substr(x + 1));
        } else if (step.name == "image") {
            r.script.imagePath = step.values[0];
        } else if (step.name == "state") {
            r.script.statePath = step.values[0];
        } else if (step.name == "export") {
            r.script.exportPath = step.values[0];
        } else if (step.name == "dpi") {
            r.script.dpi = std::stoi(step.values[0]);
        } else if (step.name == "title") {
            r.script.title = step.values[0];
        } else if (step.name == "scale-bar") {
            r.script.scaleBar = step.values[0] == "on";
        } else if (step.name == "north-arrow") {
            r.script.northArrow = step.values[0] == "on";
        } else {
            r.script.steps.push_back(std::move(step));
        }
    }
    return r;
}

}  // namespace tarvel::app
