// The cleaning on simulated 1 Hz logs whose every artefact is labelled:
// the delay found, each kind of artefact mostly removed, few good records
// removed, the kept corrected mean close to the truth; the same field in
// longitude/latitude, and without time and pass columns; fields with real
// patches of three strengths, whose pattern the cleaning keeps.
#include <cmath>
#include <algorithm>
#include <map>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/cleaning/clean.h"
#include "simulated_logs.h"

namespace tarvel::cleaning {
namespace {

using fieldgen::Artefact;

struct Cleaned {
    CleanInput input;
    CleanResult result;
};

Cleaned cleanFile(const std::string& path, const ColumnChoice* columns = nullptr) {
    map::Shapefile file;
    EXPECT_TRUE(file.Open(path)) << file.ErrorMsg(file.LastErrorCode());
    std::vector<std::string> names;
    for (int c = 0; c < file.NumFields(); ++c) names.push_back(file.FieldByIndex(c)->name);
    const ColumnChoice choice = columns != nullptr ? *columns : proposeColumns(names);
    auto input = inputFromShapefile(file, choice);
    EXPECT_TRUE(input.ok()) << input.reason();
    Cleaned c{*input, {}};
    c.result = clean(c.input, CleaningSettings::defaults());
    return c;
}

const Cleaned& standard() {
    static const Cleaned c = cleanFile(test::simulatedLog("standard").path);
    return c;
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double d : v) s += d;
    return s / static_cast<double>(v.size());
}

// By artefact kind: the records of that kind, and how many of them the
// cleaning removed (keep[i] false).
std::map<Artefact, std::pair<long, long>> removedByArtefact(const auto& records, const auto& keep) {
    std::map<Artefact, std::pair<long, long>> seen;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& [count, removed] = seen[records[i].artefact];
        ++count;
        removed += keep[i] ? 0 : 1;
    }
    return seen;
}

TEST(SimulatedLog, TheFlowDelayIsFoundWithinASecond) {
    const CleanResult& r = standard().result;
    ASSERT_TRUE(r.flowDelaySeconds);
    EXPECT_TRUE(r.delaySearched);
    EXPECT_NEAR(*r.flowDelaySeconds, test::simulatedLog("standard").delay, 1.0);
    EXPECT_EQ(r.delayScores.size(), 26u);
}

// The samples' generator logs each yield where it was cut, over soil
// patterns far longer than the shifts move the yields: no shift beats none
// by more than its scatter, so no delay is applied.
TEST(SimulatedLog, NoDelayIsAppliedWhereNoShiftIsToldApartFromNone) {
    for (const char* name : {"field_a.shp", "field_b.shp"}) {
        const CleanResult r = cleanFile(std::string(TARVEL_SAMPLES_DIR) + "/" + name).result;
        ASSERT_TRUE(r.flowDelaySeconds) << name;
        EXPECT_EQ(*r.flowDelaySeconds, 0) << name;
        for (std::size_t i = 0; i < r.yieldSource.size(); ++i) {
            if (r.yieldSource[i] >= 0) {
                ASSERT_EQ(r.yieldSource[i], static_cast<long>(i)) << name << " " << i;
            }
        }
    }
}

TEST(SimulatedLog, EachArtefactIsMostlyRemovedAndFewGoodRecordsAre) {
    const auto& records = test::simulatedLog("standard").records;
    const CleanResult& r = standard().result;
    ASSERT_EQ(r.keep.size(), records.size());
    auto seen = removedByArtefact(records, r.keep);
    for (int k = 0; k < fieldgen::kArtefactCount; ++k) {
        const auto a = static_cast<Artefact>(k);
        const auto [count, removed] = seen[a];
        ASSERT_GT(count, 0) << fieldgen::artefactName(a);  // the simulator injects every kind
        const double share = static_cast<double>(removed) / static_cast<double>(count);
        if (a == Artefact::Good) EXPECT_LT(share, 0.03);
        else EXPECT_GT(share, 0.6) << fieldgen::artefactName(a);
    }
}

TEST(SimulatedLog, TheKeptCorrectedMeanIsCloseToTheTruthAndTheRawMeanIsNot) {
    const auto& records = test::simulatedLog("standard").records;
    const CleanResult& r = standard().result;
    std::vector<double> truth, raw, kept;
    for (std::size_t i = 0; i < records.size(); ++i) {
        truth.push_back(records[i].trueYield);
        raw.push_back(records[i].yield);
        if (r.keep[i]) kept.push_back(r.correctedYield[i]);
    }
    const double t = mean(truth);
    EXPECT_LT(std::fabs(mean(kept) / t - 1), 0.015);
    EXPECT_GT(std::fabs(mean(raw) / t - 1), 0.05);
    EXPECT_NEAR(r.before.mean, mean(raw), 1e-4 * t);  // the file holds 4 decimals
    EXPECT_NEAR(r.after.mean, mean(kept), 1e-9 * t);
    EXPECT_LT(r.after.cv, r.before.cv);
    EXPECT_GT(r.after.moranI, r.before.moranI);
}

TEST(SimulatedLog, ALongitudeLatitudeFieldIsCleanedInMetresLikeTheSameFieldInUtm) {
    const Cleaned lonlat = cleanFile(test::simulatedLog("lonlat").path);
    const CleanResult& a = standard().result;
    const CleanResult& b = lonlat.result;
    bool noted = false;
    for (const std::string& n : b.notes) noted |= n.find("EPSG:32615") != std::string::npos;
    EXPECT_TRUE(noted);
    // Back in the zone the field was simulated in, to the millimetre.
    for (std::size_t i = 0; i < lonlat.input.size(); i += 997) {
        EXPECT_NEAR(lonlat.input.x[i], standard().input.x[i], 1e-3);
        EXPECT_NEAR(lonlat.input.y[i], standard().input.y[i], 1e-3);
    }
    ASSERT_TRUE(b.flowDelaySeconds);
    EXPECT_EQ(*b.flowDelaySeconds, *a.flowDelaySeconds);
    long differ = 0;
    for (std::size_t i = 0; i < a.keep.size(); ++i) differ += a.keep[i] != b.keep[i];
    EXPECT_LE(differ, static_cast<long>(a.keep.size() / 200));
}

bool anyNote(const CleanResult& r, const std::string& part) {
    return std::any_of(r.notes.begin(), r.notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

TEST(SimulatedLog, WithoutTimeAndPassColumnsPassesAreFoundAndTheDelayIsSearchedOnTheRecordOrder) {
    const auto& records = test::simulatedLog("no_time").records;
    const Cleaned c = cleanFile(test::simulatedLog("no_time").path);
    const CleanResult& r = c.result;
    EXPECT_TRUE(c.input.time.empty());
    EXPECT_TRUE(c.input.pass.empty());
    // This log has no delay: the search on the record order finds none.
    ASSERT_TRUE(r.flowDelaySeconds);
    EXPECT_LE(*r.flowDelaySeconds, 1.0);
    EXPECT_TRUE(anyNote(r, "No time column: the records are in log order")) << r.notes.front();
    // The pass ends are found from heading reversals and jumps of position.
    long fill = 0, fillRemoved = 0, good = 0, goodRemoved = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].artefact == Artefact::Fill) ++fill, fillRemoved += !r.keep[i];
        if (records[i].artefact == Artefact::Good) ++good, goodRemoved += !r.keep[i];
    }
    EXPECT_GT(static_cast<double>(fillRemoved), 0.9 * static_cast<double>(fill));
    EXPECT_LT(static_cast<double>(goodRemoved), 0.05 * static_cast<double>(good));
}

// A log whose time column is dropped (as many exported shapefiles are) is
// still in log order: the delay is found on the record order, from the
// steps and the speed column (km/h), with or without a pass column.
TEST(SimulatedLog, WithoutATimeColumnTheDelayIsFoundFromTheRecordOrder) {
    for (const char* which : {"no_time_12", "no_time_pass_12"}) {
        SCOPED_TRACE(which);
        const Cleaned c = cleanFile(test::simulatedLog(which).path);
        ASSERT_TRUE(c.input.time.empty());
        ASSERT_TRUE(c.result.flowDelaySeconds);
        EXPECT_TRUE(c.result.delaySearched);
        EXPECT_NEAR(*c.result.flowDelaySeconds, test::simulatedLog(which).delay, 1.0);
        EXPECT_TRUE(
            anyNote(c.result, "one record every 1 s (from the steps and the speed column taken as km/h)"));
    }
}

// The same records in another order are not in log order: no shift, and a
// note says why.
TEST(SimulatedLog, RecordsNotInLogOrderGetNoDelay) {
    CleanInput in = standard().input;
    in.time.clear();
    std::vector<std::size_t> order(in.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) std::swap(order[i], order[(i * 7919 + 13) % order.size()]);
    auto reorder = [&](std::vector<double>& v) {
        if (v.empty()) return;
        std::vector<double> w(v.size());
        for (std::size_t i = 0; i < order.size(); ++i) w[i] = v[order[i]];
        v = std::move(w);
    };
    for (std::vector<double>* v :
         {&in.x, &in.y, &in.yield, &in.pass, &in.speed, &in.swath, &in.moisture, &in.heading})
        reorder(*v);
    const CleanResult r = clean(in, CleaningSettings::defaults());
    EXPECT_FALSE(r.flowDelaySeconds);
    EXPECT_TRUE(anyNote(r, "the records are not in log order"));
    for (std::size_t i = 0; i < r.yieldSource.size(); ++i) ASSERT_EQ(r.yieldSource[i], static_cast<long>(i));
}

// What the cleaning removes of each kind of artefact at least, as the
// documents state it (the share on the standard log with the cleaning of
// before the real patterns were kept).
const std::map<Artefact, double> kDocumentedShare{
    {Artefact::GpsJump, 1.0},     {Artefact::HeaderUp, 0.633},   {Artefact::NoYield, 1.0},
    {Artefact::Fill, 1.0},        {Artefact::Emptying, 0.983},   {Artefact::Stop, 0.853},
    {Artefact::RoadSpeed, 0.887}, {Artefact::PartialSwath, 1.0}, {Artefact::Moisture, 1.0},
    {Artefact::Overlap, 0.913},   {Artefact::Surge, 1.0},        {Artefact::Spike, 0.957}};

const Cleaned& patterned(const std::string& which) {
    static std::map<std::string, Cleaned> cleaned;
    if (auto found = cleaned.find(which); found != cleaned.end()) return found->second;
    return cleaned.emplace(which, cleanFile(test::simulatedLog(which).path)).first->second;
}

const char* const kPatternStrengths[] = {"patches15", "patches25", "patches35"};
// The strongest pattern on several seeds: the truth checks that do not
// hang on one log's draw of patches and artefacts.
const char* const kPatternedFields[] = {"patches15",       "patches25",       "patches35",
                                        "patches35_seed1", "patches35_seed2", "patches35_seed3",
                                        "patches35_seed5", "patches35_seed8", "patches35_seed12"};

TEST(PatternedField, EachArtefactKindIsRemovedAtLeastAtItsDocumentedShare) {
    for (const char* which : kPatternStrengths) {
        const auto& records = test::simulatedLog(which).records;
        const CleanResult& r = patterned(which).result;
        ASSERT_EQ(r.keep.size(), records.size());
        auto seen = removedByArtefact(records, r.keep);
        for (const auto& [kind, share] : kDocumentedShare) {
            const auto [count, removed] = seen[kind];
            ASSERT_GT(count, 0) << which << " " << fieldgen::artefactName(kind);
            EXPECT_GE(static_cast<double>(removed) / static_cast<double>(count), share - 1e-9)
                << which << " " << fieldgen::artefactName(kind) << ": " << removed << " of " << count;
        }
    }
}

TEST(PatternedField, AtMostThreePercentOfTheGoodRecordsGoAndTheKeptMeanIsTheTruths) {
    for (const char* which : kPatternedFields) {
        SCOPED_TRACE(which);
        const auto& records = test::simulatedLog(which).records;
        const CleanResult& r = patterned(which).result;
        ASSERT_TRUE(r.flowDelaySeconds);
        EXPECT_NEAR(*r.flowDelaySeconds, 12, 1.0);
        long good = 0, goodRemoved = 0;
        std::vector<double> truth, kept;
        for (std::size_t i = 0; i < records.size(); ++i) {
            truth.push_back(records[i].trueYield);
            if (r.keep[i]) kept.push_back(r.correctedYield[i]);
            if (records[i].artefact == Artefact::Good) ++good, goodRemoved += r.keep[i] ? 0 : 1;
        }
        EXPECT_LE(static_cast<double>(goodRemoved), 0.03 * static_cast<double>(good));
        EXPECT_LT(std::fabs(mean(kept) / mean(truth) - 1), 0.005);
    }
}

// The header raised for a few seconds leaves a short dip along the pass
// that the local trend, whose neighbours include the dip, takes for a
// small low patch: the dips along the pass find most of what it leaves,
// and more of them than of the good records.
TEST(PatternedField, ShortDipsAlongThePassAreTheHeaderRaisedMoreOftenThanRealGround) {
    for (const char* which : {"patches35", "patches35_seed1", "patches35_seed2", "patches35_seed3"}) {
        SCOPED_TRACE(which);
        const auto& records = test::simulatedLog(which).records;
        CleaningSettings noDips = CleaningSettings::defaults();
        ASSERT_EQ(applySetting(noDips, "local.dip_share=0"), "");
        const CleanResult without = clean(patterned(which).input, noDips);
        const CleanResult& with = patterned(which).result;
        long headerUp = 0, headerUpAdded = 0, goodAdded = 0, headerUpRemoved = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const bool added = without.keep[i] && !with.keep[i];
            ASSERT_FALSE(with.keep[i] && !without.keep[i]) << i;
            if (records[i].artefact == Artefact::HeaderUp) {
                ++headerUp;
                headerUpAdded += added;
                headerUpRemoved += !with.keep[i];
            }
            if (records[i].artefact == Artefact::Good) goodAdded += added;
        }
        EXPECT_GT(headerUpAdded, goodAdded);
        EXPECT_GE(static_cast<double>(headerUpRemoved), 0.8 * static_cast<double>(headerUp));
    }
}

// The pattern is what a comparison of fields is about: the old flat median
// judge removes more of the good records of a strongly patterned field
// than the trend the local filter now fits (the two judges alone, without
// the dips along the pass, which look at the pass and not at the judge).
TEST(PatternedField, TheLocalTrendKeepsMoreOfTheGoodRecordsThanTheFlatMedian) {
    const auto& records = test::simulatedLog("patches35").records;
    CleaningSettings flat = CleaningSettings::defaults(), trend = CleaningSettings::defaults();
    ASSERT_EQ(applySetting(flat, "local.trend=0"), "");
    ASSERT_EQ(applySetting(flat, "local.dip_share=0"), "");
    ASSERT_EQ(applySetting(trend, "local.dip_share=0"), "");
    const CleanResult old = clean(patterned("patches35").input, flat);
    const CleanResult now = clean(patterned("patches35").input, trend);
    long byNow = 0, byOld = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].artefact == Artefact::Good) {
            byNow += now.reasonName(i) == "local";
            byOld += old.reasonName(i) == "local";
        }
    EXPECT_LT(byNow, byOld);
}

}  // namespace
}  // namespace tarvel::cleaning
