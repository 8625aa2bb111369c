/*
 * Fills and empties the boxes, labels and pictures that show how a field's records were cleaned.
 * writeCleaningPage turns a CleanResult into texts through the small formatters, then has the map,
 * bar and curve drawn; the map and the curve also hand back what their labels say. The per-filter
 * controls of both fields lie in flat arrays, one field's rows after the other's. The data of the
 * delay curve is also kept in f.state.cleanDelay, which clearCleaningPage resets together with the
 * controls.
 */
#include "forms/field_cleaning/cleaning_page.h"

#include <cmath>

#include "common/number_text.h"
#include "forms/field_cleaning/cleaning_charts.h"
#include "forms/field_cleaning/reason_map.h"

namespace tarvel::field_cleaning {

namespace {

constexpr const char* kNotAvailable = "n/a";

// A figure as the other result boxes show a single; "n/a" where undefined.
std::string figure(double v) { return std::isfinite(v) ? plainText(static_cast<float>(v)) : kNotAvailable; }

// A share as a percentage to one decimal, rounded half up: "12.5", "100".
std::string percent(double share) {
    // Rounding happens in tenths of a percent: a share of 0.1249 gives 124.9 + 0.5 = 125.4,
    // floored to 125, shown as 12.5.
    return plainText(static_cast<float>(std::floor(1000 * share + 0.5) / 10));
}

// Joins name and value of each threshold with commas, in the report's order; a limit that is not
// finite reads "n/a", and a report without thresholds gives an empty text.
std::string limitsText(const cleaning::FilterReport& report) {
    std::string text;
    for (const cleaning::Threshold& t : report.thresholds)
        text += (text.empty() ? "" : ", ") + t.name + " " + figure(t.value);
    return text;
}

}  // namespace

// A filter that ran but removed nothing is listed with 0, while one that was off is left out, so
// the two cases can be told apart.
std::string filterCounts(const cleaning::CleanResult& result) {
    std::string text;
    for (const cleaning::FilterReport& r : result.filters)
        if (r.on) text += (text.empty() ? "" : ", ") + r.name() + " " + std::to_string(r.removed);
    return text;
}

// Both comparisons are strict, so a share of exactly 0.50 or 0.99 gives no line. With 995 of 1000
// records kept the share is 0.995, above 0.99, and the line starts with "99.5 %". With nothing
// read there is no share to judge, and the early return keeps the division from a zero divisor.
std::string retentionLine(const cleaning::CleanResult& result) {
    if (result.read <= 0) return {};
    const double kept = static_cast<double>(result.kept) / static_cast<double>(result.read);
    if (kept < kLowRetention)
        return "Only " + percent(kept) + " % of the records were kept: check the columns and the settings.";
    if (kept > kHighRetention)
        return percent(kept) +
               " % of the records were kept: the log may have been cleaned before, or the "
               "settings are wide.";
    return {};
}

// field is 0 or 1 and picks the controls; the other field's are left alone. Each label is shown
// only when it has text, so a second call with a result that has less to say hides what the first
// one showed.
void writeCleaningPage(stats_form::StatsForm& f, int field, const cleaning::CleanInput& input,
                       const cleaning::CleanResult& result) {
    const auto i = static_cast<std::size_t>(field);
    f.txtCleanRead[i].text = std::to_string(result.read);
    f.txtCleanKept[i].text = std::to_string(result.kept);
    f.txtCleanRemoved[i].text = std::to_string(result.removed);
    // With no records read the share is left blank instead of dividing by 0.
    f.txtCleanShare[i].text =
        result.read > 0 ? percent(static_cast<double>(result.removed) / static_cast<double>(result.read))
                        : "";
    f.txtCleanDelay[i].text = result.flowDelaySeconds ? plainText(*result.flowDelaySeconds) : kNotAvailable;
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        // Row k of field 1 comes after all rows of field 0: with 10 filters, its row 3 would be
        // box 1 * 10 + 3 = 13.
        const std::size_t box = i * stats_form::kCleanFilterCount + static_cast<std::size_t>(k);
        // A result may hold fewer reports than the page has rows; such a row stays blank, which
        // differs from the "off" of a filter that was not run.
        const cleaning::FilterReport* report = static_cast<std::size_t>(k) < result.filters.size()
                                                   ? &result.filters[static_cast<std::size_t>(k)]
                                                   : nullptr;
        f.txtCleanFilterCount[box].text = !report ? "" : report->on ? std::to_string(report->removed) : "off";
        f.txtCleanFilterLimit[box].text = report && report->on ? limitsText(*report) : "";
        // The tool tip repeats the limits in full, for a text longer than its box.
        f.txtCleanFilterLimit[box].toolTip = f.txtCleanFilterLimit[box].text;
    }
    f.txtCleanMeanBefore[i].text = figure(result.before.mean);
    f.txtCleanMeanAfter[i].text = figure(result.after.mean);
    f.txtCleanSDBefore[i].text = figure(result.before.sd);
    f.txtCleanSDAfter[i].text = figure(result.after.sd);
    f.txtCleanCVBefore[i].text = figure(result.before.cv);
    f.txtCleanCVAfter[i].text = figure(result.after.cv);
    f.txtCleanMoranBefore[i].text = figure(result.before.moranI);
    f.txtCleanMoranAfter[i].text = figure(result.after.moranI);

    const std::string retention = retentionLine(result);
    f.lblCleanRetention[i].caption = retention;
    f.lblCleanRetention[i].visible = !retention.empty();
    std::string notes;
    for (const std::string& note : result.notes) notes += (notes.empty() ? "" : " ") + note;
    f.lblCleanNotes[i].caption = notes;
    f.lblCleanNotes[i].visible = !notes.empty();
    // The map has to be drawn first: drawing it is what counts the removed records beyond its
    // frame, and the label's line is made from those counts.
    const std::string outside = outsideLine(drawReasonMap(f.picCleanMap[i], input, result));
    f.lblCleanOutside[i].caption = outside;
    f.lblCleanOutside[i].visible = !outside.empty();
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        form_kit::PictureBox& bar =
            f.picCleanBar[i * stats_form::kCleanFilterCount + static_cast<std::size_t>(k)];
        bar.backColor = field == 0 ? stats_form::kField1Color : stats_form::kField2Color;
        // The row number doubles as the FilterId, so the rows, result.filters and the enum must
        // keep the same order.
        drawRemovalBar(bar, result, static_cast<cleaning::FilterId>(k));
    }
    // The scores are stored with the shift of the first one, since a score's own shift follows
    // only from its position: with a first shift of -5 s, score 7 belongs to 2 s.
    f.state.cleanDelay[i] = {firstDelayShift(result), result.delayScores, result.flowDelaySeconds};
    // An empty caption means that no delay was searched; both the label and the picture are then
    // hidden.
    const std::string delay = drawDelayCurve(f.picCleanDelay[i], result);
    f.lblCleanDelay[i].caption = delay;
    f.lblCleanDelay[i].visible = !delay.empty();
    f.picCleanDelay[i].visible = !delay.empty();
}

// Empties both fields, whichever of them the coming run will fill, so no figure of an earlier run
// stays beside new ones.
void clearCleaningPage(stats_form::StatsForm& f) {
    for (std::size_t i = 0; i < 2; ++i) {
        for (form_kit::TextBox* t :
             {&f.txtCleanRead[i], &f.txtCleanKept[i], &f.txtCleanRemoved[i], &f.txtCleanShare[i],
              &f.txtCleanDelay[i], &f.txtCleanMeanBefore[i], &f.txtCleanMeanAfter[i], &f.txtCleanSDBefore[i],
              &f.txtCleanSDAfter[i], &f.txtCleanCVBefore[i], &f.txtCleanCVAfter[i], &f.txtCleanMoranBefore[i],
              &f.txtCleanMoranAfter[i]})
            t->text.clear();
        f.lblCleanRetention[i].caption.clear();
        f.lblCleanRetention[i].visible = false;
        f.lblCleanNotes[i].caption.clear();
        f.lblCleanNotes[i].visible = false;
        for (form_kit::Label* l : {&f.lblCleanOutside[i], &f.lblCleanDelay[i]}) {
            l->caption.clear();
            l->visible = false;
        }
        f.picCleanMap[i].Cls();
        f.picCleanDelay[i].Cls();
        f.picCleanDelay[i].visible = false;
        // Without this reset the state would still hold the previous run's curve although its
        // picture is empty.
        f.state.cleanDelay[i] = {};
    }
    // These three arrays hold the rows of both fields, so they are cleared once, outside the loop
    // over the fields.
    for (auto& t : f.txtCleanFilterCount) t.text.clear();
    for (auto& t : f.txtCleanFilterLimit) t.text.clear(), t.toolTip.clear();
    for (auto& bar : f.picCleanBar) bar.Cls();
}

}  // namespace tarvel::field_cleaning
