#pragma once
// Driving the statistics window as a user would: clicks, list choices and
// typing go through the widgets' own signals, so the bindings and events run
// exactly as on screen.
#include <deque>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace tarvel::test {

template <typename W>
W* widget(const QWidget& window, const QString& name) {
    return window.findChild<W*>(name, Qt::FindChildrenRecursively);
}

// A click as the user makes it (the button must be enabled and shown).
void click(QAbstractButton* button);
// Choosing entry i from a drop-down list.
void choose(QComboBox* box, int i);
// Typing a whole new text into a box (replacing what was there).
void type(QLineEdit* box, const QString& text);
void typeInCombo(QComboBox* box, const QString& text);
// Bringing tab i of a strip to the front.
void showTab(QTabWidget* tabs, int i);
// Lets the window lay out and paint.
void settle();
// Waits until a map has taken a new window size (it keeps its old picture
// until the resizing settles), then settles.
void settleResize();

// The index of the first entry of a column list whose text contains `name`; -1 if none.
int entryContaining(const QComboBox* box, const QString& name);

// Chooses both fields through their file buttons (the dialog answered with
// the two paths), ticks the regression and the robust fit and picks the
// yield and regressor columns in both fields' lists.
void chooseRobustRun(const QWidget& window, std::deque<std::optional<std::string>>& openAnswers,
                     const QString& field1, const QString& field2, const QString& yield,
                     const QString& regressor);

}  // namespace tarvel::test
