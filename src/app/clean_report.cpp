/*
 * Formats a finished cleaning result in two ways, as a JSON object and as short lines for a
 * terminal. Each is built by appending to one string that is returned whole; nothing is written to
 * disk here. Small helpers turn numbers, text and groups of figures into JSON pieces, and the
 * terminal lines share the number helper, so a value that is not finite reads null there as well.
 * Text from outside must go through quoted, which adds both the quotes and the escapes.
 */
#include "app/clean_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarvel::app {
namespace {

// JSON has no NaN or infinity, hence null. to_chars gives the shortest text that reads back as the
// same double, with a point in any locale: 0.1 stays 0.1.
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // As unsigned char, the bytes of UTF-8 letters beyond ASCII are 128 or more and pass through;
    // where char is signed they would be negative and be taken for control characters.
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

std::string figures(const cleaning::YieldFigures& f) {
    return "{\"count\": " + std::to_string(f.count) + ", \"mean\": " + number(f.mean) +
           ", \"sd\": " + number(f.sd) + ", \"cv\": " + number(f.cv) + ", \"moran_i\": " + number(f.moranI) +
           "}";
}

std::string percent(long part, long whole) {
    // With nothing read the share is 0 instead of a division by 0.
    if (whole <= 0) return "0";
    char text[32];
    // Rounding the thousandfold share and then dividing by 10 leaves one decimal: 1 of 3 gives 333
    // / 10 = 33.3, and 1 of 2 gives 50.
    const auto r =
        std::to_chars(text, text + sizeof text,
                      std::round(1000.0 * static_cast<double>(part) / static_cast<double>(whole)) / 10.0);
    return std::string(text, r.ptr);
}

}  // namespace

std::string cleanReportJson(const CleanReportHeader& header, const cleaning::CleanResult& r) {
    std::string j = "{\n";
    j += "  \"input\": " + quoted(header.input) + ",\n";
    j += "  \"output\": " + quoted(header.output) + ",\n";
    j += "  \"columns\": {";
    // Each role gets a key, in role order, so a reader finds null rather than a missing entry.
    for (int k = 0; k < cleaning::kRoleCount; ++k) {
        const std::string& c = header.columns[static_cast<std::size_t>(k)];
        j += (k ? ", " : "") + quoted(std::string(cleaning::roleName(static_cast<cleaning::Role>(k)))) +
             ": " + (c.empty() ? "null" : quoted(c));
    }
    j += "},\n";
    j += "  \"read\": " + std::to_string(r.read) + ",\n";
    j += "  \"kept\": " + std::to_string(r.kept) + ",\n";
    j += "  \"removed\": " + std::to_string(r.removed) + ",\n";
    // The test is for presence, not value, so a delay of 0 is written as 0.
    j += "  \"flow_delay_s\": " + (r.flowDelaySeconds ? number(*r.flowDelaySeconds) : std::string("null")) +
         ",\n";
    j += "  \"delay_searched\": " + std::string(r.delaySearched ? "true" : "false") + ",\n";
    j += "  \"delay_scores\": [";
    // The separator goes before each entry but the first, so no comma trails, which JSON forbids.
    for (std::size_t k = 0; k < r.delayScores.size(); ++k) j += (k ? ", " : "") + number(r.delayScores[k]);
    j += "],\n";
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
        for (std::size_t t = 0; t < f.thresholds.size(); ++t)
            j += (t ? ", " : "") + quoted(f.thresholds[t].name) + ": " + number(f.thresholds[t].value);
        // Here the comma follows the object, so the last filter has to be told apart by k + 1.
        j += "}, \"removed\": " + std::to_string(f.removed) + "}" + (k + 1 < r.filters.size() ? ",\n" : "\n");
    }
    j += "  ],\n";
    j += "  \"before\": " + figures(r.before) + ",\n";
    j += "  \"after\": " + figures(r.after) + "\n";
    j += "}\n";
    return j;
}

std::string cleanSummary(const cleaning::CleanResult& r) {
    // With 200 read and 10 removed the share shows as (5 %).
    std::string s = "read " + std::to_string(r.read) + ", kept " + std::to_string(r.kept) + ", removed " +
                    std::to_string(r.removed) + " (" + percent(r.removed, r.read) + " %)\n";
    s += "flow delay: " +
         (r.flowDelaySeconds
              ? number(*r.flowDelaySeconds) + " s" + (r.delaySearched ? " (searched)" : " (fixed)")
              : std::string("none")) +
         "\n";
    for (const cleaning::FilterReport& f : r.filters) {
        // A filter that is off shows that word in place of a count, but any thresholds it holds
        // are still listed.
        s += "  " + f.name() + ": " + (f.on ? std::to_string(f.removed) + " removed" : std::string("off"));
        for (const cleaning::Threshold& t : f.thresholds) s += ", " + t.name + " " + number(t.value);
        s += "\n";
    }
    s += "mean " + number(r.before.mean) + " -> " + number(r.after.mean) + ", CV " + number(r.before.cv) +
         " -> " + number(r.after.cv) + ", Moran's I " + number(r.before.moranI) + " -> " +
         number(r.after.moranI) + "\n";
    return s;
}

}  // namespace tarvel::app
