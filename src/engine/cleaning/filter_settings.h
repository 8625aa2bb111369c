#pragma once
// The cleaning filters and their settings: each filter has a name (as it
// appears in TV_REASON and in --off), an on/off switch and numeric
// parameters addressed by name. Defaults are documented in README.md.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::cleaning {

// The filters, in the order they run.
enum class FilterId : int {
    Position,
    Delay,
    Header,
    PassEnds,
    Speed,
    Swath,
    Moisture,
    Overlap,
    Global,
    Local
};
inline constexpr int kFilterCount = 10;

// "position", "delay", "header", "pass_ends", "speed", "swath", "moisture",
// "overlap", "global", "local".
std::string_view filterName(FilterId id);
std::optional<FilterId> filterByName(std::string_view name);  // exact, lower case
inline int filterIndex(FilterId id) { return static_cast<int>(id); }

struct Parameter {
    std::string name;  // e.g. "low_pct"
    double value = 0;
    std::string description;  // one line, for tips and --help
};

struct FilterSettings {
    FilterId id = FilterId::Position;
    bool on = true;
    std::vector<Parameter> parameters;  // in documented order
    // The parameter a window shows beside the filter's tick box.
    std::string mainParameter;

    std::string_view name() const { return filterName(id); }
    // Nullptr when the filter has no parameter of that name.
    const Parameter* find(std::string_view parameter) const;
    Parameter* find(std::string_view parameter);
    // The value of a parameter the filter has (std::out_of_range otherwise).
    double value(std::string_view parameter) const;
};

struct CleaningSettings {
    std::array<FilterSettings, kFilterCount> filters;  // indexed by FilterId

    // Every filter on, every parameter at its documented default.
    static CleaningSettings defaults();

    FilterSettings& operator[](FilterId id) { return filters[static_cast<std::size_t>(id)]; }
    const FilterSettings& operator[](FilterId id) const { return filters[static_cast<std::size_t>(id)]; }
};

// Applies one "NAME.PARAM=VALUE" (e.g. "speed.widen=0.3"). Returns an empty
// string on success, else a one-line message naming what is wrong (an
// unknown filter or parameter, a value that is not a number or is out of
// the parameter's range); the settings are then unchanged.
std::string applySetting(CleaningSettings& settings, std::string_view assignment);

// Switches off the filters of a comma-separated list ("overlap,local").
// Empty string on success, else a message naming the unknown filter (the
// settings are then unchanged).
std::string switchOff(CleaningSettings& settings, std::string_view names);

}  // namespace tarvel::cleaning
