#pragma once
// The one conversion between the program's RGB colours and Qt's.
#include <QColor>
#include <QRgb>

#include "common/color.h"

namespace tarvel::gui::kit {

inline QColor toQColor(Rgb c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline QRgb toQRgb(Rgb c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); }
inline Rgb fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace tarvel::gui::kit
