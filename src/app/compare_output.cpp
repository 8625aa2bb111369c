/*
 * Prints the state of the statistics window as tab-separated lines, as one JSON object or as a
 * text report, and has a shorter report for runs that ended with a message. Nothing is computed
 * here: the writers copy the text already standing in the form's boxes, so the analysis has to run
 * before they are called. The form's ticks for spatial correction and cleaning decide whether
 * those parts appear in the full outputs. Text is fitted to its format on the way out: oneLine
 * keeps a box on a single line, jsonString escapes and quotes, and the reports pass file names,
 * notes and messages through visibleText.
 */
#include "app/compare_output.h"

#include "forms/stats_form/result_boxes.h"

#include <cstdio>
#include <iomanip>

#include "app/terminal_text.h"

namespace tarvel::app {

namespace {
// Tabs and line breaks inside a text would break the line format; any other
// control character is shown as an escape.
std::string oneLine(const std::string& s) {
    std::string r = s;
    // Must come before visibleText, so that these three end up as plain blanks: "a\tb" becomes "a
    // b". Each character is replaced on its own, so "\r\n" leaves two blanks.
    for (char& c : r)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return visibleText(r);
}

// Length of the valid UTF-8 sequence starting at s[i], 0 when invalid.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    // The cast matters: with a signed char, a byte from 0x80 up would be negative and the shifts
    // and comparisons below would pick the wrong length.
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is
    // 14, so 3; 0xF0 >> 3 is 30, so 4. A continuation byte such as 0x82 matches none of them and
    // gives 0.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is refused here, before the loop could read past
    // it: E2 82 as the last two bytes has n = 3 but only 2 bytes left.
    if (n == 0 || i + n > s.size()) return 0;
    // Every following byte has to be of the form 10xxxxxx, that is 0x80 to 0xBF, whose top two
    // bits read as 2.
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
    return n;
}

}  // namespace

// Walks the text byte by byte and returns it with its surrounding quotes, so callers add none.
// Bytes from 0x80 up are handled as whole sequences through utf8Length; the rest go through the
// switch one at a time. An empty text gives "".
std::string jsonString(const std::string& s) {
    std::string r = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(s, i);
            // Only the one bad byte is replaced and the scan resumes at the next, so a cut-off E2
            // 82 at the end of the text yields two replacement characters.
            if (n == 0) {
                r += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            } else {
                r.append(s, i, n);
                // The loop's own ++i takes the last step: a 2-byte sequence at i = 4 sets i to 5
                // here, and the next round starts at 6.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                r += "\\\"";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\t':
                r += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    r += buf;
                } else {
                    r += static_cast<char>(c);
                }
        }
    }
    return r + "\"";
}

// The lines of the spatial frames that say why their boxes show "n/a".
namespace {
// Shared by writeBoxes and writeJson, so that a status line has the same name in both outputs, for
// example lblSpatialStatus(2). Changing it changes the keys that readers of either output look up.
std::string statusName(int i) { return "lblSpatialStatus(" + std::to_string(i) + ")"; }
}  // namespace

// Writes one line per box: the name, a tab, the text. Since oneLine leaves no tab or line break in
// the text, a reader can split each line at its tab.
void writeBoxes(std::ostream& out, const stats_form::StatsForm& f,
                const std::optional<std::string>& message) {
    for (const auto& [name, box] : stats_form::resultBoxes(f))
        out << name << '\t' << oneLine(box->text) << '\n';
    // Without the tick the spatial lines are left out altogether rather than written empty, so the
    // number of lines depends on the form's settings.
    if (f.chkSpatial.checked()) {
        for (const auto& [name, box] : stats_form::spatialResultBoxes(f))
            out << name << '\t' << oneLine(box->text) << '\n';
        for (int i = 0; i < 3; ++i)
            out << statusName(i) << '\t' << oneLine(f.lblSpatialStatus[i].caption) << '\n';
    }
    if (f.chkClean.checked())
        for (const auto& [name, box] : stats_form::cleaningResultBoxes(f))
            out << name << '\t' << oneLine(box->text) << '\n';
    // No message means no such line, whereas writeJson keeps the key and gives it null.
    if (message) out << "message\t" << oneLine(*message) << '\n';
}

namespace {
// ", "cleaning": {...}": the three boxes per field, then per field every
// count of the page, each filter's records removed and limits, the figures
// before and after, the retention line and the notes, all as shown.
void writeCleaningJson(std::ostream& out, const stats_form::StatsForm& f) {
    // Begins with a comma because it continues the object writeJson has open, after at least the
    // "boxes" entry; it can't be used as the first entry of an object.
    out << ", \"cleaning\": {\"boxes\": {";
    bool first = true;
    for (const auto& [name, box] : stats_form::cleaningResultBoxes(f)) {
        out << (first ? "" : ", ") << jsonString(name) << ": " << jsonString(box->text);
        first = false;
    }
    out << "}, \"fields\": [";
    for (std::size_t i = 0; i < 2; ++i) {
        // Leaves a comma and a blank behind each entry, so something must always follow a call:
        // "filters" follows the first five, and "notes", written by hand without a comma, ends the
        // object.
        auto item = [&](const char* key, const std::string& text) {
            out << jsonString(key) << ": " << jsonString(text) << ", ";
        };
        out << (i ? ", " : "") << "{";
        item("read", f.txtCleanRead[i].text);
        item("kept", f.txtCleanKept[i].text);
        item("removed", f.txtCleanRemoved[i].text);
        item("removed_pct", f.txtCleanShare[i].text);
        item("flow_delay_s", f.txtCleanDelay[i].text);
        out << "\"filters\": [";
        for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
            // The filter boxes of both fields lie in one array, all of field 1's first. With 8
            // filters, say, filter 3 of field 2 (both i and k counting from 0, so i = 1) would be
            // box 1 * 8 + 3 = 11.
            const std::size_t box = i * stats_form::kCleanFilterCount + static_cast<std::size_t>(k);
            out << (k ? ", " : "") << "{\"name\": " << jsonString(f.chkCleanFilter[k].caption)
                << ", \"removed\": " << jsonString(f.txtCleanFilterCount[box].text)
                << ", \"limits\": " << jsonString(f.txtCleanFilterLimit[box].text) << "}";
        }
        out << "], ";
        item("mean_before", f.txtCleanMeanBefore[i].text);
        item("mean_after", f.txtCleanMeanAfter[i].text);
        item("sd_before", f.txtCleanSDBefore[i].text);
        item("sd_after", f.txtCleanSDAfter[i].text);
        item("cv_before", f.txtCleanCVBefore[i].text);
        item("cv_after", f.txtCleanCVAfter[i].text);
        item("moran_before", f.txtCleanMoranBefore[i].text);
        item("moran_after", f.txtCleanMoranAfter[i].text);
        item("retention", f.lblCleanRetention[i].caption);
        out << "\"notes\": " << jsonString(f.lblCleanNotes[i].caption) << "}";
    }
    out << "]}";
}
}  // namespace

void writeJson(std::ostream& out, const stats_form::StatsForm& f, const std::optional<std::string>& message,
               const std::string& yieldUnit) {
    // The "boxes" entry is written unconditionally, so each later part can put its own comma in
    // front without checking whether it comes first. Box texts stay JSON strings even when they
    // look like numbers, since a box may also hold "n/a" or nothing.
    out << "{\"boxes\": {";
    bool first = true;
    for (const auto& [name, box] : stats_form::resultBoxes(f)) {
        out << (first ? "" : ", ") << jsonString(name) << ": " << jsonString(box->text);
        first = false;
    }
    out << "}";
    if (f.chkSpatial.checked()) {
        out << ", \"spatial\": {\"boxes\": {";
        // The flag is used again for this inner object; left at false from the loop above, it
        // would put a comma before the first box.
        first = true;
        for (const auto& [name, box] : stats_form::spatialResultBoxes(f)) {
            out << (first ? "" : ", ") << jsonString(name) << ": " << jsonString(box->text);
            first = false;
        }
        out << "}, \"status\": {";
        for (int i = 0; i < 3; ++i)
            out << (i ? ", " : "") << jsonString(statusName(i)) << ": "
                << jsonString(f.lblSpatialStatus[i].caption);
        out << "}}";
    }
    if (f.chkClean.checked()) writeCleaningJson(out, f);
    // A cleaned log's note per field (null for any other file), only when a
    // field is one.
    const auto& notes = f.state.cleanedLogNotes;
    if (!notes[0].empty() || !notes[1].empty()) {
        out << ", \"cleanedLogs\": [";
        // Both positions are written even when just one field has a note, so that the index still
        // tells the field: a note for field 2 alone gives [null, "..."].
        for (std::size_t i = 0; i < 2; ++i)
            out << (i ? ", " : "") << (notes[i].empty() ? std::string("null") : jsonString(notes[i]));
        out << "]";
    }
    if (!yieldUnit.empty()) out << ", \"yieldUnit\": " << jsonString(yieldUnit);
    // "message" closes the object in every case, null when there is none. Line breaks within texts
    // are escaped, so the whole object takes one line, ended by this newline.
    out << ", \"message\": " << (message ? jsonString(*message) : std::string("null")) << "}\n";
}

namespace {
// Lays out captioned rows on a stream it refers to but does not own. Widths are minimums: a text
// longer than its column is printed whole and pushes the rest of its row to the right. setw holds
// for the next item only and so is repeated for each column, while std::left stays set on the
// caller's stream afterwards.
class Report {
public:
    explicit Report(std::ostream& out) : out_(out) {}
    void heading(const std::string& caption) { out_ << '\n' << caption << '\n'; }
    // Uses the widths of the two-value row, so the headings stand above its values, at offsets 34
    // and 52. A change to one needs the same change in the other.
    void columns(const std::string& a, const std::string& b) {
        out_ << "  " << std::left << std::setw(32) << "" << std::setw(18) << a << b << '\n';
    }
    void row(const std::string& caption, const std::string& a, const std::string& b) {
        out_ << "  " << std::left << std::setw(32) << caption << std::setw(18) << a << b << '\n';
    }
    // The middle column is 21 wide because its heading "Degrees of Freedom" takes 18, which leaves
    // three blanks before the last column.
    void row(const std::string& caption, const std::string& a, const std::string& b, const std::string& c) {
        out_ << "  " << std::left << std::setw(32) << caption << std::setw(18) << a << std::setw(21) << b << c
             << '\n';
    }
    // Two columns wide enough for a double's 15 digits and its exponent.
    void wideRow(const std::string& caption, const std::string& a, const std::string& b) {
        out_ << "  " << std::left << std::setw(32) << caption << std::setw(26) << a << b << '\n';
    }
    // The single value is not padded, which suits long texts such as status lines and notes.
    void row(const std::string& caption, const std::string& a) {
        out_ << "  " << std::left << std::setw(32) << caption << a << '\n';
    }

private:
    std::ostream& out_;
};
}  // namespace

// Options decide which lines appear, while most values come from the form, which also holds the
// defaults of settings not given.
void writeMessageReport(std::ostream& out, const CompareOptions& o, const stats_form::StatsForm& f,
                        const std::string& message) {
    auto both = [](const std::string& a, const std::string& b) {
        return visibleText(a) + " / " + visibleText(b);
    };
    out << "Tarvel Statistics\n";
    out << "  Field 1: " << visibleText(o.field[0]) << "\n  Field 2: " << visibleText(o.field[1]) << '\n';
    // The factors are read from the boxes and not from the options because setYieldUnit may have
    // multiplied a unit conversion into them.
    out << "  Yield Column " << both(o.yield[0], o.yield[1]) << "   Scale Factor "
        << both(f.txtScaleY.text, f.txtScaleY2.text) << '\n';
    // Only the first field's regressor is tested, yet both are dereferenced: the options must hold
    // both or neither. The same goes for the constraint below.
    if (o.regressor[0]) {
        out << "  Regressor Column " << both(*o.regressor[0], *o.regressor[1]) << "   Scale Factor "
            << both(f.txtScaleX.text, f.txtScaleX2.text) << '\n';
    }
    if (o.robust)
        out << "  Reweighted Least Squares Analysis, Number of Iterations " << visibleText(f.txtIter.text)
            << '\n';
    if (o.constraint[0]) {
        out << "  Confine to Range: " << both(*o.constraint[0], *o.constraint[1]) << ", Lower Limit "
            << visibleText(f.txtLowerLimit.text) << ", Upper Limit " << visibleText(f.txtUpperLimit.text)
            << '\n';
    }
    if (o.spatial) out << "  Correct for Spatial Autocorrelation\n";
    out << "  Lower Threshold " << visibleText(f.txtLthresh.text) << "   Upper Threshold "
        << visibleText(f.txtUThresh.text) << '\n';
    if (o.probability) out << "  Exceedance Probability " << visibleText(*o.probability) << '\n';
    // Taken from the options because runCompare puts this probability into its box only if the
    // first calculation raised no message, so the box may not hold it here.
    if (o.resetThresholds) out << "  <<->> with the probability " << visibleText(*o.resetThresholds) << '\n';
    out << "\nMessage: " << visibleText(message) << '\n';
}

void writeReport(std::ostream& out, const stats_form::StatsForm& f, const std::optional<std::string>& message,
                 const std::string& yieldUnit) {
    // r and out write to the same stream, so lines sent through either appear in the order of the
    // calls.
    Report r(out);
    out << "Tarvel Statistics\n";
    out << "  Field 1: " << visibleText(f.cmbSF.text) << "\n  Field 2: " << visibleText(f.cmbSF2.text)
        << '\n';
    for (int i = 0; i < 2; ++i)
        if (const std::string& note = f.state.cleanedLogNotes[static_cast<std::size_t>(i)]; !note.empty())
            out << "  Field " << i + 1 << ": " << visibleText(note) << '\n';
    if (!yieldUnit.empty()) out << "  Yield unit: " << visibleText(yieldUnit) << '\n';
    out << "  Lower Threshold " << f.txtLthresh.text << "   Upper Threshold " << f.txtUThresh.text << '\n';

    // Prints one result tab for the boxes a (field 1) and b (field 2): 0 and 1 for the means, 2
    // and 3 for the medians.
    auto frame = [&](const char* tab, int a, int b, const char* centre, const char* spread,
                     const std::string& probCaption) {
        r.heading(tab);
        r.columns("Field 1", "Field 2");
        r.row("No. of Points", f.txtNum[a].text, f.txtNum[b].text);
        r.row("Minimum", f.txtMin[a].text, f.txtMin[b].text);
        r.row("Maximum", f.txtMax[a].text, f.txtMax[b].text);
        r.row(centre, f.txtAvg[a].text, f.txtAvg[b].text);
        r.row(spread, f.txtStDev[a].text, f.txtStDev[b].text);
        // Only the medians have this row; its boxes follow the four spreads in the same array,
        // hence 4 and 5.
        if (a == 2) r.row("I.Q. Ratio", f.txtStDev[4].text, f.txtStDev[5].text);
        r.row(probCaption, "", "");
        // The caption shows each field's own probability box, for example "0.9 / 0.9", with the
        // results for those probabilities beside it.
        r.row("  " + f.txtGProb[a].text + " / " + f.txtGProb[b].text, f.txtProb[a].text, f.txtProb[b].text);
        r.row("  0.95", f.txt95[a].text, f.txt95[b].text);
        r.row("  0.05", f.txt05[a].text, f.txt05[b].text);
    };
    frame("Means", 0, 1, "Average", "Std. Dev.", f.chkProb[0].caption);
    frame("Medians", 2, 3, "Median", "I.Q. Range", f.chkProb[2].caption);

    r.heading("Testing for Normality");
    r.columns("Field 1", "Field 2");
    r.row("Skewness", f.txtNormSkewness.text, f.txtNormSkewness2.text);
    r.row("Kurtosis", f.txtNormKurtosis.text, f.txtNormKurtosis2.text);
    r.row("J-B Test Stat", f.txtNormTest.text, f.txtNormTest2.text);
    r.row("p-Value", f.txtNormpValue.text, f.txtNormpValue2.text);

    // Degrees of freedom come as a string, not a box, because the variance test has two and passes
    // them joined, as in "12 / 15".
    auto test = [&](const char* caption, const form_kit::TextBox& t, const std::string& df,
                    const form_kit::TextBox& p) {
        r.heading(caption);
        r.row("Test Statistic", t.text);
        r.row("Degrees of Freedom", df);
        r.row("p-Value", p.text);
    };
    test("Equivalence of Histograms", f.txtChiSqr, f.txtdFChi.text, f.txtPChi);
    test(" Equivalence of Means", f.txtMeansTest, f.txtMeansdF.text, f.txtMeanspValue);
    test("Equivalence of Medians", f.txtMediansTest, f.txtMediansdF.text, f.txtMedianspValue);
    test(" Equivalence of Variances", f.txtVarianceTest,
         f.txtVariancedF1.text + " / " + f.txtVariancedF2.text, f.txtVariancepValue);

    r.heading(" Equivalence of Slopes");
    r.row("", "Test Statistic", "Degrees of Freedom", "p-Value");
    r.row("Field 1 versus 0", f.txtTs1.text, f.txtdF1.text, f.txtPvalue1.text);
    r.row("Field 2 versus 0", f.txtTs2.text, f.txtdF2.text, f.txtpValue2.text);
    r.row("Field 1 vs Field 2", f.txtTs1_2.text, f.txtdF1_2.text, f.txtpValue1_2.text);

    r.heading("Plots");
    r.columns("Slope:", "Intcpt:");
    r.row("Field 1, least squares", f.txtSlope[0].text, f.txtInt[0].text);
    r.row("Field 2, least squares", f.txtSlope[1].text, f.txtInt[1].text);
    // Boxes 2 and 3 hold the reweighted fit and are shown only when that analysis was ticked.
    if (f.chkRLS.checked()) {
        r.row("Field 1, reweighted", f.txtSlope[2].text, f.txtInt[2].text);
        r.row("Field 2, reweighted", f.txtSlope[3].text, f.txtInt[3].text);
    }
    r.heading("Histograms");
    r.row("Range", f.txtHistMin.text + " to " + f.txtHistMax.text);

    // One row of a box shown for each field.
    auto pair = [&](const char* caption, const std::array<form_kit::TextBox, 2>& b) {
        r.wideRow(caption, b[0].text, b[1].text);
    };
    if (f.chkSpatial.checked()) {
        r.heading("Spatial");
        r.wideRow("", "Field 1", "Field 2");
        pair("Moran's I", f.txtMoranI);
        pair("Expectation", f.txtMoranExpect);
        pair("z", f.txtMoranZ);
        pair("p-Value", f.txtMoranpValue);
        pair("Variogram Model", f.txtVgmModel);
        pair("Nugget", f.txtVgmNugget);
        pair("Partial Sill", f.txtVgmPsill);
        pair("Range", f.txtVgmRange);
        pair("Effective n", f.txtEffN);
        r.wideRow("No. of Points", f.txtNum[0].text, f.txtNum[1].text);
        // Status captions 0 and 1 belong to the fields and 2 to the corrected tests further down;
        // an empty one means there is nothing to explain, and its row is dropped.
        for (int i = 0; i < 2; ++i)
            if (!f.lblSpatialStatus[i].caption.empty())
                r.row(i == 0 ? "Field 1: n/a" : "Field 2: n/a", f.lblSpatialStatus[i].caption);
        r.heading("Equivalence, corrected for spatial autocorrelation");
        r.row("", "Test Statistic", "Degrees of Freedom", "p-Value");
        r.row("Means", f.txtSpMeansTest.text, f.txtSpMeansdF.text, f.txtSpMeanspValue.text);
        r.row("Medians", f.txtSpMediansTest.text, f.txtSpMediansdF.text, f.txtSpMedianspValue.text);
        r.row("Variances", f.txtSpVarianceTest.text,
              f.txtSpVariancedF1.text + " / " + f.txtSpVariancedF2.text, f.txtSpVariancepValue.text);
        r.row("Histograms", f.txtSpChiSqr.text, f.txtSpdFChi.text, f.txtSpPChi.text);
        if (!f.lblSpatialStatus[2].caption.empty()) r.row("n/a", f.lblSpatialStatus[2].caption);
    }

    if (f.chkClean.checked()) {
        r.heading("Cleaning");
        r.wideRow("", "Field 1", "Field 2");
        pair("Records read", f.txtCleanRead);
        pair("Kept", f.txtCleanKept);
        pair("Removed", f.txtCleanRemoved);
        pair("Removed %", f.txtCleanShare);
        pair("Flow delay (s)", f.txtCleanDelay);
        r.row("Removed by filter", "");
        for (int k = 0; k < stats_form::kCleanFilterCount; ++k)
            r.wideRow("  " + f.chkCleanFilter[k].caption, f.txtCleanFilterCount[k].text,
                      f.txtCleanFilterCount[k + stats_form::kCleanFilterCount].text);
        r.row("Limits used", "");
        // Goes through the fields first and the filters second, so each field's limits stand
        // together; filters without a limits text get no row.
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
                const std::string& limits = f.txtCleanFilterLimit[i * stats_form::kCleanFilterCount + k].text;
                if (!limits.empty())
                    r.row("  " + std::string(i == 0 ? "Field 1 " : "Field 2 ") + f.chkCleanFilter[k].caption,
                          visibleText(limits));
            }
        pair("Mean before", f.txtCleanMeanBefore);
        pair("Mean after", f.txtCleanMeanAfter);
        pair("SD before", f.txtCleanSDBefore);
        pair("SD after", f.txtCleanSDAfter);
        pair("CV before", f.txtCleanCVBefore);
        pair("CV after", f.txtCleanCVAfter);
        pair("Moran's I before", f.txtCleanMoranBefore);
        pair("Moran's I after", f.txtCleanMoranAfter);
        for (int i = 0; i < 2; ++i) {
            const char* field = i == 0 ? "Field 1" : "Field 2";
            if (!f.lblCleanRetention[i].caption.empty())
                r.row(field, visibleText(f.lblCleanRetention[i].caption));
            if (!f.lblCleanNotes[i].caption.empty())
                r.row(std::string(field) + " notes", visibleText(f.lblCleanNotes[i].caption));
        }
    }

    if (message) out << "\nMessage: " << visibleText(*message) << '\n';
}

}  // namespace tarvel::app
