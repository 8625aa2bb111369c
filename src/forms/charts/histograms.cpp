#include "forms/charts/histograms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/number_text.h"
#include "common/run_workers.h"
#include "forms/form_kit/box_value.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::charts {

namespace {

constexpr int kBins = 30;
constexpr Rgb kBarFill = rgb(255, 0, 0);
constexpr Rgb kBarOutline = rgb(200, 0, 0);
constexpr Rgb kMeanColor = rgb(0, 0, 0);
constexpr Rgb kMedianColor = rgb(0, 0, 255);
constexpr double kMarkerHalfWidth = 0.002;

using form_kit::boxSingleValue;

// Bin 1..30 of y on the range low..high, whose width is taken in single
// precision. The clamp is done on the double so that a huge r never reaches
// the integer conversion. A range of no width (high == low) has only its two
// ends: a value at or below low goes to bin 1, one above it to bin 30.
int binOf(double y, float low, float width) {
    if (width == 0) return y <= low ? 1 : kBins;
    const double r = (y - low) / width;
    double bin = std::floor(r * kBins) + 1;
    if (!(bin >= 1)) bin = 1;
    if (bin > kBins) bin = kBins;
    return static_cast<int>(bin);
}

// Position of a marker value on the 0..1 range. With high == low the range
// has no width; the marker then stands at the left edge, where bin 1 (the
// bin of every value at low) begins.
double markerPosition(double value, float low, float high) {
    const double width = static_cast<double>(high) - low;
    if (width == 0) return 0;
    return (value - low) / width;
}

}  // namespace

void Histograms(stats_form::StatsForm& f, const map::Shapefile& records, std::int16_t k, double ScalefactorY,
                const stats_form::BothFields& results) {
    stats_form::AnalysisState& st = f.state;
    form_kit::PictureBox& pic = f.picHist[k];

    pic.Cls();
    st.lowerThreshold = boxSingleValue(f.txtLthresh);
    st.upperThreshold = boxSingleValue(f.txtUThresh);
    st.sourceColumn = static_cast<std::int16_t>(f.cmbSourceOf(k).listIndex);

    // The range common to both fields, cut to the thresholds.
    const stats_form::FieldDescriptives &d1 = results[0].descriptives, &d2 = results[1].descriptives;
    float low = d1.min.single();
    if (float v = d2.min.single(); v < low) low = v;
    if (low < st.lowerThreshold) low = st.lowerThreshold;
    float high = d1.max.single();
    if (float v = d2.max.single(); v > high) high = v;
    if (high > st.upperThreshold) high = st.upperThreshold;

    f.txtHistMin.text = signPaddedText(std::floor(static_cast<double>(low) * 10 + 0.5) / 10);
    f.txtHistMax.text = signPaddedText(std::floor(static_cast<double>(high) * 10 + 0.5) / 10);
    f.txtHistMin.visible = f.txtHistMax.visible = true;

    // 32-bit counts: a field of a million points overflows a 16-bit bin.
    std::array<std::int32_t, kBins + 1> counts{};
    const long S = records.NumShapes();
    const std::vector<double>& yield = stats_form::numericColumn(records, st.sourceColumn, k);
    const std::vector<double>* range =
        f.chkLimits.checked() ? &stats_form::numericColumn(records, st.rangeColumn, k) : nullptr;

    const float width = high - low;  // the bin width is taken in single precision
    // Whole counts: a large field is counted in blocks side by side, and the
    // blocks' counts added.
    constexpr long kShapesPerWorker = 1 << 18;
    const auto workers = static_cast<unsigned>(std::clamp<long>(S / kShapesPerWorker, 1, 8));
    std::vector<std::array<std::int32_t, kBins + 1>> blockCounts(workers);
    runWorkers(workers, [&](unsigned w) {
        std::array<std::int32_t, kBins + 1>& mine = blockCounts[w];
        mine.fill(0);
        const long first = S * w / workers, last = S * (w + 1) / workers;
        for (long i = first; i < last; ++i) {
            const double y = ScalefactorY * yield[i];
            if (range) {
                const double c = (*range)[i];
                if (!(st.lowerLimit <= c && c <= st.upperLimit)) continue;
            }
            if (!(st.lowerThreshold <= y && y <= st.upperThreshold)) continue;
            ++mine[binOf(y, low, width)];
        }
    });
    for (const auto& block : blockCounts)
        for (std::size_t b = 0; b < counts.size(); ++b) counts[b] += block[b];

    std::int32_t maxCount = 0;
    for (int b = 1; b <= kBins; ++b)
        if (counts[b] > maxCount) maxCount = counts[b];

    // With no point counted the frame would have no height; it then spans a
    // count of 1, so the empty bars and the markers still have a place.
    const double frameCount = maxCount > 0 ? maxCount : 1;
    const double top = 1.03 * frameCount;
    pic.Cls();
    pic.Scale(-0.03, top, 1.03, -0.03 * frameCount);

    double previousEdge = 0;
    for (int b = 1; b <= kBins; ++b) {
        const double x = static_cast<double>(b) / kBins;
        st.histogramCounts[k][b] = static_cast<float>(counts[b]);
        pic.Box(previousEdge, 0, x, counts[b], kBarFill, true);
        pic.Box(previousEdge, 0, x, counts[b], kBarOutline, false);
        previousEdge = x;
    }

    const double xm = markerPosition(results[k].descriptives.mean.value, low, high);
    pic.Box(xm - kMarkerHalfWidth, 0, xm + kMarkerHalfWidth, top, kMeanColor, true);
    const double xd = markerPosition(results[k].medians.median.value, low, high);
    pic.Box(xd - kMarkerHalfWidth, 0, xd + kMarkerHalfWidth, top, kMedianColor, true);
}

}  // namespace tarvel::charts
