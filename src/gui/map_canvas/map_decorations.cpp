#include "gui/map_canvas/map_decorations.h"

#include <cmath>

#include <QPainterPath>

#include "common/number_text.h"
#include "map_component/system_info.h"

namespace tarvel::gui::map_canvas {

namespace {

QString lengthText(double metres) {
    if (metres >= 1000) return QString::fromStdString(plainText(metres / 1000)) + QStringLiteral(" km");
    return QString::fromStdString(plainText(metres)) + QStringLiteral(" m");
}

void paintScaleBar(QPainter& p, const map::Viewport& v, const QRectF& area, double metresPerUnit, double unit,
                   double bottomInset) {
    const double metres = scaleBarMetres(v, metresPerUnit, area.width() / unit);
    if (metres <= 0) return;
    const double length = metres / metresPerUnit * v.Scale() * unit;  // painter units
    QFont font = p.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * unit))));
    p.setFont(font);
    const QString text = lengthText(metres);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const double pad = 4 * unit, barHeight = 5 * unit, textHeight = 12 * unit;
    const QRectF box(area.left() + 6 * unit, area.bottom() - bottomInset - 6 * unit - (textHeight + barHeight + 2 * pad),
                     std::max(length, textWidth) + 2 * pad, textHeight + barHeight + 2 * pad);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(box);
    const QRectF bar(box.left() + pad, box.bottom() - pad - barHeight, length, barHeight);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(bar.left(), bar.top(), length / 2, barHeight));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(bar.left() + length / 2, bar.top(), length / 2, barHeight));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, unit));
    p.drawRect(bar);
    p.drawText(QRectF(box.left() + pad, box.top() + pad, box.width() - 2 * pad, textHeight),
               Qt::AlignLeft | Qt::AlignVCenter, text);
}

void paintNorthArrow(QPainter& p, const QRectF& area, double unit) {
    const double w = 14 * unit, h = 22 * unit, pad = 6 * unit;
    const QPointF top(area.right() - pad - w / 2, area.top() + pad + 12 * unit);
    QPainterPath left, right;
    left.moveTo(top);
    left.lineTo(top + QPointF(-w / 2, h));
    left.lineTo(top + QPointF(0, h * 0.72));
    left.closeSubpath();
    right.moveTo(top);
    right.lineTo(top + QPointF(w / 2, h));
    right.lineTo(top + QPointF(0, h * 0.72));
    right.closeSubpath();
    p.setPen(QPen(Qt::black, unit));
    p.setBrush(Qt::black);
    p.drawPath(left);
    p.setBrush(Qt::white);
    p.drawPath(right);
    QFont font = p.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(top.x() - w, area.top() + pad - 2 * unit, 2 * w, 13 * unit), Qt::AlignCenter, QStringLiteral("N"));
}

}  // namespace

double scaleBarMetres(const map::Viewport& viewport, double metresPerUnit, double areaWidthPixels) {
    if (!(viewport.Scale() > 0) || !(metresPerUnit > 0)) return 0;
    return map::roundBarLength(areaWidthPixels / 4 / viewport.Scale() * metresPerUnit);
}

void paintDecorations(QPainter& p, const map::Viewport& viewport, const QRectF& area, const Decorations& d,
                      double unit, double bottomInset) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (d.scaleBar) paintScaleBar(p, viewport, area, d.metresPerUnit, unit, bottomInset);
    if (d.northArrow) paintNorthArrow(p, area, unit);
    p.restore();
}

}  // namespace tarvel::gui::map_canvas
