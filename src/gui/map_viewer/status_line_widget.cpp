#include "gui/map_viewer/status_line_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "gui/map_viewer/twips.h"

namespace tarvel::gui::map_viewer {

namespace mv = tarvel::map_viewer;

int StatusLineWidget::lineHeight() { return 16; }

StatusLineWidget::StatusLineWidget(kit::FormBinder& b, mv::ViewerForm& f, QWidget* parent) : QWidget(parent), f_(f) {
    setObjectName("statusLine");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 0, 2, 0);
    row->setSpacing(6);
    text_ = new QLabel;
    text_->setObjectName("lblStatusLine");
    text_->setTextFormat(Qt::PlainText);
    // The readout may be longer than the line: it is cut, not the line widened.
    text_->setMinimumWidth(10);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text_, 1);
    const kit::Event redraw = [] {};  // the form shown again draws the map with the switch
    for (QCheckBox* c : {b.checkBox(f.chkScaleBar, "chkScaleBar", redraw), b.checkBox(f.chkNorthArrow, "chkNorthArrow", redraw)}) {
        c->setFocusPolicy(Qt::NoFocus);
        row->addWidget(c);
    }
    QFont small = font();
    small.setPointSizeF(7.5);
    for (QWidget* w : findChildren<QWidget*>()) w->setFont(small);
}

void StatusLineWidget::setLine(const QString& s, bool hint) {
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, hint ? QColor(160, 0, 0) : QColor(0, 0, 0));
    text_->setPalette(pal);
    if (text_->text() != s) text_->setText(s);
    text_->setToolTip(s);
}

void StatusLineWidget::pointerAt(QPoint pixel) {
    hintShown_.clear();
    f_.lblStatusHint.caption.clear();
    pointer_ = pixel;
    setLine(QString::fromStdString(readout_.text(f_, pixel.x(), pixel.y(), layoutDpi())), false);
}

void StatusLineWidget::pointerLeft() {
    pointer_.reset();
    if (hintShown_.empty()) setLine(QString::fromStdString(readout_.withoutPointer(f_, layoutDpi())), false);
}

void StatusLineWidget::showForm() {
    const std::string& hint = f_.lblStatusHint.caption;
    if (!hint.empty()) {
        hintShown_ = hint;
        setLine(QString::fromStdString(hint), true);
    } else {
        hintShown_.clear();
        // The readout again: the map may have moved or been coloured under the pointer.
        setLine(QString::fromStdString(pointer_ ? readout_.text(f_, pointer_->x(), pointer_->y(), layoutDpi())
                                                : readout_.withoutPointer(f_, layoutDpi())),
                false);
    }
}

}  // namespace tarvel::gui::map_viewer
