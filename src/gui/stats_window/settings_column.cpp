// The left column: the two field panels, the options strip, the threshold
// and colour panel, and the main buttons.
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProxyStyle>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "forms/analysis/analysis_events.h"
#include "gui/kit/qt_color.h"
#include "gui/kit/window_look.h"
#include "gui/stats_window/cleaning_options.h"
#include "gui/stats_window/window_parts.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/yield_unit.h"

namespace tarvel::gui::stats_window {

namespace {

// In pixels. The scale factor boxes, the iteration box and the reset probability box share this
// width, so a change here moves three panels.
constexpr int kScaleBoxWidth = 44;
constexpr int kUnitBoxWidth = 62;

// "Field 1" / "Field 2": the path box with its file button, then the yield
// column with its unit and scale factor, and the regressor column with its
// scale factor.
QWidget* fieldPanel(FormBinder& b, stats_form::StatsForm& f, int field) {
    // Field 1 is index 0, and any other value takes the Field 2 names, so callers pass 0 or 1. The
    // same index goes to the form's accessors, which keeps each control and its window name on one
    // field.
    const bool one = field == 0;
    kit::CaptionGroupBox* frame = b.frame(f.fraFile(field), one ? "fraFile1" : "fraFile2");
    kit::setBackground(frame, one ? stats_form::kField1Color : stats_form::kField2Color);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 4, 1);

    QComboBox* path = b.comboBox(f.cmbSFOf(field), one ? "cmbSF" : "cmbSF2");
    // The handler keeps the form by reference and the index by value: the form must outlive the
    // button, while the parameter is gone once the panel is built.
    QPushButton* choose = b.button(one ? f.picSF : f.picSF2, one ? "picSF" : "picSF2",
                                   [&f, field] { stats_form::picSF_Click(f, field); });
    choose->setIcon(choose->style()->standardIcon(QStyle::SP_DirOpenIcon));
    choose->setToolTip(QStringLiteral("Choose the shapefile"));
    choose->setFixedWidth(26);
    // Columns: the lists (stretching), the yield's unit, the scale factors
    // and the file button.
    grid->addWidget(path, 0, 0, 1, 2);
    // Shares column 2 with the two scale boxes, so the column is at least 44 pixels wide although
    // the button takes only 26.
    grid->addWidget(choose, 0, 2);

    QComboBox* yield = b.comboBox(f.cmbSourceOf(field), one ? "cmbSource" : "cmbSource2",
                                  [&f, field] { stats_form::cmbSource_Change(f, field); });
    // A second event beside the change handler above: activated comes from the user's own pick,
    // even of the item already shown, and not from a selection set by code. With the binder as
    // context, the connection ends when the binder is destroyed.
    QObject::connect(yield, &QComboBox::activated, &b,
                     [&b, &f, field] { b.runEvent([&f, field] { stats_form::cmbSource_Click(f, field); }); });
    QComboBox* unit = b.comboBox(f.cmbYieldUnitOf(field), one ? "cmbYieldUnit" : "cmbYieldUnit2",
                                 [&f, field] { stats_form::cmbYieldUnit_Change(f, field); });
    // The handler given to the binder above is connected here too, so picking the unit already
    // shown runs it as well. It must therefore cope with being run when nothing has changed.
    QObject::connect(unit, &QComboBox::activated, &b, [&b, &f, field] {
        b.runEvent([&f, field] { stats_form::cmbYieldUnit_Change(f, field); });
    });
    unit->setFixedWidth(kUnitBoxWidth);
    QLineEdit* yieldScale = b.textBox(f.txtScaleYOf(field), one ? "txtScaleY" : "txtScaleY2");
    yieldScale->setFixedWidth(kScaleBoxWidth);
    // Captions take row 1 and their boxes row 2 in the same three columns; the regressor repeats
    // this in rows 3 and 4, with its list also covering the unit column.
    grid->addWidget(b.label(one ? f.lblSource : f.lblSource2, one ? "lblSource" : "lblSource2"), 1, 0);
    grid->addWidget(b.label(one ? f.lblYieldUnit : f.lblYieldUnit2, one ? "lblYieldUnit" : "lblYieldUnit2"),
                    1, 1);
    grid->addWidget(b.label(one ? f.lblScaleY : f.lblScaleY2, one ? "lblScaleY" : "lblScaleY2"), 1, 2);
    grid->addWidget(yield, 2, 0);
    grid->addWidget(unit, 2, 1);
    grid->addWidget(yieldScale, 2, 2);

    // Widgets are made in the order the Tab key visits them.
    QComboBox* regressor = b.comboBox(f.cmbRegressOf(field), one ? "cmbRegress" : "cmbRegress2");
    QLineEdit* regressorScale = b.textBox(f.txtScaleXOf(field), one ? "txtScaleX" : "txtScaleX2");
    regressorScale->setFixedWidth(kScaleBoxWidth);
    grid->addWidget(b.label(one ? f.lblRegress : f.lblRegress2, one ? "lblRegress" : "lblRegress2"), 3, 0, 1,
                    2);
    grid->addWidget(b.label(one ? f.lblScaleX : f.lblScaleX2, one ? "lblScaleX" : "lblScaleX2"), 3, 2);
    grid->addWidget(regressor, 4, 0, 1, 2);
    grid->addWidget(regressorScale, 4, 2);
    // Only the lists' column grows with the panel. The unit and scale boxes have fixed widths, so
    // stretching their columns would only open gaps.
    grid->setColumnStretch(0, 1);
    return frame;
}

// Tabs with half the style's room beside their captions, so that the four
// tabs of the options strip fit its width.
class NarrowTabs : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The base style is asked first and only the tab's horizontal room is halved, in whole
        // pixels: 24 becomes 12, and 25 also becomes 12. Other metrics pass through unchanged.
        const int m = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? m / 2 : m;
    }
};

// SSTab3: "Regression", "Filtration", "Spatial" and "Cleaning".
QWidget* optionsStrip(FormBinder& b, stats_form::StatsForm& f) {
    QTabWidget* tabs = b.tabStrip(f.SSTab3, "SSTab3");
    auto* narrow = new NarrowTabs;
    // setStyle does not take ownership, so the tab bar is made the style's parent and deletes it
    // along with itself.
    narrow->setParent(tabs->tabBar());
    tabs->tabBar()->setStyle(narrow);

    // The pages are made without a parent and pass to the tab widget when addTab is called at the
    // end.
    auto* regression = new QWidget;
    auto* reg = new QVBoxLayout(regression);
    tightLayout(reg, 4, 2);
    reg->addWidget(
        b.checkBox(f.chkPlotGraphs, "chkPlotGraphs", [&f] { stats_form::chkPlotGraphs_Click(f); }));
    reg->addWidget(b.checkBox(f.chkRLS, "chkRLS"));
    auto* iter = new QHBoxLayout;
    iter->addWidget(b.label(f.lblIter, "lblIter"));
    QLineEdit* txtIter = b.textBox(f.txtIter, "txtIter");
    txtIter->setFixedWidth(kScaleBoxWidth);
    iter->addWidget(txtIter);
    iter->addStretch(1);
    reg->addLayout(iter);
    reg->addStretch(1);

    auto* filtration = new QWidget;
    auto* grid = new QGridLayout(filtration);
    tightLayout(grid, 4, 1);
    // The page has four columns, a label and a box for each limit. The headings and range lists
    // span two columns each, so that each stands over one such pair.
    grid->addWidget(b.checkBox(f.chkLimits, "chkLimits", [&f] { stats_form::chkLimits_Click(f); }), 0, 0, 1,
                    4);
    grid->addWidget(b.label(f.lblMap1, "lblMap1"), 1, 0, 1, 2);
    grid->addWidget(b.label(f.lblMap2, "lblMap2"), 1, 2, 1, 2);
    grid->addWidget(b.comboBox(f.cmbRange, "cmbRange"), 2, 0, 1, 2);
    grid->addWidget(b.comboBox(f.cmbRange2, "cmbRange2"), 2, 2, 1, 2);
    // The limits keep their room while hidden, so that ticking "Confine to
    // Range" does not make the strip taller and move the thresholds below it.
    QWidget* limits[] = {
        b.label(f.lblLowerLimit, "lblLowerLimit"), b.textBox(f.txtLowerLimit, "txtLowerLimit"),
        b.label(f.lblUpperLimit, "lblUpperLimit"), b.textBox(f.txtUpperLimit, "txtUpperLimit")};
    for (int i = 0; i < 4; ++i) {
        // sizePolicy returns a copy, so the changed policy has to be set back on the widget to
        // take effect.
        QSizePolicy keep = limits[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        limits[i]->setSizePolicy(keep);
        grid->addWidget(limits[i], 3, i);
    }
    // Columns 1 and 3 hold the limit boxes, so these share the spare width while their labels stay
    // narrow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Row 4 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(4, 1);

    auto* spatial = new QWidget;
    auto* sp = new QVBoxLayout(spatial);
    tightLayout(sp, 4, 2);
    sp->addWidget(b.checkBox(f.chkSpatial, "chkSpatial"));
    sp->addStretch(1);

    // Captions are matched to pages by position alone, so a page moved or inserted here needs its
    // caption moved in the form as well.
    const auto& captions = f.SSTab3.captions;
    tabs->addTab(regression, QString::fromStdString(captions.at(0)));
    tabs->addTab(filtration, QString::fromStdString(captions.at(1)));
    tabs->addTab(spatial, QString::fromStdString(captions.at(2)));
    tabs->addTab(cleaningOptions(b, f), QString::fromStdString(captions.at(3)));
    return tabs;
}

// The thresholds (with the hidden reset pair between them) above a grey
// rule, the two colour buttons and "Reset" below it.
QWidget* thresholdPanel(FormBinder& b, stats_form::StatsForm& f) {
    auto* panel = new QFrame;
    panel->setObjectName("thresholdPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    kit::setBackground(panel, kit::kPanelGrey);
    auto* column = new QVBoxLayout(panel);
    tightLayout(column, 4, 3);

    auto* upper = new QGridLayout;
    tightLayout(upper, 0, 2);
    // The captions span the hidden reset pair, which sits between the boxes.
    upper->addWidget(b.label(f.lblLthresh, "lblLthresh"), 0, 0, 1, 2);
    // Covers columns 2 and 3 and is held at the right, so that it ends above the outer edge of the
    // upper threshold's box.
    upper->addWidget(b.label(f.lblUThresh, "lblUThresh"), 0, 2, 1, 2, Qt::AlignRight);
    upper->addWidget(b.textBox(f.txtLthresh, "txtLthresh"), 1, 0);
    QLineEdit* resetProbability = b.textBox(f.txtGProb[4], "txtGProb(4)");
    resetProbability->setFixedWidth(kScaleBoxWidth);
    upper->addWidget(resetProbability, 1, 1);
    QPushButton* reset = b.button(
        f.cmdResetThresholds, "cmdResetThresholds", [&f] { analysis::cmdResetThresholds_Click(f); },
        Busy::Yes);
    reset->setFixedWidth(48);
    upper->addWidget(reset, 1, 2);
    upper->addWidget(b.textBox(f.txtUThresh, "txtUThresh"), 1, 3);
    // Only the two threshold columns stretch. While the pair between them is hidden it takes no
    // width, and the thresholds share the row; when shown, it gets its fixed 44 and 48 pixels.
    upper->setColumnStretch(0, 1);
    upper->setColumnStretch(3, 1);
    column->addLayout(upper);

    auto* rule = new QFrame;
    rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    // A plain frame line is drawn in the WindowText colour, so that role is changed rather than
    // the background. The palette is a copy and must be set back.
    QPalette pal = rule->palette();
    pal.setColor(QPalette::WindowText, kit::toQColor(kit::kRuleGrey));
    rule->setPalette(pal);
    column->addWidget(rule);

    auto* lower = new QHBoxLayout;
    tightLayout(lower, 0, 3);
    // Used only while the panel is built, so it may capture everything by reference. The click
    // handler inside it runs much later and therefore copies the function pointer, which is a
    // parameter of this helper.
    auto swatch = [&](form_kit::CommandButton& button, const char* name,
                      void (*click)(stats_form::StatsForm&)) {
        QPushButton* w = b.button(button, name, [&f, click] { click(f); });
        w->setFixedWidth(24);
        return w;
    };
    lower->addWidget(b.label(f.lblMinColor, "lblMinColor"));
    lower->addWidget(swatch(f.cmdMinColor, "cmdMinColor", stats_form::cmdMinColor_Click));
    lower->addStretch(1);
    lower->addWidget(b.label(f.lblMaxColor, "lblMaxColor"));
    lower->addWidget(swatch(f.cmdMaxColor, "cmdMaxColor", stats_form::cmdMaxColor_Click));
    lower->addStretch(1);
    QPushButton* resetColors =
        b.button(f.cmdResetColors, "cmdResetColors", [&f] { stats_form::cmdResetColors_Click(f); });
    resetColors->setFixedWidth(46);
    lower->addWidget(resetColors);
    column->addLayout(lower);
    return panel;
}

QWidget* mainButtons(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions) {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    tightLayout(grid, 0, 3);
    // The callback is copied into the button's handler, so the actions object need not outlive
    // this call, but a callback assigned to it afterwards is not seen. An empty one leaves the
    // button without effect. Quit and the report button work the same way, while Execute calls the
    // form's event directly.
    QPushButton* mapView = b.button(f.cmdMapView, "cmdMapView", [mapView = actions.mapView] {
        if (mapView) mapView();
    });
    QPushButton* execute = b.button(
        f.cmdExecute, "cmdExecute", [&f] { analysis::cmdExecute_Click(f); }, Busy::Yes);
    QPushButton* quit = b.button(f.cmdQuit, "cmdQuit", [quit = actions.quit] {
        if (quit) quit();
    });
    QPushButton* saveReport = b.button(
        f.cmdSaveReport, "cmdSaveReport",
        [saveReport = actions.saveReport] {
            if (saveReport) saveReport();
        },
        Busy::Yes);
    for (QPushButton* w : {mapView, execute, quit, saveReport}) {
        // Each font is derived from the button's own, and the height is a minimum, so a larger
        // font can still make the button taller.
        w->setFont(kit::mainButtonFont(w->font()));
        w->setMinimumHeight(28);
    }
    grid->addWidget(mapView, 0, 0);
    grid->addWidget(execute, 0, 1);
    grid->addWidget(saveReport, 1, 0);
    grid->addWidget(quit, 1, 1);
    return box;
}

}  // namespace

QWidget* buildSettingsColumn(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions) {
    // Returned without a parent, so the caller has to place it in a layout or otherwise own it.
    // The handlers made below keep references to the form, and some to the binder, so both must
    // live as long as the column's widgets can send events.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    tightLayout(layout, 0, 4);
    layout->addWidget(fieldPanel(b, f, 0));
    layout->addWidget(fieldPanel(b, f, 1));
    // The options strip takes the height the column has to spare (a
    // maximised window), so that the "Cleaning" tab's filter list shows
    // whole rather than scrolling above a gap.
    layout->addWidget(optionsStrip(b, f), 1);
    // Added without a stretch, like the field panels and the main buttons, so these keep their own
    // height while the options strip absorbs the surplus.
    layout->addWidget(thresholdPanel(b, f));
    layout->addWidget(mainButtons(b, f, actions));
    return column;
}

}  // namespace tarvel::gui::stats_window
