#pragma once
// The plain-words sentences of a report's summary: one per question asked
// of two fields (means, medians, variances, histograms, slopes) and one per
// field for normality, each with the numbers it rests on. A p-value below
// kSignificanceLevel is called significant; p-values below 0.001 are
// written "p < 0.001", others as their boxes show them.
#include <optional>
#include <string>

namespace tarvel::report {

inline constexpr double kSignificanceLevel = 0.05;

// "p < 0.001" or "p = 0.4312" (the box's text, trimmed, without a bare
// trailing point: "1." is "p = 1").
std::string pWords(const std::string& pBox);
// The box's p-value is below kSignificanceLevel. An empty box, or one that
// holds no number, is not significant.
bool significant(const std::string& pBox);
// The box's text without its leading and trailing blanks.
std::string trimmed(const std::string& box);
// 100 (b / a − 1) to one decimal, "3.1"; empty when a is 0 or either holds no number.
std::string changePercent(const std::string& a, const std::string& b);

// The texts of the boxes a pair of fields' sentences are made from.
struct PairTexts {
    std::string labelA, labelB;  // "2022", "2023"
    std::string unit;            // " bu/ac" style suffix of the yields; may be empty
    std::string meanA, meanB, meansP;
    std::string medianA, medianB, mediansP;
    std::string sdA, sdB, variancesP;
    std::string chiSquare, chiDf, histogramsP;
    // With the spatial correction: the corrected p-values and the effective sample sizes.
    bool spatial = false;
    std::string spMeansP, spMediansP, spVariancesP, spHistogramsP, effNA, effNB;
    // With a regressor: its name, the slopes and the p-value of their difference.
    std::optional<std::string> regressor;
    std::string slopeA, slopeB, slopesP;
};

std::string meansSentence(const PairTexts& t);
std::string mediansSentence(const PairTexts& t);
std::string variancesSentence(const PairTexts& t);
std::string histogramsSentence(const PairTexts& t);
std::string slopesSentence(const PairTexts& t);  // empty without a regressor

// "2022: the yields are not normally distributed (Jarque-Bera 55336.689,
// p < 0.001; skewness 0.16, kurtosis 21.04)."
std::string normalitySentence(const std::string& label, const std::string& statistic, const std::string& p,
                              const std::string& skewness, const std::string& kurtosis);

}  // namespace tarvel::report
