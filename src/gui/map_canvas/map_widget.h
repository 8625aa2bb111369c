#pragma once
// A widget showing a map model at its full extents. The model is painted into
// a cached image that is redrawn only when the model's revision or the
// widget's size changes.
#include <QImage>

#include "gui/kit/cached_image_widget.h"
#include "map/map_model.h"

namespace tarvel::gui::map_canvas {

class MapWidget : public kit::CachedImageWidget {
    Q_OBJECT
public:
    explicit MapWidget(QWidget* parent = nullptr);

    // The model shown; it must outlive the widget (or be replaced first).
    void setModel(const map::MapModel* model);
    const map::MapModel* model() const { return model_; }

    // The image as it is (or would be) shown at the widget's current size.
    const QImage& mapImage() { return image(); }

protected:
    unsigned contentRevision() const override { return model_ ? model_->revision() : 0; }
    QImage paintContent(QSize deviceSize) const override;

private:
    const map::MapModel* model_ = nullptr;
};

}  // namespace tarvel::gui::map_canvas
