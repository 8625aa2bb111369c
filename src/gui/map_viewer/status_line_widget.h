#pragma once
// The status line laid along the bottom of the viewer's map: one line of
// text (the pointer's readout, or the hint of the last operation) and the
// switches of the scale bar and the north arrow at its right end.
#include <optional>

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "gui/kit/form_binder.h"
#include "forms/map_viewer/status_line.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::gui::map_viewer {

// The readout as the line shows it in `width` pixels: whole when it fits,
// else with the coordinate system's name, the longitude/latitude and the
// map coordinates left out in turn, as far as needed.
QString fittedReadout(const QString& readout, const QFontMetrics& metrics, int width);

class StatusLineWidget : public QWidget {
public:
    StatusLineWidget(kit::FormBinder& b, tarvel::map_viewer::ViewerForm& f, QWidget* parent = nullptr);

    // The readout for the pointer at a pixel of the map; a hint shown stays
    // until the pointer moves over the map.
    void pointerAt(QPoint pixel);
    void pointerLeft();
    // After each event: the hint, else the scale and system.
    void showForm();
    QString text() const { return text_->text(); }
    // The line's height in pixels.
    static int lineHeight();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setLine(const QString& s, bool hint);
    tarvel::map_viewer::ViewerForm& f_;
    tarvel::map_viewer::PointerReadout readout_;
    QLabel* text_ = nullptr;
    std::string hintShown_;
    std::optional<QPoint> pointer_;  // over the map
    QString line_;                   // the line whole
    bool lineIsHint_ = false;
};

}  // namespace tarvel::gui::map_viewer
