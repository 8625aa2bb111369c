#pragma once
// Binding widgets to the controls of the form object. Each factory makes a
// widget named after its control and binds it both ways:
//  - a user's edit, tick or list choice is written into the form at once;
//  - showForm() writes every bound control back into its widget (texts,
//    lists, ticks, colours, visible and enabled), with the widget's signals
//    blocked, so the procedures' changes appear on screen.
// A control's event runs through runEvent(): the procedure, then showForm().
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>

#include "forms/form_kit/controls.h"
#include "forms/form_kit/dialogs.h"
#include "forms/form_kit/picture_box.h"
#include "gui/kit/caption_group_box.h"
#include "gui/kit/picture_box_widget.h"

namespace tarvel::gui::kit {

using Event = std::function<void()>;
enum class Busy { No, Yes };  // Yes: the busy cursor while the procedure works

class FormBinder : public QObject {
public:
    // Failures that escape a procedure are shown through `dialogs`.
    FormBinder(form_kit::Dialogs& dialogs, QObject* parent);

    // Runs a control's procedure and shows the form again. A failure that
    // escapes the procedure ends the action with a message, never the program.
    void runEvent(const Event& procedure, Busy busy = Busy::No);
    void showForm();

    QLineEdit* textBox(form_kit::TextBox& t, const QString& name);
    QLabel* label(form_kit::Label& l, const QString& name);
    CaptionGroupBox* frame(form_kit::Frame& fr, const QString& name);
    QWidget* strip(form_kit::Frame& fr, const QString& name);  // a captionless frame
    // twoLines: the caption is shown on two lines, broken at the blank
    // nearest its middle (for long captions in narrow frames).
    QCheckBox* checkBox(form_kit::CheckBox& c, const QString& name, Event onClick = {},
                        bool twoLines = false);
    QPushButton* button(form_kit::CommandButton& b, const QString& name, Event onClick, Busy busy = Busy::No);
    // onEdit runs when the user edits the text by hand (not on a list choice).
    QComboBox* comboBox(form_kit::ComboBox& c, const QString& name, Event onEdit = {});
    QTabWidget* tabStrip(form_kit::TabStrip& s, const QString& name);
    PictureBoxWidget* pictureBox(form_kit::PictureBox& p, const QString& name);

    // Adds a step to showForm(), for widgets bound outside this kit.
    void addShow(std::function<void()> show) { shows_.push_back(std::move(show)); }

private:
    form_kit::Dialogs& dialogs_;
    std::vector<std::function<void()>> shows_;
};

// Shows or hides a widget only when that changes and only once it sits in a
// window (a parentless widget made visible would become a window itself).
void setShown(QWidget* w, bool shown);

// The text with the blank nearest its middle replaced by a line break.
QString breakNearMiddle(const QString& text);

// Gives a drop-down list the form's items, replacing its own only when they
// differ (so an open list keeps its place).
void showItems(QComboBox* w, const std::vector<std::string>& items);

}  // namespace tarvel::gui::kit
