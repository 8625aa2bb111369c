/*
 * Draws a field's records as coloured points by what became of them and words the count of those
 * that fell outside the picture. drawReasonMap first fixes the frame from the kept records, then
 * paints in passes, and returns an OutsideFrame that outsideLine turns into a sentence. In
 * result.reason a negative value stands for a kept record, and a value from 0 up is the FilterId
 * that removed it.
 */
#include "forms/field_cleaning/reason_map.h"

#include <algorithm>
#include <cmath>

namespace tarvel::field_cleaning {

Rgb reasonColor(cleaning::FilterId id) {
    using cleaning::FilterId;
    // The switch has no default, so compilers that warn about unhandled enum values can point out
    // a new filter without a colour. A value outside the enum falls through to black, the colour
    // of Global.
    switch (id) {
        case FilterId::Position:
            return rgb(255, 0, 255);
        case FilterId::Delay:
            return rgb(150, 75, 0);
        case FilterId::Header:
            return rgb(255, 0, 0);
        case FilterId::PassEnds:
            return rgb(255, 140, 0);
        case FilterId::Speed:
            return rgb(0, 0, 255);
        case FilterId::Swath:
            return rgb(0, 190, 190);
        case FilterId::Moisture:
            return rgb(128, 128, 0);
        case FilterId::Overlap:
            return rgb(128, 0, 160);
        case FilterId::Global:
            return rgb(0, 0, 0);
        case FilterId::Local:
            return rgb(0, 160, 0);
    }
    return rgb(0, 0, 0);
}

long OutsideFrame::total() const {
    long n = 0;
    for (long k : removed) n += k;
    return n;
}

OutsideFrame drawReasonMap(form_kit::PictureBox& box, const cleaning::CleanInput& input,
                           const cleaning::CleanResult& result) {
    box.Cls();
    OutsideFrame outside;
    // The shortest of the three lists sets the count, so lists of unequal length are never read
    // past their end.
    const std::size_t n = std::min({input.x.size(), input.y.size(), result.reason.size()});
    auto placed = [&](std::size_t i) { return std::isfinite(input.x[i]) && std::isfinite(input.y[i]); };
    // Sets the four bounds anew at each call and returns false when no record qualified, as xLow
    // is then still infinite.
    auto extents = [&](bool keptOnly, double& xLow, double& xHigh, double& yLow, double& yHigh) {
        xLow = yLow = INFINITY, xHigh = yHigh = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            if (!placed(i) || (keptOnly && result.reason[i] >= 0)) continue;
            xLow = std::min(xLow, input.x[i]);
            xHigh = std::max(xHigh, input.x[i]);
            yLow = std::min(yLow, input.y[i]);
            yHigh = std::max(yHigh, input.y[i]);
        }
        return std::isfinite(xLow);
    };
    double xLow, xHigh, yLow, yHigh;
    // The second call runs only when no kept record has a finite place. If no record at all has
    // one, the box stays cleared and the counts are 0.
    if (!extents(true, xLow, xHigh, yLow, yHigh) && !extents(false, xLow, xHigh, yLow, yHigh)) return outside;
    // A margin of 3 % of the larger side (1 m for a single place).
    const double margin = std::max(0.03 * std::max(xHigh - xLow, yHigh - yLow), 1.0);
    const double left = xLow - margin, right = xHigh + margin, bottom = yLow - margin, top = yHigh + margin;
    // The larger y is given as the top edge, so north-going values rise on the picture.
    box.Scale(left, top, right, bottom);
    // Kept records first, then the removed ones of each filter in order.
    for (int pass = -1; pass < cleaning::kFilterCount; ++pass) {
        const Rgb colour = pass < 0 ? kKeptColor : reasonColor(static_cast<cleaning::FilterId>(pass));
        for (std::size_t i = 0; i < n; ++i) {
            // A record without a finite place is neither drawn nor counted as outside.
            if (result.reason[i] != pass || !placed(i)) continue;
            // Pass -1 never gets in here, which matters because pass is the array index: the frame
            // was built around the kept records. When none is kept, it encloses all placed records
            // and nothing is counted.
            if (input.x[i] < left || input.x[i] > right || input.y[i] < bottom || input.y[i] > top) {
                ++outside.removed[static_cast<std::size_t>(pass)];
                continue;
            }
            box.PSet(input.x[i], input.y[i], colour);
        }
    }
    return outside;
}

// Names only filters with a count above 0, in enum order; a single record gives "1 removed record
// lies beyond the map (speed 1)."
std::string outsideLine(const OutsideFrame& outside) {
    const long total = outside.total();
    if (total == 0) return {};
    std::string byFilter;
    for (int k = 0; k < cleaning::kFilterCount; ++k) {
        const long count = outside.removed[static_cast<std::size_t>(k)];
        if (count == 0) continue;
        byFilter += (byFilter.empty() ? "" : ", ") +
                    std::string(cleaning::filterName(static_cast<cleaning::FilterId>(k))) + " " +
                    std::to_string(count);
    }
    return std::to_string(total) + (total == 1 ? " removed record lies" : " removed records lie") +
           " beyond the map (" + byFilter + ").";
}

}  // namespace tarvel::field_cleaning
