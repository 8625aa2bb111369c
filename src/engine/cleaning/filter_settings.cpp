/*
 * Holds the table of cleaning filters and their parameters, and turns text into changes of those
 * settings. One rule table supplies the defaults, the descriptions and the permitted ranges, so a
 * parameter added there is at once listed, settable and checked. A caller starts from defaults(),
 * then applies assignments and switch-offs to that object. Both of these return an empty string on
 * success or a sentence for the user on failure, and a failed call leaves the settings as they
 * were.
 */
#include "engine/cleaning/filter_settings.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tarvel::cleaning {
namespace {

// The position in this list is the numeric value of the FilterId: filterName indexes by it and
// filterByName casts the position back. A reordering here must therefore go together with the enum
// and with kMainParameter. These are also the names users type before the dot.
constexpr std::array<std::string_view, kFilterCount> kNames{
    "position", "delay", "header", "pass_ends", "speed", "swath", "moisture", "overlap", "global", "local"};

// Each parameter with its default and the range a value must lie in.
struct ParameterRule {
    // Filter and name together identify a rule, since names repeat: "mads" exists for global and
    // for local, "mixed_records" for header, speed and overlap.
    FilterId filter;
    const char* name;
    double value, lowest, highest;
    const char* description;
};

// The description of mixed_records, the same for each filter that has it.
constexpr const char* kMixedRecords =
    "records of the pass on each side of a removed one that are removed with it (grain mixed in the "
    "elevator)";

// Both ends of a range are allowed values. The defaults are copied without a range check, so a new
// row must have its default inside its own range. The percentile pairs meet at 50 (low_pct 0 to
// 50, high_pct 50 to 100), which keeps low from passing high. Rows of one filter appear in its
// parameter list in the order written here.
constexpr ParameterRule kRules[] = {
    {FilterId::Position, "low_pct", 2, 0, 50, "lower percentile of x and y for the box"},
    {FilterId::Position, "high_pct", 98, 50, 100, "upper percentile of x and y for the box"},
    {FilterId::Position, "margin_m", 100, 0, 1e6, "metres the box is widened by on every side"},
    {FilterId::Position, "jump_m", 0, 0, 1e6,
     "a step of the track longer than this starts a GPS jump; 0: 10 usual steps, at least 20 m"},
    {FilterId::Position, "jump_records", 5, 0, 1000,
     "longest GPS jump, in records, that returns to the track; 0: none"},
    {FilterId::Delay, "min_s", 0, 0, 600, "shortest flow delay searched, s"},
    {FilterId::Delay, "max_s", 25, 0, 600, "longest flow delay searched, s"},
    {FilterId::Delay, "fixed_s", -1, -1, 600, "flow delay fixed by hand, s; -1 searches it"},
    {FilterId::Delay, "sample", 50000, 100, 1e9, "records whose neighbours score each shift"},
    {FilterId::Header, "min_yield", 0, -1e12, 1e12, "yields at or below this are removed"},
    {FilterId::Header, "mixed_records", 0, 0, 100, kMixedRecords},
    {FilterId::PassEnds, "start_s", 4, 0, 600, "seconds removed at the start of each pass"},
    {FilterId::PassEnds, "end_s", 3, 0, 600, "seconds removed at the end of each pass"},
    {FilterId::PassEnds, "gap_s", 5, 1, 1e6,
     "without a pass column: a time gap longer than this starts a new pass"},
    {FilterId::PassEnds, "turn_deg", 120, 10, 180,
     "without a pass column: a heading change larger than this starts a new pass"},
    {FilterId::Speed, "low_pct", 5, 0, 50, "lower speed quantile, %"},
    {FilterId::Speed, "high_pct", 95, 50, 100, "upper speed quantile, %"},
    {FilterId::Speed, "widen", 0.5, 0, 100, "share of the quantiles' span added on both sides"},
    {FilterId::Speed, "jump", 0.2, 0, 100, "largest relative speed change from the previous record"},
    {FilterId::Speed, "mixed_records", 2, 0, 100, kMixedRecords},
    {FilterId::Swath, "min_share", 0.9, 0, 1, "swaths narrower than this share of the usual one are removed"},
    {FilterId::Moisture, "sd", 3, 0, 1e6, "standard deviations about the mean kept"},
    {FilterId::Overlap, "max_share", 0.5, 0, 1, "largest share of a footprint already harvested"},
    {FilterId::Overlap, "cell_m", 0.5, 0.05, 100, "cell size of the harvested bitmap, m"},
    {FilterId::Overlap, "mixed_records", 2, 0, 100, kMixedRecords},
    {FilterId::Global, "mads", 5, 0, 1e6, "robust standard deviations (1.4826 MAD) about the median kept"},
    {FilterId::Local, "radius_swaths", 3, 0.1, 1000, "neighbourhood radius in usual swath widths"},
    {FilterId::Local, "radius_m", 0, 0, 1e6, "neighbourhood radius in metres; 0 uses radius_swaths"},
    {FilterId::Local, "mads", 2.5, 0, 1e6, "robust local standard deviations about the local median kept"},
    {FilterId::Local, "trend", 1, 0, 1,
     "1: judge against a plane fitted to the neighbours; 0: against their median"},
    {FilterId::Local, "grow_sds", 0.75, 0, 1e6,
     "records of the pass within 2 of one judged off its trend, off the same way by more than this many "
     "spreads, go with it; 0: none"},
    {FilterId::Local, "spike_sds", 6, 0, 1e6,
     "a yield off the mean of the records before and after it in its pass by more than this many robust "
     "SDs of such differences (over the log) is a spike; 0: no such test"},
    {FilterId::Local, "dip_share", 0.25, 0, 1,
     "a run of 2 to dip_records records of a pass whose mean lies this share below the records on each "
     "side of it and below the neighbouring passes is a dip (header raised); 0: no such test"},
    {FilterId::Local, "dip_records", 9, 2, 1000, "longest run of records judged as a dip"},
    {FilterId::Local, "min_neighbours", 5, 1, 1e6, "fewest neighbours for a local decision"},
    {FilterId::Local, "moran", 0, 0, 1, "1: also remove spatial outliers by local Moran's I"},
    {FilterId::Local, "moran_z", 3, 0, 100, "local Moran's z below minus this marks a spatial outlier"},
};

// One entry per filter in the order of kNames. Nothing checks these against kRules, so renaming a
// parameter there means renaming it here too; the two "mads" at the end belong to global and
// local.
constexpr const char* kMainParameter[kFilterCount] = {"margin_m",  "max_s", "min_yield", "start_s", "widen",
                                                      "min_share", "sd",    "max_share", "mads",    "mads"};

// The names must match exactly, case included; null when the filter has no such parameter.
const ParameterRule* ruleOf(FilterId filter, std::string_view name) {
    for (const ParameterRule& s : kRules)
        if (s.filter == filter && name == s.name) return &s;
    return nullptr;
}

// Reads the whole text as one finite number, with spaces allowed around it. On false, `out` may
// already have been written ("2.5x" stores 2.5 before the leftover x is noticed), so callers must
// not use it then.
bool parseNumber(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so "+3" needs its sign dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also accepts "inf" and "nan". A NaN would slip through the range check in
    // applySetting, where both comparisons would be false, so it has to be stopped here.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

std::string_view filterName(FilterId id) { return kNames[static_cast<std::size_t>(id)]; }

std::optional<FilterId> filterByName(std::string_view name) {
    for (int i = 0; i < kFilterCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<FilterId>(i);
    return std::nullopt;
}

const Parameter* FilterSettings::find(std::string_view parameter) const {
    for (const Parameter& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

// The pointer leads into this filter's own list, so writing through it changes the setting; it
// holds only until the list is next added to.
Parameter* FilterSettings::find(std::string_view parameter) {
    for (Parameter& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

double FilterSettings::value(std::string_view parameter) const {
    const Parameter* p = find(parameter);
    if (p == nullptr)
        throw std::out_of_range("The filter " + std::string(name()) + " has no setting " +
                                std::string(parameter) + ".");
    return p->value;
}

CleaningSettings CleaningSettings::defaults() {
    CleaningSettings s;
    for (int i = 0; i < kFilterCount; ++i) {
        FilterSettings& f = s.filters[static_cast<std::size_t>(i)];
        f.id = static_cast<FilterId>(i);
        f.on = true;
        f.mainParameter = kMainParameter[i];
    }
    // Appends to lists that are still empty in the fresh object, which gives each parameter once.
    for (const ParameterRule& rule : kRules)
        s[rule.filter].parameters.push_back({rule.name, rule.value, rule.description});
    return s;
}

std::string applySetting(CleaningSettings& settings, std::string_view assignment) {
    const std::string shown(assignment);
    const std::size_t dot = assignment.find('.');
    const std::size_t equals = assignment.find('=');
    // The first dot must come before the first equals sign. In "speed=0.5" the only dot belongs to
    // the value; without this test the length equals - dot - 1 below would wrap round to a huge
    // number.
    if (dot == std::string_view::npos || equals == std::string_view::npos || dot > equals)
        return "The setting \"" + shown + "\" is not of the form NAME.PARAM=VALUE.";
    const std::string_view filterText = assignment.substr(0, dot);
    const std::string_view parameterText = assignment.substr(dot + 1, equals - dot - 1);
    const std::string_view valueText = assignment.substr(equals + 1);
    const std::optional<FilterId> filter = filterByName(filterText);
    if (!filter)
        return "The setting \"" + shown + "\" names no filter: there is no filter \"" +
               std::string(filterText) + "\".";
    const ParameterRule* rule = ruleOf(*filter, parameterText);
    if (rule == nullptr)
        return "The setting \"" + shown + "\": the filter " + std::string(filterText) + " has no setting \"" +
               std::string(parameterText) + "\".";
    double value = 0;
    if (!parseNumber(valueText, value))
        return "The setting \"" + shown + "\": \"" + std::string(valueText) + "\" is not a number.";
    // Each value is judged alone, not against related ones: delay.min_s=30 is accepted beside a
    // max_s of 25, and searchDelay then raises its upper end to 30 and scores that single shift.
    if (value < rule->lowest || value > rule->highest) {
        char low[32], high[32];
        auto lr = std::to_chars(low, low + sizeof low, rule->lowest);
        auto hr = std::to_chars(high, high + sizeof high, rule->highest);
        return "The setting \"" + shown + "\": the value must lie between " + std::string(low, lr.ptr) +
               " and " + std::string(high, hr.ptr) + ".";
    }
    // The only write, reached after every check has passed. find is not tested for null, so the
    // settings must hold every parameter of kRules, as those from defaults() do.
    settings[*filter].find(parameterText)->value = value;
    return {};
}

// Names are separated by commas, with spaces around them ignored and empty pieces skipped, so
// "speed,, local," switches off two filters and an empty text none.
std::string switchOff(CleaningSettings& settings, std::string_view names) {
    std::vector<FilterId> off;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        if (comma == std::string_view::npos) comma = names.size();
        std::string_view name = names.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) {
            const std::optional<FilterId> id = filterByName(name);
            if (!id) return "There is no filter \"" + std::string(name) + "\" to switch off.";
            off.push_back(*id);
        }
        start = comma + 1;
    }
    // Applied only once the whole list has been read, so an unknown name late in it leaves the
    // earlier filters on.
    for (FilterId id : off) settings[id].on = false;
    return {};
}

}  // namespace tarvel::cleaning
