// Each field's "Unit" box beside its yield column: filled from a task data
// set's yield column, left empty for a shapefile's, kept once the user has
// chosen or typed a unit, and the one the report and a saved report take.
#include <QComboBox>

#include "app/task_data_source.h"
#include "forms/stats_form/yield_unit.h"
#include "harvest_data_set.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

using YieldUnitBoxTest = WindowTest;

TEST_F(YieldUnitBoxTest, ListsTheFourUnitsAndStartsEmpty) {
    for (const char* name : {"cmbYieldUnit", "cmbYieldUnit2"}) {
        auto* box = get<QComboBox>(name);
        ASSERT_EQ(box->count(), 5) << name;
        EXPECT_EQ(box->itemText(0), "") << name;  // not known
        EXPECT_EQ(box->itemText(1), "kg/ha") << name;
        EXPECT_EQ(box->itemText(4), "lb/ac") << name;
        EXPECT_EQ(box->currentText(), "") << name;
    }
}

TEST_F(YieldUnitBoxTest, TakesTheSourcesUnitUntilTheUserSetsOne) {
    app::registerTaskDataSource();
    const std::filesystem::path task = files.dir() / "task";
    std::filesystem::create_directories(task);
    writeHarvestDataSet(task);

    // A task data set's yield column: the unit its device presents.
    chooseFile(0, task.string());
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    auto* yield = get<QComboBox>("cmbSource");
    auto* unit = get<QComboBox>("cmbYieldUnit");
    EXPECT_EQ(unit->currentText(), "");  // no column chosen yet
    choose(yield, entryContaining(yield, "YLD_MASS"));
    EXPECT_EQ(unit->currentText(), "kg/ha");
    choose(yield, entryContaining(yield, "WORK_STATE"));  // a column without a unit
    EXPECT_EQ(unit->currentText(), "");
    choose(yield, entryContaining(yield, "MOISTURE"));
    EXPECT_EQ(unit->currentText(), "%");  // any unit the source gives is shown as it is

    // A shapefile's column has none.
    chooseFile(1, field2);
    choose(get<QComboBox>("cmbSource2"), 0);
    EXPECT_EQ(get<QComboBox>("cmbYieldUnit2")->currentText(), "");

    // A unit chosen stays over the source's as columns are chosen.
    choose(yield, entryContaining(yield, "YLD_MASS"));
    choose(unit, 2);  // t/ha
    EXPECT_EQ(f.cmbYieldUnit.text, "t/ha");
    choose(yield, entryContaining(yield, "WORK_STATE"));
    EXPECT_EQ(unit->currentText(), "t/ha");
    EXPECT_EQ(stats_form::comparisonYieldUnit(f), "t/ha");  // field 2's is not known
    typeInCombo(get<QComboBox>("cmbYieldUnit2"), "bu/ac");
    EXPECT_EQ(stats_form::comparisonYieldUnit(f), "");  // the fields differ
    typeInCombo(get<QComboBox>("cmbYieldUnit2"), "T/HA");
    EXPECT_EQ(stats_form::comparisonYieldUnit(f), "t/ha");

    // Choosing the file again starts from its source once more.
    chooseFile(0, task.string());
    choose(yield, entryContaining(yield, "YLD_MASS"));
    EXPECT_EQ(unit->currentText(), "kg/ha");
}

}  // namespace
}  // namespace tarvel::test
