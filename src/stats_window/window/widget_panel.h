#pragma once
// A result panel of the window as the bitmap capture sees it: its inside in
// device pixels, rendered as it shows, child widgets included.
#include <QPointer>
#include <QWidget>

#include "charts/picture_export/export_bmp.h"

namespace tarvel::window {

class WidgetPanel : public charts::CapturePanel {
public:
    explicit WidgetPanel(QWidget* panel) : panel_(panel) {}

    QSizeF innerSize() const override;
    QImage copyPixels(int w, int h) const override;

private:
    QPointer<QWidget> panel_;
};

}  // namespace tarvel::window
