/*
 * Applies colours and fonts to widgets through their palettes, except for swatch buttons, which
 * use a style sheet. setTextColor and setButtonColor return early when nothing changed, so they
 * can be called at every refresh of a form.
 */
#include "gui/kit/window_look.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "forms/form_kit/controls.h"
#include "gui/kit/qt_color.h"

namespace tarvel::gui::kit {

namespace {
const Rgb kDefaultButtonFace = form_kit::CommandButton{}.backColor;
}  // namespace

void setBackground(QWidget* w, Rgb c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(c));
    w->setPalette(pal);
    // Without this a child widget would not paint its own background, and the colour would not
    // show.
    w->setAutoFillBackground(true);
}

void setTextColor(QLineEdit* w, const QColor& c) {
    QPalette pal = w->palette();
    if (pal.color(QPalette::Active, QPalette::Text) == c) return;
    pal.setColor(QPalette::Active, QPalette::Text, c);
    pal.setColor(QPalette::Inactive, QPalette::Text, c);
    w->setPalette(pal);
}

void setButtonColor(QPushButton* w, Rgb c, bool swatch) {
    const QVariant last = w->property("tarvelFace");
    // Colour and swatch flag share one number, the flag in the lowest bit: colour 0xFF as a swatch
    // gives 0x1FF, as an ordinary button 0x1FE. A change of either one restyles the button.
    const qulonglong key = (static_cast<qulonglong>(c) << 1) | (swatch ? 1 : 0);
    if (last.isValid() && last.toULongLong() == key) return;
    w->setProperty("tarvelFace", key);
    if (swatch) {
        w->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                                        "#404040; } QPushButton:pressed { border: 2px inset "
                                        "#404040; }")
                             .arg(toQColor(c).name()));
        return;
    }
    // A style sheet left from a swatch would override the palette set below.
    w->setStyleSheet(QString());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Button,
                 c == kDefaultButtonFace ? QPalette().color(QPalette::Button) : toQColor(c));
    w->setPalette(pal);
}

QFont mainButtonFont(const QFont& base) {
    QFont font = base;
    font.setPointSize(12);
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    return font;
}

void setBoldTextColor(QWidget* w, const QColor& c) {
    QFont font = w->font();
    font.setBold(true);
    w->setFont(font);
    QPalette pal = w->palette();
    // Labels draw with WindowText and edit fields with Text, so setting both serves either kind.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

}  // namespace tarvel::gui::kit
