// The local filter's dips along the pass on a small field of parallel
// passes: a few seconds with the header raised are removed; a real low
// patch spanning several passes and a gradual valley along one pass are
// not.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/cleaning/clean.h"

namespace tarvel::cleaning {
namespace {

constexpr int kPasses = 9, kRecords = 60;
constexpr double kSpacing = 9.14, kStep = 2.15;

std::size_t recordAt(int pass, int k) { return static_cast<std::size_t>(pass * kRecords + k); }

// A field rolling gently along the passes, with a record-to-record scatter
// of about 1 %; `factor` lowers single records.
CleanInput field(const std::vector<double>& factor) {
    CleanInput in;
    for (int p = 0; p < kPasses; ++p)
        for (int k = 0; k < kRecords; ++k) {
            const double y = kStep * k;
            in.x.push_back(kSpacing * p);
            in.y.push_back(y);
            in.pass.push_back(p + 1);
            in.time.push_back(100.0 * p + k);
            const double scatter = 0.01 * std::sin(12.9898 * (p * kRecords + k));
            in.yield.push_back((10 + 2 * std::sin(y / 40)) * (1 + scatter) * factor[recordAt(p, k)]);
        }
    return in;
}

// Only the local filter, and of it only the dips: the trend and spike
// tests are set wide so that they remove nothing here.
CleaningSettings dipsOnly(const char* share) {
    CleaningSettings s = CleaningSettings::defaults();
    EXPECT_EQ(switchOff(s, "position,delay,header,pass_ends,speed,swath,moisture,overlap,global"), "");
    for (const char* setting : {"local.mads=100", "local.grow_sds=0", "local.spike_sds=0"})
        EXPECT_EQ(applySetting(s, setting), "");
    EXPECT_EQ(applySetting(s, std::string("local.dip_share=") + share), "");
    return s;
}

std::set<std::size_t> removed(const CleanResult& r) {
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < r.keep.size(); ++i)
        if (!r.keep[i]) out.insert(i);
    return out;
}

TEST(DipsAlongThePass, AHeaderRaisedForTwoSecondsGoesAndRealLowGroundStays) {
    std::vector<double> factor(static_cast<std::size_t>(kPasses * kRecords), 1.0);
    // Two seconds uncut in pass 5: the elevator spreads the gap over six
    // records, the outer two mixed with cut crop.
    const double dip[] = {0.8, 0.6, 0.6, 0.6, 0.6, 0.8};
    std::set<std::size_t> dipRecords;
    for (int k = 0; k < 6; ++k) {
        factor[recordAt(4, 20 + k)] = dip[k];
        dipRecords.insert(recordAt(4, 20 + k));
    }
    // A low patch about 45 m across over passes 2 to 6 (its rim half as
    // low), as deep as the dip.
    for (int p = 1; p <= 5; ++p)
        for (int k = 30; k <= 50; ++k) {
            const bool rim = p == 1 || p == 5 || k == 30 || k == 50;
            factor[recordAt(p, k)] = rim ? 0.8 : 0.6;
        }
    // A valley along pass 8 alone, falling to 0.55 over 15 m on each side.
    for (int k = 13; k <= 27; ++k) factor[recordAt(7, k)] = 1 - 0.45 * (1 - std::abs(k - 20) / 7.0);

    const CleanInput in = field(factor);
    const CleanResult found = clean(in, dipsOnly("0.25"));
    EXPECT_EQ(removed(found), dipRecords);
    for (std::size_t i : dipRecords) EXPECT_EQ(found.reasonName(i), "local") << i;
    bool noted = false;
    for (const std::string& note : found.notes)
        noted |= note.find("6 in dips along the pass") != std::string::npos;
    EXPECT_TRUE(noted);

    // Switched off, the dip stays too.
    EXPECT_TRUE(removed(clean(in, dipsOnly("0"))).empty());
}

// A round low patch as deep as the dip (0.6 over the inner 60 % of its
// radius, its rim rising as a cosine), 30 m across: it reaches the passes
// beside its middle one, so it stays.
TEST(DipsAlongThePass, ALowPatchReachingTheNeighbouringPassesStays) {
    std::vector<double> factor(static_cast<std::size_t>(kPasses * kRecords), 1.0);
    const double cx = 4 * kSpacing, cy = 30 * kStep, radius = 15;
    for (int p = 0; p < kPasses; ++p)
        for (int k = 0; k < kRecords; ++k) {
            const double u = std::hypot(p * kSpacing - cx, k * kStep - cy) / radius;
            const double depth = u <= 0.6 ? 1 : u >= 1 ? 0 : 0.5 * (1 + std::cos(M_PI * (u - 0.6) / 0.4));
            factor[recordAt(p, k)] = 1 - 0.4 * depth;
        }
    EXPECT_TRUE(removed(clean(field(factor), dipsOnly("0.25"))).empty());
}

// The same dip in five passes side by side is a narrow low strip of the
// field, not the header: the passes beside each are as low, or half as low
// at the strip's sides, so it stays.
TEST(DipsAlongThePass, ALowStripSharedWithTheNeighbouringPassesStays) {
    std::vector<double> factor(static_cast<std::size_t>(kPasses * kRecords), 1.0);
    const double dip[] = {0.8, 0.6, 0.6, 0.6, 0.6, 0.8};
    for (int p = 2; p <= 6; ++p)
        for (int k = 0; k < 6; ++k) factor[recordAt(p, 20 + k)] = dip[k];
    const CleanInput in = field(factor);
    for (auto i : removed(clean(in, dipsOnly("0.25")))) ADD_FAILURE() << i / kRecords << " " << i % kRecords;
    // The edge pass of the strip alone is a dip: what keeps the strip is
    // the passes beside.
    std::vector<double> onePass(static_cast<std::size_t>(kPasses * kRecords), 1.0);
    for (int k = 0; k < 6; ++k) onePass[recordAt(2, 20 + k)] = dip[k];
    EXPECT_EQ(removed(clean(field(onePass), dipsOnly("0.25"))).size(), 6u);
}

}  // namespace
}  // namespace tarvel::cleaning
