// "Clean Yield Data" inside "Calculate Statistics": a removed record enters
// no statistic, chart or map, exactly as if it were not in the file; the
// kept records carry their delay-corrected yields; unticked, nothing of it
// runs; a column or setting that cannot be used and a field with nothing
// kept end the run with a message naming them.
#include <gtest/gtest.h>

#include <cmath>

#include "forms/analysis/analysis_events.h"
#include "engine/cleaning/clean.h"
#include "forms/field_cleaning/cleaning_page.h"
#include "shapefile_fixture.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/result_boxes.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::field_cleaning {
namespace {

using cleaning::FilterId;

// Yields that vary along the log, whole numbers so that a file holds them exactly.
std::vector<double> rampYields(int n) {
    std::vector<double> y;
    for (int r = 0; r < n; ++r) y.push_back(100 + 3 * (r % 7) + r);
    return y;
}

std::vector<double> seconds(int n) {
    std::vector<double> t;
    for (int r = 0; r < n; ++r) t.push_back(r);
    return t;
}

std::vector<double> without(const std::vector<double>& v, std::initializer_list<std::size_t> gone) {
    std::vector<double> out;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end()) out.push_back(v[i]);
    return out;
}

class CleaningRunTest : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    std::unique_ptr<stats_form::StatsForm> form = std::make_unique<stats_form::StatsForm>(dialogs);
    test::TempShapefiles files;
    int written = 0;

    stats_form::StatsForm& f() { return *form; }

    // Columns YIELD (0) and TIME (1), seconds.
    std::string write(const std::vector<double>& yield) {
        const auto n = static_cast<int>(yield.size());
        return files.write("field" + std::to_string(written++),
                           test::tableOf({{"YIELD", yield}, {"TIME", seconds(n)}}));
    }
    void choose(const std::string& one, const std::string& two) {
        ASSERT_TRUE(stats_form::chooseShapefile(f(), 0, one));
        ASSERT_TRUE(stats_form::chooseShapefile(f(), 1, two));
        f().cmbSource.SetListIndex(0);
        f().cmbSource2.SetListIndex(0);
    }
    // "Clean Yield Data" ticked with only these filters ticked.
    void cleanWith(std::initializer_list<FilterId> on, const std::string& more = "") {
        f().chkClean.value = 1;
        for (auto& tick : f().chkCleanFilter) tick.value = 0;
        for (FilterId id : on) f().chkCleanFilter[cleaning::filterIndex(id)].value = 1;
        f().txtCleanMore.text = more;
    }
    void run() {
        f().state.lastSourceColumn1 = f().state.lastSourceColumn2 = 0;  // keep the typed thresholds
        analysis::cmdExecute_Click(f());
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& [name, box] : stats_form::resultBoxes(f())) t.push_back(name + "=" + box->text);
        return t;
    }
    long mapShapes(int field) {
        const map::MapModel& m = f().Fmap[field];
        return m.NumLayers() == 1 ? m.GetObject(m.LayerHandle(0))->NumShapes() : -1;
    }
    std::size_t plotPoints(int field) {
        std::size_t n = 0;
        for (const auto& run : f().picLine[field].pointRuns()) n += run.xy.size() / 2;
        return n;
    }
    std::string lastMessage() const { return dialogs.messages.empty() ? "" : dialogs.messages.back(); }
    void freshForm() {
        form = std::make_unique<stats_form::StatsForm>(dialogs);
        dialogs.messages.clear();
    }
};

// Two records without yield (0 and -4) removed by "header": every box, the
// plot's points and the map's shapes are those of a file without them.
TEST_F(CleaningRunTest, RemovedRecordsAreAsIfNotInTheFile) {
    std::vector<double> y = rampYields(60);
    y[5] = 0;
    y[17] = -4;
    const std::string other = write(rampYields(50));
    choose(write(y), other);
    cleanWith({FilterId::Header});
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(f().txtNum[0].text, "58");
    EXPECT_EQ(f().txtCleanRead[0].text, "60");
    EXPECT_EQ(f().txtCleanKept[0].text, "58");
    EXPECT_EQ(f().txtCleanFilterCount[cleaning::filterIndex(FilterId::Header)].text, "2");
    EXPECT_EQ(f().txtCleanFilterCount[cleaning::filterIndex(FilterId::Speed)].text, "off");
    const std::vector<std::string> cleaned = boxTexts();
    const long shapes = mapShapes(0);
    const std::size_t points = plotPoints(0);
    EXPECT_EQ(shapes, 58);
    // The recalculations after the run read the same kept records.
    auto recalculate = [&] {
        f().txtGProb[2].text = "0.2";
        analysis::cmdReCalc_Click(f(), 2);
        f().txtGProb[4].text = "0.05";
        analysis::cmdResetThresholds_Click(f());
        return boxTexts();
    };
    const std::vector<std::string> recalculated = recalculate();

    freshForm();
    choose(write(without(y, {5, 17})), other);
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(boxTexts(), cleaned);
    EXPECT_EQ(mapShapes(0), shapes);
    EXPECT_EQ(plotPoints(0), points);
    EXPECT_EQ(recalculate(), recalculated);
}

// A flow delay fixed at 2 s: each place takes the yield logged 2 s later,
// the last two places have none and are removed by "header"; the run is that
// of a file holding those yields at those places.
TEST_F(CleaningRunTest, KeptRecordsCarryTheirDelayCorrectedYields) {
    const std::vector<double> y = rampYields(60), y2 = rampYields(50);
    choose(write(y), write(y2));
    cleanWith({FilterId::Delay, FilterId::Header}, "delay.fixed_s=2");
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(f().txtCleanDelay[0].text, "2");
    EXPECT_EQ(f().txtCleanKept[0].text, "58");
    EXPECT_EQ(f().txtCleanKept[1].text, "48");
    const std::vector<std::string> cleaned = boxTexts();

    freshForm();
    choose(write(std::vector<double>(y.begin() + 2, y.end())),
           write(std::vector<double>(y2.begin() + 2, y2.end())));
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << lastMessage();
    EXPECT_EQ(boxTexts(), cleaned);
}

// Unticked after a cleaned run, the run is the plain one, as on a fresh form.
TEST_F(CleaningRunTest, UntickedNothingOfItRuns) {
    std::vector<double> y = rampYields(60);
    y[5] = 0;
    const std::string one = write(y), two = write(rampYields(50));
    choose(one, two);
    run();
    const std::vector<std::string> plain = boxTexts();
    EXPECT_EQ(f().txtNum[0].text, "60");
    cleanWith({FilterId::Header});
    run();
    EXPECT_EQ(f().txtNum[0].text, "59");
    f().chkClean.value = 0;
    run();
    EXPECT_EQ(boxTexts(), plain);
    EXPECT_EQ(mapShapes(0), 60);
    EXPECT_TRUE(f().txtCleanRead[0].text.empty());
}

// A column or a setting that cannot be used stops the run before the
// field's statistics, naming it.
TEST_F(CleaningRunTest, AColumnOrSettingThatCannotBeUsedIsNamed) {
    struct Case {
        const char* what;
        int list;  // the role's list (0 time ... 5 heading); -1 the other settings, -2 speed's setting box
        const char* text;  // typed into the list, or the other settings
        const char* named;
    };
    const Case cases[] = {
        {"a time column not in the file", 0, "CLOCK", "\"CLOCK\""},
        {"a speed column that is not numeric", 2, "NOTE", "\"NOTE\""},
        {"a setting that is not a number", -1, "speed.widen=wide", "speed.widen"},
        {"a setting of no filter", -1, "sped.widen=0.3", "sped"},
        {"a ticked filter's setting box", -2, "", "speed.widen"},
    };
    test::PointTable t = test::tableOf({{"YIELD", rampYields(40)}, {"TIME", seconds(40)}});
    t.textColumns = {"NOTE"};
    for (int i = 0; i < 40; ++i) t.texts.push_back({"ok"});
    const std::string path = files.write("texts", t);
    // An unticked filter's setting is not read.
    choose(path, path);
    cleanWith({FilterId::Header});
    f().txtCleanSetting[cleaning::filterIndex(FilterId::Speed)].text = "wide";
    run();
    EXPECT_TRUE(dialogs.messages.empty()) << lastMessage();
    for (const Case& c : cases) {
        freshForm();
        choose(path, path);
        cleanWith({FilterId::Header, FilterId::Speed}, c.list == -1 ? c.text : "");
        if (c.list >= 0) f().cmbCleanColumn[static_cast<std::size_t>(c.list)].EditText(c.text);
        if (c.list == -2) f().txtCleanSetting[cleaning::filterIndex(FilterId::Speed)].text = c.text;
        run();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_NE(lastMessage().find(c.named), std::string::npos) << c.what << ": " << lastMessage();
        EXPECT_TRUE(f().txtNum[0].text.empty()) << c.what;
    }
}

// Field 2 is cleaned beside Field 1's work, but its failure is named in its
// turn: Field 1's results are all shown first.
TEST_F(CleaningRunTest, AFieldTwoColumnIsNamedAfterFieldOnesResults) {
    choose(write(rampYields(40)), write(rampYields(40)));
    cleanWith({FilterId::Header});
    f().cmbCleanColumn2[0].EditText("CLOCK");
    run();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(lastMessage().rfind("Field 2: ", 0), 0u) << lastMessage();
    EXPECT_NE(lastMessage().find("\"CLOCK\""), std::string::npos) << lastMessage();
    EXPECT_EQ(f().txtNum[0].text, "40");
    EXPECT_EQ(f().txtCleanKept[0].text, "40");
    EXPECT_TRUE(f().txtNum[1].text.empty());
}

// Nothing kept: the run ends with the message and the filters' counts; the
// page shows what was read.
TEST_F(CleaningRunTest, EveryRecordRemovedEndsTheRun) {
    choose(write(rampYields(40)), write(rampYields(40)));
    cleanWith({FilterId::Header, FilterId::Speed}, "header.min_yield=1000");
    run();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(lastMessage().rfind(cleaning::everyRecordRemovedMessage(1), 0), 0u) << lastMessage();
    EXPECT_NE(lastMessage().find("header 40"), std::string::npos) << lastMessage();
    EXPECT_TRUE(f().txtNum[0].text.empty());
    EXPECT_EQ(f().txtCleanRead[0].text, "40");
    EXPECT_EQ(f().txtCleanKept[0].text, "0");
}

// Choosing a field fills its column lists, each pre-set to the column whose
// name it recognises, "(none)" elsewhere; the other field's stay.
TEST_F(CleaningRunTest, ColumnListsAreFilledAndPreSetWhenAFieldIsChosen) {
    const std::string samples = TARVEL_SAMPLES_DIR;
    ASSERT_TRUE(stats_form::chooseShapefile(f(), 0, samples + "/field_a.shp"));
    const std::vector<std::string> shown = [&] {
        std::vector<std::string> s;
        for (const auto& box : f().cmbCleanColumn) s.push_back(box.text);
        return s;
    }();
    EXPECT_EQ(shown, (std::vector<std::string>{"1 - TIME", "2 - PASS_NUM", "3 - SPEED", "4 - SWATH_WDTH",
                                               "6 - MOISTURE", "(none)"}));
    EXPECT_EQ(f().cmbCleanColumn[0].items.size(), 11u);
    EXPECT_EQ(f().cmbCleanColumn2[0].items, std::vector<std::string>{"(none)"});
    ASSERT_TRUE(stats_form::chooseShapefile(f(), 0, write(rampYields(20))));
    EXPECT_EQ(f().cmbCleanColumn[0].text, "1 - TIME");
    EXPECT_EQ(f().cmbCleanColumn[2].text, "(none)");
    EXPECT_EQ(f().cmbCleanColumn[2].items.size(), 3u);
}

// The retention is pointed out below 50 % and above 99 % kept, and only there.
TEST(RetentionLine, BelowHalfOrAbove99PercentKept) {
    const struct {
        long read, kept;
        const char* starts;  // empty: no line
    } cases[] = {{1000, 499, "Only 49.9 % "}, {1000, 500, ""},        {1000, 750, ""}, {1000, 990, ""},
                 {1000, 991, "99.1 % "},      {1000, 1000, "100 % "}, {0, 0, ""}};
    for (const auto& c : cases) {
        cleaning::CleanResult r;
        r.read = c.read;
        r.kept = c.kept;
        r.removed = c.read - c.kept;
        const std::string line = retentionLine(r);
        if (*c.starts == 0) EXPECT_EQ(line, "") << c.kept;
        else EXPECT_EQ(line.rfind(c.starts, 0), 0u) << c.kept << ": " << line;
    }
}

}  // namespace
}  // namespace tarvel::field_cleaning
