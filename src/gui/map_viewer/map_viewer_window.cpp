/*
 * Builds the viewer's window around one ViewerForm, which holds the state, while the widgets show
 * it and report clicks. build() makes the widgets through the FormBinder, runs Form_Load, sets the
 * places of the main frames and then gives the parts to a ViewerLayout, which follows the window's
 * size. Clicks run the form's procedures as binder events, and show steps registered with the
 * binder refresh the map and the status line. The map is drawn by the handlers set in bindMap,
 * with a revision number that tells when its picture differs. Closing hides the window at once but
 * delays its deletion while a procedure still waits for the user.
 */
#include "gui/map_viewer/map_viewer_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "gui/kit/fitted_text.h"
#include "gui/kit/window_look.h"
#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_render.h"
#include "gui/map_export/export_map_click.h"
#include "gui/map_viewer/status_line_widget.h"
#include "gui/map_viewer/twips.h"
#include "gui/map_viewer/viewer_widgets.h"
#include "map/system_info.h"
#include "forms/map_viewer/legend_rows.h"
#include "forms/map_viewer/status_line.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::gui::map_viewer {

namespace mv = tarvel::map_viewer;

namespace {

// indexed("Option3", 2) gives "Option3(2)", the object name of one control of an array.
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// A caption wider than the place the layout gives its control is set in a
// smaller size, down to 6 points, so that it shows whole.
void shrinkToFit(QWidget* w) {
    QFont f = w->font();
    double size = f.pointSizeF();
    // The size hint follows the font, so it is asked again after each step. From 8 points there
    // are at most four steps: 7.5, 7, 6.5 and 6. A font sized in pixels reports -1 points and is
    // left as it is.
    while (w->sizeHint().width() > w->width() && size > 6) {
        size -= 0.5;
        f.setPointSizeF(size);
        w->setFont(f);
    }
}

// A label with a border, its text centred, that runs an event when clicked.
class ClickLabel : public QObject {
public:
    // The parent owns the filter; boxedLabel passes the label itself, so the two are deleted
    // together.
    ClickLabel(kit::FormBinder& b, kit::Event onClick, QObject* parent)
        : QObject(parent), b_(b), onClick_(std::move(onClick)) {}
    // Runs on the release of whichever mouse button, and returns false so that the label still
    // gets the event.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) b_.runEvent(onClick_);
        return false;
    }

private:
    kit::FormBinder& b_;
    kit::Event onClick_;
};

// Without onClick no filter is installed and the label just shows its caption. The Box frame shape
// is also the mark by which build() finds these labels to give them the condensed font.
QLabel* boxedLabel(kit::FormBinder& b, form_kit::Label& l, const QString& name, kit::Event onClick = {}) {
    QLabel* w = b.label(l, name);
    w->setFrameShape(QFrame::Box);
    w->setAlignment(Qt::AlignCenter);
    if (onClick) w->installEventFilter(new ClickLabel(b, std::move(onClick), w));
    return w;
}

// Returns the widget so that the call can stand inside place().
QWidget* filled(QWidget* w, Rgb c) {
    kit::setBackground(w, c);
    return w;
}

}  // namespace

// The window brings its own dialogs and prompts here. waits_ must be set before build(), whose
// first step hooks into it.
MapViewerWindow::MapViewerWindow(QWidget* parent) : QWidget(parent) {
    qtDialogs_.setParentWidget(this);
    qtPrompts_.setParentWidget(this);
    waits_ = &qtPrompts_;
    form_ = std::make_unique<mv::ViewerForm>(qtDialogs_, qtPrompts_);
    // A procedure may have changed the form before it opens a dialog; showing the form first puts
    // those changes on screen behind it.
    qtDialogs_.setBeforeDialog([this] { showForm(); });
    build();
}

MapViewerWindow::MapViewerWindow(form_kit::Dialogs& dialogs, mv::ViewerPrompts& prompts, QWidget* parent)
    : QWidget(parent) {
    form_ = std::make_unique<mv::ViewerForm>(dialogs, prompts);
    // Prompts of another kind have no waits to watch. waits_ is then not set, and its users test
    // it for null.
    if (auto* qt = dynamic_cast<QtViewerPrompts*>(&prompts)) waits_ = qt;
    build();
}

void MapViewerWindow::watchWaits() {
    if (!waits_) return;
    // As before a dialog: what the procedure has changed so far is shown before it waits for the
    // user.
    waits_->setBeforePrompt([this] { showForm(); });
    waits_->setOnLastWaitEnded([this] {
        // Set by closeEvent when the window was closed during a wait. deleteLater() leaves the
        // deletion to the event loop, so that the procedures that waited can return first.
        if (pendingDelete_) deleteLater();
    });
}

MapViewerWindow::~MapViewerWindow() {
    // Both callbacks hold `this`, and prompts given by the caller may outlive the window, so the
    // callbacks are taken back here.
    if (!waits_) return;
    waits_->setOnLastWaitEnded({});
    waits_->setBeforePrompt({});
}

void MapViewerWindow::build() {
    // First, so that the callbacks are in place before a form procedure can run.
    watchWaits();
    mv::ViewerForm& f = *form_;
    setObjectName("frmShapeMap");
    setWindowTitle(QString::fromStdString(f.caption));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    binder_ = new kit::FormBinder(f.dialogs, this);
    // Captions fill the small buttons and boxed labels of the layout: no
    // padding, and a condensed face where the font has one.
    setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    QWidget* fraMaps = binder_->strip(f.fraMaps, "fraMaps");
    QWidget* fraMapL = filled(binder_->strip(f.fraMapL, "fraMapL"), mv::kLayerFrameColor);
    // Both frames become children of the window before they are filled, so that the searches by
    // name and type below find what is in them.
    fraMaps->setParent(this);
    fraMapL->setParent(this);
    buildMapArea(fraMaps);
    buildTabs(fraMaps);
    buildLayerButtons(fraMapL);
    QWidget* fraClasses = buildClassLists();
    // Registered once the map exists; from then on a show of the form also refreshes the map.
    binder_->addShow([this] { afterEvent(); });
    QFont condensed = font();
    condensed.setStretch(QFont::Condensed);
    // findChildren sees what exists now, so this follows the building of the frames. The summary
    // label is made later and keeps the window's font.
    for (QWidget* w : findChildren<QPushButton*>()) w->setFont(condensed);
    for (QLabel* w : findChildren<QLabel*>())
        if (w->frameShape() == QFrame::Box) w->setFont(condensed);
    findChild<QTabWidget*>("SSTab3")->tabBar()->setFont(condensed);
    findChild<QTreeWidget*>("lvLegend")->setFont(condensed);

    // Start-up: the width of 10440 and the two frames' places come from it.
    mv::Form_Load(f);
    // Placed after Form_Load, so that these places are the ones that stand.
    place(fraMaps, this, 40, 120, 10100, 7295);
    place(fraMapL, this, 40, 7320, 6495, 1695);
    // The lists of "Add Color Breaks" beside the layer buttons, in room the
    // layout leaves free (the tab "Breaks" has none).
    place(fraClasses, this, 6600, 7380, 3700, 960);
    // The last comparison's summary, beside the layer buttons under the class lists, wrapped.
    QLabel* summary = binder_->label(f.lblComparison, "lblComparison");
    summary->setParent(this);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(summary, this, 6600, 8355, 3780, 645);
    // Layer names can make it longer than its three lines: a smaller font then.
    kit::fitWrappedText(summary);
    // The summary's text changes with the form, so its font is fitted again at each show.
    binder_->addShow([summary] { kit::refitWrappedText(summary); });
    fraMaps->raise();
    fraMapL->raise();
    resize(twips(f.width), twips(f.height));
    // From here on the parts follow the window's size.
    ViewerLayout::Parts parts;
    parts.window = this;
    parts.fraMaps = fraMaps;
    // Found by object name: the names given where the widgets are built must stay the same as
    // these.
    parts.legend = findChild<QWidget*>("lvLegend");
    parts.map = map_;
    parts.tabs = findChild<QWidget*>("SSTab3");
    parts.fraMapL = fraMapL;
    parts.statusLine = status_;
    parts.splitter = findChild<QWidget*>("legendSplitter");
    parts.overMap = {findChild<QWidget*>("fraFieldToUse"), findChild<QWidget*>("fraContourToUse")};
    parts.alongBottom = {fraClasses, summary};
    // Made when the parts have their starting places. The splitter handle and resizeEvent exist
    // earlier, so both test layout_ first.
    layout_ = std::make_unique<ViewerLayout>(parts);
    showForm();
    // After the form is shown, so that the captions are in place. The
    // contour options' captions are longer than their places in this font.
    for (QWidget* w : findChild<QWidget*>("fraContourToUse")->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            shrinkToFit(w);
    // The grid options' three labels in one size, that of the longest.
    const QFont gridFont = findChild<QWidget*>("lblSearchRadius")->font();
    for (const char* name : {"lblCellSize", "lblGridMetres"}) findChild<QWidget*>(name)->setFont(gridFont);
}

// Sets map_ and status_, which build() later hands to the layout. The two option frames are
// siblings of the map inside fraMaps, not its children, and raise() puts them above it.
void MapViewerWindow::buildMapArea(QWidget* fraMaps) {
    mv::ViewerForm& f = *form_;
    kit::FormBinder& b = *binder_;
    // The callbacks keep f by reference. It is the form owned by this window, so it must not be
    // replaced while the widgets live.
    QTreeWidget* legend = legendList(
        b, f.lvLegend, f.Map1, [&f](int handle) { return mv::legendRows(f, handle); },
        [&f] { mv::lvLegend_ItemCheck(f); }, [&f](int number) { mv::lvLegend_ItemClick(f, number); });
    place(legend, fraMaps, 120, 120, 2085, 2895);
    legend->setColumnWidth(0, twips(1500));

    // The handle between legend and map changes the legend's width.
    place(new SplitterHandle([this](int dx) {
              if (layout_) layout_->moveSplitter(dx);
          }),
          fraMaps, 2205, 120, 75, 2895);

    map_ = new map_canvas::MapViewWidget;
    map_->setObjectName("Map1");
    place(map_, fraMaps, 2280, 240, 7695, 6855);
    // The status line lies over the bottom of the map.
    status_ = new StatusLineWidget(b, f);
    status_->setParent(fraMaps);
    // Read after the map is placed, since the status line takes its left edge, width and bottom
    // from it.
    const QRect mapPlace = map_->geometry();
    status_->setGeometry(mapPlace.left(), mapPlace.bottom() + 1 - StatusLineWidget::lineHeight(),
                         mapPlace.width(), StatusLineWidget::lineHeight());
    b.addShow([this] { status_->showForm(); });
    // Zooms fit what they show above the status line.
    f.Map1.SetFitBottomInset(StatusLineWidget::lineHeight());
    bindMap(map_);

    // The column choice frame over the map.
    QWidget* choice = b.frame(f.fraFieldToUse, "fraFieldToUse");
    place(choice, fraMaps, 4440, 2400, 3375, 2295);
    place(b.label(f.Label39, "Label39"), choice, 600, 600, 2600, 285);
    place(dropDownList(b, f.cmbFieldtoUse, "cmbFieldtoUse", {}), choice, 360, 960, 2655, 315);
    place(b.button(f.cmdReturn, "cmdReturn", [&f] { mv::cmdReturn_Click(f); }), choice, 960, 1680, 1575, 375);
    kit::setBackground(choice, rgb(240, 240, 240));
    choice->raise();

    // The contour options frame over the map; it and every control in it on
    // the frame's blue.
    const Rgb blue = rgb(192, 192, 255);
    QWidget* contour = filled(b.frame(f.fraContourToUse, "fraContourToUse"), blue);
    // The frame's width of 4815 with the grid options to its right.
    place(contour, fraMaps, 3840, 1560, 6135, 3855);
    // For frames that have no control on the form: just a name, a box and the colour. The place is
    // relative to the contour frame.
    auto plainFrame = [contour, blue](const char* name, int l, int t, int w, int h) {
        auto* fr = new QFrame;
        fr->setObjectName(name);
        fr->setFrameShape(QFrame::Box);
        place(filled(fr, blue), contour, l, t, w, h);
        return fr;
    };
    QFrame* frame8 = plainFrame("Frame8", 240, 240, 2415, 1935);
    place(filled(b.label(f.Label40, "Label40"), blue), frame8, 240, 240, 2055, 255);
    // The empty event stands where the label lists on the "Cursor" tab pass their DropDown
    // procedure; the click procedure is the argument after it.
    place(dropDownList(b, f.cmbContourToUse, "cmbContourToUse", {}, [&f] { mv::cmbContourToUse_Click(f); }),
          frame8, 240, 480, 2055, 315);
    place(filled(b.label(f.Label41, "Label41"), blue), frame8, 720, 1080, 1215, 255);
    QLineEdit* interval = b.textBox(f.txtContourInterval, "txtContourInterval");
    interval->setAlignment(Qt::AlignCenter);
    place(interval, frame8, 720, 1320, 1215, 285);
    QFrame* frame4 = plainFrame("Frame4", 2760, 240, 1815, 615);
    place(filled(b.checkBox(f.chkFilledContours, "chkFilledContours"), blue), frame4, 120, 160, 1575, 375);
    QFrame* frame2 = plainFrame("Frame2", 2760, 840, 1815, 1335);
    place(
        filled(b.checkBox(f.chkSmoothContours, "chkSmoothContours", [&f] { mv::chkSmoothContours_Click(f); }),
               blue),
        frame2, 120, 240, 1575, 375);
    place(filled(b.label(f.lblSmooth, "lblSmooth"), blue), frame2, 600, 600, 615, 255);
    QLineEdit* smoothBox = b.textBox(f.txtSmooth, "txtSmooth");
    smoothBox->setAlignment(Qt::AlignCenter);
    place(smoothBox, frame2, 480, 840, 855, 285);
    QFrame* frame1 = plainFrame("Frame1", 240, 2160, 4335, 975);
    struct Opt {
        int l, t, w, h;
    };
    // In the order of f.Option3, two rows of three. Index 4, for example, is the middle one of the
    // lower row, at 1200, 600.
    const Opt opts[] = {{120, 240, 855, 255}, {1200, 240, 855, 255},  {2520, 240, 1215, 255},
                        {120, 600, 855, 195}, {1200, 600, 1095, 255}, {2520, 600, 1575, 255}};
    for (int i = 0; i < 6; ++i) {
        // i is copied into the handler, as the loop has long ended when the button is clicked.
        QRadioButton* o = optionButton(b, f.Option3[static_cast<std::size_t>(i)], indexed("Option3", i),
                                       [&f, i] { mv::Option3_Click(f, i); });
        place(filled(o, blue), frame1, opts[i].l, opts[i].t, opts[i].w, opts[i].h);
    }
    QFrame* grid = plainFrame("fraGridOptions", 4680, 240, 1215, 2895);
    auto centred = [](QLabel* l) {
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    place(filled(centred(b.label(f.lblCellSize, "lblCellSize")), blue), grid, 120, 240, 975, 255);
    QLineEdit* cell = b.textBox(f.txtCellSize, "txtCellSize");
    cell->setAlignment(Qt::AlignCenter);
    place(cell, grid, 120, 480, 975, 285);
    place(filled(centred(b.label(f.lblSearchRadius, "lblSearchRadius")), blue), grid, 120, 1080, 975, 255);
    QLineEdit* radius = b.textBox(f.txtSearchRadius, "txtSearchRadius");
    radius->setAlignment(Qt::AlignCenter);
    place(radius, grid, 120, 1320, 975, 285);
    place(filled(centred(b.label(f.lblGridMetres, "lblGridMetres")), blue), grid, 120, 1920, 975, 255);
    place(b.button(f.cmdContourReturn, "cmdContourReturn", [&f] { mv::cmdContourReturn_Click(f); }), contour,
          240, 3360, 4335, 375);
    contour->raise();
}

void MapViewerWindow::buildTabs(QWidget* fraMaps) {
    mv::ViewerForm& f = *form_;
    kit::FormBinder& b = *binder_;
    QTabWidget* tabs = b.tabStrip(f.SSTab3, "SSTab3");
    // Three captions side by side in the narrow strip, as on the tab control.
    tabs->setUsesScrollButtons(false);
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 6px; }"));
    place(tabs, fraMaps, 120, 3240, 2100, 3855);
    QWidget* pages[3];
    // The order of the pages must match f.SSTab3.captions: 0 is "Zoom", 1 "Cursor" and 2 "Breaks".
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget;
        tabs->addTab(pages[i], QString::fromStdString(f.SSTab3.captions.at(i)));
    }
    // Places on the tabs are given relative to the tab control; the pages start below the tab bar.
    const QPoint origin(2, tabs->tabBar()->sizeHint().height() + 2);

    // "Zoom": the six zoom buttons and the shape colours.
    QWidget* zoom = pages[0];
    QWidget* frame10 = filled(b.frame(f.Frame10, "Frame10"), mv::kLayerButtonColor);
    // origin goes with widgets that lie directly on a page. Those inside a frame are placed
    // relative to the frame and take none.
    place(frame10, zoom, 80, 480, 1935, 2295, origin);
    struct ZoomButton {
        // A reference to the form's own control, not a copy, so that the button is bound to the
        // one the form uses.
        form_kit::CommandButton& control;
        const char* name;
        // A plain function pointer, so that it can be compared below to pick the hint.
        void (*click)(mv::ViewerForm&);
        int top;
    };
    const ZoomButton zoomButtons[] = {{f.cmdZoomFull, "cmdZoomFull", mv::cmdZoomFull_Click, 120},
                                      {f.cmdZoomPrev, "cmdZoomPrev", mv::cmdZoomPrev_Click, 480},
                                      {f.cmdZoomOut, "cmdZoomOut", mv::cmdZoomOut_Click, 840},
                                      {f.cmdZoomIn, "cmdZoomIn", mv::cmdZoomIn_Click, 1200},
                                      {f.cmdZoomToLayer, "cmdZoomToLayer", mv::cmdZoomToLayer_Click, 1560},
                                      {f.cmdZoomToShape, "cmdZoomToShape", mv::cmdZoomToShape_Click, 1920}};
    for (const ZoomButton& z : zoomButtons) {
        // Copied out of the table, which is local to this function, so that the handler holds the
        // pointer itself.
        auto click = z.click;
        // These two zoom to something of the active layer; the other four work on the whole map
        // and need nothing.
        const bool needsLayer = click == mv::cmdZoomToLayer_Click || click == mv::cmdZoomToShape_Click;
        place(b.button(
                  z.control, z.name,
                  hinted(needsLayer ? mv::Needs::ActiveLayer : mv::Needs::Nothing, [&f, click] { click(f); }),
                  kit::Busy::Yes),
              frame10, 60, z.top, 1800, 300);
    }
    QWidget* frame17 = b.frame(f.Frame17, "Frame17");
    place(frame17, zoom, 80, 2880, 1935, 855, origin);
    place(b.label(f.lblLine, "lblLine"), frame17, 120, 240, 495, 225);
    place(b.label(f.lblFill, "lblFill"), frame17, 720, 240, 495, 225);
    place(b.label(f.lblPoint, "lblPoint"), frame17, 1320, 240, 495, 225);
    // The three colour buttons change the active layer's look, hence the same need for each.
    place(b.button(f.cmdLineColor, "cmdLineColor",
                   hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdLineColor_Click(f); })),
          frame17, 120, 480, 495, 255);
    place(b.button(f.cmdFillColor, "cmdFillColor",
                   hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdFillColor_Click(f); })),
          frame17, 720, 480, 495, 255);
    place(b.button(f.cmdPointColor, "cmdPointColor",
                   hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdPointColor_Click(f); })),
          frame17, 1320, 480, 495, 255);

    // "Cursor": the cursor modes and the labels.
    QWidget* cursor = pages[1];
    QWidget* frame11 = filled(b.frame(f.Frame11, "Frame11"), mv::kLayerButtonColor);
    place(frame11, cursor, 40, 480, 1935, 1815, origin);
    QWidget* frame7 = filled(b.frame(f.Frame7, "Frame7"), mv::kLayerButtonColor);
    place(frame7, cursor, 120, 5040, 1335, 2295, origin);  // below the tab's visible part, as laid out
    for (int i = 0; i < 10; ++i) {
        // The ten modes are split between two frames. Modes 5 to 9 go on frame11 in reverse order,
        // so mode 9 is at the top, at 240, and mode 5 at the bottom, at 240 + 300 * 4 = 1440.
        // Modes 0 to 4 go on frame7 from the top down.
        const bool visibleGroup = i >= 5;
        QRadioButton* o =
            optionButton(b, f.optCursorMode[static_cast<std::size_t>(i)], indexed("optCursorMode", i),
                         [&f, i] { mv::optCursorMode_Click(f, i); });
        if (visibleGroup) place(o, frame11, 360, 240 + 300 * (9 - i), 1200, 325);
        else place(o, frame7, 120, 240 + 390 * i, 1050, 375);
    }
    place(b.button(f.cmdLabel, "cmdLabel", hinted(mv::Needs::Nothing, [&f] { mv::cmdLabel_Click(f); }),
                   kit::Busy::Yes),
          cursor, 40, 2400, 1200, 315, origin);
    place(b.button(f.cmdFontColor, "cmdFontColor", [&f] { mv::cmdFontColor_Click(f); }), cursor, 1365, 2400,
          615, 315, origin);
    // The procedure for opening the list is passed here, as for the field list below.
    place(dropDownList(b, f.cbLayerToLabel, "cbLayerToLabel", [&f] { mv::cbLayerToLabel_DropDown(f); }),
          cursor, 40, 2760, 1935, 315, origin);
    place(dropDownList(b, f.cbFieldToUse, "cbFieldToUse", [&f] { mv::cbFieldToUse_DropDown(f); }), cursor, 40,
          3120, 1935, 315, origin);
    place(b.button(f.btnClearLabels, "btnClearLabels", [&f] { mv::btnClearLabels_Click(f); }), cursor, 40,
          3480, 1935, 315, origin);

    // "Breaks": seven rows, then the range boxes.
    QWidget* breaks = pages[2];
    QFont serif(QStringLiteral("MS Serif"));
    serif.setPointSizeF(8.25);
    for (int i = 0; i < 7; ++i) {
        // Rows are 380 apart: the first at 360, the seventh at 2640.
        const int top = 360 + 380 * i;
        // k indexes the form's arrays, i goes to the handlers and names; both mean the same row.
        const auto k = static_cast<std::size_t>(i);
        place(b.button(f.cmdBreakColor[k], indexed("cmdBreakColor", i),
                       [&f, i] { mv::cmdBreakColor_Click(f, i); }),
              breaks, 40, top, 420, 285, origin);
        QLineEdit* low = b.textBox(f.txtBreakColorLow[k], indexed("txtBreakColorLow", i));
        QLineEdit* high = b.textBox(f.txtBreakColorHigh[k], indexed("txtBreakColorHigh", i));
        for (QLineEdit* box : {low, high}) box->setFont(serif);
        place(low, breaks, 600, top, 615, 285, origin);
        place(high, breaks, 1400, top, 615, 285, origin);
    }
    QWidget* frame18 = b.strip(f.Frame18, "Frame18");
    place(frame18, breaks, 40, 2880, 2000, 855, origin);
    // The two captions are clickable as well, each running its own procedure.
    place(boxedLabel(b, f.Label37, "Label37", [&f] { mv::Label37_Click(f); }), frame18, 120, 180, 825, 285);
    place(boxedLabel(b, f.Label38, "Label38", [&f] { mv::Label38_Click(f); }), frame18, 120, 480, 825, 285);
    place(b.textBox(f.txtBreakMin, "txtBreakMin"), frame18, 960, 180, 945, 285);
    place(b.textBox(f.txtBreakMax, "txtBreakMax"), frame18, 960, 480, 945, 285);
}

void MapViewerWindow::buildLayerButtons(QWidget* fraMapL) {
    mv::ViewerForm& f = *form_;
    kit::FormBinder& b = *binder_;
    // Buttons made through this take kit::Busy::Yes. Those of the gradient frame below are made
    // directly and do not.
    auto button = [&](form_kit::CommandButton& c, const char* name, kit::Event click, int l, int t, int w,
                      int h, QWidget* parent) {
        place(b.button(c, name, std::move(click), kit::Busy::Yes), parent, l, t, w, h);
    };
    button(f.cmdAddLayer, "cmdAddLayer", hinted(mv::Needs::Nothing, [&f] { mv::cmdAddLayer_Click(f); }), 120,
           160, 1215, 270, fraMapL);
    button(f.cmdAddGrid, "cmdAddGrid", hinted(mv::Needs::Nothing, [&f] { mv::cmdAddGrid_Click(f); }), 120,
           480, 1215, 270, fraMapL);
    // Not wrapped in hinted(), like the export and compare buttons below: the procedure is run
    // directly, with no need stated.
    button(
        f.cmdClearLayers, "cmdClearLayers", [&f] { mv::cmdClearLayers_Click(f); }, 1620, 160, 1215, 270,
        fraMapL);
    button(f.cmdRemoveLayer, "cmdRemoveLayer",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdRemoveLayer_Click(f); }), 1620, 480, 1215, 270,
           fraMapL);
    button(f.btnMoveLayerUp, "btnMoveLayerUp",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::btnMoveLayerUp_Click(f); }), 3120, 160, 1215, 270,
           fraMapL);
    button(f.btnMoveLayerDown, "btnMoveLayerDown",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::btnMoveLayerDown_Click(f); }), 3120, 480, 1215, 270,
           fraMapL);
    button(f.cmdColorBreaks, "cmdColorBreaks",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdColorBreaks_Click(f); }), 3120, 840, 1215, 735,
           fraMapL);
    button(f.cmdCreateContour, "cmdCreateContour",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdCreateContour_Click(f); }), 4680, 160, 1575, 615,
           fraMapL);
    QWidget* frame12 = filled(b.strip(f.Frame12, "Frame12"), mv::kGradientFrameColor);
    place(frame12, fraMapL, 4560, 840, 1815, 645);
    button(f.cmdSaveLayer, "cmdSaveLayer",
           hinted(mv::Needs::ActiveLayer, [&f] { mv::cmdSaveLayer_Click(f); }), 120, 45, 795, 270, frame12);
    button(
        f.cmdExportMap, "cmdExportMap", [&f] { map_export::cmdExportMap_Click(f); }, 960, 45, 735, 270,
        frame12);
    button(
        f.cmdCompareLayers, "cmdCompareLayers", [&f] { mv::cmdCompareLayers_Click(f); }, 120, 330, 1575, 270,
        frame12);

    QWidget* gradient = filled(b.strip(f.fraColorGradient, "fraColorGradient"), mv::kGradientFrameColor);
    place(gradient, fraMapL, 120, 720, 2725, 885);
    QPushButton* colorLayer = b.button(f.btnColorLayer, "btnColorLayer",
                                       hinted(mv::Needs::ActiveLayer, [&f] { mv::btnColorLayer_Click(f); }));
    place(colorLayer, gradient, 60, 180, 975, 615);
    // The tall buttons show their captions on two lines, as their height allows.
    b.addShow([colorLayer, fraMapL] {
        // Runs at each show, as a caption may have been set anew. One that already holds a line
        // break is left alone, so it is not broken twice.
        for (QPushButton* w : {colorLayer, fraMapL->findChild<QPushButton*>("cmdColorBreaks"),
                               fraMapL->findChild<QPushButton*>("cmdCreateContour")})
            if (w && !w->text().contains(u'\n')) w->setText(kit::breakNearMiddle(w->text()));
    });
    place(
        filled(boxedLabel(b, f.Label19, "Label19", [&f] { mv::Label19_Click(f); }), mv::kGradientFrameColor),
        gradient, 1080, 120, 585, 315);
    place(
        filled(boxedLabel(b, f.Label18, "Label18", [&f] { mv::Label18_Click(f); }), mv::kGradientFrameColor),
        gradient, 1080, 480, 585, 315);
    place(b.textBox(f.txtGradMin, "txtGradMin"), gradient, 1680, 120, 555, 315);
    place(b.textBox(f.txtGradMax, "txtGradMax"), gradient, 1680, 480, 555, 315);
    place(b.button(f.cmdMinColor, "cmdMinColor", [&f] { mv::cmdMinColor_Click(f); }), gradient, 2280, 120,
          375, 315);
    place(b.button(f.cmdMaxColor, "cmdMaxColor", [&f] { mv::cmdMaxColor_Click(f); }), gradient, 2280, 480,
          375, 315);
}

QWidget* MapViewerWindow::buildClassLists() {
    mv::ViewerForm& f = *form_;
    kit::FormBinder& b = *binder_;
    QWidget* frame = filled(b.strip(f.fraClasses, "fraClasses"), mv::kLayerFrameColor);
    // Made a child of the window here, but placed by build() after Form_Load.
    frame->setParent(this);
    place(b.label(f.lblClasses, "lblClasses"), frame, 120, 60, 780, 285);
    place(b.label(f.lblColours, "lblColours"), frame, 120, 375, 780, 285);
    place(dropDownList(b, f.cmbClasses, "cmbClasses", {}), frame, 960, 45, 2640, 300);
    // The procedure is connected separately below because Qt calls handlers in the order they were
    // connected. The signal used, activated, comes from the user's choice and not from code that
    // sets the index, so showing the form does not start it.
    QComboBox* colours = dropDownList(b, f.cmbColours, "cmbColours", {});
    // After the list has taken the choice: the break buttons take its colours.
    QObject::connect(colours, &QComboBox::activated, &b,
                     [&b, &f] { b.runEvent([&f] { mv::cmbColours_Click(f); }); });
    place(colours, frame, 960, 360, 2640, 300);
    place(b.checkBox(f.chkSameClasses, "chkSameClasses", [&f] { mv::chkSameClasses_Click(f); }), frame, 120,
          675, 3480, 270);
    return frame;
}

// Connects the map widget to f.Map1. Pointer presses and moves, hovering and resizing are passed
// straight on, while a release, the wheel and dropped files go through run() as binder events.
void MapViewerWindow::bindMap(map_canvas::MapViewWidget* map) {
    mv::ViewerForm& f = *form_;
    map_canvas::MapViewWidget::Handlers h;
    h.paint = [&f](QSize) {
        // The size passed in is not used: the picture is made for f.Map1.view, the same view the
        // decorations are laid out on.
        QImage img = map_canvas::renderMapWithLabels(f.Map1, f.Map1.view, Qt::white);
        // A map without layers gets neither bar nor arrow, even when both are checked.
        if (f.Map1.NumLayers() > 0 && (f.chkScaleBar.checked() || f.chkNorthArrow.checked())) {
            // The painter lives in this block so that it has ended before img is returned; an
            // image should not be handed on while a painter is active on it.
            QPainter p(&img);
            const map_canvas::Decorations d{f.chkScaleBar.checked(), f.chkNorthArrow.checked(),
                                            map::systemInfo(f.Map1.MapSystem()).metresPerUnit,
                                            map_canvas::occupiedPixels(f.Map1, f.Map1.view)};
            // The bar stays clear of the status line over the map's bottom.
            map_canvas::paintDecorations(p, f.Map1.view, QRectF(img.rect()), d, 1,
                                         StatusLineWidget::lineHeight());
        }
        return img;
    };
    h.hover = [this](QPoint p) { status_->pointerAt(p); };
    h.leave = [this] { status_->pointerLeft(); };
    // Tells the widget whether the picture from h.paint would differ from the last one.
    h.revision = [this] { return pictureRevision(); };
    auto run = [this](kit::Event e) { binder_->runEvent(e); };
    // Press and move run no event, so a drag does not start one for each step of the pointer.
    h.mouseDown = [&f](QPoint p) { f.Map1.MouseDown(p.x(), p.y()); };
    h.mouseMove = [&f](QPoint p) { f.Map1.MouseMove(p.x(), p.y()); };
    // The release may zoom, pan or raise the select box: an event of the window.
    h.mouseUp = [&f, run](QPoint p) { run([&f, p] { f.Map1.MouseUp(p.x(), p.y()); }); };
    h.panOffset = [&f] {
        const map::Point o = f.Map1.PanOffset();
        // toPoint() rounds to the nearest pixel: 10.6 becomes 11.
        return QPointF(o.x, o.y).toPoint();
    };
    h.rubberBand = [&f]() -> std::optional<QRect> {
        const std::optional<map::Extents> band = f.Map1.RubberBand();
        // No band is told apart from an empty one, which would still be a rectangle.
        if (!band) return std::nullopt;
        return QRectF(QPointF(band->xMin, band->yMin), QPointF(band->xMax, band->yMax)).toRect();
    };
    h.wheel = [&f, run](QPoint p, int steps) {
        run([&f, p, steps] { f.Map1.MouseWheel(p.x(), p.y(), steps); });
    };
    h.drop = [this, &f, run](const QStringList& files) {
        // The names are converted to UTF-8 strings and copied into the event, which does not
        // depend on the widget's list.
        std::vector<std::string> paths;
        for (const QString& file : files) paths.push_back(file.toStdString());
        run(hinted(mv::Needs::Nothing, [&f, paths] { f.Map1.DropFiles(paths); }));
    };
    h.resized = [&f](QSize s) { f.Map1.Resize(s.width(), s.height()); };
    map->setHandlers(std::move(h));
}

// Turns what the picture depends on into one number: the map's own revision, the view's centre,
// scale and size, and the two decoration boxes. The number goes up by one when the key differs
// from the last one. After a pan from 5 to 6, panning back gives 7, not 5, since just the last key
// is kept. Whatever else h.paint comes to depend on must be added to the key, or the old picture
// could stay.
unsigned MapViewerWindow::pictureRevision() {
    const map::MapControl& m = form_->Map1;
    const map::Point c = m.view.Centre();
    // Filled by position, so the order must match the fields of PictureKey.
    const PictureKey key{m.revision(),
                         c.x,
                         c.y,
                         m.view.Scale(),
                         m.view.Width(),
                         m.view.Height(),
                         form_->chkScaleBar.checked(),
                         form_->chkNorthArrow.checked()};
    // The doubles are compared exactly, so the smallest move of the view counts as a new picture.
    if (!(key == pictureKey_)) {
        pictureKey_ = key;
        ++pictureRevision_;
    }
    return pictureRevision_;
}

void MapViewerWindow::afterEvent() {
    // The map is asked to refresh without a test here of what changed; pictureRevision() is where
    // that is decided.
    if (map_) map_->refresh();
}

void MapViewerWindow::showForm() { binder_->showForm(); }

// Runs nothing yet: the event returned keeps copies of needs and procedure and calls runWithHints
// when it is itself run. It holds `this`, so it must not be run after the window is gone.
kit::Event MapViewerWindow::hinted(mv::Needs needs, kit::Event procedure) {
    return [this, needs, procedure] { mv::runWithHints(*form_, needs, procedure); };
}

void MapViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes that come before build() has made the layout are passed over; the parts then keep
    // the places given there.
    if (layout_) layout_->apply(event->size());
}

void MapViewerWindow::bringToFront() {
    // raise() and activateWindow() do not restore a minimized window, so that comes first.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// The window disappears at once in both cases, but is deleted later: by the event loop when
// nothing waits, else after the last wait has ended.
void MapViewerWindow::closeEvent(QCloseEvent* event) {
    closed_ = true;
    event->accept();
    hide();
    // A procedure still waiting for "Continue" holds the form: its wait ends,
    // and the window is deleted from the main loop once the last one returned.
    if (waits_ && waits_->waiting() > 0) {
        // Must be set before endAllWaits(), because the callback from watchWaits reads it when the
        // last wait ends; set later, the window would stay undeleted.
        pendingDelete_ = true;
        // Both option frames are marked closed on the form before the waits end, so a procedure
        // that goes on finds them so.
        form_->fraFieldToUse.visible = false;
        form_->fraContourToUse.visible = false;
        waits_->endAllWaits();
    } else {
        // Not a plain delete, since this runs inside the window's own event handler.
        deleteLater();
    }
}

}  // namespace tarvel::gui::map_viewer
