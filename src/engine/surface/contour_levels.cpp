/*
 * Finds the contour levels of a value range: it counts the multiples of the interval, refuses
 * counts too large to draw, lists the multiples, and picks a round interval for a given range. The
 * list is built only after the count has passed, so a tiny interval is refused by arithmetic
 * alone, before any memory is used. The count includes both ends of the range and the list leaves
 * them out, so the list can be the shorter one.
 */
#include "engine/surface/contour_levels.h"

#include <cmath>

#include "common/number_text.h"

namespace tarvel::surface {

double levelCount(double low, double high, double interval) {
    // Written as a negation so that NaN at either end also gives 0.
    if (!(high >= low)) return 0;
    // For 3 to 21 by 5, first is 1 and last is 4: four levels, 5 to 20.
    const double first = std::ceil(low / interval), last = std::floor(high / interval);
    return last >= first ? last - first + 1 : 0;
}

Outcome<double> drawableLevelCount(double low, double high, double interval) {
    using Count = Outcome<double>;
    if (!(interval > 0) || !std::isfinite(interval))
        return Count::failure("The contour interval " + plainText(interval) + " is not a positive number.");
    const double count = levelCount(low, high, interval);
    if (!std::isfinite(count))
        return Count::failure("The contour interval " + plainText(interval) + " gives more levels between " +
                              plainText(low) + " and " + plainText(high) + " than can be counted; at most " +
                              plainText(kMaxLevels) + " can be drawn.");
    if (!(count <= kMaxLevels)) {
        return Count::failure("The contour interval " + plainText(interval) + " gives " +
                              plainText(std::floor(count)) + " levels between " + plainText(low) + " and " +
                              plainText(high) + "; at most " + plainText(kMaxLevels) + " can be drawn.");
    }
    return Count::success(count);
}

double roundInterval(double low, double high) {
    const double tenth = (high - low) / 10;
    if (!(tenth > 0) || !std::isfinite(tenth)) return 1;
    // For 0 to 250 the tenth is 25 and the decade 10; of 10, 20, 50 and 100, 20 is nearest by
    // ratio.
    const double decade = std::pow(10.0, std::floor(std::log10(tenth)));
    double best = decade, bestDistance = HUGE_VAL;
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        const double distance = std::abs(std::log(step * decade / tenth));
        if (distance < bestDistance) {
            best = step * decade;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<double> levelsInside(double low, double high, double interval) {
    std::vector<double> levels;
    const Outcome<double> count = drawableLevelCount(low, high, interval);
    if (!count) return levels;
    // Counted by a small index: a level number past 2^53 is not changed by
    // adding one, so stepping the level number itself would never end.
    const double first = std::ceil(low / interval);
    for (double i = 0; i < *count; ++i) {
        const double level = (first + i) * interval;
        // Neighbouring products can round to the same double, so a level must exceed the one
        // before it.
        if (level > low && level < high && (levels.empty() || level > levels.back())) levels.push_back(level);
    }
    return levels;
}

}  // namespace tarvel::surface
