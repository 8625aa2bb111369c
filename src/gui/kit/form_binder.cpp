/*
 * Makes the widgets and ties each to a control of the form. User edits go into the control through
 * Qt signals, and for each bound widget a step stored in shows_ copies the control back. An event
 * given to runEvent changes the form, after which all the steps run in the order they were added.
 * The lambdas hold references to the controls and plain pointers to the widgets, so both must
 * outlive any later use of the binder.
 */
#include "gui/kit/form_binder.h"

#include <cstdlib>
#include <exception>

#include <QSignalBlocker>

#include "gui/kit/cursor_guard.h"
#include "gui/kit/qt_color.h"
#include "gui/kit/window_look.h"

namespace tarvel::gui::kit {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void setShown(QWidget* w, bool shown) {
    // isHidden is the widget's own flag, so the comparison also holds while the window around it
    // is not yet shown.
    if (w->parentWidget() && w->isHidden() == shown) w->setVisible(shown);
}

FormBinder::FormBinder(form_kit::Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

void FormBinder::runEvent(const Event& procedure, Busy busy) {
    try {
        // The guard ends with the try block, so the busy cursor is gone before a handler opens its
        // message.
        CursorGuard cursor(Qt::WaitCursor, busy == Busy::Yes);
        procedure();
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    } catch (...) {
        // Not silent: an exception without a text still ends the event with a message.
        dialogs_.message("The action ended with an unexpected error.");
    }
    // Reached after a failure too, so whatever the procedure changed before it threw is on screen.
    showForm();
}

void FormBinder::showForm() {
    for (const auto& show : shows_) show();
}

QLineEdit* FormBinder::textBox(form_kit::TextBox& t, const QString& name) {
    auto* w = new QLineEdit;
    w->setObjectName(name);
    // textEdited comes from typing and not from setText, so the control receives only what the
    // user entered.
    QObject::connect(w, &QLineEdit::textEdited, this,
                     [&t](const QString& text) { t.text = text.toStdString(); });
    addShow([w, &t] {
        QSignalBlocker block(w);
        const QString text = qs(t.text);
        // Setting the same text again would move the cursor, which matters when an event runs at
        // each keystroke.
        if (w->text() != text) {
            w->setText(text);
            w->setCursorPosition(0);  // a long number shows its first digits
        }
        w->setReadOnly(t.locked);
        w->setEnabled(t.enabled);
        w->setToolTip(qs(t.toolTip));
        if (w->placeholderText() != qs(t.placeholder)) w->setPlaceholderText(qs(t.placeholder));
        setTextColor(w, toQColor(t.foreColor));
        setShown(w, t.visible);
    });
    return w;
}

QLabel* FormBinder::label(form_kit::Label& l, const QString& name) {
    auto* w = new QLabel;
    w->setObjectName(name);
    addShow([w, &l] {
        const QString caption = qs(l.caption);
        if (w->text() != caption) w->setText(caption);
        w->setEnabled(l.enabled);
        setShown(w, l.visible);
    });
    return w;
}

CaptionGroupBox* FormBinder::frame(form_kit::Frame& fr, const QString& name) {
    auto* w = new CaptionGroupBox;
    w->setObjectName(name);
    addShow([w, &fr] {
        w->setCaption(qs(fr.caption));
        setShown(w, fr.visible);
    });
    return w;
}

QWidget* FormBinder::strip(form_kit::Frame& fr, const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    addShow([w, &fr] { setShown(w, fr.visible); });
    return w;
}

QString breakNearMiddle(const QString& text) {
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Strictly nearer wins, so on a tie the earlier blank stays. In "Show all points" (15
        // characters, middle 7) the blanks are at 4 and 8, at distances 3 and 1, and the break
        // goes after "all". A text without a blank is returned unchanged.
        if (text[i] == u' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    }
    if (best < 0) return text;
    QString broken = text;
    broken[best] = u'\n';
    return broken;
}

QCheckBox* FormBinder::checkBox(form_kit::CheckBox& c, const QString& name, Event onClick, bool twoLines) {
    auto* w = new QCheckBox;
    w->setObjectName(name);
    // The value is stored before the event runs, so the procedure sees the new tick. setChecked
    // does not emit clicked.
    QObject::connect(w, &QCheckBox::clicked, this, [this, &c, onClick](bool ticked) {
        c.value = ticked ? 1 : 0;
        if (onClick) runEvent(onClick);
    });
    addShow([w, &c, twoLines] {
        QSignalBlocker block(w);
        const QString caption = twoLines ? breakNearMiddle(qs(c.caption)) : qs(c.caption);
        if (w->text() != caption) w->setText(caption);
        w->setChecked(c.checked());
        w->setEnabled(c.enabled);
        setShown(w, c.visible);
    });
    return w;
}

QPushButton* FormBinder::button(form_kit::CommandButton& b, const QString& name, Event onClick, Busy busy) {
    auto* w = new QPushButton;
    w->setObjectName(name);
    // Keeps Enter in a dialog from pressing this button merely because it has the focus.
    w->setAutoDefault(false);
    QObject::connect(w, &QPushButton::clicked, this, [this, onClick, busy] {
        if (onClick) runEvent(onClick, busy);
    });
    addShow([w, &b] {
        const QString caption = qs(b.caption);
        if (w->text() != caption) w->setText(caption);
        // A button with neither caption nor icon is drawn as a plain colour swatch. The test comes
        // after the caption is set, so it judges the text now shown.
        setButtonColor(w, b.backColor, caption.isEmpty() && w->icon().isNull());
        w->setEnabled(b.enabled);
        setShown(w, b.visible);
    });
    return w;
}

QComboBox* FormBinder::comboBox(form_kit::ComboBox& c, const QString& name, Event onEdit) {
    auto* w = new QComboBox;
    w->setObjectName(name);
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert);  // Enter does not add the typed text to the list
    w->setCompleter(nullptr);                 // what is typed is what the box holds
    w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    w->setMinimumContentsLength(4);
    // The start text ("Yield Column", ...) stays as a greyed hint once a
    // file's columns have emptied the box.
    w->lineEdit()->setPlaceholderText(qs(c.text));
    // activated is emitted for a user's choice only, even when the same entry is picked again; a
    // programmed index change does not trigger it.
    QObject::connect(w, &QComboBox::activated, this, [&c](int i) { c.SetListIndex(i); });
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, this, [this, &c, onEdit](const QString& text) {
        c.EditText(text.toStdString());
        if (onEdit) runEvent(onEdit);
    });
    addShow([w, &c] {
        QSignalBlocker block(w);
        // The line edit is an object of its own, so blocking the box does not silence it.
        QSignalBlocker blockEdit(w->lineEdit());
        // The list comes first because the index below refers to it, and refilling it disturbs
        // both index and text, which the next steps restore.
        showItems(w, c.items);
        const QString text = qs(c.text);
        if (w->currentIndex() != c.listIndex) {
            // Typing leaves no entry chosen; the text being typed and its
            // cursor stay as they are.
            const bool typing = w->currentText() == text;
            const int cursor = w->lineEdit()->cursorPosition();
            w->setCurrentIndex(c.listIndex);
            if (typing) {
                w->setEditText(text);
                w->lineEdit()->setCursorPosition(cursor);
            }
        }
        if (w->currentText() != text) {
            w->setEditText(text);
            w->lineEdit()->setCursorPosition(0);
        }
        w->setToolTip(qs(c.toolTip));
        w->setEnabled(c.enabled);
        setShown(w, c.visible);
    });
    return w;
}

QTabWidget* FormBinder::tabStrip(form_kit::TabStrip& s, const QString& name) {
    auto* w = new QTabWidget;
    w->setObjectName(name);
    QObject::connect(w, &QTabWidget::currentChanged, this, [&s](int i) {
        // Qt reports -1 when no tab is left; the form then keeps its last tab.
        if (i >= 0) s.tab = i;
    });
    addShow([w, &s] {
        QSignalBlocker block(w);
        // A tab number outside the existing pages is ignored, so the current page stays.
        if (s.tab >= 0 && s.tab < w->count() && w->currentIndex() != s.tab) w->setCurrentIndex(s.tab);
    });
    return w;
}

PictureBoxWidget* FormBinder::pictureBox(form_kit::PictureBox& p, const QString& name) {
    auto* w = new PictureBoxWidget(p);
    w->setObjectName(name);
    addShow([w, &p] {
        w->refresh();
        setShown(w, p.visible);
    });
    return w;
}

void showItems(QComboBox* w, const std::vector<std::string>& items) {
    QStringList wanted;
    for (const std::string& item : items) wanted << qs(item);
    QStringList shown;
    for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
    // The comparison covers texts and order, so an unchanged list is not cleared and its selection
    // survives.
    if (wanted != shown) {
        w->clear();
        w->addItems(wanted);
    }
}

}  // namespace tarvel::gui::kit
