#pragma once
// A widget showing a map model. The model is painted into a cached image that
// is redrawn only when the model's revision or the widget's size changes.
#include <QImage>
#include <QWidget>

#include "map_component/map_model.h"

namespace tarvel::gui::map_canvas {

class MapWidget : public QWidget {
    Q_OBJECT
public:
    explicit MapWidget(QWidget* parent = nullptr);

    // The model shown; it must outlive the widget (or be replaced first).
    void setModel(const map::MapModel* model);
    const map::MapModel* model() const { return model_; }

    // Schedules a repaint when the model changed since it was last painted.
    void refresh();

    // The image as it is (or would be) shown at the widget's current size.
    const QImage& mapImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stale() const;

    const map::MapModel* model_ = nullptr;
    QImage cache_;
    unsigned paintedRevision_ = 0;
    const map::MapModel* paintedModel_ = nullptr;
};

}  // namespace tarvel::gui::map_canvas
