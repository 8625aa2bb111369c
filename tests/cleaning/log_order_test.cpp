// What the log's order means for the cleaning, on small hand-made logs: the
// delay moves yields only within ordered stretches of time, a filter sees
// only the records no earlier filter removed, every removal has a reason.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/cleaning/clean.h"

namespace tarvel::cleaning {
namespace {

// A straight pass north at 2 m a second, one record a second.
CleanInput straightPass(std::size_t n) {
    CleanInput in;
    for (std::size_t i = 0; i < n; ++i) {
        in.x.push_back(500000);
        in.y.push_back(4000000 + 2.0 * static_cast<double>(i));
        in.yield.push_back(10 + static_cast<double>(i % 7));
        in.time.push_back(1000 + static_cast<double>(i));
    }
    return in;
}

CleaningSettings only(std::initializer_list<FilterId> on) {
    CleaningSettings s = CleaningSettings::defaults();
    for (FilterSettings& f : s.filters) f.on = false;
    for (FilterId id : on) s[id].on = true;
    return s;
}

TEST(LogOrder, AFixedDelayMovesYieldsBackWithinOrderedStretchesOnly) {
    CleanInput in = straightPass(40);
    in.time[20] = in.time[19];  // repeats: a new stretch begins at 20
    for (std::size_t i = 21; i < 40; ++i) in.time[i] = in.time[i - 1] + 1;
    in.time[30] = 500;  // goes backwards: another at 30, and 31 on follow it
    CleaningSettings s = only({FilterId::Delay, FilterId::Header});
    ASSERT_EQ(applySetting(s, "delay.fixed_s=3"), "");
    const CleanResult r = clean(in, s);
    ASSERT_TRUE(r.flowDelaySeconds);
    EXPECT_EQ(*r.flowDelaySeconds, 3);
    EXPECT_FALSE(r.delaySearched);
    for (std::size_t i = 0; i < 40; ++i) {
        const long src = r.yieldSource[i];
        const bool firstStretch = i < 20;
        if (firstStretch && i + 3 < 20) {
            EXPECT_EQ(src, static_cast<long>(i + 3));
            EXPECT_EQ(r.correctedYield[i], in.yield[i + 3]);
        } else if (i == 30) {
            EXPECT_EQ(src, -1);  // the record with the backward time has no record 3 s later in its stretch
        }
        if (src >= 0) {
            EXPECT_EQ(in.time[static_cast<std::size_t>(src)] - in.time[i], 3) << i;
            // Never across a break: 17..19 find nothing before the repeat.
            EXPECT_FALSE(i < 20 && src >= 20) << i;
        } else {
            EXPECT_TRUE(std::isnan(r.correctedYield[i]));
            EXPECT_EQ(r.reasonName(i), "header") << i;
        }
    }
    bool notedRepeat = false, notedBackwards = false;
    for (const std::string& n : r.notes) {
        notedRepeat |= n.find("repeats") != std::string::npos;
        notedBackwards |= n.find("backwards") != std::string::npos;
    }
    EXPECT_TRUE(notedRepeat);
    EXPECT_TRUE(notedBackwards);
}

TEST(LogOrder, WithoutATimeColumnNothingMovesAndTheNotesSaySo) {
    CleanInput in = straightPass(30);
    in.time.clear();
    const CleanResult r = clean(in, only({FilterId::Delay}));
    EXPECT_FALSE(r.flowDelaySeconds);
    EXPECT_FALSE(r.delaySearched);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(r.correctedYield[i], in.yield[i]);
    bool noted = false;
    for (const std::string& n : r.notes) noted |= n.find("No time column") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST(LogOrder, ARecordRemovedFirstCountsForThatFilterOnlyAndCountsAddUp) {
    CleanInput in = straightPass(200);
    in.yield[50] = 0;  // header
    in.y[60] += 5000;  // GPS flier, also with a zero yield: position takes it first
    in.yield[60] = 0;
    const CleanResult r = clean(in, only({FilterId::Position, FilterId::Header}));
    EXPECT_EQ(r.reasonName(60), "position");
    EXPECT_EQ(r.reasonName(50), "header");
    EXPECT_EQ(r.filters[static_cast<std::size_t>(FilterId::Position)].removed, 1);
    EXPECT_EQ(r.filters[static_cast<std::size_t>(FilterId::Header)].removed, 1);
    long sum = 0;
    for (const FilterReport& f : r.filters) sum += f.removed;
    EXPECT_EQ(sum, r.removed);
    EXPECT_EQ(r.read, 200);
    EXPECT_EQ(r.kept + r.removed, r.read);
    for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(r.keep[i] != 0, r.reason[i] < 0) << i;
}

TEST(LogOrder, GpsJumpsInsideTheBoxAreFoundByTheirStepsOffAndBackOntoTheTrack) {
    CleanInput in = straightPass(300);
    in.x[100] += 60, in.x[101] += 62;  // two records 60 m off, inside the box (x within 100 m)
    in.x[200] += 15;                   // 15 m off: less than a jump
    in.y[250] += 70;                   // along the track, and the track goes on from there: a jump too
    const CleanResult r = clean(in, only({FilterId::Position}));
    for (std::size_t i = 0; i < 300; ++i) {
        const bool jumped = i == 100 || i == 101 || i == 250;
        EXPECT_EQ(r.reasonName(i), jumped ? "position" : "") << i;
    }
    CleaningSettings noJumps = only({FilterId::Position});
    ASSERT_EQ(applySetting(noJumps, "position.jump_records=0"), "");
    EXPECT_EQ(clean(in, noJumps).removed, 0);
}

TEST(LogOrder, AFootprintHarvestedBeforeByMoreThanHalfIsAnOverlap) {
    // Three passes of 9 m swath, 2 m a second: north at x = 0, south at
    // x = 3 (two thirds over the first), north at x = 12 (beside the second).
    CleanInput in;
    const double xs[] = {0, 3, 12};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 100; ++k) {
            in.x.push_back(500000 + xs[p]);
            in.y.push_back(4000000 + (p % 2 == 0 ? 2.0 * k : 198 - 2.0 * k));
            in.yield.push_back(10);
            in.time.push_back(1000 + 130 * p + k);
            in.swath.push_back(9);
        }
    const CleanResult r = clean(in, only({FilterId::Overlap}));
    long second = 0, others = 0;
    for (std::size_t i = 0; i < 300; ++i) (i >= 100 && i < 200 ? second : others) += r.keep[i] == 0;
    EXPECT_GE(second, 98);  // the pass's first record may find its footprint ahead of it
    EXPECT_EQ(others, 0);
    CleaningSettings lenient = only({FilterId::Overlap});
    ASSERT_EQ(applySetting(lenient, "overlap.max_share=0.7"), "");
    EXPECT_EQ(clean(in, lenient).removed, 0);
}

TEST(LogOrder, EveryRecordRemovedIsSaidInTheUsersWords) {
    CleanInput in = straightPass(20);
    CleaningSettings s = only({FilterId::Header});
    ASSERT_EQ(applySetting(s, "header.min_yield=1000"), "");
    const CleanResult r = clean(in, s);
    EXPECT_TRUE(r.everyRecordRemoved());
    EXPECT_EQ(r.filters[static_cast<std::size_t>(FilterId::Header)].removed, 20);
    EXPECT_EQ(everyRecordRemovedMessage(2), "Cleaning removed every record of Field 2.");
    EXPECT_TRUE(std::isnan(r.after.mean));
    EXPECT_EQ(r.after.count, 0);
}

TEST(LogOrder, InputsOfUnequalLengthAreRefused) {
    CleanInput in = straightPass(10);
    in.speed.assign(9, 5.0);
    EXPECT_THROW(clean(in, CleaningSettings::defaults()), std::invalid_argument);
}

}  // namespace
}  // namespace tarvel::cleaning
