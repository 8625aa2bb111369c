#include "forms/stats_form/yield_unit.h"

#include "common/yield_units.h"

namespace tarvel::stats_form {

const std::vector<std::string>& yieldUnitChoices() {
    static const std::vector<std::string> choices = {"", "kg/ha", "t/ha", "bu/ac", "lb/ac"};
    return choices;
}

std::string sourceYieldUnit(const StatsForm& f, int field) {
    const auto& units = f.state.columnUnits[static_cast<std::size_t>(field)];
    const int column = field == 0 ? f.cmbSource.listIndex : f.cmbSource2.listIndex;
    if (column < 0 || static_cast<std::size_t>(column) >= units.size()) return {};
    return shownYieldUnit(units[static_cast<std::size_t>(column)]);
}

void fillYieldUnit(StatsForm& f, int field) {
    if (f.state.yieldUnitSet[static_cast<std::size_t>(field)]) return;
    ComboBox& box = f.cmbYieldUnitOf(field);
    box.EditText(sourceYieldUnit(f, field));
    const auto& choices = yieldUnitChoices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == box.text) box.SetListIndex(static_cast<int>(i));
}

void cmbYieldUnit_Change(StatsForm& f, int field) {
    f.state.yieldUnitSet[static_cast<std::size_t>(field)] = true;
}

void setYieldUnit(StatsForm& f, int field, const std::string& unit) {
    f.cmbYieldUnitOf(field).EditText(unit);
    f.state.yieldUnitSet[static_cast<std::size_t>(field)] = true;
}

std::string comparisonYieldUnit(const StatsForm& f) {
    const std::string a = shownYieldUnit(f.cmbYieldUnit.text), b = shownYieldUnit(f.cmbYieldUnit2.text);
    if (a.empty()) return b;
    return b.empty() || a == b ? a : std::string();
}

}  // namespace tarvel::stats_form
