// SSTab2: "Means", "Medians", the two field maps, "Analysis" (the tests
// of variances, means and medians, and the normality tests), "Spatial" and
// "Cleaning".
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

#include "forms/analysis/analysis_events.h"
#include "gui/kit/window_look.h"
#include "gui/map_canvas/map_widget.h"
#include "gui/stats_window/chart_tabs.h"
#include "gui/stats_window/cleaning_tab.h"
#include "gui/stats_window/result_panels.h"
#include "gui/stats_window/spatial_tab.h"

namespace tarvel::gui::stats_window {

namespace {

// The exceedance sub-frame of result frame i: the check box, the locked
// "0.95" and "0.05" over their values, then the typed probability, "-->>"
// and its value.
QWidget* exceedanceFrame(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 2, 2);
    // Three columns carry the frame. The check box spans them all, the 0.95 pair keeps to column
    // 0, the 0.05 pair spans columns 1 and 2, and the last row uses each column singly:
    // probability, button, value.
    grid->addWidget(b.checkBox(f.chkProb[i], indexed("chkProb", i), {}, true), 0, 0, 1, 3);
    grid->addWidget(b.textBox(f.txtFixed95[i], indexed("txtFixed95", i)), 1, 0);
    grid->addWidget(b.textBox(f.txtFixed05[i], indexed("txtFixed05", i)), 1, 1, 1, 2);
    grid->addWidget(resultBox(b, f.txt95[i], indexed("txt95", i)), 2, 0);
    grid->addWidget(resultBox(b, f.txt05[i], indexed("txt05", i)), 2, 1, 1, 2);
    QLineEdit* probability = b.textBox(f.txtGProb[i], indexed("txtGProb", i));
    grid->addWidget(probability, 3, 0);
    // The handler holds i by value and the form by reference, so the form must outlive the button;
    // i tells the procedure which frame asked.
    QPushButton* recalc = b.button(
        f.cmdReCalc[i], indexed("cmdReCalc", i), [&f, i] { analysis::cmdReCalc_Click(f, i); }, Busy::Yes);
    recalc->setFixedWidth(36);
    grid->addWidget(recalc, 3, 1);
    grid->addWidget(resultBox(b, f.txtProb[i], indexed("txtProb", i)), 3, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

// Result frame i: "Field 1" (i = 0, 2) or "Field 2" (i = 1, 3) in its
// field's colour. The median frames add the I.Q. ratio (box 4 or 5).
QWidget* resultFrame(FormBinder& b, stats_form::StatsForm& f, int i) {
    // The index packs two choices: i / 2 picks averages or medians, i % 2 the field. So i = 3 is
    // the median frame of Field 2, with median true and first false.
    const bool median = i >= 2, first = i % 2 == 0;
    auto* frame = new QGroupBox(first ? QStringLiteral("Field 1") : QStringLiteral("Field 2"));
    frame->setObjectName(indexed("fraResult", i));
    kit::setBackground(frame, first ? stats_form::kField1Color : stats_form::kField2Color);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 2);
    struct Row {
        const char* caption;
        form_kit::TextBox* box;
        QString name;
    };
    // Frames 2 and 3 use the same control arrays as 0 and 1 under other captions: txtAvg(2) shows
    // a median and txtStDev(2) an I.Q. range.
    std::vector<Row> rows = {
        {"No. of Points", &f.txtNum[i], indexed("txtNum", i)},
        {"Minimum", &f.txtMin[i], indexed("txtMin", i)},
        {"Maximum", &f.txtMax[i], indexed("txtMax", i)},
        {median ? "Median" : "Average", &f.txtAvg[i], indexed("txtAvg", i)},
        {median ? "I.Q. Range" : "Std. Dev.", &f.txtStDev[i], indexed("txtStDev", i)},
    };
    // The ratio boxes follow the four spread boxes in the same array, hence i + 2: frame 2 uses
    // txtStDev(4) and frame 3 uses txtStDev(5).
    if (median) rows.push_back({"I.Q. Ratio", &f.txtStDev[i + 2], indexed("txtStDev", i + 2)});
    int row = 0;
    for (const Row& r : rows) {
        QLabel* label = caption(QString::fromLatin1(r.caption));
        // The ratio rows are recognised by the address of their box, as Row has no flag for them.
        // If the ratio moves to other elements of txtStDev, this test must follow, or its caption
        // loses the bold red.
        if (r.box == &f.txtStDev[4] || r.box == &f.txtStDev[5])
            kit::setBoldTextColor(label, QColor(255, 0, 0));
        grid->addWidget(label, row, 0);
        grid->addWidget(resultBox(b, *r.box, r.name), row, 1);
        ++row;
    }
    grid->addWidget(exceedanceFrame(b, f, i), row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // An empty row under the sub-frame takes the spare height; without it the grid would spread
    // the rows apart in a tall window.
    grid->setRowStretch(row + 1, 1);
    return frame;
}

// The index must be even: 0 gives the two average frames and 2 the two median frames. With 1, the
// page would mix Field 2's averages with Field 1's medians.
QWidget* resultsPage(FormBinder& b, stats_form::StatsForm& f, int first) {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    tightLayout(row, 3, 3);
    row->addWidget(resultFrame(b, f, first), 1);
    row->addWidget(resultFrame(b, f, first + 1), 1);
    return page;
}

// A field map, repainted after each event when its model changed.
gui::map_canvas::MapWidget* mapView(FormBinder& b, const map::MapModel& m, const QString& name) {
    auto* w = new gui::map_canvas::MapWidget;
    w->setObjectName(name);
    // The widget is given the address of the form's model, so that model must outlive it. The show
    // callback below keeps w as a plain pointer and must not run once the widget is deleted.
    w->setModel(&m);
    b.addShow([w] { w->refresh(); });
    return w;
}

QWidget* mapPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                 std::array<QWidget*, stats_form::kResultPanelCount>& panels, int k) {
    // One number serves as map, panel and save index: with k = 1 the page shows Fmap(1) inside
    // PicMap(1), and its button gets 1 as well.
    QFrame* panel = capturePanel(k, panels);
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 1, 0);
    layout->addWidget(mapView(b, f.Fmap[k], indexed("Fmap", k)));
    return pageWithSaveButtons(panel, b, f, actions, {k});
}

using BoxSpan = std::tuple<form_kit::TextBox*, const char*, int>;  // box, window name, columns

// One framed row of boxes in four equal columns (a box may span two). The
// first frame also carries the column captions over its boxes; the frames
// below share its columns.
QGroupBox* boxRow(FormBinder& b, const QString& title, std::initializer_list<BoxSpan> boxes,
                  std::initializer_list<std::pair<QString, int>> captions = {}) {
    auto* frame = new QGroupBox(title);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 2);
    int col = 0;
    for (const auto& [text, span] : captions) {
        QLabel* label = caption(text);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, 0, col, 1, span);
        col += span;
    }
    // Without captions the boxes start in row 0, leaving no empty line. Caption spans must add up
    // as the box spans do: 1 + 2 + 1 lies over 1 + 1 + 1 + 1, so the middle caption centres over
    // two boxes.
    const int row = captions.size() ? 1 : 0;
    col = 0;
    for (const auto& [box, name, span] : boxes) {
        grid->addWidget(resultBox(b, *box, QString::fromLatin1(name)), row, col, 1, span);
        col += span;
    }
    // By now col is the sum of the box spans, 4 in each frame built here. Equal stretch on all
    // four, including the two under a wide box, is what lines the separate grids up.
    for (int c = 0; c < col; ++c) grid->setColumnStretch(c, 1);
    return frame;
}

// PicMap(5): the tests of variances, means and medians.
QWidget* equivalencePanel(FormBinder& b, stats_form::StatsForm& f,
                          std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    // testsPage passes the same 5 to this panel's save button, so the two numbers must change
    // together.
    QFrame* panel = capturePanel(5, panels);
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 3, 1);
    layout->addWidget(boxRow(b, QStringLiteral(" Equivalence of Variances"),
                             {{&f.txtVarianceTest, "txtVarianceTest", 1},
                              {&f.txtVariancedF1, "txtVariancedF1", 1},
                              {&f.txtVariancedF2, "txtVariancedF2", 1},
                              {&f.txtVariancepValue, "txtVariancepValue", 1}},
                             {{QStringLiteral("Test Statistic"), 1},
                              {QStringLiteral("Deg. of Freedom"), 2},
                              {QStringLiteral("p-Value"), 1}}));
    // Means and medians have a single degrees-of-freedom box, so it spans the two columns that the
    // variance test fills with two; the p-value thus stays in the fourth.
    layout->addWidget(boxRow(b, QStringLiteral(" Equivalence of Means"),
                             {{&f.txtMeansTest, "txtMeansTest", 1},
                              {&f.txtMeansdF, "txtMeansdF", 2},
                              {&f.txtMeanspValue, "txtMeanspValue", 1}}));
    layout->addWidget(boxRow(b, QStringLiteral("Equivalence of Medians"),
                             {{&f.txtMediansTest, "txtMediansTest", 1},
                              {&f.txtMediansdF, "txtMediansdF", 2},
                              {&f.txtMedianspValue, "txtMedianspValue", 1}}));
    layout->addStretch(1);
    return panel;
}

// PicMap(3): the frame "Testing for Normality", one row of the four results
// per field, in the field's colour.
QWidget* normalityPanel(FormBinder& b, stats_form::StatsForm& f,
                        std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QFrame* panel = capturePanel(3, panels);
    auto* outer = new QVBoxLayout(panel);
    tightLayout(outer, 3, 0);
    auto* frame = new QGroupBox(QStringLiteral("Testing for Normality"));
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 2);
    int col = 1;
    for (const char* c : {"Skewness", "Kurtosis", "J-B Test Stat", "p-Value"}) {
        QLabel* head = caption(QString::fromLatin1(c));
        head->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(head, 0, col);
        grid->setColumnStretch(col++, 1);
    }
    struct Row {
        const char* field;
        Rgb colour;
        std::array<std::pair<form_kit::TextBox*, const char*>, 4> boxes;
    };
    // The boxes stand in the order of the headings above. Nothing ties the two by name, so a swap
    // here would show a value under the wrong heading.
    const Row rows[] = {
        {"Field 1",
         stats_form::kField1Color,
         {{{&f.txtNormSkewness, "txtNormSkewness"},
           {&f.txtNormKurtosis, "txtNormKurtosis"},
           {&f.txtNormTest, "txtNormTest"},
           {&f.txtNormpValue, "txtNormpValue"}}}},
        {"Field 2",
         stats_form::kField2Color,
         {{{&f.txtNormSkewness2, "txtNormSkewness2"},
           {&f.txtNormKurtosis2, "txtNormKurtosis2"},
           {&f.txtNormTest2, "txtNormTest2"},
           {&f.txtNormpValue2, "txtNormpValue2"}}}},
    };
    int row = 1;
    for (const Row& r : rows) {
        QLabel* label = caption(QString::fromLatin1(r.field));
        label->setContentsMargins(3, 0, 3, 0);
        kit::setBackground(label, r.colour);
        grid->addWidget(label, row, 0);
        col = 1;
        for (const auto& [box, name] : r.boxes)
            grid->addWidget(resultBox(b, *box, QString::fromLatin1(name)), row, col++);
        ++row;
    }
    outer->addWidget(frame);
    return panel;
}

// The two panels one above the other, each with its "Save Bitmap" at its
// right.
QWidget* testsPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                   std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    tightLayout(grid, 3, 3);
    grid->addWidget(equivalencePanel(b, f, panels), 0, 0);
    grid->addWidget(saveButton(b, f, actions, 5), 0, 1, Qt::AlignBottom);
    grid->addWidget(normalityPanel(b, f, panels), 1, 0);
    grid->addWidget(saveButton(b, f, actions, 3), 1, 1, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    // Only the first row stretches, so extra height goes to the equivalence panel and the
    // normality panel stays compact beneath it.
    grid->setRowStretch(0, 1);
    return page;
}

}  // namespace

// Page n takes caption n of the form's SSTab2, so adding or moving a page means moving its caption
// as well. The number given to resultsPage is a frame index, not a tab index, hence 2 for the
// second tab.
QWidget* buildTableStrip(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                         std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QTabWidget* tabs = b.tabStrip(f.SSTab2, "SSTab2");
    const auto& captions = f.SSTab2.captions;
    auto cap = [&](int i) { return QString::fromStdString(captions.at(i)); };
    tabs->addTab(resultsPage(b, f, 0), cap(0));
    tabs->addTab(resultsPage(b, f, 2), cap(1));
    tabs->addTab(mapPage(b, f, actions, panels, 0), cap(2));
    tabs->addTab(mapPage(b, f, actions, panels, 1), cap(3));
    tabs->addTab(testsPage(b, f, actions, panels), cap(4));
    tabs->addTab(spatialPage(b, f, actions, panels), cap(5));
    tabs->addTab(cleaningPage(b, f, actions, panels), cap(6));
    return tabs;
}

// Both strips get the same panels array; the table strip puts the maps at 0 and 1 and the tests at
// 3 and 5. The window wraps each entry for bitmap capture once this returns, and an entry left
// null would yield an empty image.
QWidget* buildResultColumn(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                           std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    tightLayout(layout, 0, 4);
    layout->addWidget(buildChartStrip(b, f, actions, panels), 1);
    layout->addWidget(buildTableStrip(b, f, actions, panels), 1);
    return column;
}

}  // namespace tarvel::gui::stats_window
