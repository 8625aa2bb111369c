// Colouring the active layer: the gradient, the seven breaks, the column
// choice frame they share, and the colour buttons.
#include <algorithm>

#include "engine/classify/class_breaks.h"
#include "common/number_text.h"
#include "map/column_range.h"
#include "forms/map_viewer/select_highlight.h"
#include "forms/map_viewer/viewer_events.h"
#include "forms/map_viewer/viewer_failure.h"

namespace tarvel::map_viewer {

namespace {

// The column chosen in the column choice frame, after "Continue"; nullopt
// when nothing was chosen or the layer went away meanwhile.
std::optional<int> chooseColumn(ViewerForm& f, int handle) {
    const map::Shapefile* sf = f.Map1.GetObject(handle);
    if (!sf) return std::nullopt;
    f.cmbFieldtoUse.Clear();
    for (int k = 0; k < sf->NumFields(); ++k)
        f.cmbFieldtoUse.AddItem(std::to_string(k) + " - " + sf->FieldByIndex(k)->name);
    f.fraFieldToUse.visible = true;
    f.prompts.waitForContinue(f, f.fraFieldToUse);
    const int c = f.cmbFieldtoUse.listIndex;
    const map::Shapefile* still = f.Map1.GetObject(handle);
    if (c < 0 || !still || c >= still->NumFields()) return std::nullopt;
    return c;
}

// A range box: a typed bound is read from its text and true returned; an
// empty box, or one still showing what the program wrote (`written`), shows
// this layer's bound. The bound read back is the text's number on purpose:
// what the box shows is what colours.
bool rangeBox(TextBox& box, double& bound, std::string& written) {
    if (!box.text.empty() && box.text != written) {
        bound = leadingNumber(box.text);
        return true;
    }
    box.text = written = plainText(bound);
    return false;
}

// The index of the column named `name` in `sf`; nullopt when it has none.
std::optional<int> columnNamed(const map::Shapefile& sf, const std::string& name) {
    for (int k = 0; k < sf.NumFields(); ++k)
        if (sf.FieldByIndex(k)->name == name) return k;
    return std::nullopt;
}

// The shared classes on every point layer holding their column, with both
// ends open so that no value of another layer is left out.
void shareClasses(ViewerForm& f) {
    if (!f.sharedClasses) return;
    for (const form_kit::ListItem& item : f.lvLegend.items) {
        const map::Layer* layer = f.Map1.layer(item.tag);
        if (!layer || !layer->pointLayer) continue;
        const map::Shapefile* sf = f.Map1.GetObject(item.tag);
        const std::optional<int> column = sf ? columnNamed(*sf, f.sharedClasses->column) : std::nullopt;
        if (!column) continue;
        map::ColorScheme scheme = f.sharedClasses->scheme;
        scheme.layerHandle = item.tag;
        scheme.fieldIndex = *column;
        scheme.openBelow = scheme.openAbove = true;
        f.Map1.ApplyLegendColors(scheme);
    }
}

// The classes another layer shares while "Same classes" is ticked; none
// when the tick is off, the active layer is that layer, or it went away.
const ViewerForm::SharedClasses* classesFromElsewhere(const ViewerForm& f, int handle) {
    if (!f.chkSameClasses.checked() || !f.sharedClasses || f.sharedClasses->handle == handle) return nullptr;
    return f.Map1.GetObject(f.sharedClasses->handle) ? &*f.sharedClasses : nullptr;
}

// The boxes and rows showing the shared classes, as when they were made.
void showClasses(ViewerForm& f, const map::ColorScheme& scheme) {
    for (std::size_t i = 0; i < f.txtBreakColorLow.size(); ++i) {
        const bool used = i < scheme.breaks.size();
        f.txtBreakColorLow[i].text = used ? plainText(scheme.breaks[i].startValue) : std::string();
        f.txtBreakColorHigh[i].text = used ? plainText(scheme.breaks[i].endValue) : std::string();
        if (used) f.cmdBreakColor[i].backColor = scheme.breaks[i].startColor;
    }
}

// The method of the "Classes" list; equal intervals when none is chosen.
classify::Method chosenMethod(const ViewerForm& f) {
    const int i = f.cmbClasses.listIndex;
    if (i < 0 || i >= static_cast<int>(std::size(classify::kMethods))) return classify::Method::EqualInterval;
    return classify::kMethods[i];
}

struct ClassBounds {
    double low, high;
};

// Why there are fewer classes than rows; empty when there are not.
std::string breaksNote(classify::Method method, const classify::Classes& classes, const std::string& column,
                       std::size_t rows) {
    const std::size_t n = classes.ranges.size();
    if (n >= rows) return {};
    const std::string count = std::to_string(n) + (n == 1 ? " class" : " classes");
    if (n == 0) return "No values of " + column + " lie between the minimum and the maximum.";
    if (classes.fewerValuesThanClasses)
        return count + " only: " + column + " holds " + std::to_string(classes.distinctValues) +
               (classes.distinctValues == 1 ? " distinct value" : " distinct values") + " in the range.";
    if (method == classify::Method::StandardDeviation)
        return count + " only: the other standard deviation breaks lie beyond the values of " + column + ".";
    return count + " only: tied values of " + column + " make quantiles meet.";
}

// Emptied, a range box takes the data's bound at the next colouring.
void useDataBound(TextBox& box) { box.text.clear(); }

void pickColor(ViewerForm& f, CommandButton& button) {
    if (const std::optional<Rgb> c = f.dialogs.chooseColor(button.backColor)) button.backColor = *c;
}

}  // namespace

void btnColorLayer_Click(ViewerForm& f) {
    // A grid layer or a column that cannot be compared as numbers colours
    // nothing and says nothing, as every colouring; the range boxes already
    // filled stay.
    runProcedure(f, [&f] {
        const std::optional<int> h = f.activeHandle();
        if (!h || !f.Map1.GetObject(*h)) return;
        const std::optional<int> c = chooseColumn(f, *h);
        if (!c) return;
        const map::Shapefile& sf = *f.Map1.GetObject(*h);
        // Cells without a number take no part; a column of texts colours nothing.
        const std::optional<map::ValueRange> range = map::numberRange(sf.NumericCells(*c));
        if (!range) return;
        double lo = range->low, hi = range->high;
        map::ColorScheme scheme{*h, *c, {}};
        scheme.openAbove = rangeBox(f.txtGradMax, hi, f.writtenBounds.gradMax);
        scheme.openBelow = rangeBox(f.txtGradMin, lo, f.writtenBounds.gradMin);
        scheme.AddBreak({map::kBreakCaption, f.cmdMinColor.backColor, f.cmdMaxColor.backColor, lo, hi});
        HighlightLifted lifted(f);
        f.Map1.ApplyLegendColors(scheme);
    });
}

void cmdColorBreaks_Click(ViewerForm& f) {
    f.breaksNote.clear();
    // Silent, as every colouring: the tab switch and the boxes already
    // filled stay, nothing is coloured and nothing is said.
    runProcedure(f, [&f] {
        const std::optional<int> h = f.activeHandle();
        if (!h) return;
        f.SSTab3.tab = 2;
        if (!f.Map1.GetObject(*h)) return;
        const std::optional<int> c = chooseColumn(f, *h);
        if (!c) return;
        const map::Shapefile& sf = *f.Map1.GetObject(*h);
        // Another layer's shared classes, with both ends open.
        if (const ViewerForm::SharedClasses* shared = classesFromElsewhere(f, *h)) {
            map::ColorScheme scheme = shared->scheme;
            scheme.layerHandle = *h;
            scheme.fieldIndex = *c;
            scheme.openBelow = scheme.openAbove = true;
            showClasses(f, scheme);
            HighlightLifted lifted(f);
            f.Map1.ApplyLegendColors(scheme);
            return;
        }
        const map::NumericColumn& cells = sf.NumericCells(*c);
        const classify::Method method = chosenMethod(f);
        const std::optional<map::ValueRange> range = map::numberRange(cells);
        // A column without a single number cannot be compared as numbers.
        if (!cells.values.empty() && !range) return;
        // The scan starts from these bounds, not from the first value: the
        // default maximum is never below 0 and the default minimum never
        // above 99999999999999, as the breaks have always been laid out.
        double lo = 99999999999999.0, hi = 0;
        if (range) {
            lo = std::min(lo, range->low);
            hi = std::max(hi, range->high);
        }
        const bool typedMax = rangeBox(f.txtBreakMax, hi, f.writtenBounds.breakMax);
        const bool typedMin = rangeBox(f.txtBreakMin, lo, f.writtenBounds.breakMin);
        // The other methods classify the column's numbers within the range.
        std::vector<double> values;
        if (method != classify::Method::EqualInterval) {
            values.reserve(cells.values.size());
            for (std::size_t i = 0; i < cells.values.size(); ++i)
                if (cells.isNumber(static_cast<long>(i))) values.push_back(cells.values[i]);
        }
        const std::size_t rows = f.txtBreakColorLow.size();
        const classify::Classes classes =
            classify::classBreaks(method, values, lo, hi, static_cast<int>(rows));
        const std::vector<classify::ClassRange>& ranges = classes.ranges;
        for (std::size_t i = 0; i < rows; ++i) {
            f.txtBreakColorLow[i].text = i < ranges.size() ? plainText(ranges[i].low) : std::string();
            f.txtBreakColorHigh[i].text = i < ranges.size() ? plainText(ranges[i].high) : std::string();
        }
        f.breaksNote = breaksNote(method, classes, sf.FieldByIndex(*c)->name, rows);
        map::ColorScheme scheme{*h, *c, {}};
        // Values beyond a typed bound go into the first or the last class.
        scheme.openBelow = typedMin;
        scheme.openAbove = typedMax;
        for (std::size_t i = 0; i < ranges.size() && i < rows; ++i) {
            const Rgb color = f.cmdBreakColor[i].backColor;
            ClassBounds b{ranges[i].low, ranges[i].high};
            // Equal intervals apply the bounds as the boxes show them, read back
            // on purpose: their rounding puts the top value back into the last class.
            if (method == classify::Method::EqualInterval)
                b = {leadingNumber(f.txtBreakColorLow[i].text), leadingNumber(f.txtBreakColorHigh[i].text)};
            scheme.AddBreak({map::kBreakCaption + std::to_string(i), color, color, b.low, b.high});
        }
        HighlightLifted lifted(f);
        f.Map1.ApplyLegendColors(scheme);
        if (f.chkSameClasses.checked() && !scheme.breaks.empty()) {
            f.sharedClasses = ViewerForm::SharedClasses{*h, sf.FieldByIndex(*c)->name, scheme};
            shareClasses(f);
        }
    });
}

void chkSameClasses_Click(ViewerForm& f) {
    f.sharedClasses.reset();
    if (!f.chkSameClasses.checked()) return;
    // The active layer's classes, when it is a point layer coloured by a column.
    const std::optional<int> h = f.activeHandle();
    const map::Layer* layer = h ? f.Map1.layer(*h) : nullptr;
    const map::Shapefile* sf = h ? f.Map1.GetObject(*h) : nullptr;
    if (!layer || !sf || !layer->pointLayer || !layer->appliedScheme || f.gridLayers.count(*h) ||
        f.comparisonLegends.count(*h))
        return;
    const map::ColorScheme& scheme = *layer->appliedScheme;
    if (scheme.fieldIndex < 0 || scheme.fieldIndex >= sf->NumFields() || scheme.breaks.empty()) return;
    f.sharedClasses = ViewerForm::SharedClasses{*h, sf->FieldByIndex(scheme.fieldIndex)->name, scheme};
    HighlightLifted lifted(f);
    shareClasses(f);
}

void cmbColours_Click(ViewerForm& f) {
    const int i = f.cmbColours.listIndex;
    if (i < 0 || i >= static_cast<int>(std::size(classify::kBreakColourLists))) return;
    const auto& colours = classify::breakColours(classify::kBreakColourLists[i]);
    for (std::size_t k = 0; k < f.cmdBreakColor.size(); ++k) f.cmdBreakColor[k].backColor = colours[k];
}

void cmdMinColor_Click(ViewerForm& f) { pickColor(f, f.cmdMinColor); }
void cmdMaxColor_Click(ViewerForm& f) { pickColor(f, f.cmdMaxColor); }
void cmdBreakColor_Click(ViewerForm& f, int index) {
    if (index >= 0 && index < 7) pickColor(f, f.cmdBreakColor[static_cast<std::size_t>(index)]);
}

void Label19_Click(ViewerForm& f) { useDataBound(f.txtGradMin); }
void Label18_Click(ViewerForm& f) { useDataBound(f.txtGradMax); }
void Label37_Click(ViewerForm& f) { useDataBound(f.txtBreakMin); }
void Label38_Click(ViewerForm& f) { useDataBound(f.txtBreakMax); }

void cmdReturn_Click(ViewerForm& f) {
    f.fraFieldToUse.visible = false;
    f.prompts.continuePressed(f.fraFieldToUse);
}

void cmdFillColor_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    const std::optional<Rgb> c = f.dialogs.chooseColor(f.cmdFillColor.backColor);
    if (!c) return;
    f.cmdFillColor.backColor = *c;
    HighlightLifted lifted(f);
    f.Map1.SetShapeLayerFillColor(*h, *c);
}

void cmdLineColor_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    const std::optional<Rgb> c = f.dialogs.chooseColor(f.cmdLineColor.backColor);
    if (!c) return;
    f.cmdLineColor.backColor = *c;
    HighlightLifted lifted(f);
    f.Map1.SetShapeLayerLineColor(*h, *c);
}

void cmdPointColor_Click(ViewerForm& f) {
    const std::optional<int> h = f.activeHandle();
    if (!h) return;
    const std::optional<Rgb> c = f.dialogs.chooseColor(f.cmdPointColor.backColor);
    if (!c) return;
    f.cmdPointColor.backColor = *c;
    HighlightLifted lifted(f);
    f.Map1.SetShapeLayerPointColor(*h, *c);
}

}  // namespace tarvel::map_viewer
