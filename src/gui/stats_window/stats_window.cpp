#include "gui/stats_window/stats_window.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QScreen>

#include "gui/stats_window/window_parts.h"

namespace tarvel::gui::stats_window {

namespace {

// Boxes, lists and the small buttons one text line high, so that all the
// rows fit the design height.
void compactRows(QWidget* window) {
    const int row = std::max(20, window->fontMetrics().height() + 7);
    for (QLineEdit* w : window->findChildren<QLineEdit*>()) {
        w->setFixedHeight(row);
        // Narrow boxes may shrink to a few digits (their text scrolls), so
        // the captions decide how narrow the window may be.
        if (w->minimumWidth() == 0) w->setMinimumWidth(28);
    }
    for (QComboBox* w : window->findChildren<QComboBox*>()) w->setFixedHeight(row);
    for (QPushButton* w : window->findChildren<QPushButton*>())
        if (w->font().pointSize() == window->font().pointSize()) w->setFixedHeight(row + 1);
}

}  // namespace

// The save dialog's choices for "Save Report".
constexpr const char* kReportFilter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";

int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

StatsWindow::StatsWindow(stats_form::StatsForm& f, QWidget* parent)
    : QWidget(parent), f_(f), binder_(new FormBinder(f.dialogs, this)) {
    setObjectName("frmShapetoXYZ");
    setWindowTitle(QString::fromStdString(f.caption));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Greyed captions stay readable on the light blue of Field 2.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(112, 112, 112));
    setPalette(pal);

    quit_ = [] { QApplication::quit(); };
    WindowActions actions;
    actions.quit = [this] {
        if (quit_) quit_();
    };
    actions.saveBitmap = [this](int i) { saveBitmap(i); };
    actions.mapView = [this] { enterMapview(); };
    actions.saveReport = [this] { saveReport(); };

    auto* columns = new QHBoxLayout(this);
    tightLayout(columns, 4, 4);
    QWidget* settings = buildSettingsColumn(*binder_, f, actions);
    settings->setFixedWidth(292);
    columns->addWidget(settings);
    columns->addWidget(buildResultColumn(*binder_, f, actions, panels_), 1);

    compactRows(this);
    for (int i = 0; i < stats_form::kResultPanelCount; ++i)
        capture_[i] = std::make_unique<WidgetPanel>(panels_[i]);
    showForm();
}

StatsWindow::~StatsWindow() { delete viewer_.data(); }

void StatsWindow::showForm() { binder_->showForm(); }

gui::map_viewer::MapViewerWindow* StatsWindow::mapViewer() const {
    return viewer_ && !viewer_->closed() ? viewer_.data() : nullptr;
}

void StatsWindow::enterMapview() {
    if (!mapViewer()) {
        // A top-level window of its own (no parent), so this one stays usable beside it.
        viewer_ = makeViewer_ ? makeViewer_() : new gui::map_viewer::MapViewerWindow;
        viewer_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    viewer_->bringToFront();
}

void StatsWindow::saveBitmap(int index) {
    gui::picture_export::PanelArray panels{};
    for (int i = 0; i < stats_form::kResultPanelCount; ++i) panels[i] = capture_[i].get();
    gui::picture_export::cmdSaveMap_Click(f_, index, panels);
}

void StatsWindow::saveReport() {
    // The pages read the run's boxes: before a run they would be empty.
    if (f_.txtNum[0].text.empty() || !writeReport_) {
        f_.dialogs.message(
            writeReport_ ? "Press Calculate Statistics first: Save Report writes the pages of a finished run."
                         : "Save Report is not available in this window.");
        return;
    }
    const std::optional<std::string> name = f_.dialogs.saveFile(kReportFilter);
    if (!name) {
        f_.dialogs.message(form_kit::kDialogCancelled);
        return;
    }
    if (const std::string why = writeReport_(f_, *name); !why.empty()) f_.dialogs.message(why);
}

void StatsWindow::placeAtStart() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const QSize size(twipsToPixels(kStartWidthTwips, dpiX), twipsToPixels(kDesignHeightTwips, dpiY));
    resize(size);
    if (screen) {
        // The whole window, its frame included where the frame is known, is centred.
        QRect outer = frameGeometry();
        outer.moveCenter(screen->availableGeometry().center());
        move(outer.topLeft());
    }
}

}  // namespace tarvel::gui::stats_window
