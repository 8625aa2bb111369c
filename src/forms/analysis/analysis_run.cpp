// "Calculate Statistics": checks the column choices, analyses Field 1 and
// then Field 2, draws both fields' charts and ends with the two-field tests.
// Each field's records are opened once, after its cleaning, and handed to
// every stage; each stage hands on its results as values (the shown ones
// where a later stage works on the rounded number), and the boxes are written
// from them.
#include <cmath>
#include <future>
#include <memory>
#include <system_error>

#include <ap.h>

#include "forms/analysis/analysis_events.h"
#include "forms/analysis/descriptive_statistics.h"
#include "forms/analysis/regression.h"
#include "forms/analysis/statistics_action.h"
#include "forms/analysis/two_field_tests.h"
#include "forms/charts/histograms.h"
#include "forms/charts/linear_plots.h"
#include "common/large_blocks.h"
#include "common/number_text.h"
#include "forms/field_cleaning/clean_field.h"
#include "forms/field_cleaning/cleaning_page.h"
#include "forms/form_kit/action_failure.h"
#include "forms/form_kit/action_guard.h"
#include "forms/field_summaries/median_spread.h"
#include "forms/field_summaries/nonparametric.h"
#include "forms/spatial/field_sample.h"
#include "forms/spatial/spatial_field.h"
#include "forms/spatial/spatial_tests.h"
#include "forms/stats_form/field_access.h"
#include "forms/stats_form/stage_results.h"
#include "map/projection.h"

namespace tarvel::analysis {

using form_kit::ActionFailure;

namespace {

// The columns a field's setup chose, for its charts.
struct FieldChoice {
    std::int16_t source = 0, regressor = 0, range = 0;
};

// t = b / sqrt(v), or 99 when v is 0 (a variance at or below 0 through
// rounding counts as 0).
float slopeT(double b, float v) {
    return v <= 0 ? 99.0f : static_cast<float>(b / std::sqrt(static_cast<double>(v)));
}

void setupField(stats_form::StatsForm& f, int field, FieldChoice& choice) {
    stats_form::AnalysisState& s = f.state;
    f.Fmap[field].RemoveAllLayers();
    s.sourceColumn = static_cast<std::int16_t>(f.cmbSourceOf(field).listIndex);
    // The message with its two blanks, as users have always seen it.
    if (s.sourceColumn == -1) throw ActionFailure("Specify  Source Column");
    float& last = field == 0 ? s.lastSourceColumn1 : s.lastSourceColumn2;
    if (s.sourceColumn != last) {
        f.txtLthresh.text = "0";
        f.txtUThresh.text = stats_form::kOpenUpperBoundText;
        last = s.sourceColumn;
    }
    s.lowerThreshold = static_cast<float>(leadingNumber(f.txtLthresh.text));
    s.upperThreshold = static_cast<float>(leadingNumber(f.txtUThresh.text));
    if (f.chkPlotGraphs.checked()) {
        s.regressorColumn = static_cast<std::int16_t>(f.cmbRegressOf(field).listIndex);
        if (s.regressorColumn == -1) throw ActionFailure("Specify  Regressor Column");
    }
    if (f.chkLimits.checked()) {
        s.rangeColumn = static_cast<std::int16_t>(f.cmbRangeOf(field).listIndex);
        if (s.rangeColumn == -1) throw ActionFailure("Specify  Constraining Column");
    }
    choice = {s.sourceColumn, s.regressorColumn, s.rangeColumn};
}

// A field's spatial statistics: under way on a thread of their own, or done.
struct SpatialWork {
    std::future<stats_form::SpatialFieldResult> pending;
    stats_form::SpatialFieldResult done;
    stats_form::SpatialFieldResult result() { return pending.valid() ? pending.get() : done; }
};

// The field's spatial statistics on the retained points of its least-squares
// call, while "Correct for Spatial Autocorrelation" is ticked. The points are
// taken from the field's records now; the statistics run on a thread of their
// own, beside the rest of the run, and write only the field's own spatial
// boxes. The run waits for them before the corrected tests.
void startSpatialAnalysis(stats_form::StatsForm& f, int field, const map::Shapefile& records,
                          const std::vector<long>& shapes, const std::vector<double>& yields,
                          SpatialWork& work) {
    auto sample = spatial::fieldSampleInMetres(records, shapes, yields);
    if (!sample) {
        work.done = spatial::SpatialFieldUnavailable(f, field, sample.reason());
        return;
    }
    auto analyse = [&f, field, s = std::make_shared<const spatial::FieldSample>(std::move(*sample))] {
        return spatial::SpatialField(f, field, *s);
    };
    try {
        work.pending = std::async(std::launch::async, analyse);
    } catch (const std::system_error&) {  // no thread to be had: here and now
        work.done = analyse();
    }
}

struct Lines {
    double a[2] = {0, 0}, b[2] = {0, 0}, c[2] = {0, 0};
};

// A field's table read ahead on a thread of its own: the file opened and
// the columns the run will use parsed (each table in parallel blocks), the
// two fields side by side. The run waits for it before it opens the field,
// and then finds the file and its columns read: it computes the same,
// through the same open file, each column read once.
std::future<void> startReadAhead(stats_form::StatsForm& f, int field) {
    std::vector<int> columns{f.cmbSourceOf(field).listIndex};
    columns.push_back(f.chkPlotGraphs.checked() ? f.cmbRegressOf(field).listIndex : columns[0]);
    if (f.chkLimits.checked()) columns.push_back(f.cmbRangeOf(field).listIndex);
    std::erase_if(columns, [](int c) { return c < 0; });
    auto read = [path = f.cmbSFOf(field).text, columns] {
        map::Shapefile file;
        if (!file.Open(path) || !file.TableProblem().empty()) return;
        // The system of the field's map, known from now on, while little
        // else is held (finding it opens the file's index in full).
        map::CoordinateSystem::ofVectorFile(path);
        file.PrefetchNumericCells(columns);
    };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error&) {  // no thread to be had: the run reads as it goes
        return {};
    }
}

// Field 2's cleaning input read ahead on a thread of its own, beside Field
// 1's cleaning, which leaves most threads idle while it reads its own input
// and in its serial steps: the file opened and the cleaning's columns read,
// from a copy of what the form says of them (the form is not read on that
// thread). Field 2's cleaning waits for it and then finds it read; a failing
// reading is told there, as it would have been. Nothing is read ahead when
// Field 2 has no yield column chosen (the run stops before its cleaning).
std::future<field_cleaning::FieldReading> startCleaningReadAhead(stats_form::StatsForm& f) {
    const int field = 1;
    const auto yieldColumn = static_cast<std::int16_t>(f.cmbSourceOf(field).listIndex);
    if (yieldColumn < 0) return {};
    try {
        return std::async(
            std::launch::async, [request = field_cleaning::readingRequestOf(f, field, yieldColumn)] {
                field_cleaning::FieldReading reading = field_cleaning::readFieldForCleaning(request);
                // The reading's buffers, freed, lie between the columns kept:
                // their pages are given back while Field 1's cleaning runs.
                returnFreePoolPages();
                return reading;
            });
    } catch (const std::system_error&) {  // no thread to be had: the field is read as it is cleaned
        return {};
    }
}

// The Jarque-Bera p-value of a field's retained yields, found on a thread of
// its own while the field's other stages run; its box is written when the
// field's analysis ends (also when a later stage fails, as it was written
// before that stage).
class NormalityPValue {
public:
    NormalityPValue(stats_form::StatsForm& f, int field) : f_(f), field_(field) {}
    NormalityPValue(const NormalityPValue&) = delete;
    NormalityPValue& operator=(const NormalityPValue&) = delete;
    void start(std::shared_ptr<const std::vector<double>> sample) {
        // The sample is let go as soon as the test has it, not when the box
        // is written: the field's later stages need room of their own.
        auto find = [sample]() mutable {
            const double p = jarqueBeraPValue(*sample);
            sample.reset();
            return p;
        };
        try {
            p_ = std::async(std::launch::async, find);
        } catch (const std::system_error&) {  // no thread to be had: here and now
            writeNormalityPValue(f_, field_, find());
        }
    }
    void finish() {
        if (p_.valid()) writeNormalityPValue(f_, field_, p_.get());
    }
    ~NormalityPValue() {
        if (!p_.valid()) return;
        try {
            finish();
        } catch (...) {  // the run is failing already for an earlier reason, which is the one told
        }
    }

private:
    stats_form::StatsForm& f_;
    int field_;
    std::future<double> p_;
};

// records: the field's records for this run; results: what its stages hand on.
void analyseField(stats_form::StatsForm& f, int field, const map::Shapefile& records, Lines& lines,
                  double& aa, double& m, double& sres, SpatialWork& spatialWork,
                  stats_form::FieldResults& results) {
    stats_form::AnalysisState& s = f.state;
    const auto ik = static_cast<stats_form::BoxIndex>(field);
    const auto medianBox = static_cast<stats_form::BoxIndex>(field + 2);
    const bool robust = f.chkRLS.checked();

    NormalityPValue normality(f, field);
    {
        auto retained = std::make_shared<std::vector<double>>();
        std::vector<long> shapes;
        const bool spatial = f.chkSpatial.checked();
        Regression(f, records, aa, m, sres, FitType::LeastSquares, ik, retained.get(),
                   spatial ? &shapes : nullptr);
        lines.a[field] = aa;
        lines.b[field] = m;
        writeNormalityFigures(f, field);
        normality.start(retained);
        if (spatial) startSpatialAnalysis(f, field, records, shapes, *retained, spatialWork);
    }
    float& slopeVariance = field == 0 ? s.slopeVariance1 : s.slopeVariance2;
    float& t = field == 0 ? s.slopeT1 : s.slopeT2;
    std::int32_t& df = field == 0 ? s.slopeDf1 : s.slopeDf2;
    (field == 0 ? s.regressorMin1 : s.regressorMin2) = s.regressorMin;
    (field == 0 ? s.regressorMax1 : s.regressorMax2) = s.regressorMax;
    s.fitYMin = s.fieldMin;
    s.fitYMax = s.fieldMax;
    slopeVariance = s.slopeVariance;
    t = slopeT(lines.b[field], slopeVariance);
    df = static_cast<std::int32_t>(s.fieldCount) - 2;

    results.descriptives = shownDescriptives(s);
    writeDescriptiveBoxes(f, field, results.descriptives);
    (field == 0 ? s.pointCount1 : s.pointCount2) = static_cast<std::int32_t>(std::lround(s.fieldCount));
    if (field == 1) {
        slopeBetweenFields(f, robust ? s.robustSlope1 : lines.b[0], robust ? s.robustSlope2 : lines.b[1]);
    }

    // The test's sample (a double per retained point) is let go before the
    // order statistics take their own copies of the yields.
    normality.finish();
    results.medians = field_summaries::NonParametric(f, records, medianBox);

    if (robust) {
        Regression(f, records, aa, m, sres, FitType::Robust, medianBox);
        float& robustSlope = field == 0 ? s.robustSlope1 : s.robustSlope2;
        robustSlope = static_cast<float>(m);
        lines.c[field] = aa;
        slopeVariance = s.slopeVariance;
        t = slopeT(robustSlope, slopeVariance);
        df = static_cast<std::int32_t>(s.fieldCount) - 2;
        if (field == 1) slopeBetweenFields(f, s.robustSlope1, s.robustSlope2);
    }
    if (field == 1) writeSlopeStatistics(f);

    results.gaussian = CalculateStatistics(f, ik, results.descriptives);
    results.medianSpread = field_summaries::Median(f, records, medianBox, results.medians.median);
    normality.finish();
}

void drawCharts(stats_form::StatsForm& f, int field, const FieldChoice& choice, const Lines& lines,
                const map::Shapefile& records, const stats_form::BothFields& results) {
    stats_form::AnalysisState& s = f.state;
    s.sourceColumn = choice.source;
    s.regressorColumn = choice.regressor;
    s.rangeColumn = choice.range;
    const double scaleY = leadingNumber(f.txtScaleYOf(field).text);
    double scaleX = leadingNumber(f.txtScaleXOf(field).text);
    const auto k = static_cast<std::int16_t>(field);
    charts::Histograms(f, records, k, scaleY, results);
    charts::LinearPlots(f, records, k, scaleY, scaleX, lines.a[field], lines.b[field], lines.c[field],
                        field == 0 ? s.robustSlope1 : s.robustSlope2, results);
}

void analysisRun(stats_form::StatsForm& f) {
    stats_form::AnalysisState& s = f.state;
    s.fieldMin = s.fieldMax = s.fieldMean = s.fieldCount = 0;
    s.fieldStdDev = s.fieldSum = s.fieldSumSq = 0;
    s.robustDraws = UniformGenerator{};
    s.upperLimit = static_cast<float>(leadingNumber(f.txtUpperLimit.text));
    s.lowerLimit = static_cast<float>(leadingNumber(f.txtLowerLimit.text));

    // What an earlier run's cleaning kept is not this run's.
    s.keptRecords = {};
    field_cleaning::clearCleaningPage(f);

    double aa = 0, m = 0, sres = 0;
    Lines lines;
    FieldChoice choice[2];
    // Each field's records as this run reads them: opened once, after the
    // field's cleaning (its kept records while "Clean Yield Data" is ticked).
    map::Shapefile records[2];
    stats_form::BothFields results;
    // Declared before anything can throw, so that a failing run still waits
    // for them (their destructors do) before it leaves.
    SpatialWork spatialWork[2];
    // Without cleaning, both fields' tables are read ahead side by side; with
    // it, the fields are cleaned one after the other, Field 2's input read
    // while Field 1 is cleaned.
    std::future<void> readAhead[2];
    std::future<field_cleaning::FieldReading> secondCleaningInput;
    if (!f.chkClean.checked())
        for (int field = 0; field < 2; ++field) readAhead[field] = startReadAhead(f, field);
    else secondCleaningInput = startCleaningReadAhead(f);
    for (int field = 0; field < 2; ++field) {
        setupField(f, field, choice[field]);
        if (f.chkClean.checked()) {
            if (field == 1 && secondCleaningInput.valid())
                field_cleaning::CleanField(f, field, [&] { return secondCleaningInput.get(); });
            else field_cleaning::CleanField(f, field);
        }
        if (readAhead[field].valid()) readAhead[field].get();
        s.cleanedLogNotes[static_cast<std::size_t>(field)] = stats_form::openFieldRecords(
            s, records[field], f.cmbSFOf(field).text, field, stats_form::recordChoiceOf(f));
        analyseField(f, field, records[field], lines, aa, m, sres, spatialWork[field], results[field]);
        // Without pictures the regressor has no later use in this run: its
        // column is let go before the next field's arrays are made.
        const FieldChoice& c = choice[field];
        if (!f.drawPointPictures && f.chkPlotGraphs.checked() && c.regressor != c.source &&
            !(f.chkLimits.checked() && c.regressor == c.range))
            records[field].ReleaseNumericCells(c.regressor);
    }
    for (int field = 0; field < 2; ++field)
        drawCharts(f, field, choice[field], lines, records[field], results);

    const stats_form::ShownNumber chiSquare = histogramTest(f);
    meansTest(f, results);
    mediansTest(f, results);
    variancesTest(f, results);
    f.cmdResetThresholds.visible = true;
    f.txtGProb[4].visible = true;
    slopePValues(f);
    std::array<stats_form::SpatialFieldResult, 2> spatialResults;
    for (int field = 0; field < 2; ++field) spatialResults[field] = spatialWork[field].result();
    if (f.chkSpatial.checked()) spatial::SpatialTests(f, results, chiSquare, spatialResults);
}

}  // namespace

void runStatisticsAction(stats_form::StatsForm& f, const std::function<void()>& action) {
    form_kit::runAction(f.dialogs, [&] {
        try {
            action();
        } catch (const alglib::ap_error& e) {
            throw ActionFailure("The statistics could not be computed: " + e.msg);
        }
    });
}

void cmdExecute_Click(stats_form::StatsForm& f) {
    runStatisticsAction(f, [&] { analysisRun(f); });
}

}  // namespace tarvel::analysis
