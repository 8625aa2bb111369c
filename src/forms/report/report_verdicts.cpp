/*
 * Words the results of a pair's tests as English sentences, working from the texts of the form's
 * boxes rather than from numbers. Small helpers trim a box, decide whether it holds a number,
 * judge a p-value against the significance level and express a change in percent; the sentence
 * functions join their answers. Means, medians, variances and histograms each end with a clause on
 * the test corrected for spatial autocorrelation, which is empty when that test was not asked for.
 * Nothing is kept between calls.
 */
#include "forms/report/report_verdicts.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "common/number_text.h"

namespace tarvel::report {

namespace {

// Only the first character after trimming is looked at: ".05" and "-1.2" count as numbers, while
// an empty box or one holding a word does not.
bool holdsNumber(const std::string& box) {
    const std::string t = trimmed(box);
    return !t.empty() &&
           (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.' || t[0] == '-' || t[0] == '+');
}

// "; allowing for spatial autocorrelation the difference is not significant
// (p = 0.43, effective sample sizes 47 and 52)"
// `verdict` words the corrected test's finding (by default "the
// difference is significant" or "... not significant").
std::string spatialClause(const PairTexts& t, const std::string& p,
                          const std::function<std::string(bool)>& verdict = {}) {
    // An unrequested corrected test adds nothing to the sentence, whereas one that was requested
    // but left no number is reported as not made.
    if (!t.spatial) return "";
    if (!holdsNumber(p)) return "; the test allowing for spatial autocorrelation could not be made";
    const bool differ = significant(p);
    return "; allowing for spatial autocorrelation " +
           (verdict ? verdict(differ)
                    : std::string("the difference is ") + (differ ? "significant" : "not significant")) +
           " (" + pWords(p) + ", effective sample sizes " + significantText(leadingNumber(t.effNA), 3) +
           " and " + significantText(leadingNumber(t.effNB), 3) + ")";
}

// "2023 is 3.1 % higher than 2022"
std::string comparison(const PairTexts& t, const std::string& a, const std::string& b) {
    const double va = leadingNumber(a), vb = leadingNumber(b);
    const std::string pct = changePercent(a, b);
    // The change is judged as rounded to one decimal, so 100 against 99.97 gives "-0.0" and reads
    // as equal.
    if (pct.empty() || pct == "0.0" || pct == "-0.0") return t.labelB + " and " + t.labelA + " are equal";
    const bool higher = vb > va;
    // The word "lower" replaces the minus sign, which substr(1) drops: from 10 to 9 the change is
    // "-10.0" and the text says "10.0 % lower".
    return t.labelB + " is " + (higher ? pct : pct.substr(1)) + " % " + (higher ? "higher" : "lower") +
           " than " + t.labelA;
}

std::string significance(const std::string& p) {
    return significant(p) ? "the difference is significant" : "the difference is not significant";
}

// A box's number as a sentence writes it: trimmed, "0." as "0".
std::string num(const std::string& box) {
    std::string t = trimmed(box);
    // The point goes only when a digit stands before it, so "12." becomes "12" while a lone "." is
    // left alone.
    if (t.size() > 1 && t.back() == '.' && std::isdigit(static_cast<unsigned char>(t[t.size() - 2])))
        t.pop_back();
    return t;
}

}  // namespace

std::string trimmed(const std::string& box) {
    const auto first = box.find_first_not_of(" \t");
    // A box of blanks has to return here, because substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return box.substr(first, box.find_last_not_of(" \t") - first + 1);
}

// Apart from very small values, the box's own digits are repeated rather than formatted anew, so
// the report shows the same p as the form: "0.0004" becomes "p < 0.001" and "0.043" becomes "p =
// 0.043".
std::string pWords(const std::string& pBox) {
    if (!holdsNumber(pBox)) return "p not available";
    const double p = leadingNumber(pBox);
    if (p < 0.001) return "p < 0.001";
    std::string t = trimmed(pBox);
    if (t.back() == '.') t.pop_back();  // the boxes' "1." is 1
    return "p = " + t;
}

// The comparison is strict, so a p equal to the level is not significant; neither is a box without
// a number.
bool significant(const std::string& pBox) {
    return holdsNumber(pBox) && leadingNumber(pBox) < kSignificanceLevel;
}

// Gives the change from a to b relative to a, with a minus sign for a fall. The result is empty
// when either box holds no number or when a is zero, where the ratio has no meaning.
std::string changePercent(const std::string& a, const std::string& b) {
    if (!holdsNumber(a) || !holdsNumber(b)) return "";
    const double va = leadingNumber(a), vb = leadingNumber(b);
    if (va == 0) return "";
    // One decimal, "." as the point whatever the locale.
    char buf[32];
    // From 8 to 8.25 this computes 3.125 and writes "3.1". to_chars adds no terminating zero, so
    // the string is built up to the end pointer it returns.
    const auto end =
        std::to_chars(buf, buf + sizeof buf, 100.0 * (vb / va - 1.0), std::chars_format::fixed, 1).ptr;
    return std::string(buf, end);
}

// The unit follows the second number only and brings its own leading space, as in "(8.25 against 8
// t/ha)".
std::string meansSentence(const PairTexts& t) {
    return "Mean yield: " + comparison(t, t.meanA, t.meanB) + " (" + num(t.meanB) + " against " +
           num(t.meanA) + t.unit + "); " + significance(t.meansP) + " (Welch t, " + pWords(t.meansP) + ")" +
           spatialClause(t, t.spMeansP) + ".";
}

std::string mediansSentence(const PairTexts& t) {
    return "Median yield: " + comparison(t, t.medianA, t.medianB) + " (" + num(t.medianB) + " against " +
           num(t.medianA) + t.unit + "); " + significance(t.mediansP) + " (test of medians, " +
           pWords(t.mediansP) + ")" + spatialClause(t, t.spMediansP) + ".";
}

// Gives the two standard deviations themselves instead of a percentage, and takes the verdict from
// the test of variances.
std::string variancesSentence(const PairTexts& t) {
    return "Spread of yield: the standard deviation of " + t.labelB + " is " + num(t.sdB) + t.unit + ", of " +
           t.labelA + " " + num(t.sdA) + t.unit + "; the variances " +
           (significant(t.variancesP) ? "differ significantly" : "do not differ significantly") +
           " (F test, " + pWords(t.variancesP) + ")" + spatialClause(t, t.spVariancesP) + ".";
}

// Both p-values are the chi-square's upper tail: the chance of histograms
// at least this far apart when the fields' yields are alike (1 for
// identical ones), so only a small p says they differ.
std::string histogramsSentence(const PairTexts& t) {
    // Replaces the default wording of the spatial clause, so that it speaks of the distributions
    // instead of "the difference".
    const auto differ = [](bool yes) {
        return std::string(yes ? "the distributions differ significantly"
                               : "the distributions do not differ significantly");
    };
    return "Histograms: the distributions of " + t.labelA + " and " + t.labelB + " " +
           (significant(t.histogramsP) ? "differ significantly" : "do not differ significantly") +
           " (chi-square " + num(t.chiSquare) + ", " + num(t.chiDf) + " degrees of freedom, " +
           pWords(t.histogramsP) + ")" + spatialClause(t, t.spHistogramsP, differ) + ".";
}

std::string slopesSentence(const PairTexts& t) {
    // The regressor is optional and is dereferenced below, so this check must come first. This
    // sentence has no spatial clause.
    if (!t.regressor) return "";
    return "Slope on " + *t.regressor + ": " + num(t.slopeA) + " in " + t.labelA + ", " + num(t.slopeB) +
           " in " + t.labelB + " (least squares); the slopes " +
           (significant(t.slopesP) ? "differ significantly" : "do not differ significantly") + " (t test, " +
           pWords(t.slopesP) + ").";
}

std::string normalitySentence(const std::string& label, const std::string& statistic, const std::string& p,
                              const std::string& skewness, const std::string& kurtosis) {
    // Here a small p speaks against normality. Without a p the whole sentence is replaced, and the
    // skewness and kurtosis are left out with it.
    if (!holdsNumber(p)) return label + ": the test of normality could not be made.";
    return label + ": the yields " +
           (significant(p) ? "are not normally distributed" : "are consistent with a normal distribution") +
           " (Jarque-Bera " + num(statistic) + ", " + pWords(p) + "; skewness " + num(skewness) +
           ", kurtosis " + num(kurtosis) + ").";
}

}  // namespace tarvel::report
