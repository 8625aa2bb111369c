// What the cleaning's input makes of a user's file: time texts in several
// formats in one column, time-only texts between dated ones, files with
// nothing to clean, a swath column without widths; the notes say what was
// done and never contradict each other.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gdal.h>
#include <gtest/gtest.h>

#include "engine/cleaning/clean.h"
#include "engine/cleaning/time_text.h"
#include "shapefile_fixture.h"

namespace tarvel::cleaning {
namespace {

using Cell = std::optional<std::string>;

// A log of n records one second apart on a straight line: YIELD, TIME
// (texts from timeOf), SWATH (swathOf).
std::string writeLog(const test::TempDir& dir, const std::string& name, std::size_t n,
                     const std::function<Cell(std::size_t)>& yieldOf,
                     const std::function<Cell(std::size_t)>& timeOf,
                     const std::function<Cell(std::size_t)>& swathOf) {
    // Each row holds its cells in the order of the fields declared below. readLog picks the
    // columns by that position, so a field moved here has to move there too.
    std::vector<std::vector<Cell>> cells;
    for (std::size_t i = 0; i < n; ++i) cells.push_back({yieldOf(i), timeOf(i), swathOf(i)});
    return test::writeShapefile(
        dir.file(name), wkbPoint,
        {{"YIELD", OFTReal, 12, 3}, {"TIME", OFTString, 24, 0}, {"SWATH", OFTReal, 8, 2}},
        test::pointRows(cells));
}

// The hour wraps at 24: 86405 seconds give 00:00:05. Callers can therefore count on past midnight,
// and the text then shows nothing of the day change. The count must not be negative, or the
// remainders would carry minus signs.
std::string clock(long seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// The roles are set by column index, so the recognition of column names plays no part in these
// tests. A failed open is only an EXPECT, because gtest's ASSERT macros cannot be used in a
// function that returns a value.
Outcome<CleanInput> readLog(const std::string& path) {
    map::Shapefile file;
    EXPECT_TRUE(file.Open(path));
    ColumnChoice choice;
    choice[Role::Yield] = 0;
    choice[Role::Time] = 1;
    choice[Role::Swath] = 2;
    return inputFromShapefile(file, choice);
}

// The part is matched as a plain substring, capitals included, so rewording a note in the engine
// can fail a positive check here or leave a negative one passing for nothing.
bool anyNote(const std::vector<std::string>& notes, const std::string& part) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

TEST(InputReading, TimeTextsOfSeveralFormatsRunOnAndTheNotesSayWhatWasDone) {
    GDALAllRegister();
    test::TempDir dir;
    const auto yield = [](std::size_t i) -> Cell { return std::to_string(10 + static_cast<double>(i % 5)); };
    const auto swath = [](std::size_t) -> Cell { return "9.1"; };
    struct Case {
        const char* name;
        std::function<Cell(std::size_t)> time;
        std::vector<std::string> notes;  // parts the notes must hold
    };
    const long start = 10 * 3600;                // 2024-07-30 10:00:00
    // This is second 86370 of the day, so record 30 falls exactly on 86400, the first second of
    // the next day.
    const long late = 23 * 3600 + 59 * 60 + 30;  // 30 s before midnight
    const std::vector<Case> cases = {
        {"alternating",
         [&](std::size_t i) -> Cell {
             // Even records carry the date and odd ones only the clock: 200 records make 100 of
             // each, the counts the notes must give.
             const long s = start + static_cast<long>(i);
             return i % 2 == 0 ? "2024-07-30 " + clock(s) : clock(s);
         },
         {"holds texts in 2 formats (YYYY-MM-DD hh:mm:ss 100, hh:mm:ss 100)", "Its 100 time-only text(s)"}},
        {"over_midnight",
         [&](std::size_t i) -> Cell {
             // The seconds run on past 86400 while the clock text wraps. Records 1 to 49 have no
             // date and lie between 23:59:30 on the 30th and record 50, dated the 31st at
             // 00:00:20, so the day must change among them, at record 30. The first date is
             // written with dashes and the later ones month first, which with the bare clock makes
             // three formats.
             const long s = late + static_cast<long>(i);
             if (i == 0) return "2024-07-30 " + clock(s);
             return i % 50 == 0 ? (s >= 86400 ? "07/31/2024 " : "07/30/2024 ") + clock(s) : clock(s);
         },
         {"3 formats", "take the date of the dated records around them"}},
        {"time_only_first",
         [&](std::size_t i) -> Cell {
             // Nothing dated comes before the first five records, so their day can only come from
             // what follows: record 5 is 10:00:05 on the 30th, and record 0 must land five seconds
             // before it.
             const long s = start + static_cast<long>(i);
             return i < 5 ? clock(s) : "2024-07-30T" + clock(s);
         },
         {"Its 5 time-only text(s)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a file of its own name, so no case reads the records of another.
        const auto input = readLog(writeLog(dir, std::string(c.name) + ".shp", 200, yield, c.time, swath));
        // The input is dereferenced from here on, so a failed reading has to end the test.
        ASSERT_TRUE(input.ok()) << input.reason();
        // Every case is written one second apart, so each step must be exactly 1. A record given
        // the wrong day would be off by 86400 and show at once. Whole seconds are exact in a
        // double, so plain equality will do.
        for (std::size_t i = 1; i < input->time.size(); ++i)
            ASSERT_EQ(input->time[i] - input->time[i - 1], 1) << i;
        for (const std::string& part : c.notes) EXPECT_TRUE(anyNote(input->notes, part)) << part;
        // The default filters may remove some records, so only a lower bound is set: more than
        // half of the 200 must be left. The cleaning looks at the times again and must not report
        // a backward step in times just put in order.
        const CleanResult r = clean(*input, CleaningSettings::defaults());
        EXPECT_GT(r.kept, 100);
        EXPECT_FALSE(anyNote(r.notes, "goes backwards"));
    }
}

TEST(InputReading, AFileWithNothingToCleanFailsSayingWhy) {
    GDALAllRegister();
    test::TempDir dir;
    const auto time = [](std::size_t i) -> Cell { return clock(36000 + static_cast<long>(i)); };
    const auto swath = [](std::size_t) -> Cell { return "9.1"; };
    struct Case {
        const char* name;
        std::size_t records;
        std::function<Cell(std::size_t)> yield;
        std::string says;
    };
    // Each fragment is the part of the message that tells its failure from the others. The first
    // case writes no record, so its yield function is never called; the other two have 50 records,
    // one with text that is not a number and one with empty cells.
    const std::vector<Case> cases = {
        {"empty.shp", 0, [](std::size_t) -> Cell { return "1"; }, "empty.shp holds no records"},
        {"nan.shp", 50, [](std::size_t) -> Cell { return "nan"; }, "The yield column \"YIELD\" of "},
        {"blank.shp", 50, [](std::size_t) -> Cell { return std::nullopt; }, "holds no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = readLog(writeLog(dir, c.name, c.records, c.yield, time, swath));
        // The reason is read next and exists only for a failure, so a reading that succeeds must
        // stop the test here.
        ASSERT_FALSE(input.ok());
        EXPECT_NE(input.reason().find(c.says), std::string::npos) << input.reason();
    }
}

// A swath column whose cells hold no width: the usual swath comes from the
// pass spacing, and no note calls the column missing or gives it a unit.
TEST(InputReading, ASwathColumnWithoutWidthsIsNotCalledMissing) {
    GDALAllRegister();
    test::TempDir dir;
    const auto yield = [](std::size_t i) -> Cell { return std::to_string(10 + static_cast<double>(i % 5)); };
    const auto time = [](std::size_t i) -> Cell { return clock(36000 + static_cast<long>(i)); };
    // A width can be lacking in two ways, as a stored zero or as an empty cell, and both must lead
    // to the same notes.
    for (const Cell& width : {Cell{"0"}, Cell{std::nullopt}}) {
        // The condition asks whether the cell has a value, not whether the width is above zero:
        // the text "0" counts as present and gives zero.shp.
        const auto input = readLog(writeLog(dir, width ? "zero.shp" : "none.shp", 120, yield, time,
                                            [&](std::size_t) { return width; }));
        ASSERT_TRUE(input.ok()) << input.reason();
        const CleanResult r = clean(*input, CleaningSettings::defaults());
        EXPECT_FALSE(anyNote(r.notes, "No swath column"));
        EXPECT_FALSE(anyNote(r.notes, "is taken as metres"));
        EXPECT_FALSE(anyNote(r.notes, "is taken as feet"));
        // This note must be there, which also keeps the three checks above from passing merely
        // because the notes are empty.
        EXPECT_TRUE(anyNote(r.notes, "The swath column holds no width above 0"));
    }
}

TEST(TimeText, EachTextIsReadByItsOwnFormat) {
    struct Case {
        const char* text;
        TimeFormat format;
    };
    // Every readable text stands for 10:00:01, which is 10 * 3600 + 1 = 36001 seconds, so one
    // expected number serves all the formats.
    for (const Case& c :
         {Case{"2024-07-30 10:00:01", TimeFormat::DashDate},
          Case{"2024/07/30 10:00:01", TimeFormat::SlashDate}, Case{"2024-07-30T10:00:01Z", TimeFormat::IsoT},
          Case{"07/30/2024 10:00:01", TimeFormat::MonthFirst}, Case{"10:00:01", TimeFormat::ClockOnly},
          Case{"36001", TimeFormat::Number}, Case{"--:--:--", TimeFormat::None}}) {
        const TimeReading r = readTimeText(c.text);
        EXPECT_EQ(r.format, c.format) << c.text;
        // A dated text counts whole days as well, and the remainder by 86400 takes them off; a
        // bare clock or number is below 86400 and stays as it is. NaN equals nothing, itself
        // included, so it needs a check of its own.
        if (c.format == TimeFormat::None) EXPECT_TRUE(std::isnan(r.seconds));
        else EXPECT_EQ(std::fmod(r.seconds, 86400), 36001) << c.text;
    }
}

}  // namespace
}  // namespace tarvel::cleaning
