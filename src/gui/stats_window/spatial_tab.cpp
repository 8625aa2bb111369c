#include "gui/stats_window/spatial_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/kit/window_look.h"
#include "gui/stats_window/result_panels.h"

namespace tarvel::gui::stats_window {

namespace {

constexpr int kSpatialPanel = 7;

QLabel* headCaption(const char* text) {
    QLabel* l = caption(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return l;
}

// One field's frame, in the field's colour: two rows of four boxes under
// their captions, n_e beside N, the variogram chart and the "n/a" line.
QGroupBox* fieldFrame(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* frame = new QGroupBox(QString::fromLatin1(i == 0 ? "Field 1" : "Field 2"));
    frame->setObjectName(indexed("fraSpatial", i));
    kit::setBackground(frame, i == 0 ? stats_form::kField1Color : stats_form::kField2Color);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 1);
    const char* heads[2][4] = {{"Moran's I", "Expectation", "z", "p-Value"},
                               {"Model", "Nugget", "Partial Sill", "Range"}};
    const std::pair<std::array<form_kit::TextBox, 2>*, const char*> boxes[2][4] = {
        {{&f.txtMoranI, "txtMoranI"}, {&f.txtMoranExpect, "txtMoranExpect"}, {&f.txtMoranZ, "txtMoranZ"},
         {&f.txtMoranpValue, "txtMoranpValue"}},
        {{&f.txtVgmModel, "txtVgmModel"}, {&f.txtVgmNugget, "txtVgmNugget"}, {&f.txtVgmPsill, "txtVgmPsill"},
         {&f.txtVgmRange, "txtVgmRange"}}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            grid->addWidget(headCaption(heads[r][c]), 2 * r, c);
            grid->addWidget(resultBox(b, (*boxes[r][c].first)[i], indexed(boxes[r][c].second, i)), 2 * r + 1, c);
        }
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);

    auto* effective = new QHBoxLayout;
    effective->addWidget(caption(QStringLiteral("Effective n")));
    effective->addWidget(resultBox(b, f.txtEffN[i], indexed("txtEffN", i)), 1);
    effective->addWidget(b.label(f.lblSpatialCount[i], indexed("lblSpatialCount", i)), 1);
    grid->addLayout(effective, 4, 0, 1, 4);
    grid->addWidget(b.pictureBox(f.picVgm[i], indexed("picVgm", i)), 5, 0, 1, 4);
    grid->setRowStretch(5, 1);
    QLabel* status = b.label(f.lblSpatialStatus[i], indexed("lblSpatialStatus", i));
    grid->addWidget(status, 6, 0, 1, 4);
    return frame;
}

// "Equivalence, corrected for spatial autocorrelation": a row per test.
QGroupBox* testsFrame(FormBinder& b, stats_form::StatsForm& f) {
    auto* frame = new QGroupBox(QStringLiteral("Equivalence, corrected for spatial autocorrelation"));
    frame->setObjectName("fraSpatialTests");
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 1);
    grid->addWidget(headCaption("Test Statistic"), 0, 1);
    grid->addWidget(headCaption("Deg. of Freedom"), 0, 2, 1, 2);
    grid->addWidget(headCaption("p-Value"), 0, 4);
    struct Row {
        const char* caption;
        std::array<std::pair<form_kit::TextBox*, const char*>, 4> boxes;  // null: the df spans two
    };
    const Row rows[] = {
        {"Means", {{{&f.txtSpMeansTest, "txtSpMeansTest"}, {&f.txtSpMeansdF, "txtSpMeansdF"}, {nullptr, ""},
                    {&f.txtSpMeanspValue, "txtSpMeanspValue"}}}},
        {"Medians", {{{&f.txtSpMediansTest, "txtSpMediansTest"}, {&f.txtSpMediansdF, "txtSpMediansdF"},
                      {nullptr, ""}, {&f.txtSpMedianspValue, "txtSpMedianspValue"}}}},
        {"Variances", {{{&f.txtSpVarianceTest, "txtSpVarianceTest"}, {&f.txtSpVariancedF1, "txtSpVariancedF1"},
                        {&f.txtSpVariancedF2, "txtSpVariancedF2"}, {&f.txtSpVariancepValue, "txtSpVariancepValue"}}}},
        {"Histograms", {{{&f.txtSpChiSqr, "txtSpChiSqr"}, {&f.txtSpdFChi, "txtSpdFChi"}, {nullptr, ""},
                         {&f.txtSpPChi, "txtSpPChi"}}}},
    };
    int r = 1;
    for (const Row& row : rows) {
        grid->addWidget(caption(QString::fromLatin1(row.caption)), r, 0);
        for (int c = 0; c < 4; ++c) {
            const auto& [box, name] = row.boxes[c];
            if (!box) continue;
            const bool spans = c == 1 && !row.boxes[2].first;
            grid->addWidget(resultBox(b, *box, QString::fromLatin1(name)), r, c + 1, 1, spans ? 2 : 1);
        }
        ++r;
    }
    for (int c = 1; c <= 4; ++c) grid->setColumnStretch(c, 1);
    grid->addWidget(b.label(f.lblSpatialStatus[2], indexed("lblSpatialStatus", 2)), r, 0, 1, 5);
    return frame;
}

}  // namespace

QWidget* spatialPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                     std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QFrame* panel = capturePanel(kSpatialPanel, panels);
    auto* layout = new QGridLayout(panel);
    tightLayout(layout, 3, 2);
    layout->addWidget(fieldFrame(b, f, 0), 0, 0);
    layout->addWidget(fieldFrame(b, f, 1), 0, 1);
    layout->addWidget(testsFrame(b, f), 1, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // In a scroll area, so that the page never asks the window for more room
    // than the other tabs do: at the start size it scrolls.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(panel);
    return pageWithSaveButtons(scroll, b, f, actions, {kSpatialPanel});
}

}  // namespace tarvel::gui::stats_window
