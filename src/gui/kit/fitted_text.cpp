/*
 * Shrinks a label's font in half-point steps until its wrapped text fits the label. The starting
 * and smallest sizes are stored as properties on the label, so a later refit, from a resize or a
 * direct call, needs nothing but the label.
 */
#include "fitted_text.h"

#include <QEvent>
#include <QFontMetricsF>

namespace tarvel::gui::kit {

namespace {

const char* const kBaseSize = "tarvelFittedBaseSize";
const char* const kSmallestSize = "tarvelFittedSmallestSize";

// Whether `text` wrapped at the label's width fits its height in `font`.
bool fits(const QLabel* label, const QFont& font, const QString& text) {
    const QRect box = label->contentsRect();
    // The height is practically unlimited, so the text wraps at the label's width and reports the
    // height it really needs.
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e6),
                                                           Qt::TextWordWrap | Qt::AlignLeft, text);
    return needed.height() <= box.height() && needed.width() <= box.width() + 0.5;
}

class RefitOnResize : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) refitWrappedText(static_cast<QLabel*>(watched));
        // The event is only observed; the label still handles its own resize.
        return false;
    }
};

}  // namespace

void fitWrappedText(QLabel* label, double smallestPointSize) {
    label->setWordWrap(true);
    label->setProperty(kBaseSize, label->font().pointSizeF());
    label->setProperty(kSmallestSize, smallestPointSize);
    label->installEventFilter(new RefitOnResize(label));
    refitWrappedText(label);
}

void refitWrappedText(QLabel* label) {
    const QVariant base = label->property(kBaseSize);
    // A label never given to fitWrappedText has no base size and is left alone.
    if (!base.isValid()) return;
    const double smallest = label->property(kSmallestSize).toDouble();
    const QString text = label->text();
    if (label->toolTip() != text) label->setToolTip(text);
    QFont font = label->font();
    double size = base.toDouble();
    // Starting from the base size, not the current one, lets the text grow again in a larger box.
    // From 8 down to 6.5 the sizes tried are 8, 7.5, 7 and 6.5, the last kept even if the text
    // overflows.
    font.setPointSizeF(size);
    while (size - 0.5 >= smallest && !fits(label, font, text)) {
        size -= 0.5;
        font.setPointSizeF(size);
    }
    if (font != label->font()) label->setFont(font);
}

}  // namespace tarvel::gui::kit
