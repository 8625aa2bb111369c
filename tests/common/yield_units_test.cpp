/*
 * Checks how yield unit texts are read, converted and shown. The tests go from the bottom up:
 * reading a name, the factor between two known units, the refusal of bushels without a test
 * weight, the choice between the unit given and the source's, and last the conversion from free
 * text, with its error messages. Most are tables of cases run through one loop, and factors are
 * compared as ratios.
 */
#include "common/yield_units.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(YieldUnits, NamesReadInAnyCaseAndSpacing) {
    EXPECT_EQ(yieldUnitNamed("t/ha"), YieldUnit::TPerHa);
    // Spaces at the ends and around the slash are ignored as well as the case.
    EXPECT_EQ(yieldUnitNamed(" KG / HA "), YieldUnit::KgPerHa);
    EXPECT_EQ(yieldUnitNamed("Bu/Ac"), YieldUnit::BuPerAc);
    EXPECT_EQ(yieldUnitNamed("lb/ac"), YieldUnit::LbPerAc);
    // Both halves of this name occur in known units, but the pair does not, so it must not be read
    // as bu/ac.
    EXPECT_FALSE(yieldUnitNamed("bu/ha"));
    EXPECT_FALSE(yieldUnitNamed(""));
    // Each name the code gives out must read back as the same unit.
    for (const YieldUnit u : {YieldUnit::KgPerHa, YieldUnit::TPerHa, YieldUnit::LbPerAc, YieldUnit::BuPerAc})
        EXPECT_EQ(yieldUnitNamed(yieldUnitName(u)), u);
}

// Factors worked out by hand: 1 ha = 2.47105 ac, 1 lb = 0.453592 kg.
TEST(YieldUnits, ConversionFactorsBothWays) {
    // The test weight is in kg per bushel: 27.2155 kg is 60 lb, so 1 bu/ac is 60 lb/ac, or 27.2155
    // * 2.47105 = 67.251 kg/ha. It is left out where neither side is a volume, and also for bu/ac
    // to itself, which must give 1 without one.
    struct Case {
        YieldUnit from, to;
        std::optional<double> testWeight;
        double factor;
    };
    const Case cases[] = {
        {YieldUnit::TPerHa, YieldUnit::KgPerHa, std::nullopt, 1000.0},
        {YieldUnit::KgPerHa, YieldUnit::TPerHa, std::nullopt, 0.001},
        {YieldUnit::LbPerAc, YieldUnit::KgPerHa, std::nullopt, 1.12085},
        {YieldUnit::KgPerHa, YieldUnit::LbPerAc, std::nullopt, 1.0 / 1.12085},
        {YieldUnit::BuPerAc, YieldUnit::KgPerHa, 27.2155, 27.2155 * 2.47105},
        {YieldUnit::KgPerHa, YieldUnit::BuPerAc, 25.4012, 1.0 / (25.4012 * 2.47105)},
        {YieldUnit::BuPerAc, YieldUnit::TPerHa, 27.2155, 0.0672518},
        {YieldUnit::BuPerAc, YieldUnit::LbPerAc, 27.2155, 60.0},
        {YieldUnit::TPerHa, YieldUnit::LbPerAc, std::nullopt, 892.179},
        {YieldUnit::TPerHa, YieldUnit::TPerHa, std::nullopt, 1.0},
        {YieldUnit::BuPerAc, YieldUnit::BuPerAc, std::nullopt, 1.0},
    };
    for (const Case& c : cases) {
        const Outcome<double> f = yieldConversionFactor(c.from, c.to, c.testWeight);
        ASSERT_TRUE(f.ok()) << yieldUnitName(c.from) << " to " << yieldUnitName(c.to) << ": " << f.reason();
        // The ratio is checked because the factors run from 0.001 to 1000: an absolute tolerance
        // fit for the large ones would let a wrong small one pass. The 2e-5 leaves room for the
        // rounding of the hand-worked values.
        EXPECT_NEAR(*f / c.factor, 1.0, 2e-5) << yieldUnitName(c.from) << " to " << yieldUnitName(c.to);
    }
}

// A missing, a zero and a negative weight are refused alike, whether the bushels are on the side
// converted from or to.
TEST(YieldUnits, VolumeUnitWithoutTestWeightIsRefused) {
    for (const std::optional<double> w :
         {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{-3.0}}) {
        EXPECT_FALSE(yieldConversionFactor(YieldUnit::BuPerAc, YieldUnit::TPerHa, w).ok());
        const Outcome<double> back = yieldConversionFactor(YieldUnit::KgPerHa, YieldUnit::BuPerAc, w);
        ASSERT_FALSE(back.ok());
        // The message must name the option the user has to give.
        EXPECT_NE(back.reason().find("--test-weight"), std::string::npos);
    }
}

TEST(YieldUnits, KnownUnitGivenOverTheSourcesWithANoteWhenTheyDiffer) {
    // The unit given wins, and the source's is used when none is given. A note is due only when
    // both are there and mean different units: "Kg/Ha" over "kg/ha" is the same unit in another
    // spelling, so it gets none.
    const struct {
        std::string given, source, unit;
        bool note;
    } cases[] = {
        {"", "", "", false},
        {"", "kg/ha", "kg/ha", false},
        {"", " KG/HA ", "kg/ha", false},  // a source's spelling shown as the unit's name
        {"", "mm³/m²", "mm³/m²", false},  // any other unit shown as it is
        {"t/ha", "", "t/ha", false},
        {"t/ha", "kg/ha", "t/ha", true},
        {"Kg/Ha", "kg/ha", "kg/ha", false},
    };
    for (const auto& c : cases) {
        const KnownYieldUnit k = knownYieldUnit(c.given, c.source, "YLD_MASS");
        EXPECT_EQ(k.unit, c.unit) << c.given << " / " << c.source;
        EXPECT_EQ(!k.note.empty(), c.note) << k.note;
        if (c.note) {
            EXPECT_NE(k.note.find("YLD_MASS"), std::string::npos) << k.note;
        }
    }
}

// A value in the unit read, the value converted, or the message's words.
TEST(YieldUnits, ConversionFromAUnitTextIntoANamedUnit) {
    // An empty error marks a case that must convert; otherwise in and out are unused zeros. For
    // the raw unit, 850000 mg/m² is 0.85 kg/m², and times 10000 m² that is 8500 kg/ha. That unit
    // can be converted from but not to, as the last case shows.
    const struct {
        std::string from, to;
        std::optional<double> testWeight;
        std::string column;
        double in, out;     // when converted
        std::string error;  // else a part of the message
    } cases[] = {
        {"kg/ha", "t/ha", std::nullopt, "", 8109.0, 8.109, ""},
        {"t/ha", "kg/ha", std::nullopt, "", 8.109, 8109.0, ""},
        {"mg/m²", "kg/ha", std::nullopt, "YLD_MASS", 850000, 8500, ""},  // a task data set's raw unit
        {"mg/m2", "t/ha", std::nullopt, "", 850000, 8.5, ""},
        {"lb/ac", "kg/ha", std::nullopt, "", 100, 112.085, ""},
        {"bu/ac", "kg/ha", 25.4012, "", 100, 6276.8, ""},
        {"kg/ha", "bu/ac", 27.2155, "", 6725.1, 100, ""},
        {"kg/ha", "bu/ac", std::nullopt, "", 0, 0, "needs --test-weight"},
        {"", "t/ha", std::nullopt, "", 0, 0,
         "--convert-yield needs --yield-unit: the unit the yields are in"},
        {"", "t/ha", std::nullopt, "WORK_STATE", 0, 0, "(the source of WORK_STATE gives none)"},
        {"mm³/m²", "t/ha", std::nullopt, "YLD_VOL", 0, 0, "not mm³/m², the unit the source gives YLD_VOL"},
        {"Tonnes", "t/ha", std::nullopt, "", 0, 0, "not --yield-unit \"Tonnes\""},
        {"kg/ha", "mg/m²", std::nullopt, "", 0, 0, "--convert-yield takes kg/ha, t/ha, bu/ac or lb/ac"},
    };
    for (const auto& c : cases) {
        const Outcome<YieldConversion> r = yieldConversion(c.from, c.to, c.testWeight, c.column);
        if (c.error.empty()) {
            ASSERT_TRUE(r.ok()) << c.from << " to " << c.to << ": " << r.reason();
            // Looser than the factor test, since the expected values are rounded: 100 bu/ac at
            // 25.4012 kg is 6276.76 kg/ha, written as 6276.8.
            EXPECT_NEAR(c.in * r->factor / c.out, 1.0, 1e-4) << c.from << " to " << c.to;
            EXPECT_EQ(r->unit, shownYieldUnit(c.to));
        } else {
            ASSERT_FALSE(r.ok()) << c.from << " to " << c.to;
            // Only a part of the message is compared, so the words around it can change without
            // breaking the test.
            EXPECT_NE(r.reason().find(c.error), std::string::npos) << r.reason();
        }
    }
}

}  // namespace
}  // namespace tarvel
