#pragma once
// The two charts of the "Cleaning" page: the records each filter removed as
// bars in the filters' colours (one bar per filter row),
// and the flow delay search's curve: Moran's I of the moved yields for each
// shift tried, the shift taken marked.
#include <string>

#include "engine/cleaning/clean_result.h"
#include "forms/form_kit/picture_box.h"

namespace tarvel::field_cleaning {

// Filter `id`'s count as a bar from the left edge, scaled to the largest
// count of the run's filters (each filter's bar in a box of its own, beside
// its row); nothing for a filter that is off or removed nothing.
void drawRemovalBar(form_kit::PictureBox& box, const cleaning::CleanResult& result, cleaning::FilterId id);

// The curve of result.delayScores against their shifts (from delay.min_s,
// a second apart), a tick every 5 s on the foot line, the shift applied as
// a red upright line. Returns the chart's caption (its range and the shift
// taken); empty, and the box cleared, when no delay was searched.
std::string drawDelayCurve(form_kit::PictureBox& box, const cleaning::CleanResult& result);

// The shift of the first delay score: the delay filter's min_s (0 when the
// filter does not name one).
double firstDelayShift(const cleaning::CleanResult& result);

inline constexpr Rgb kCurveColor = rgb(0, 0, 160);
inline constexpr Rgb kChosenShiftColor = rgb(220, 0, 0);

}  // namespace tarvel::field_cleaning
