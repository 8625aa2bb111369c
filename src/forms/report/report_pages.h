#pragma once
// A report's pages as plain data: every word and number the pages show,
// laid out by the painter in gui/report. Built from the statistics form of
// each pair of fields (report_build.h); the maps are the viewer forms the
// program colours and compares, drawn beside these pages.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/color.h"
#include "forms/form_kit/picture_box.h"

namespace tarvel::report {

// A table: a header row and rows of cells, all texts.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Bars by category, one series per field.
struct BarChart {
    std::string title, valueLabel;
    std::vector<std::string> categories;
    std::vector<std::string> series;
    std::vector<std::vector<double>> values;  // [series][category]
};

// Histograms of several fields over one range, one count per bin.
struct Histograms {
    std::string xLabel, yLabel;
    double low = 0, high = 1;
    std::vector<std::string> series;
    std::vector<std::vector<double>> counts;  // [series][bin]
};

// A scatter plot as the run drew it (points, least-squares and reweighted
// lines), with its axes' names.
struct Scatter {
    std::string title, xLabel, yLabel;
    form_kit::PictureBox plot;
    std::vector<std::string> lines;  // what each line colour is, in words
};

// The flow delay search of one field: the score of each shift tried (a
// second apart from `firstShift`) and the shift the cleaning applied.
struct DelayCurve {
    std::string title, xLabel, yLabel;
    double firstShift = 0;
    std::vector<double> scores;
    std::optional<double> chosen;
};

// A field's records at their places in metres, coloured by what the
// cleaning did with each (as the "Cleaning" page draws them), with the
// legend's colours.
struct ReasonMap {
    std::string title;
    form_kit::PictureBox map;
    std::vector<std::pair<std::string, Rgb>> legend;
};

// What the pages say of one pair of fields (A the earlier, B the later).
struct PairPages {
    std::string labelA, labelB;
    std::vector<std::string> sentences;   // the summary's verdicts
    std::optional<std::string> message;   // the run ended with it: no results
    Table cleaning;                       // read / kept / removed per field (with --clean)
    BarChart removals;                    // records removed by each filter
    std::vector<DelayCurve> delayCurves;  // per field whose delay was searched, with --clean
    std::vector<ReasonMap> reasonMaps;    // per field, with --clean
    Histograms histograms;
    Table quartiles;
    std::vector<std::string> normality;
    std::vector<Scatter> scatters;  // with a regressor
};

struct FieldRow {
    std::string label, file;
    std::string read, used;
};

struct ReportPages {
    std::string title;
    std::string date;  // "2027-01-04 10:30 UTC"
    std::string yieldUnit;
    std::vector<FieldRow> fields;
    std::vector<std::string> settings;  // one line each: "Yield column: YLD_VOL_DR", ...
    std::vector<PairPages> pairs;
    bool cleaned = false;
    bool regression = false;
    // The comparison's summary in words, under its maps.
    std::vector<std::string> differenceLines;
    std::vector<std::string> mapCaptions;         // one per field map
    std::vector<std::string> comparisonCaptions;  // one per comparison map
};

}  // namespace tarvel::report
