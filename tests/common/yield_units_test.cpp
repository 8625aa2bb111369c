#include "common/yield_units.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(YieldUnits, NamesReadInAnyCaseAndSpacing) {
    EXPECT_EQ(yieldUnitNamed("t/ha"), YieldUnit::TPerHa);
    EXPECT_EQ(yieldUnitNamed(" KG / HA "), YieldUnit::KgPerHa);
    EXPECT_EQ(yieldUnitNamed("Bu/Ac"), YieldUnit::BuPerAc);
    EXPECT_EQ(yieldUnitNamed("lb/ac"), YieldUnit::LbPerAc);
    EXPECT_FALSE(yieldUnitNamed("bu/ha"));
    EXPECT_FALSE(yieldUnitNamed(""));
    for (const YieldUnit u : {YieldUnit::KgPerHa, YieldUnit::TPerHa, YieldUnit::LbPerAc, YieldUnit::BuPerAc})
        EXPECT_EQ(yieldUnitNamed(yieldUnitName(u)), u);
}

// Factors worked out by hand: 1 ha = 2.47105 ac, 1 lb = 0.453592 kg.
TEST(YieldUnits, ConversionFactorsBothWays) {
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
        EXPECT_NEAR(*f / c.factor, 1.0, 2e-5) << yieldUnitName(c.from) << " to " << yieldUnitName(c.to);
    }
}

TEST(YieldUnits, VolumeUnitWithoutTestWeightIsRefused) {
    for (const std::optional<double> w :
         {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{-3.0}}) {
        EXPECT_FALSE(yieldConversionFactor(YieldUnit::BuPerAc, YieldUnit::TPerHa, w).ok());
        const Outcome<double> back = yieldConversionFactor(YieldUnit::KgPerHa, YieldUnit::BuPerAc, w);
        ASSERT_FALSE(back.ok());
        EXPECT_NE(back.reason().find("--test-weight"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvel
