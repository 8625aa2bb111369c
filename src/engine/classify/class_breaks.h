#pragma once
// Class breaks: a column's values (or, for equal intervals, a value range),
// a method and a class count give the bounds of each class as doubles. The
// viewer's "Add Color Breaks", tarvel-map and the tests call these; the
// viewer's boxes show what they give.
#include <optional>
#include <string>
#include <vector>

namespace tarvel::classify {

enum class Method { EqualInterval, Quantile, NaturalBreaks, StandardDeviation };

// The methods in the order the "Classes" list shows them.
inline constexpr Method kMethods[] = {Method::EqualInterval, Method::Quantile, Method::NaturalBreaks,
                                      Method::StandardDeviation};

// "Equal Interval", "Quantile", "Natural Breaks (Jenks)", "Standard Deviation".
std::string methodCaption(Method m);
// The method of a list caption; nullopt for any other text.
std::optional<Method> methodOfCaption(const std::string& caption);

// One class: the values v with low <= v <= high. Classes follow each other,
// so a value on a bound two classes share belongs to the first of them.
struct ClassRange {
    double low = 0;
    double high = 0;
    bool operator==(const ClassRange&) const = default;
};

struct Classes {
    std::vector<ClassRange> ranges;
    // Set when the values hold fewer distinct numbers than classes asked
    // for: there is then one class for each distinct value, [v, v], and
    // distinctValues says how many (it is 0 otherwise).
    bool fewerValuesThanClasses = false;
    std::size_t distinctValues = 0;
};

// `count` classes of equal width over lo .. hi: class i runs from
// lo + step * i to (lo + step * i) + step, step = (hi - lo) / count, in
// double precision as written (so the last bound may miss hi by a rounding
// error). A range with hi < lo gives classes running downwards.
std::vector<ClassRange> equalIntervals(double lo, double hi, int count);

// The classes below take the finite values given (any order, repeats
// allowed) and end at the smallest and the largest of them; nothing for no
// finite value or a count below 1.

// Equal shares: the bounds are the quantiles at j / count, j = 0 .. count,
// interpolated between order statistics as R's quantile() does by default
// (type 7). Bounds that tied values make equal are merged, so a heavily
// tied column may give fewer classes.
Classes quantileClasses(std::vector<double> values, int count);

// Natural breaks: the exact optimal 1-D k-means clustering (the smallest
// sum of squared deviations from the class means), found by dynamic
// programming over the sorted distinct values weighted by their counts, so
// tied values are never split. Class j runs from the largest value of class
// j - 1 (the smallest value for j = 0) to its own largest value.
Classes naturalBreaks(std::vector<double> values, int count);

// Breaks at mean -2.5, -1.5, -0.5, +0.5, +1.5 and +2.5 standard deviations
// (sample standard deviation, n - 1), kept where they lie strictly between
// the smallest and the largest value: at most seven classes.
Classes standardDeviationClasses(std::vector<double> values);

// The classes of `method`: equal intervals over lo .. hi (the values are not
// looked at, and fewerValuesThanClasses stays false); the other methods on
// the values within lo .. hi (either order), with `count` classes
// (standard deviations always give at most seven).
Classes classBreaks(Method method, const std::vector<double>& values, double lo, double hi, int count);

// Sum over classes of the squared deviations of its values from its mean,
// each value in the first class whose range holds it; values in no class
// are left out. The quantity natural breaks make smallest.
double withinClassSquares(const std::vector<double>& values, const std::vector<ClassRange>& classes);

}  // namespace tarvel::classify
