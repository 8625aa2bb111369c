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
    bool locked = false;      // read-only for the user
    Rgb foreColor = rgb(0, 0, 0);
    std::string toolTip;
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

    void Clear() { items.clear(); listIndex = -1; text.clear(); }
    void AddItem(const std::string& item) { items.push_back(item); }
    void SetListIndex(int i) {
        if (i >= 0 && i < static_cast<int>(items.size())) { listIndex = i; text = items[i]; }
        else listIndex = -1;
    }
    void EditText(const std::string& t) { text = t; listIndex = -1; }
};

struct TabStrip {
    std::vector<std::string> captions;
    int tab = 0;  // the tab shown
};

}  // namespace tarvel::form_kit
