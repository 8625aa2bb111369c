/*
 * Turns the result of a cleaning into two texts, a JSON report and a short summary for the
 * terminal, and returns them without writing a file. Both use the same helpers for rounding, and
 * shown() decides how a filter's limit is written, so a limit has the same digits in both. The
 * JSON is put together by appending in a fixed order, and each piece brings its own commas and
 * quotes. A change to a helper therefore reaches both texts.
 */
#include "app/clean_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/number_text.h"

namespace tarvel::app {
namespace {

std::string number(double v) {
    // JSON has no NaN or infinity, so such a value becomes null. The summary uses the same helpers
    // and shows the word too.
    if (!std::isfinite(v)) return "null";
    char text[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // and it ignores the locale, so the decimal sign is always a point.
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // The bytes are taken as unsigned: as signed ones, the bytes of UTF-8 letters outside ASCII
    // would be below 0x20 and be escaped as control characters.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Rounded to `decimals` places, written in its shortest form.
std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "null";
    const double scale = std::pow(10.0, decimals);
    // Trailing zeros are not kept: 2.004 at two places gives "2", and 12.345 at one place gives
    // "12.3".
    return number(std::round(v * scale) / scale);
}

// Rounded to 4 significant digits (yields, their spread, Moran's I).
std::string significant(double v) {
    // Zero has to leave here, because its logarithm is minus infinity and cannot be turned into an
    // int.
    if (!std::isfinite(v) || v == 0) return number(v);
    // For 0.012346 the floor of the logarithm is -2, so 5 decimals are kept and the text is
    // 0.01235.
    const int decimals = 3 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
    if (decimals >= 0) return fixed(v, decimals);
    // Reached from 10000 upwards. For 123456 decimals is -2 and the scale 100, so 1234.56 rounds
    // to 1235 and the result is 123500.
    const double scale = std::pow(10.0, -decimals);
    return number(std::round(v / scale) * scale);
}

// A share of the records read, per cent to 0.1.
std::string percent(long part, long whole) {
    // With no records read there is nothing to divide by, so the share is given as 0.
    if (whole <= 0) return "0";
    return fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1);
}

std::string figures(const cleaning::YieldFigures& f) {
    return "{\"count\": " + std::to_string(f.count) + ", \"mean\": " + significant(f.mean) +
           ", \"sd\": " + significant(f.sd) + ", \"cv\": " + significant(f.cv) +
           ", \"cv_pct\": " + fixed(100 * f.cv, 1) + ", \"moran_i\": " + significant(f.moranI) + "}";
}

// How a filter's derived limit is written: rounded to what it means, and,
// where its name carries no unit, a twin key with the unit.
struct ShownThreshold {
    std::string value;
    std::string twinKey, twinValue;  // empty: no twin
    std::string unit;                // for the terminal, "" none
};

std::string speedSuffix(const std::string& unit) {
    if (unit == "km/h") return "_kmh";
    if (unit == "m/s") return "_ms";
    if (unit == "mph") return "_mph";
    // An unknown unit gives no suffix, and shown() then writes the speed limit without a twin key
    // or unit.
    return {};
}

ShownThreshold shown(cleaning::FilterId filter, const cleaning::Threshold& t, const std::string& speedUnit) {
    using cleaning::FilterId;
    const std::string& n = t.name;
    const double v = t.value;
    auto endsWith = [&](const char* tail) {
        const std::string e(tail);
        return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
    };
    // Names that already end in their unit are dealt with before the filter is looked at, so they
    // never get a twin key.
    if (endsWith("_m")) return {fixed(v, 2), {}, {}, "m"};
    if (endsWith("_s")) return {fixed(v, 2), {}, {}, "s"};
    switch (filter) {
        case FilterId::Position:
            return {fixed(v, 2), n + "_m", fixed(v, 2), "m"};
        case FilterId::Speed:
            // Kept as a fraction under its own name, with the percentage in the twin: 0.25 is
            // joined by jump_pct 25.
            if (n == "jump") return {number(v), "jump_pct", fixed(100 * v, 1), ""};
            // The twin repeats the value with the speed unit in its key, so a limit named max in a
            // km/h log would be joined by max_kmh.
            if (const std::string suffix = speedSuffix(speedUnit); !suffix.empty())
                return {fixed(v, 2), n + suffix, fixed(v, 2), speedUnit};
            return {fixed(v, 2), {}, {}, ""};
        case FilterId::Moisture:
            return {fixed(v, 2), n + "_pct", fixed(v, 2), "%"};
        case FilterId::Overlap:
            if (n == "max_share") return {number(v), "max_share_pct", fixed(100 * v, 1), ""};
            break;
        case FilterId::Local:
            if (n == "moran_z") return {fixed(v, 2), {}, {}, ""};
            break;
        default:
            break;
    }
    // The cases that break out of the switch end here too, with four significant digits and no
    // unit.
    return {significant(v), {}, {}, ""};  // yields in the yield column's unit, Moran's I
}

}  // namespace

std::string cleanReportJson(const CleanReportHeader& header, const cleaning::CleanResult& r) {
    std::string j = "{\n";
    j += "  \"input\": " + quoted(header.input) + ",\n";
    j += "  \"output\": " + quoted(header.output) + ",\n";
    j += "  \"columns\": {";
    for (int k = 0; k < cleaning::kRoleCount; ++k) {
        // An empty name means that no column was used for the role. Its key is still written, with
        // null, so a reader finds all the roles in each report.
        const std::string& c = header.columns[static_cast<std::size_t>(k)];
        j += (k ? ", " : "") + quoted(std::string(cleaning::roleName(static_cast<cleaning::Role>(k)))) +
             ": " + (c.empty() ? "null" : quoted(c));
    }
    j += "},\n";
    // The unit and the two conversion keys are left out when they do not apply, unlike the values
    // further down that are written as null.
    if (!header.yieldUnit.empty()) j += "  \"yieldUnit\": " + quoted(header.yieldUnit) + ",\n";
    if (header.convertedFrom)
        j += "  \"yieldConvertedFrom\": " + quoted(header.convertedFrom->from) +
             ",\n  \"yieldFactor\": " + significantText(header.convertedFrom->factor, 10) + ",\n";
    j += "  \"read\": " + std::to_string(r.read) + ",\n";
    j += "  \"kept\": " + std::to_string(r.kept) + ",\n";
    j += "  \"removed\": " + std::to_string(r.removed) + ",\n";
    j += "  \"kept_pct\": " + percent(r.kept, r.read) + ",\n";
    j += "  \"removed_pct\": " + percent(r.removed, r.read) + ",\n";
    j += "  \"flow_delay_s\": " + (r.flowDelaySeconds ? number(*r.flowDelaySeconds) : std::string("null")) +
         ",\n";
    j += "  \"delay_searched\": " + std::string(r.delaySearched ? "true" : "false") + ",\n";
    j += "  \"delay_scores\": [";
    for (std::size_t k = 0; k < r.delayScores.size(); ++k)
        j += (k ? ", " : "") + significant(r.delayScores[k]);
    j += "],\n";
    // The same scores as pairs of the shift tried and its Moran's I.
    double firstShift = 0;  // delay.min_s: the shift of the first score
    for (const cleaning::FilterReport& f : r.filters)
        if (f.id == cleaning::FilterId::Delay)
            for (const cleaning::Parameter& p : f.parameters)
                if (p.name == "min_s") firstShift = p.value;
    j += "  \"delay_search\": [";
    // The scores lie one second apart, so the shift is the first one plus the index: with min_s at
    // 2, the third score belongs to 4 s.
    for (std::size_t k = 0; k < r.delayScores.size(); ++k)
        j += std::string(k ? ", " : "") + "{\"shift_s\": " + number(firstShift + static_cast<double>(k)) +
             ", \"moran_i\": " + significant(r.delayScores[k]) + "}";
    j += "],\n";
    j += "  \"speed_unit\": " + (r.speedUnit.empty() ? std::string("null") : quoted(r.speedUnit)) + ",\n";
    j += "  \"notes\": [";
    for (std::size_t k = 0; k < r.notes.size(); ++k) j += (k ? ", " : "") + quoted(r.notes[k]);
    j += "],\n";
    j += "  \"filters\": [\n";
    for (std::size_t k = 0; k < r.filters.size(); ++k) {
        const cleaning::FilterReport& f = r.filters[k];
        j += "    {\"name\": " + quoted(f.name()) + ", \"on\": " + (f.on ? "true" : "false") +
             ", \"parameters\": {";
        for (std::size_t p = 0; p < f.parameters.size(); ++p)
            j += (p ? ", " : "") + quoted(f.parameters[p].name) + ": " + number(f.parameters[p].value);
        j += "}, \"thresholds\": {";
        for (std::size_t t = 0; t < f.thresholds.size(); ++t) {
            const ShownThreshold w = shown(f.id, f.thresholds[t], r.speedUnit);
            // The plain name keeps its key whether or not a twin with the unit follows it.
            j += (t ? ", " : "") + quoted(f.thresholds[t].name) + ": " + w.value;
            if (!w.twinKey.empty()) j += ", " + quoted(w.twinKey) + ": " + w.twinValue;
        }
        // A filter's share is taken of all records read, not of those that reached the filter, so
        // the shares can be compared with each other.
        j += "}, \"removed\": " + std::to_string(f.removed) +
             ", \"removed_pct\": " + percent(f.removed, r.read) + "}" +
             (k + 1 < r.filters.size() ? ",\n" : "\n");
    }
    j += "  ],\n";
    j += "  \"before\": " + figures(r.before) + ",\n";
    j += "  \"after\": " + figures(r.after) + "\n";
    j += "}\n";
    return j;
}

std::string cleanSummary(const cleaning::CleanResult& r) {
    std::string s = "read " + std::to_string(r.read) + ", kept " + std::to_string(r.kept) + ", removed " +
                    std::to_string(r.removed) + " (" + percent(r.removed, r.read) + " %)\n";
    s += "flow delay: " +
         (r.flowDelaySeconds
              ? fixed(*r.flowDelaySeconds, 2) + " s" + (r.delaySearched ? " (searched)" : " (fixed)")
              : std::string("none")) +
         "\n";
    for (const cleaning::FilterReport& f : r.filters) {
        s += "  " + f.name() + ": " +
             (f.on ? std::to_string(f.removed) + " removed (" + percent(f.removed, r.read) + " %)"
                   : std::string("off"));
        // The twins are left out here, because the unit can stand behind the value.
        for (const cleaning::Threshold& t : f.thresholds) {
            const ShownThreshold w = shown(f.id, t, r.speedUnit);
            s += ", " + t.name + " " + w.value + (w.unit.empty() ? "" : " " + w.unit);
        }
        s += "\n";
    }
    s += "mean " + significant(r.before.mean) + " -> " + significant(r.after.mean) + ", CV " +
         fixed(100 * r.before.cv, 1) + " % -> " + fixed(100 * r.after.cv, 1) + " %, Moran's I " +
         significant(r.before.moranI) + " -> " + significant(r.after.moranI) + "\n";
    return s;
}

}  // namespace tarvel::app
