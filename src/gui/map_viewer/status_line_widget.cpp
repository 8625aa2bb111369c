#include "gui/map_viewer/status_line_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include <functional>

#include "gui/map_viewer/twips.h"

namespace tarvel::gui::map_viewer {

namespace mv = tarvel::map_viewer;

int StatusLineWidget::lineHeight() { return 16; }

QString fittedReadout(const QString& readout, const QFontMetrics& metrics, int width) {
    QStringList parts = readout.split(QStringLiteral(" | "));
    auto fits = [&] { return metrics.horizontalAdvance(parts.join(QStringLiteral(" | "))) <= width; };
    // The system by its code alone, then without the pointer's longitude and
    // latitude, then without its map coordinates: the scale, the system and
    // the value under the pointer stay longest.
    const std::function<bool(QString&)> shortenings[] = {
        [](QString& part) {
            if (!part.startsWith(QStringLiteral("EPSG:")) || !part.contains(u' ')) return false;
            part = part.left(part.indexOf(u' '));
            return true;
        },
        [](QString& part) { return part.contains(u'\u00b0'); },
        [](QString& part) { return part.startsWith(QStringLiteral("x ")); },
    };
    for (std::size_t k = 0; k < std::size(shortenings) && !fits(); ++k) {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString part = parts[i];
            if (!shortenings[k](part)) continue;
            if (part == parts[i]) parts.removeAt(i);  // a part left out
            else parts[i] = part;
            break;
        }
    }
    return parts.join(QStringLiteral(" | "));
}

StatusLineWidget::StatusLineWidget(kit::FormBinder& b, mv::ViewerForm& f, QWidget* parent)
    : QWidget(parent), f_(f) {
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
    for (QCheckBox* c : {b.checkBox(f.chkScaleBar, "chkScaleBar", redraw),
                         b.checkBox(f.chkNorthArrow, "chkNorthArrow", redraw)}) {
        c->setFocusPolicy(Qt::NoFocus);
        row->addWidget(c);
    }
    QFont small = font();
    small.setPointSizeF(7.5);
    for (QWidget* w : findChildren<QWidget*>()) w->setFont(small);
}

void StatusLineWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The layout has given the text its new width: fitted again.
    if (layout()) layout()->activate();
    setLine(line_, lineIsHint_);
}

void StatusLineWidget::setLine(const QString& s, bool hint) {
    line_ = s;
    lineIsHint_ = hint;
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, hint ? QColor(160, 0, 0) : QColor(0, 0, 0));
    text_->setPalette(pal);
    // A readout longer than the line keeps its most useful parts; the tip
    // shows it whole.
    const QString shown = hint ? s : fittedReadout(s, text_->fontMetrics(), text_->contentsRect().width());
    if (text_->text() != shown) text_->setText(shown);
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
