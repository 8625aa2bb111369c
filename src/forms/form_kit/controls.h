#pragma once
// Plain-data stand-ins for the window's controls. Each holds exactly what a
// procedure may read or write of its control; the Qt window binds a widget to
// each and shows them again after every event.
#include <string>
#include <vector>

#include "common/color.h"

namespace tarvel::form_kit {

struct TextBox {
    std::string text;
    bool visible = true;
    bool enabled = true;
    bool locked = false;  // read-only for the user
    Rgb foreColor = rgb(0, 0, 0);
    std::string toolTip;
    std::string placeholder;  // shown greyed while the box is empty
};

struct Label {
    std::string caption;
    bool visible = true;
    bool enabled = true;
};

struct Frame {
    std::string caption;
    bool visible = true;
};

struct CheckBox {
    std::string caption;
    int value = 0;  // 0 unticked, 1 ticked
    bool visible = true;
    bool enabled = true;
    bool checked() const { return value != 0; }
};

struct CommandButton {
    std::string caption;
    bool visible = true;
    bool enabled = true;
    Rgb backColor = rgb(240, 240, 240);
};

// An editable drop-down list. Choosing an entry shows its text; editing the
// text by hand leaves no entry chosen (listIndex -1).
struct ComboBox {
    std::string text;
    std::vector<std::string> items;
    int listIndex = -1;
    bool visible = true;
    bool enabled = true;
    std::string toolTip;

    void Clear() {
        items.clear();
        listIndex = -1;
        text.clear();
    }
    void AddItem(const std::string& item) { items.push_back(item); }
    void SetListIndex(int i) {
        if (i >= 0 && i < static_cast<int>(items.size())) {
            listIndex = i;
            text = items[i];
        } else listIndex = -1;
    }
    void EditText(const std::string& t) {
        text = t;
        listIndex = -1;
    }
};

struct TabStrip {
    std::vector<std::string> captions;
    int tab = 0;  // the tab shown
};

// One option of an option group; clicking it sets its value and clears the
// others of its group (the form's procedure does that).
struct OptionButton {
    std::string caption;
    bool value = false;
    bool visible = true;
    bool enabled = true;
    std::string toolTip;
};

// An entry of a list with check boxes and columns: its text (first column),
// the texts of the further columns, a tag and its check box.
struct ListItem {
    std::string text;
    std::vector<std::string> subItems;
    int tag = 0;
    bool checked = false;
    std::string toolTip = {};  // shown with the text in the entry's tip; empty for none
};

// A list with check boxes and columns. Entries are numbered from 1 at the
// top; items[0] is entry 1. `selected` is the 0-based index of the selected
// entry, -1 when none; inserting and removing entries keeps it on the same
// entry (removing the selected entry leaves none selected).
struct ListView {
    std::vector<std::string> columnHeaders;
    std::vector<ListItem> items;
    int selected = -1;
    bool visible = true;

    int count() const { return static_cast<int>(items.size()); }
    const ListItem* selectedItem() const {
        return selected >= 0 && selected < count() ? &items[static_cast<std::size_t>(selected)] : nullptr;
    }
    // Inserts `item` as entry `number` (1 = top; clamped to 1 .. count() + 1).
    void Insert(int number, ListItem item) {
        if (number < 1) number = 1;
        if (number > count() + 1) number = count() + 1;
        items.insert(items.begin() + (number - 1), std::move(item));
        if (selected >= number - 1) ++selected;
    }
    // Removes entry `number` (1 = top); nothing for a number out of range.
    void Remove(int number) {
        if (number < 1 || number > count()) return;
        items.erase(items.begin() + (number - 1));
        if (selected == number - 1) selected = -1;
        else if (selected > number - 1) --selected;
    }
    void Clear() {
        items.clear();
        selected = -1;
    }
};

}  // namespace tarvel::form_kit
