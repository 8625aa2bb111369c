// The colour lists of the break rows: today's colours first, then ramps in
// the order of their classes.
#include <gtest/gtest.h>

#include "engine/classify/break_colours.h"

namespace tarvel::classify {
namespace {

double luminance(Rgb c) { return 0.2126 * redOf(c) + 0.7152 * greenOf(c) + 0.0722 * blueOf(c); }

TEST(BreakColours, ListsAndTheirOrder) {
    EXPECT_EQ(breakColours(BreakColours::Default), kDefaultBreakColours);
    EXPECT_EQ(kDefaultBreakColours[0], rgb(255, 255, 0));
    EXPECT_EQ(kDefaultBreakColours[6], rgb(0, 64, 0));
    // Sequential ramps change lightness one way only.
    const auto& viridis = breakColours(BreakColours::Viridis);
    const auto& grey = breakColours(BreakColours::Grey);
    for (std::size_t i = 1; i < 7; ++i) {
        EXPECT_GT(luminance(viridis[i]), luminance(viridis[i - 1])) << i;
        EXPECT_LT(luminance(grey[i]), luminance(grey[i - 1])) << i;
        EXPECT_TRUE(redOf(grey[i]) == greenOf(grey[i]) && greenOf(grey[i]) == blueOf(grey[i]));
    }
    // Diverging: red at the low end, green at the high end, lightest in the middle.
    const auto& ryg = breakColours(BreakColours::RedYellowGreen);
    EXPECT_GT(redOf(ryg[0]), greenOf(ryg[0]) * 2);
    EXPECT_GT(greenOf(ryg[6]), redOf(ryg[6]) * 2);
    for (std::size_t i = 0; i < 7; ++i) {
        if (i == 3) continue;
        EXPECT_GT(luminance(ryg[3]), luminance(ryg[i])) << i;
    }
    for (const BreakColours l : kBreakColourLists)
        EXPECT_EQ(breakColoursOfCaption(breakColoursCaption(l)), l);
    EXPECT_FALSE(breakColoursOfCaption("rdylgn"));
}

}  // namespace
}  // namespace tarvel::classify
