#include "gui/stats_window/spatial_tab.h"

#include <charconv>
#include <system_error>

#include <QEvent>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/number_text.h"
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

// A number as a field's frame shows it: four significant digits, with an
// exponent when needed ("3.858E-232"), so that it fits its box and is never
// read cut; any other text ("Exp", "n/a") as it is. The form keeps the whole
// text, which the corrected tests read back and tarvel-compare prints.
QString shownText(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || stop != end) return QString::fromStdString(text);
    return QString::fromStdString(significantText(v, 4));
}

// Shows the form's whole text as the box's tool tip when the box shows it
// shortened or is too narrow for it.
class FullTextTip : public QObject {
public:
    FullTextTip(QLineEdit* box, const form_kit::TextBox& t) : QObject(box), t_(t) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* box = static_cast<QLineEdit*>(watched);
        const QString full = QString::fromStdString(t_.text);
        if (box->text() == full &&
            box->fontMetrics().horizontalAdvance(full) <= box->contentsRect().width() - 6) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), full, box);
        return true;
    }

private:
    const form_kit::TextBox& t_;
};

// A value box of a field's frame: wide enough for four significant digits
// with a sign and an exponent ("-1.234E-100"), its whole text as a tip.
QLineEdit* valueBox(FormBinder& b, form_kit::TextBox& t, const QString& name) {
    QLineEdit* w = resultBox(b, t, name);
    const int width = w->fontMetrics().horizontalAdvance(QStringLiteral("-1.234E-100")) + 10;
    w->setMinimumWidth(width);
    w->setMaximumWidth(2 * width);
    w->installEventFilter(new FullTextTip(w, t));
    b.addShow([w, &t] {
        const QString shown = shownText(t.text);
        if (w->text() != shown) {
            QSignalBlocker block(w);
            w->setText(shown);
            w->setCursorPosition(0);
        }
    });
    return w;
}

QLabel* rowCaption(const char* text) {
    QLabel* l = caption(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->sizeHint().width());
    return l;
}

// One field's frame, in the field's colour: Moran's I and n_e in one column
// of captioned boxes, the fitted variogram in a second, the variogram chart
// below them and the "n/a" line under it.
QGroupBox* fieldFrame(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* frame = new QGroupBox(QString::fromLatin1(i == 0 ? "Field 1" : "Field 2"));
    frame->setObjectName(indexed("fraSpatial", i));
    kit::setBackground(frame, i == 0 ? stats_form::kField1Color : stats_form::kField2Color);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 1);
    using Entry = std::pair<std::array<form_kit::TextBox, 2>*, const char*>;
    const std::pair<const char*, Entry> columns[2][4] = {
        {{"Moran's I", {&f.txtMoranI, "txtMoranI"}},
         {"Expectation", {&f.txtMoranExpect, "txtMoranExpect"}},
         {"z", {&f.txtMoranZ, "txtMoranZ"}},
         {"p-Value", {&f.txtMoranpValue, "txtMoranpValue"}}},
        {{"Model", {&f.txtVgmModel, "txtVgmModel"}},
         {"Nugget", {&f.txtVgmNugget, "txtVgmNugget"}},
         {"Partial Sill", {&f.txtVgmPsill, "txtVgmPsill"}},
         {"Range", {&f.txtVgmRange, "txtVgmRange"}}}};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 4; ++r) {
            const auto& [head, entry] = columns[c][r];
            grid->addWidget(rowCaption(head), r, 2 * c);
            grid->addWidget(valueBox(b, (*entry.first)[i], indexed(entry.second, i)), r, 2 * c + 1);
        }
    grid->addWidget(rowCaption("Effective n"), 4, 0);
    grid->addWidget(valueBox(b, f.txtEffN[i], indexed("txtEffN", i)), 4, 1);
    grid->addWidget(b.label(f.lblSpatialCount[i], indexed("lblSpatialCount", i)), 4, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The chart below the numbers, across the frame: semivariance up, lag
    // distance across. Beside them it left the numbers too little room at
    // the window's start size.
    QLabel* head = caption(QStringLiteral("Semivariance by lag distance (m)"));
    head->setAlignment(Qt::AlignHCenter);
    grid->addWidget(head, 5, 0, 1, 4);
    QWidget* picture = b.pictureBox(f.picVgm[i], indexed("picVgm", i));
    picture->setMinimumSize(90, 70);
    grid->addWidget(picture, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);
    QLabel* status = b.label(f.lblSpatialStatus[i], indexed("lblSpatialStatus", i));
    grid->addWidget(status, 7, 0, 1, 4);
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
        {"Means",
         {{{&f.txtSpMeansTest, "txtSpMeansTest"},
           {&f.txtSpMeansdF, "txtSpMeansdF"},
           {nullptr, ""},
           {&f.txtSpMeanspValue, "txtSpMeanspValue"}}}},
        {"Medians",
         {{{&f.txtSpMediansTest, "txtSpMediansTest"},
           {&f.txtSpMediansdF, "txtSpMediansdF"},
           {nullptr, ""},
           {&f.txtSpMedianspValue, "txtSpMedianspValue"}}}},
        {"Variances",
         {{{&f.txtSpVarianceTest, "txtSpVarianceTest"},
           {&f.txtSpVariancedF1, "txtSpVariancedF1"},
           {&f.txtSpVariancedF2, "txtSpVariancedF2"},
           {&f.txtSpVariancepValue, "txtSpVariancepValue"}}}},
        {"Histograms",
         {{{&f.txtSpChiSqr, "txtSpChiSqr"},
           {&f.txtSpdFChi, "txtSpdFChi"},
           {nullptr, ""},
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
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 3, 2);
    // Field 1 over Field 2, as the histograms stand, then the tests.
    layout->addWidget(fieldFrame(b, f, 0));
    layout->addWidget(fieldFrame(b, f, 1));
    layout->addWidget(testsFrame(b, f));
    layout->addStretch(1);
    // In a scroll area, so that the page never asks the window for more room
    // than the other tabs do; it is laid out to the page's width and scrolls
    // only down, where the window is too low for all of it.
    QScrollArea* scroll = downScrolling(panel);
    return pageWithSaveButtons(scroll, b, f, actions, {kSpatialPanel});
}

}  // namespace tarvel::gui::stats_window
