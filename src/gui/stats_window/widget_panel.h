#pragma once
// A result panel of the window as the bitmap capture sees it: its inside in
// device pixels, rendered as it shows, child widgets included.
#include <QPointer>
#include <QWidget>

#include "gui/picture_export/export_bmp.h"

namespace tarvel::gui::stats_window {

class WidgetPanel : public gui::picture_export::CapturePanel {
public:
    explicit WidgetPanel(QWidget* panel) : panel_(panel) {}

    QSizeF innerSize() const override;
    QImage copyPixels(int w, int h) const override;

private:
    QPointer<QWidget> panel_;
};

}  // namespace tarvel::gui::stats_window
