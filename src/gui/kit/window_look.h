#pragma once
// Colours and fonts of the statistics window.
#include <QColor>
#include <QFont>
#include <QWidget>

#include "common/color.h"

class QPushButton;
class QLineEdit;

namespace tarvel::gui::kit {

inline constexpr Rgb kPanelGrey = rgb(192, 192, 192);  // threshold and colour panel
inline constexpr Rgb kRuleGrey = rgb(128, 128, 128);   // the rule across that panel

// Fills a widget's background with a colour (frames, panels, strips).
void setBackground(QWidget* w, Rgb c);
// A line edit's text colour.
void setTextColor(QLineEdit* w, const QColor& c);
// A button's face colour. A swatch (a colour button without caption) shows
// exactly its colour; a captioned button keeps the style's face, tinted.
void setButtonColor(QPushButton* w, Rgb c, bool swatch);

// Bold, narrow, 12 points: the main buttons.
QFont mainButtonFont(const QFont& base);
// Bold text of the given colour (range labels, the I.Q. ratio caption).
void setBoldTextColor(QWidget* w, const QColor& c);

}  // namespace tarvel::gui::kit
