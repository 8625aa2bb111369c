/*
 * Turns the cleaning controls of the form into the settings and column numbers that the cleaning
 * works with. settingsOfForm starts from the defaults and passes each text as an assignment
 * "name=value" to cleaning::applySetting, first for the ticked filters and then for the free text
 * box, so the free text has the last word. columnsOfForm resolves each role's list through
 * chosenColumn against the shapefile at hand. Input that cannot be used leaves as an
 * ActionFailure, and no partly filled result is returned.
 */
#include "forms/field_cleaning/form_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "forms/form_kit/action_failure.h"
#include "forms/stats_form/cleaning_controls.h"
#include "forms/stats_form/field_access.h"

namespace tarvel::field_cleaning {

using form_kit::ActionFailure;

namespace {

// Strips spaces and tabs only; a text made of nothing else gives an empty string. For "  a b " the
// first letter is at 2 and the last at 4, so 3 characters are kept.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The casts matter: std::toupper is undefined for a negative char, which letters beyond ASCII can
// be.
bool sameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The column named `name` (any letter case), -1 when none.
int columnNamed(const map::Shapefile& shapefile, const std::string& name) {
    // When several names differ only in letter case, the column with the lowest index is taken.
    for (int i = 0; i < shapefile.NumFields(); ++i)
        if (sameLetters(shapefile.FieldByIndex(i)->name, name)) return i;
    return -1;
}

// The column a list shows: -1 for "(none)".
int chosenColumn(const form_kit::ComboBox& box, const map::Shapefile& shapefile, int field,
                 const char* role) {
    // A selected entry goes before the box's text; with no selection, or an index outside the
    // items, the typed text counts.
    const std::string text = trimmed(box.listIndex >= 0 && box.listIndex < static_cast<int>(box.items.size())
                                         ? box.items[static_cast<std::size_t>(box.listIndex)]
                                         : box.text);
    if (text.empty() || text == stats_form::kNoColumn) return -1;
    // An entry "i - NAME" names column i, if the file's column i is NAME;
    // otherwise (the list was filled from another file) the name decides.
    std::string name = text;
    const auto dash = text.find(" - ");
    // Only digits before the first " - " make it an entry; a column really named "WET - DRY" is
    // kept whole and looked up by name.
    if (dash != std::string::npos && dash > 0 &&
        std::all_of(text.begin(), text.begin() + static_cast<long>(dash),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        name = text.substr(dash + 3);
        int index = -1;
        // "3 - YIELD" gives index 3 and name "YIELD". If the digits do not fit an int, from_chars
        // leaves index at -1.
        std::from_chars(text.data(), text.data() + dash, index);
        const map::Field* at = shapefile.FieldByIndex(index);
        // Number and exact name must both agree. If column 3 is now called something else, the
        // search below may still find "YIELD" at another place.
        if (at && at->name == name) return index;
    }
    const int found = columnNamed(shapefile, name);
    if (found < 0) {
        throw ActionFailure(stats_form::fieldLabel(field) + ": the " + role + " column \"" + name +
                            "\" chosen for the cleaning is not in the shapefile.");
    }
    return found;
}

}  // namespace

cleaning::CleaningSettings settingsOfForm(const stats_form::StatsForm& f) {
    cleaning::CleaningSettings settings = cleaning::CleaningSettings::defaults();
    // applySetting reports a refusal by returning its reason; an empty string means that the
    // assignment was accepted.
    auto apply = [&](const std::string& assignment) {
        const std::string why = cleaning::applySetting(settings, assignment);
        if (!why.empty()) throw ActionFailure("Cleaning: " + why);
    };
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        cleaning::FilterSettings& filter = settings.filters[static_cast<std::size_t>(k)];
        // The tick is written for each filter, so it replaces the default both ways.
        filter.on = f.chkCleanFilter[k].checked();
        // An unticked filter's box is not read: it does not run.
        if (filter.on)
            apply(std::string(filter.name()) + "." + filter.mainParameter + "=" +
                  trimmed(f.txtCleanSetting[k].text));
    }
    // The box is cut at spaces, tabs, commas and semicolons, so "a=1, b=2" becomes two
    // assignments. A blank inside one cuts it as well: "a = 1" is passed on as three pieces.
    const std::string& more = f.txtCleanMore.text;
    std::size_t at = 0;
    while (at < more.size()) {
        const std::size_t begin = more.find_first_not_of(" \t,;", at);
        if (begin == std::string::npos) break;
        // After the last piece find_first_of returns npos, the largest size_t, and min turns it
        // into the text's length, which ends the loop.
        const std::size_t end = std::min(more.find_first_of(" \t,;", begin), more.size());
        apply(more.substr(begin, end - begin));
        at = end;
    }
    return settings;
}

cleaning::ColumnChoice columnsOfForm(
    const std::array<form_kit::ComboBox, stats_form::kCleanColumnCount>& lists, int field,
    const map::Shapefile& shapefile, int yieldColumn) {
    cleaning::ColumnChoice choice;
    // The yield column comes from the caller, not from one of these lists.
    choice[cleaning::Role::Yield] = yieldColumn;
    for (int k = 0; k < stats_form::kCleanColumnCount; ++k) {
        const cleaning::Role role = stats_form::cleanColumnRole(k);
        // The temporary string lives until the call has returned, so the pointer from c_str()
        // stays valid throughout chosenColumn.
        choice[role] =
            chosenColumn(lists[k], shapefile, field, std::string(cleaning::roleName(role)).c_str());
    }
    return choice;
}

}  // namespace tarvel::field_cleaning
