/*
 * Tests what reading a task data set does when the set is damaged. Each test on a data set writes
 * the harvest fixture to a temporary folder, changes something in it or asks for a task it lacks,
 * and reads it. Where no layer can be made, the reading must fail with a reason that names the
 * file or task at fault; the parameterised cases look for parts of that text. Where something can
 * still be read, it must succeed and leave a note in the layer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/isoxml/task_layer.h"
#include "harvest_data_set.h"
#include "shapefile_fixture.h"
#include "task_data_writer.h"

namespace tarvel::isoxml {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Changes the first occurrence only, in a copy of the text. It throws when the text is absent:
// otherwise a changed fixture would leave the data set whole and the case would test nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture text lacks " + from);
    return text.replace(at, from.size(), to);
}

// A damage done to the harvest data set, and what the message must name.
struct FailureCase {
    // Also becomes the test's name, with other characters turned to underscores, so two cases must
    // still differ after that.
    std::string what;
    // Runs on the folder after the whole fixture has been written, so it only has to remove or
    // overwrite files.
    std::function<void(const fs::path&)> damage;
    // The task to read; empty leaves the choice to the reader.
    std::string taskId;
    // Each part must occur somewhere in the reason; their order is not checked.
    std::vector<std::string> messageParts;
};

class DamagedDataSet : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DamagedDataSet, FailsNamingTheFileAtFault) {
    const FailureCase& c = GetParam();
    TempDir dir;
    test::writeHarvestDataSet(dir.path());
    c.damage(dir.path());
    auto read = readTaskLayers(dir.path().string(), c.taskId);
    // Stops here if the reading succeeded, as the checks below need a reason to look into.
    ASSERT_FALSE(read) << c.what;
    for (const std::string& part : c.messageParts)
        EXPECT_NE(read.reason().find(part), std::string::npos) << read.reason();
}

INSTANTIATE_TEST_SUITE_P(
    Isoxml, DamagedDataSet,
    ::testing::Values(
        FailureCase{"no TASKDATA.XML",
                    [](const fs::path& d) { fs::remove(d / "TASKDATA.XML"); },
                    "",
                    {"holds no TASKDATA.XML"}},
        FailureCase{"TASKDATA.XML not XML",
                    [](const fs::path& d) { test::writeFile(d / "TASKDATA.XML", "<ISO11783_"); },
                    "",
                    {"TASKDATA.XML: not XML"}},
        FailureCase{"TASKDATA.XML without tasks",
                    [](const fs::path& d) { test::writeFile(d / "TASKDATA.XML", "<ISO11783_TaskData/>"); },
                    "",
                    {"TASKDATA.XML: holds no task"}},
        FailureCase{"a time log missing its BIN",
                    [](const fs::path& d) { fs::remove(d / "TLG00001.BIN"); },
                    "",
                    {"TLG00001.BIN: time log data missing"}},
        FailureCase{"a time log missing its header",
                    [](const fs::path& d) { fs::remove(d / "TLG00002.XML"); },
                    "",
                    {"TLG00002.XML: time log header missing"}},
        FailureCase{"a header with no PTN",
                    [](const fs::path& d) {
                        // Takes the whole position element out; the next case keeps the element
                        // and drops only its B attribute, and must give a different message.
                        test::writeFile(d / "TLG00001.XML",
                                        replaced(test::kTimeLog1Xml, "<PTN A=\"\" B=\"\" D=\"\"/>", ""));
                    },
                    "",
                    {"TLG00001.XML: no position (PTN)"}},
        FailureCase{"a header whose PTN does not log east",
                    [](const fs::path& d) {
                        // In a time log header an empty attribute marks a value that each record
                        // carries, so removing B="" means that the records hold no east position.
                        test::writeFile(d / "TLG00001.XML",
                                        replaced(test::kTimeLog1Xml, "B=\"\" D=\"\"/>", "D=\"\"/>"));
                    },
                    "",
                    {"TLG00001.XML: the records carry no position"}},
        FailureCase{"a header whose records carry no time",
                    [](const fs::path& d) {
                        // Without its empty A attribute the TIM element no longer says that each
                        // record carries a time.
                        test::writeFile(d / "TLG00002.XML",
                                        replaced(test::kTimeLog2Xml, "<TIM A=\"\"", "<TIM"));
                    },
                    "",
                    {"TLG00002.XML: its records carry no time"}},
        FailureCase{"a DLV whose DDI is not hexadecimal",
                    [](const fs::path& d) {
                        // The second expected part makes sure the message quotes the value that
                        // could not be read, not just the file.
                        test::writeFile(d / "TLG00002.XML",
                                        replaced(test::kTimeLog2Xml, "A=\"018D\"", "A=\"speed\""));
                    },
                    "",
                    {"TLG00002.XML", "\"speed\""}},
        FailureCase{"a time log name that is a path",
                    [](const fs::path& d) {
                        // A time log name stands for files beside TASKDATA.XML, here TLG00001.XML
                        // and TLG00001.BIN, so one with a folder in it is refused. The case asks
                        // for TSK2, the task that holds this log.
                        test::writeFile(d / "TASKDATA.XML", replaced(test::kTaskDataXml, "TLG A=\"TLG00001\"",
                                                                     "TLG A=\"../TLG00001\""));
                    },
                    "TSK2",
                    {"\"../TLG00001\" is not a plain file name"}},
        FailureCase{"a task id the data set does not hold",
                    [](const fs::path&) {},
                    "TSK9",
                    {"no task TSK9", "TSK1 (Tillage)", "TSK2 (Harvest wheat)"}},
        FailureCase{"several tasks and none a harvest",
                    [](const fs::path& d) {
                        // Both remaining headers become that of the third log, which has no yield
                        // entry. With no task asked for, the reader cannot choose one and must
                        // list those there are.
                        test::writeFile(d / "TLG00001.XML", test::kTimeLog3Xml);
                        test::writeFile(d / "TLG00002.XML", test::kTimeLog3Xml);
                    },
                    "",
                    {"none of the tasks logs a yield", "TSK1", "TSK2"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        std::string name;
        // gtest allows only letters, digits and underscores here, so "no TASKDATA.XML" becomes
        // no_TASKDATA_XML. The cast is needed because isalnum is undefined for negative char
        // values.
        for (char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(MissingPath, NamesThePath) {
    TempDir dir;
    // The folder exists but nothing of this name is in it, so the path itself is at fault and not
    // the contents of a data set.
    auto read = readTaskLayers(dir.file("nothing-here"));
    ASSERT_FALSE(read);
    EXPECT_NE(read.reason().find("nothing-here: no such file or folder"), std::string::npos) << read.reason();
}

// What can still be read opens, with a note.
TEST(ReadableDamage, ATaskWithoutTimeLogsGivesOneLayerWithoutRecords) {
    TempDir dir;
    test::writeHarvestDataSet(dir.path());
    // Only the reference to the log goes; the task stays in the file, so asking for TSK1 still
    // finds it.
    test::writeFile(dir.path() / "TASKDATA.XML", replaced(test::kTaskDataXml, "<TLG A=\"TLG00003\"/>", ""));
    auto read = readTaskLayers(dir.path().string(), "TSK1");
    ASSERT_TRUE(read) << read.reason();
    // The task still gives a layer, an empty one, so a caller must not take success to mean that
    // there are records.
    ASSERT_EQ(read->layers.size(), 1u);
    EXPECT_EQ(read->layers[0].size(), 0u);
    ASSERT_EQ(read->layers[0].notes.size(), 1u);
    EXPECT_EQ(read->layers[0].notes[0], "task TSK1 (Tillage) has no time log: a layer without records");
}

TEST(ReadableDamage, ARecordNamingAnIndexTheHeaderLacksStopsTheReading) {
    TempDir dir;
    test::writeHarvestDataSet(dir.path());
    // TLG00003 logs one entry (index 0); its second record names index 3.
    test::writeFile(dir.path() / "TLG00003.BIN", test::timeLogBytes({
                                                     {36000000, test::kLogDay, 52.12, 5.76, 4, {{0, 1}}},
                                                     {36001000, test::kLogDay, 52.12, 5.76, 4, {{3, 1}}},
                                                     {36002000, test::kLogDay, 52.12, 5.76, 4, {{0, 0}}},
                                                 }));
    // The path here is the TASKDATA.XML file itself, where the other tests give its folder; both
    // must work.
    auto read = readTaskLayers((dir.path() / "TASKDATA.XML").string(), "TSK1");
    ASSERT_TRUE(read) << read.reason();
    const TaskLayer& layer = read->layers[0];
    // Only the record before the bad one is kept. The third is sound but is lost too, since
    // reading does not resume: the 42 bytes are the second and third records, 2 * 21.
    EXPECT_EQ(layer.size(), 1u);
    // back() on an empty list is undefined, so the test must stop here if there is no note.
    ASSERT_FALSE(layer.notes.empty());
    // Each record: 6 + 4 + 4 + 1 + 1 + 5 bytes.
    EXPECT_NE(
        layer.notes.back().find("TLG00003.BIN: a record names DLV index 3 and the header has 1: reading "
                                "stopped there, 42 bytes left unread"),
        std::string::npos)
        << layer.notes.back();
}

TEST(ReadableDamage, AFileEndingInsideTheFirstRecordGivesNoPoints) {
    TempDir dir;
    test::writeHarvestDataSet(dir.path());
    // Ten bytes are fewer than the 6 + 4 + 4 + 1 + 1 = 16 that come before a record's first entry,
    // so not even one record is whole.
    test::writeFile(dir.path() / "TLG00003.BIN", std::string(10, '\x01'));
    auto read = readTaskLayers(dir.path().string(), "TSK1");
    ASSERT_TRUE(read) << read.reason();
    const TaskLayer& layer = read->layers[0];
    // The reading succeeds and the layer exists, but the broken record must not appear in it as a
    // point; only the note tells of it.
    EXPECT_EQ(layer.size(), 0u);
    ASSERT_FALSE(layer.notes.empty());
    EXPECT_NE(
        layer.notes.back().find("TLG00003.BIN: 1 truncated record dropped (the file ends 10 bytes into it)"),
        std::string::npos)
        << layer.notes.back();
}

}  // namespace
}  // namespace tarvel::isoxml
