/*
 * Turns the boxes of a finished statistics form into the plain data a report's pages are painted
 * from. pairPages drives the work: it first collects the box texts through pairTexts, hands them
 * to the sentence builders of report_verdicts, then fills the tables, histograms and scatter plots
 * straight from the form. Cleaning pages are added only when the form's cleaning box is ticked,
 * and slopes and scatters only when pairTexts found a regressor. The form is taken as const, so
 * the run must have filled its boxes before any of this is called.
 */
#include "forms/report/report_build.h"

#include "common/number_text.h"
#include "engine/cleaning/filter_settings.h"
#include "forms/field_cleaning/reason_map.h"

namespace tarvel::report {

// Copies the box texts as they stand, blanks and trailing points included; the sentence builders
// trim and parse them later. In the paired boxes the even index belongs to field A and the odd one
// to B.
PairTexts pairTexts(const stats_form::StatsForm& f, const std::string& labelA, const std::string& labelB,
                    const std::string& unit) {
    PairTexts t;
    t.labelA = labelA;
    t.labelB = labelB;
    // The unit carries its own leading space so that sentences can append it directly to a number:
    // "t/ha" becomes " t/ha", and an empty unit adds nothing.
    t.unit = unit.empty() ? "" : " " + unit;
    t.meanA = f.txtAvg[0].text;
    t.meanB = f.txtAvg[1].text;
    t.meansP = f.txtMeanspValue.text;
    t.medianA = f.txtAvg[2].text;
    t.medianB = f.txtAvg[3].text;
    t.mediansP = f.txtMedianspValue.text;
    t.sdA = f.txtStDev[0].text;
    t.sdB = f.txtStDev[1].text;
    t.variancesP = f.txtVariancepValue.text;
    t.chiSquare = f.txtChiSqr.text;
    t.chiDf = f.txtdFChi.text;
    t.histogramsP = f.txtPChi.text;
    t.spatial = f.chkSpatial.checked();
    // The corrected results are copied only when the spatial tests were asked for; otherwise
    // spatialClause sees t.spatial false and leaves them unread.
    if (t.spatial) {
        t.spMeansP = f.txtSpMeanspValue.text;
        t.spMediansP = f.txtSpMedianspValue.text;
        t.spVariancesP = f.txtSpVariancepValue.text;
        t.spHistogramsP = f.txtSpPChi.text;
        t.effNA = f.txtEffN[0].text;
        t.effNB = f.txtEffN[1].text;
    }
    // Setting t.regressor is what switches on the slopes sentence and the scatter plots, so it
    // stays unset when no graphs were plotted.
    if (f.chkPlotGraphs.checked()) {
        // The list shows "i - NAME".
        const std::string& entry = f.cmbRegress.text;
        // Cutting at the first separator keeps a name that itself holds " - " whole: "3 - N -
        // RATE" gives "N - RATE". An entry without a separator is taken entire.
        const auto dash = entry.find(" - ");
        t.regressor = dash == std::string::npos ? entry : entry.substr(dash + 3);
        t.slopeA = f.txtSlope[0].text;
        t.slopeB = f.txtSlope[1].text;
        t.slopesP = f.txtpValue1_2.text;
    }
    return t;
}

namespace {

std::string withUnit(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + " (" + unit + ")";
}

// txtAvg and txtStDev hold several statistics in A/B pairs: txtAvg has the means at 0 and 1 and
// the medians at 2 and 3; txtStDev has the standard deviations, then the interquartile range, then
// the ratio.
Table quartileTable(const stats_form::StatsForm& f, const std::string& a, const std::string& b) {
    Table t;
    t.header = {"", a, b};
    auto row = [&](const std::string& caption, const form_kit::TextBox& x, const form_kit::TextBox& y) {
        t.rows.push_back({caption, trimmed(x.text), trimmed(y.text)});
    };
    row("Records used", f.txtNum[0], f.txtNum[1]);
    row("Minimum", f.txtMin[0], f.txtMin[1]);
    row("Median", f.txtAvg[2], f.txtAvg[3]);
    row("Interquartile range", f.txtStDev[2], f.txtStDev[3]);
    row("Interquartile ratio", f.txtStDev[4], f.txtStDev[5]);
    row("Maximum", f.txtMax[0], f.txtMax[1]);
    row("Mean", f.txtAvg[0], f.txtAvg[1]);
    row("Standard deviation", f.txtStDev[0], f.txtStDev[1]);
    row("Skewness", f.txtNormSkewness, f.txtNormSkewness2);
    row("Kurtosis", f.txtNormKurtosis, f.txtNormKurtosis2);
    return t;
}

// Needs p.labelA and p.labelB to be set already, since the headers, titles and series names are
// made from them.
void cleaningPages(const stats_form::StatsForm& f, PairPages& p) {
    p.cleaning.header = {"", p.labelA, p.labelB};
    auto row = [&](const std::string& caption, const std::array<form_kit::TextBox, 2>& boxes) {
        p.cleaning.rows.push_back({caption, trimmed(boxes[0].text), trimmed(boxes[1].text)});
    };
    row("Records read", f.txtCleanRead);
    row("Kept", f.txtCleanKept);
    row("Removed", f.txtCleanRemoved);
    row("Removed (%)", f.txtCleanShare);
    row("Flow delay (s)", f.txtCleanDelay);
    row("Mean before", f.txtCleanMeanBefore);
    row("Mean after", f.txtCleanMeanAfter);
    row("CV before", f.txtCleanCVBefore);
    row("CV after", f.txtCleanCVAfter);
    const std::string labels[2] = {p.labelA, p.labelB};
    for (std::size_t i = 0; i < 2; ++i) {
        ReasonMap m;
        m.title = labels[i] + ": records kept and removed";
        m.map = f.picCleanMap[i];
        m.legend.push_back({"kept", field_cleaning::kKeptColor});
        // The filter counts of both fields lie in one flat array, field i's filter k at i *
        // kCleanFilterCount + k. The same k picks the caption and, cast to FilterId, the colour,
        // so the three must keep one order. Filters that removed nothing get no legend entry.
        for (int k = 0; k < stats_form::kCleanFilterCount; ++k)
            if (leadingNumber(f.txtCleanFilterCount[i * stats_form::kCleanFilterCount + k].text) > 0)
                m.legend.push_back({f.chkCleanFilter[k].caption,
                                    field_cleaning::reasonColor(static_cast<cleaning::FilterId>(k))});
        p.reasonMaps.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& search = f.state.cleanDelay[i];
        // A field without scores gets no curve, so delayCurves may hold fewer than two entries and
        // its index does not tell the field; the title does.
        if (search.scores.empty()) continue;
        DelayCurve c;
        c.title = labels[i] + ": flow delay search";
        c.xLabel = "Shift tried (s)";
        c.yLabel = "Moran's I of the moved yields";
        c.firstShift = search.firstShift;
        c.scores = search.scores;
        c.chosen = search.chosen;
        p.delayCurves.push_back(std::move(c));
    }
    p.removals.title = "Records removed by each filter";
    p.removals.valueLabel = "Records removed";
    p.removals.series = {p.labelA, p.labelB};
    // Both series must exist before the loop below appends to them by index.
    p.removals.values.assign(2, {});
    // Unlike the map legends, the chart keeps filters with a count of zero, so each series stays
    // as long as the list of categories.
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        p.removals.categories.push_back(f.chkCleanFilter[k].caption);
        for (std::size_t i = 0; i < 2; ++i)
            p.removals.values[i].push_back(
                leadingNumber(f.txtCleanFilterCount[i * stats_form::kCleanFilterCount + k].text));
    }
}

}  // namespace

PairPages pairPages(const stats_form::StatsForm& f, const std::string& labelA, const std::string& labelB,
                    const std::string& yieldName, const std::string& unit, const std::string& regressor) {
    PairPages p;
    p.labelA = labelA;
    p.labelB = labelB;
    const PairTexts t = pairTexts(f, labelA, labelB, unit);
    p.sentences = {meansSentence(t), mediansSentence(t), variancesSentence(t), histogramsSentence(t)};
    if (t.regressor) p.sentences.push_back(slopesSentence(t));
    p.normality = {
        normalitySentence(labelA, f.txtNormTest.text, f.txtNormpValue.text, f.txtNormSkewness.text,
                          f.txtNormKurtosis.text),
        normalitySentence(labelB, f.txtNormTest2.text, f.txtNormpValue2.text, f.txtNormSkewness2.text,
                          f.txtNormKurtosis2.text),
    };
    p.quartiles = quartileTable(f, labelA, labelB);
    // Without cleaning, the cleaning table, removals, curves and reason maps stay empty.
    if (f.chkClean.checked()) cleaningPages(f, p);

    p.histograms.xLabel = withUnit(yieldName, unit);
    p.histograms.yLabel = "Records per bin";
    p.histograms.low = leadingNumber(f.txtHistMin.text);
    p.histograms.high = leadingNumber(f.txtHistMax.text);
    p.histograms.series = {labelA, labelB};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& counts = f.state.histogramCounts[k];
        // Takes elements 1 to 30, thirty bins, and leaves element 0 out; the array must therefore
        // hold at least 31 elements.
        p.histograms.counts.emplace_back(counts.begin() + 1, counts.begin() + 31);
    }

    // The form decides whether there are scatters, but their titles and axes use the name passed
    // in, so the caller must give it whenever graphs were plotted.
    if (t.regressor) {
        const std::string labels[2] = {labelA, labelB};
        for (std::size_t k = 0; k < 2; ++k) {
            Scatter s;
            s.title = labels[k] + ": yield against " + regressor;
            s.xLabel = regressor;
            s.yLabel = withUnit(yieldName, unit);
            s.plot = f.picLine[k];
            // txtSlope holds the least-squares slopes of A and B at 0 and 1 and the reweighted
            // ones at 2 and 3, hence k and k + 2.
            s.lines = {"red: least squares, slope " + trimmed(f.txtSlope[k].text)};
            if (f.chkRLS.checked())
                s.lines.push_back("green: reweighted least squares, slope " +
                                  trimmed(f.txtSlope[k + 2].text));
            p.scatters.push_back(std::move(s));
        }
    }
    return p;
}

}  // namespace tarvel::report
