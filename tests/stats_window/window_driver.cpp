/*
 * Simulates user input on Qt widgets: clicks and keystrokes go through QTest, while list and tab
 * choices are set directly. Only showTab calls settle, so callers that measure the layout after
 * other changes call it themselves.
 */
#include "window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace tarvel::test {

void click(QAbstractButton* button) {
    // A check box takes clicks on its box and caption only, which start at its left.
    const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
    const QPoint at = box ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

void choose(QComboBox* box, int i) {
    box->setCurrentIndex(i);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted here,
    // even when i was already current.
    emit box->activated(i);
}

void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

void typeInCombo(QComboBox* box, const QString& text) {
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void showTab(QTabWidget* tabs, int i) {
    tabs->setCurrentIndex(i);
    settle();
}

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

int entryContaining(const QComboBox* box, const QString& name) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(name)) return i;
    return -1;
}

}  // namespace tarvel::test
