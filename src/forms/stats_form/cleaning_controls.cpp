/*
 * Puts the cleaning tab into its start state and later loads a field's column names into its
 * lists. Both work by position: index k ties a filter to its tick box, label and setting, and a
 * column role to its caption and its two lists. startCleaningControls needs only the default
 * settings; fillCleaningColumns needs an open shapefile and replaces the field's lists whole, so
 * earlier picks are lost.
 */
#include "forms/stats_form/cleaning_controls.h"

#include "common/number_text.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::stats_form {

namespace {
// In the order of cleanColumnRole(k), which fillCleaningColumns uses for the same lists; a caption
// moved alone would label the wrong list.
constexpr const char* kColumnCaptions[kCleanColumnCount] = {"Time",  "Pass",     "Speed",
                                                            "Swath", "Moisture", "Heading"};

void startColumnList(ComboBox& box) {
    box.items = {kNoColumn};
    box.SetListIndex(0);
}
}  // namespace

void startCleaningControls(StatsForm& f) {
    f.chkClean.caption = "Clean Yield Data";
    const cleaning::CleaningSettings defaults = cleaning::CleaningSettings::defaults();
    for (int k = 0; k < kCleanFilterCount; ++k) {
        const cleaning::FilterSettings& filter = defaults.filters[static_cast<std::size_t>(k)];
        f.chkCleanFilter[k].caption = std::string(filter.name());
        f.chkCleanFilter[k].value = filter.on ? 1 : 0;
        f.lblCleanSetting[k].caption = filter.mainParameter;
        // When the filter has no parameter of that name this is null, and the box and its tip are
        // left empty.
        const cleaning::Parameter* main = filter.find(filter.mainParameter);
        f.txtCleanSetting[k].text = main ? plainText(main->value) : "";
        f.txtCleanSetting[k].toolTip = main ? main->description : "";
    }
    f.lblCleanMore.caption = "Other settings";
    f.txtCleanMore.toolTip = "Further settings as NAME.PARAM=VALUE, separated by blanks (speed.jump=0.3)";
    f.lblCleanField1.caption = "Field 1";
    f.lblCleanField2.caption = "Field 2";
    for (int k = 0; k < kCleanColumnCount; ++k) {
        f.lblCleanColumn[k].caption = kColumnCaptions[k];
        startColumnList(f.cmbCleanColumn[k]);
        startColumnList(f.cmbCleanColumn2[k]);
    }

    f.picCleanMap[0].backColor = f.picCleanMap[1].backColor = rgb(255, 255, 255);
    for (Label& l : f.lblCleanRetention) l.visible = false;
    for (Label& l : f.lblCleanNotes) l.visible = false;
}

void fillCleaningColumns(StatsForm& f, int field, const map::Shapefile& shapefile) {
    std::vector<std::string> names;
    for (int i = 0; i < shapefile.NumFields(); ++i) names.push_back(shapefile.FieldByIndex(i)->name);
    const cleaning::ColumnChoice proposed = cleaning::proposeColumns(names);
    auto& lists = f.cmbCleanColumnOf(field);
    for (int k = 0; k < kCleanColumnCount; ++k) {
        ComboBox& box = lists[k];
        box.Clear();
        box.AddItem(kNoColumn);
        for (int i = 0; i < shapefile.NumFields(); ++i) box.AddItem(std::to_string(i) + " - " + names[i]);
        // "(none)" takes position 0, so a column sits one further down: column 3 is at position 4,
        // and a proposal of -1 selects "(none)".
        box.SetListIndex(proposed[cleanColumnRole(k)] + 1);
    }
}

}  // namespace tarvel::stats_form
