#include "app/compare_options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/cleaning/filter_settings.h"
#include "common/number_text.h"

namespace tarvel::app {

std::string usageText() {
    return R"(Usage: tarvel-compare FIELD1.shp FIELD2.shp --yield COL [options]

Compares two yield maps as the statistics window does: each option sets one
control of the window, then "Calculate Statistics" is pressed and the results
are printed. COL is looked up as a column name first (in any letter case; the
first of columns with the same name), and as a 0-based column index second.

  --yield COL, --yield2 COL           yield column (Field 2 defaults to --yield)
  --regressor COL, --regressor2 COL   tick "Perform Regression Analysis"; regressor column
  --robust                            tick "Reweighted Least Squares Analysis" (needs --regressor)
  --iterations TEXT                   "Number of Iterations" (default 20)
  --constraint COL, --constraint2 COL tick "Confine to Range"; constraint column
  --limits LOW HIGH                   "Lower Limit", "Upper Limit" (default 0 99999)
  --thresholds LOW HIGH               "Lower Threshold", "Upper Threshold" (default 0 99999)
  --scale-y T, --scale-y2 T           yield "Scale Factor" of Field 1 / Field 2 (default 1.0)
  --scale-x T, --scale-x2 T           regressor "Scale Factor" of Field 1 / Field 2 (default 1.0)
  --probability TEXT                  exceedance probability of all four frames (default 0.01)
  --reset-thresholds TEXT             after the run: set the reset probability, press "<<->>"
  --spatial                           tick "Correct for Spatial Autocorrelation": per field
                                      Moran's I, the fitted variogram and the effective sample
                                      size n_e, and the tests of means, medians, variances and
                                      histograms corrected with n_e; the boxes txtMoranI(i),
                                      txtMoranExpect(i), txtMoranZ(i), txtMoranpValue(i),
                                      txtVgmModel(i), txtVgmNugget(i), txtVgmPsill(i),
                                      txtVgmRange(i), txtEffN(i) (i = 0, 1), txtSpMeansTest,
                                      txtSpMeansdF, txtSpMeanspValue, txtSpMediansTest,
                                      txtSpMediansdF, txtSpMedianspValue, txtSpVarianceTest,
                                      txtSpVariancedF1, txtSpVariancedF2, txtSpVariancepValue,
                                      txtSpChiSqr, txtSpdFChi, txtSpPChi and the reasons for
                                      "n/a" lblSpatialStatus(0..2) follow the other boxes
  --clean                             tick "Clean Yield Data": each field is cleaned before the
                                      run, as the window does it; removed records enter no
                                      statistic, plot, map or test. The boxes txtCleanRead(i),
                                      txtCleanKept(i), txtCleanDelay(i) (i = 0, 1) follow the
                                      other boxes; the report and the JSON gain a "Cleaning"
                                      section with the records removed by each filter
  --off NAME,...                      untick these filters (position, delay, header, pass_ends,
                                      speed, swath, moisture, overlap, global, local)
  --set NAME.PARAM=VALUE              a filter's setting (may be given more than once)
  --time COL, --pass COL, --speed COL, --swath COL, --moisture COL, --heading COL
                                      the cleaning's columns, for both fields (default: the
                                      names the "Cleaning" tab recognises; COL (none): none)
  --output report|boxes|json          what is printed (default report)
  --help                              this text

Options that the window would ignore (--limits without --constraint,
--iterations without --robust, --scale-x without --regressor) or read as 10
iterations (an --iterations text below 10) are run as the window runs them,
with a warning on stderr.

Exit status: 0 the run completed, 1 it ended with a message, 2 a bad command line.
)";
}

namespace {

// Options that do nothing, or not what they seem, as the window reads them.
std::vector<std::string> warningsFor(const CompareOptions& o) {
    std::vector<std::string> w;
    if (o.limits[0] && !o.constraint[0])
        w.push_back("--limits is ignored without --constraint: the limits belong to \"Confine to Range\"");
    if (o.iterations && !o.robust)
        w.push_back("--iterations is ignored without --robust: only the reweighted fit iterates");
    if (o.iterations && o.robust && !(std::nearbyint(leadingNumber(*o.iterations)) >= 10))
        w.push_back("--iterations \"" + *o.iterations +
                    "\" is read as 10, the fewest iterations the robust fit makes");
    const bool cleaningOptions = !o.cleanOff.empty() || !o.cleanSet.empty() ||
                                 std::any_of(std::begin(o.cleanColumn), std::end(o.cleanColumn),
                                             [](const auto& c) { return c.has_value(); });
    if (cleaningOptions && !o.clean)
        w.push_back("--off, --set and the cleaning's columns are ignored without --clean");
    if (!o.regressor[0]) {
        if (o.scaleX[0]) w.push_back("--scale-x is ignored without --regressor");
        if (o.scaleX[1]) w.push_back("--scale-x2 is ignored without --regressor");
    }
    return w;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    CompareOptions& o = r.options;
    std::optional<std::string> yield2, regressor2, constraint2;
    bool haveYield = false;
    std::vector<std::string> positional;

    using Setter = std::function<void(const std::vector<std::string>&)>;
    const std::map<std::string, std::pair<int, Setter>> options = {
        {"--yield",
         {1,
          [&](auto& v) {
              o.yield[0] = v[0];
              haveYield = true;
          }}},
        {"--yield2", {1, [&](auto& v) { yield2 = v[0]; }}},
        {"--regressor", {1, [&](auto& v) { o.regressor[0] = v[0]; }}},
        {"--regressor2", {1, [&](auto& v) { regressor2 = v[0]; }}},
        {"--robust", {0, [&](auto&) { o.robust = true; }}},
        {"--spatial", {0, [&](auto&) { o.spatial = true; }}},
        {"--clean", {0, [&](auto&) { o.clean = true; }}},
        {"--off", {1, [&](auto& v) { o.cleanOff.push_back(v[0]); }}},
        {"--set", {1, [&](auto& v) { o.cleanSet.push_back(v[0]); }}},
        {"--time", {1, [&](auto& v) { o.cleanColumn[0] = v[0]; }}},
        {"--pass", {1, [&](auto& v) { o.cleanColumn[1] = v[0]; }}},
        {"--speed", {1, [&](auto& v) { o.cleanColumn[2] = v[0]; }}},
        {"--swath", {1, [&](auto& v) { o.cleanColumn[3] = v[0]; }}},
        {"--moisture", {1, [&](auto& v) { o.cleanColumn[4] = v[0]; }}},
        {"--heading", {1, [&](auto& v) { o.cleanColumn[5] = v[0]; }}},
        {"--iterations", {1, [&](auto& v) { o.iterations = v[0]; }}},
        {"--constraint", {1, [&](auto& v) { o.constraint[0] = v[0]; }}},
        {"--constraint2", {1, [&](auto& v) { constraint2 = v[0]; }}},
        {"--limits",
         {2,
          [&](auto& v) {
              o.limits[0] = v[0];
              o.limits[1] = v[1];
          }}},
        {"--thresholds",
         {2,
          [&](auto& v) {
              o.thresholds[0] = v[0];
              o.thresholds[1] = v[1];
          }}},
        {"--scale-y", {1, [&](auto& v) { o.scaleY[0] = v[0]; }}},
        {"--scale-y2", {1, [&](auto& v) { o.scaleY[1] = v[0]; }}},
        {"--scale-x", {1, [&](auto& v) { o.scaleX[0] = v[0]; }}},
        {"--scale-x2", {1, [&](auto& v) { o.scaleX[1] = v[0]; }}},
        {"--probability", {1, [&](auto& v) { o.probability = v[0]; }}},
        {"--reset-thresholds", {1, [&](auto& v) { o.resetThresholds = v[0]; }}},
        {"--output",
         {1,
          [&](auto& v) {
              if (v[0] == "report") o.output = OutputKind::Report;
              else if (v[0] == "boxes") o.output = OutputKind::Boxes;
              else if (v[0] == "json") o.output = OutputKind::Json;
              else r.error = "--output takes report, boxes or json, not \"" + v[0] + "\"";
          }}},
    };

    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        }
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            const auto it = options.find(a);
            if (it == options.end()) {
                r.error = "unknown option " + a;
                break;
            }
            const int count = it->second.first;
            if (i + count >= args.size() && count > 0) {
                r.error = a + " needs " + std::to_string(count) + (count == 1 ? " value" : " values");
                break;
            }
            std::vector<std::string> values(args.begin() + static_cast<long>(i) + 1,
                                            args.begin() + static_cast<long>(i) + 1 + count);
            it->second.second(values);
            i += count;
        } else {
            positional.push_back(a);
        }
    }
    if (!r.error.empty()) return r;
    if (positional.size() != 2) {
        r.error = "two field shapefiles are needed, " + std::to_string(positional.size()) + " given";
        return r;
    }
    if (!haveYield) {
        r.error = "--yield is needed";
        return r;
    }
    o.field[0] = positional[0];
    o.field[1] = positional[1];
    o.yield[1] = yield2.value_or(o.yield[0]);
    if (regressor2 && !o.regressor[0]) {
        r.error = "--regressor2 needs --regressor";
        return r;
    }
    if (o.regressor[0]) o.regressor[1] = regressor2 ? regressor2 : o.regressor[0];
    if (constraint2 && !o.constraint[0]) {
        r.error = "--constraint2 needs --constraint";
        return r;
    }
    if (o.constraint[0]) o.constraint[1] = constraint2 ? constraint2 : o.constraint[0];
    if (o.robust && !o.regressor[0]) r.error = "--robust needs --regressor";
    // Filter names and settings are checked as the cleaning takes them.
    cleaning::CleaningSettings check = cleaning::CleaningSettings::defaults();
    for (const std::string& names : o.cleanOff)
        if (std::string why = cleaning::switchOff(check, names); !why.empty() && r.error.empty())
            r.error = why;
    for (const std::string& setting : o.cleanSet)
        if (std::string why = cleaning::applySetting(check, setting); !why.empty() && r.error.empty())
            r.error = why;
    if (r.error.empty()) r.warnings = warningsFor(o);
    return r;
}

}  // namespace tarvel::app
