// SSTab1: "Histograms", "Plots" and "Analysis" (the histogram and slope tests).
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "forms/charts/linear_plots.h"
#include "gui/kit/window_look.h"
#include "gui/stats_window/axis_label_column.h"
#include "gui/stats_window/chart_tabs.h"
#include "gui/stats_window/result_panels.h"

namespace tarvel::gui::stats_window {

namespace {

const QColor kLabelBlue(0, 0, 255);

// A range or axis label: a bold blue text box without a frame, on the
// panel's background.
QLineEdit* rangeLabel(FormBinder& b, form_kit::TextBox& t, const QString& name, Qt::Alignment align) {
    // The binder ties the box to the form's text box; the rest only changes its look.
    QLineEdit* w = b.textBox(t, name);
    w->setFrame(false);
    w->setAlignment(align);
    kit::setBoldTextColor(w, kLabelBlue);
    QPalette pal = w->palette();
    // A line edit fills itself with the Base colour, so giving Base the Window colour makes the
    // box blend into the panel.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    w->setPalette(pal);
    // A default width, which the plots page narrows to 44 for its Y labels.
    w->setFixedWidth(64);
    return w;
}

QWidget* histogramsPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                        std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    // The panel number given here comes again in the list for the save buttons at the end; change
    // the two together.
    QFrame* panel = capturePanel(2, panels);
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 3, 2);
    // Both histograms have the same stretch, so they share the height equally, and the range row
    // below keeps its own.
    layout->addWidget(b.pictureBox(f.picHist[0], "picHist(0)"), 1);
    layout->addWidget(b.pictureBox(f.picHist[1], "picHist(1)"), 1);
    auto* range = new QHBoxLayout;
    range->addWidget(rangeLabel(b, f.txtHistMin, "txtHistMin", Qt::AlignLeft));
    range->addStretch(1);
    range->addWidget(rangeLabel(b, f.txtHistMax, "txtHistMax", Qt::AlignRight));
    layout->addLayout(range);
    return pageWithSaveButtons(panel, b, f, actions, {2});
}

// A line-box strip of a plot: "Slope:" and "Intcpt:" with their boxes, on
// the plot's colour, to the left (least squares) or right (robust).
QWidget* lineStrip(FormBinder& b, stats_form::StatsForm& f, form_kit::Frame& strip, const char* name, int i,
                   Rgb background, Qt::Alignment side) {
    QWidget* w = b.strip(strip, name);
    kit::setBackground(w, background);
    auto* row = new QHBoxLayout(w);
    tightLayout(row, 1, 2);
    // The spare width goes before the boxes to push them right, or after them to keep them left. A
    // side other than these two would add no stretch at all.
    if (side == Qt::AlignRight) row->addStretch(1);
    row->addWidget(caption(QStringLiteral("Slope:")));
    // Slope and intercept share the index i: 0 and 1 are the least-squares lines of the two
    // fields, 2 and 3 their robust lines.
    QLineEdit* slope = b.textBox(f.txtSlope[i], indexed("txtSlope", i));
    QLineEdit* intercept = b.textBox(f.txtInt[i], indexed("txtInt", i));
    for (QLineEdit* box : {slope, intercept}) box->setFixedWidth(58);
    row->addWidget(slope);
    row->addWidget(caption(QStringLiteral("Intcpt:")));
    row->addWidget(intercept);
    if (side == Qt::AlignLeft) row->addStretch(1);
    return w;
}

// A plot box: the least-squares strip at the top, the scatter plot, the
// robust-line strip at the bottom, in one frame of the field's colour. The
// strips take their own rows, so they hide no point; a hidden strip leaves
// its room to the plot.
QWidget* plotBox(FormBinder& b, stats_form::StatsForm& f, int k) {
    // k is 0 for the first field and 1 for the second, and picks the colour, the strips and the
    // picture box alike.
    const Rgb bg = k == 0 ? stats_form::kField1Color : stats_form::kField2Color;
    auto* box = new QFrame;
    box->setObjectName(indexed("plotBox", k));
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    kit::setBackground(box, bg);
    auto* layout = new QVBoxLayout(box);
    tightLayout(layout, 1, 0);
    layout->addWidget(lineStrip(b, f, k == 0 ? f.Picture1 : f.Picture2, k == 0 ? "Picture1" : "Picture2", k,
                                bg, Qt::AlignLeft));
    kit::PictureBoxWidget* plot = b.pictureBox(f.picLine[k], indexed("picLine", k));
    // The outer box already draws the sunken frame, so the plot gives up its own and the three
    // parts read as one.
    plot->setFrameStyle(QFrame::NoFrame);
    // Only the plot has a stretch, so extra height goes to it and not to the strips.
    layout->addWidget(plot, 1);
    layout->addWidget(lineStrip(b, f, k == 0 ? f.Picture3 : f.Picture4, k == 0 ? "Picture3" : "Picture4",
                                k + 2, bg, Qt::AlignRight));
    return box;
}

QWidget* plotsPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                   std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QFrame* panel = capturePanel(4, panels);
    auto* grid = new QGridLayout(panel);
    tightLayout(grid, 3, 2);
    for (int k = 0; k < 2; ++k) {
        QWidget* box = plotBox(b, f, k);
        // The plot is found again by its object name, which must stay the one plotBox() passes to
        // the binder; findChild gives null for a name it does not find.
        auto* drawing = box->findChild<QWidget*>(indexed("picLine", k));
        QLineEdit* high =
            rangeLabel(b, k == 0 ? f.txtYH1 : f.txtYH2, k == 0 ? "txtYH1" : "txtYH2", Qt::AlignRight);
        QLineEdit* low =
            rangeLabel(b, k == 0 ? f.txtYL1 : f.txtYL2, k == 0 ? "txtYL1" : "txtYL2", Qt::AlignRight);
        for (QLineEdit* w : {high, low}) w->setFixedWidth(44);
        // The labels follow the drawing and not the whole box, because the strips above and below
        // it take room of their own and may be hidden.
        auto* labels = new AxisLabelColumn(high, low, drawing);
        labels->setFixedWidth(44);
        grid->addWidget(labels, k, 0);
        grid->addWidget(box, k, 1);
    }
    // The two plots share the height equally and the second column takes the spare width; the row
    // of axis controls below has no stretch.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // The click handlers hold the form by reference, so it must outlive the buttons.
    QPushButton* yScale = b.button(f.cmdYScale, "cmdYScale", [&f] { charts::cmdYScale_Click(f); });
    // As wide as the label column above it, so the button does not widen the grid's first column.
    yScale->setFixedWidth(44);
    grid->addWidget(yScale, 2, 0);
    auto* xAxis = new QHBoxLayout;
    xAxis->addWidget(rangeLabel(b, f.txtLineMin, "txtLineMin", Qt::AlignLeft));
    // A stretch on either side of the button keeps it between the two labels, which stay at the
    // ends of the axis.
    xAxis->addStretch(1);
    xAxis->addWidget(b.button(f.cmdXScale, "cmdXScale", [&f] { charts::cmdXScale_Click(f); }));
    xAxis->addStretch(1);
    xAxis->addWidget(rangeLabel(b, f.txtLineMax, "txtLineMax", Qt::AlignRight));
    grid->addLayout(xAxis, 2, 1);
    return pageWithSaveButtons(panel, b, f, actions, {4});
}

QWidget* testsPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                   std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QFrame* panel = capturePanel(6, panels);
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 4, 4);
    const QString stat = QStringLiteral("Test Statistic"), df = QStringLiteral("Degrees of Freedom"),
                  p = QStringLiteral("p-Value");
    layout->addWidget(captionedRowFrame(b, QStringLiteral("Equivalence of Histograms"),
                                        {{stat, {{&f.txtChiSqr, "txtChiSqr"}}},
                                         {df, {{&f.txtdFChi, "txtdFChi"}}},
                                         {p, {{&f.txtPChi, "txtPChi"}}}}));

    // The three sub-frames are framed rows with their caption at the left,
    // under one line of column captions.
    auto* slopes = new QGroupBox(QStringLiteral(" Equivalence of Slopes"));
    auto* grid = new QGridLayout(slopes);
    tightLayout(grid, 4, 2);
    // Column 0 is left to the row titles, so the captions start at 1.
    int col = 1;
    for (const QString& c : {stat, df, p}) {
        QLabel* label = caption(kit::breakNearMiddle(c));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, 0, col++);
    }
    // One row of the slope tests: title, colour, and the three form boxes each with its object
    // name. The names follow the form's members to the letter, including the uneven capitals of
    // txtPvalue1 and txtpValue2.
    struct SlopeRow {
        const char* title;
        Rgb background;
        form_kit::TextBox *t, *d, *pv;
        const char *tn, *dn, *pn;
    };
    const SlopeRow rows[] = {
        {"Field 1 versus 0", stats_form::kField1Color, &f.txtTs1, &f.txtdF1, &f.txtPvalue1, "txtTs1",
         "txtdF1", "txtPvalue1"},
        {"Field 2 versus 0", stats_form::kField2Color, &f.txtTs2, &f.txtdF2, &f.txtpValue2, "txtTs2",
         "txtdF2", "txtpValue2"},
        {"Field 1 vs Field 2", kit::kPanelGrey, &f.txtTs1_2, &f.txtdF1_2, &f.txtpValue1_2, "txtTs1_2",
         "txtdF1_2", "txtpValue1_2"},
    };
    int row = 1;
    for (const SlopeRow& r : rows) {
        auto* sub = new QFrame;
        sub->setObjectName(QString::fromLatin1(r.title));
        sub->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        kit::setBackground(sub, r.background);
        // The framed row spans all four columns of the outer grid and lays out its boxes in a grid
        // of its own, so the two grids do not share column widths by themselves.
        grid->addWidget(sub, row, 0, 1, 4);
        auto* boxes = new QGridLayout(sub);
        tightLayout(boxes, 3, 2);
        boxes->addWidget(caption(QString::fromLatin1(r.title)), 0, 0);
        int c = 1;
        // The first pair states its type and the other two are built to match it. Their order,
        // statistic, degrees of freedom, p-value, must be that of the captions above.
        for (auto [box, name] : {std::pair{r.t, r.tn}, {r.d, r.dn}, {r.pv, r.pn}}) {
            boxes->addWidget(resultBox(b, *box, QString::fromLatin1(name)), 0, c);
            boxes->setColumnStretch(c++, 1);
        }
        boxes->setColumnMinimumWidth(0, 104);
        ++row;
    }
    // The column captions stand over the boxes of the rows below.
    grid->setColumnMinimumWidth(0, 104);
    for (int c = 1; c <= 3; ++c) grid->setColumnStretch(c, 1);
    layout->addWidget(slopes);
    layout->addStretch(1);
    return pageWithSaveButtons(panel, b, f, actions, {6});
}

}  // namespace

QWidget* buildChartStrip(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                         std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    // Tabs are numbered in the order they are added, which must match the order of the form's
    // captions. at() throws when the form holds fewer than three. The pages use result panels 2, 4
    // and 6 in turn.
    QTabWidget* tabs = b.tabStrip(f.SSTab1, "SSTab1");
    const auto& captions = f.SSTab1.captions;
    tabs->addTab(histogramsPage(b, f, actions, panels), QString::fromStdString(captions.at(0)));
    tabs->addTab(plotsPage(b, f, actions, panels), QString::fromStdString(captions.at(1)));
    tabs->addTab(testsPage(b, f, actions, panels), QString::fromStdString(captions.at(2)));
    return tabs;
}

}  // namespace tarvel::gui::stats_window
