#include "forms/field_cleaning/reason_map.h"

#include <algorithm>
#include <cmath>

namespace tarvel::field_cleaning {

Rgb reasonColor(cleaning::FilterId id) {
    using cleaning::FilterId;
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

void drawReasonMap(form_kit::PictureBox& box, const cleaning::CleanInput& input,
                   const cleaning::CleanResult& result) {
    box.Cls();
    const std::size_t n = std::min({input.x.size(), input.y.size(), result.reason.size()});
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(input.x[i]) || !std::isfinite(input.y[i])) continue;
        xLow = std::min(xLow, input.x[i]);
        xHigh = std::max(xHigh, input.x[i]);
        yLow = std::min(yLow, input.y[i]);
        yHigh = std::max(yHigh, input.y[i]);
    }
    if (!std::isfinite(xLow)) return;
    // A margin of 3 % of the larger side (1 m for a single place).
    const double margin = std::max(0.03 * std::max(xHigh - xLow, yHigh - yLow), 1.0);
    box.Scale(xLow - margin, yHigh + margin, xHigh + margin, yLow - margin);
    // Kept records first, then the removed ones of each filter in order.
    for (int pass = -1; pass < cleaning::kFilterCount; ++pass) {
        const Rgb colour = pass < 0 ? kKeptColor : reasonColor(static_cast<cleaning::FilterId>(pass));
        for (std::size_t i = 0; i < n; ++i) {
            if (result.reason[i] != pass || !std::isfinite(input.x[i]) || !std::isfinite(input.y[i]))
                continue;
            box.PSet(input.x[i], input.y[i], colour);
        }
    }
}

}  // namespace tarvel::field_cleaning
