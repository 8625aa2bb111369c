/*
 * Sends clicks, keystrokes and list choices to widgets through QTest and Qt's own calls, so that
 * the connected slots run. chooseRobustRun strings these steps together, finding its widgets by
 * object name. Pending events are left to the caller, except in showTab and settleResize, which
 * end by settling.
 */
#include "window_driver.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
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
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand for the slots tied to it.
    emit box->activated(i);
}

void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

void typeInCombo(QComboBox* box, const QString& text) {
    QLineEdit* edit = box->lineEdit();
    // Only an editable combo box has a line edit; for others this pointer is null.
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

void settleResize() {
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    settle();
}

int entryContaining(const QComboBox* box, const QString& name) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(name)) return i;
    return -1;
}

void chooseRobustRun(const QWidget& w, std::deque<std::optional<std::string>>& openAnswers,
                     const QString& field1, const QString& field2, const QString& yield,
                     const QString& regressor) {
    for (int field = 0; field < 2; ++field) {
        // The path must be queued before the click, because the click opens the dialog that takes
        // it.
        openAnswers.push_back((field == 0 ? field1 : field2).toStdString());
        click(widget<QAbstractButton>(w, field == 0 ? "picSF" : "picSF2"));
    }
    click(widget<QCheckBox>(w, "chkPlotGraphs"));
    click(widget<QCheckBox>(w, "chkRLS"));
    // A list without a matching entry gives -1, which clears the choice.
    for (const char* name : {"cmbSource", "cmbSource2"}) {
        auto* box = widget<QComboBox>(w, name);
        choose(box, entryContaining(box, yield));
    }
    for (const char* name : {"cmbRegress", "cmbRegress2"}) {
        auto* box = widget<QComboBox>(w, name);
        choose(box, entryContaining(box, regressor));
    }
}

}  // namespace tarvel::test
