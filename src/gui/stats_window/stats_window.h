#pragma once
// The statistics window frmShapetoXYZ, "Tarvel Statistics": the widgets of
// the form object's controls, bound to them, each control's event forwarded
// to its procedure. The window keeps nothing of its own that a procedure reads.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "gui/kit/form_binder.h"
#include "gui/map_viewer/map_viewer_window.h"
#include "gui/picture_export/save_bitmap.h"
#include "gui/stats_window/widget_panel.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::gui::stats_window {

inline constexpr int kStartWidthTwips = 10440;
inline constexpr int kDesignHeightTwips = 9015;
inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels at a logical resolution (dots per inch), rounded.
int twipsToPixels(int twips, double dpi);

class StatsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatsWindow(stats_form::StatsForm& f, QWidget* parent = nullptr);
    ~StatsWindow() override;  // the viewer goes with it

    // Writes every control of the form into its widget.
    void showForm();

    // What "Quit" does; by default it ends the application.
    void setQuitAction(std::function<void()> quit) { quit_ = std::move(quit); }

    // The start geometry: 10440 twips wide and the design height of 9015
    // twips at the screen's logical resolution, centred on the screen.
    void placeAtStart();

    // "Enter Mapview": the first click creates the map viewer (its start-up
    // runs as it is made), later clicks bring the same viewer to the front;
    // once the user has closed it, the next click creates it afresh. The
    // viewer is a window of its own beside this one.
    void enterMapview();
    // The viewer shown by "Enter Mapview"; null before the first click and
    // after the user closed it.
    gui::map_viewer::MapViewerWindow* mapViewer() const;
    // How "Enter Mapview" makes a viewer (by default with Qt's dialogs).
    using ViewerFactory = std::function<gui::map_viewer::MapViewerWindow*()>;
    void setViewerFactory(ViewerFactory make) { makeViewer_ = std::move(make); }

    // What "Save Report" writes: the pages of the form's run to the PDF
    // file; empty when written, else why not. The program that opens the
    // window supplies it (the report's pages and maps are the programs' own).
    using ReportWriter = std::function<std::string(const stats_form::StatsForm&, const std::string&)>;
    void setReportWriter(ReportWriter write) { writeReport_ = std::move(write); }

    // The result panel PicMap(i), i = 0 .. 6.
    QWidget* panel(int i) const { return panels_.at(i); }

private:
    void saveBitmap(int index);
    void saveReport();

    stats_form::StatsForm& f_;
    kit::FormBinder* binder_;
    std::array<QWidget*, stats_form::kResultPanelCount> panels_{};
    std::array<std::unique_ptr<WidgetPanel>, stats_form::kResultPanelCount> capture_;
    std::function<void()> quit_;
    ViewerFactory makeViewer_;
    ReportWriter writeReport_;
    QPointer<gui::map_viewer::MapViewerWindow> viewer_;
};

}  // namespace tarvel::gui::stats_window
