/*
 * Pins the exact texts that the number formatting functions produce and the values leadingNumber
 * reads from text. Most tests are tables of input and expected result run through one loop, with
 * the table's value type choosing between the float and double overloads. The shortest form is
 * also read back through leadingNumber, which ties the writing and reading sides together. A
 * fixture at the end repeats some of the cases under a locale with a decimal comma.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

using tarvel::leadingNumber;
using tarvel::patternText;
using tarvel::plainText;
using tarvel::shortestText;
using tarvel::signPaddedText;

// T selects the overload under test. The type matters: 12.346f widened to double is about
// 12.3459997, so the 15-digit form would no longer give "12.346".
template <typename T>
struct TextCase {
    T value;
    const char* expected;
};

// The table brackets both switches to an exponent: 9999999 fits in seven digits and stays plain
// while 12345678 does not, and 0.0001 stays plain while 0.00001 becomes 1E-05. Negative zero loses
// its sign.
TEST(PlainText, SinglePrecisionLikeG7) {
    const TextCase<float> cases[] = {
        {12.346f, "12.346"},
        {250.0f, "250"},
        {12345678.0f, "1.234568E+07"},
        {0.00001f, "1E-05"},
        {0.5f, "0.5"},
        {-0.5f, "-0.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {3.25f, "3.25"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {9999999.0f, "9999999"},
        {1e20f, "1E+20"},
        {-1.5e-7f, "-1.5E-07"},
        {123.45678f, "123.4568"},
        {-1e-30f, "-1E-30"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainText(c.value), c.expected) << c.value;
}

// Fifteen digits are the limit here: 123456789012345 is written out, while the sixteen digits of
// 1234567890123456 are rounded to fifteen and take an exponent.
TEST(PlainText, DoublePrecisionLikeG15) {
    const TextCase<double> cases[] = {
        {12.346, "12.346"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {9.9999999999999995, "10"},  // rounding carries into a new digit
        {0.00012345, "0.00012345"},
        {0.000012345, "1.2345E-05"},
        {1e100, "1E+100"},
        {-1e-300, "-1E-300"},
        {-0.0, "0"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainText(c.value), c.expected) << c.value;
}

// Whether an exponent is needed shows only after rounding: 99995 to four digits becomes 100000,
// hence 1E+05. Trailing zeros go, so 40.4996 rounds to 40.50 and is written 40.5.
TEST(SignificantText, FourDigitsWithAnExponentWhenNeeded) {
    const TextCase<double> cases[] = {
        {3.85837468e-232, "3.858E-232"}, {1.32971115816245e-267, "1.33E-267"},
        {0.359784926390988, "0.3598"},   {-0.000333444481493831, "-0.0003334"},
        {40.4996055608522, "40.5"},      {1212.96920748311, "1213"},
        {20.7066300856061, "20.71"},     {99995, "1E+05"},  // rounding carries into a new digit
        {12345678, "1.235E+07"},         {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(tarvel::significantText(c.value, 4), c.expected) << c.value;
}

// The blank stands where a minus would. The zero before the point is dropped, but a value of zero
// keeps its only digit and gives " 0".
TEST(SignPaddedText, BlankForNonNegativeAndNoLeadingZero) {
    const TextCase<float> singles[] = {
        {0.5f, " .5"},          {3.25f, " 3.25"}, {-3.0f, "-3"},        {-0.5f, "-.5"},
        {0.0f, " 0"},           {-0.0f, " 0"},    {0.00001f, " 1E-05"}, {12345678.0f, " 1.234568E+07"},
        {-1.5e-7f, "-1.5E-07"}, {0.1f, " .1"},    {1.0f, " 1"},         {-123.45678f, "-123.4568"},
    };
    for (const auto& c : singles) EXPECT_EQ(signPaddedText(c.value), c.expected) << c.value;

    const TextCase<double> doubles[] = {
        {1.0 / 3.0, " .333333333333333"},
        {-0.25, "-.25"},
        {0.0001, " .0001"},
        {250.0, " 250"},
    };
    for (const auto& c : doubles) EXPECT_EQ(signPaddedText(c.value), c.expected) << c.value;
}

struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

// A 0 in the pattern forces a digit and a # allows one, so zero gives "0." with "##0.##" but a
// bare "." with "#####.#". The integer places set no upper limit: 1234.5678 with "##0.##" keeps
// all four digits. 2.675 shows why the decimal form is rounded: the stored double lies slightly
// below 2.675, and rounding that directly would give 2.67.
TEST(PatternText, RoundsHalfAwayAndAlwaysWritesThePoint) {
    const PatternCase cases[] = {
        {0.6424, "##0.###", "0.642"},
        {5.0, "##0.###", "5."},
        {48.0, "#####.#", "48."},
        {0.5, "#####.#", ".5"},
        {0.0, "#####.#", "."},
        {0.0, "##0.##", "0."},
        {208.496, "#####.#", "208.5"},
        {-1.9179, "##0.##", "-1.92"},
        {1234.5678, "##0.##", "1234.57"},
        {123.4567, "###0.####", "123.4567"},
        {12.5, "0.###", "12.5"},
        {0.0005, "0.###", "0.001"},
        // Rounding on the 15-digit decimal form, half away from zero.
        {2.675, "0.##", "2.68"},
        {0.125, "0.##", "0.13"},
        {-0.125, "0.##", "-0.13"},
        {0.05, "#####.#", ".1"},
        // Carries into the integer digits.
        {0.99996, "##0.####", "1."},
        {0.96, "#####.#", "1."},
        {999.96, "#####.#", "1000."},
        // A value that rounds to zero has no sign.
        {0.00004, "##0.####", "0."},
        {-0.00004, "##0.####", "0."},
        {-0.04, "#####.#", "."},
        {-0.0, "##0.##", "0."},
        // Extreme magnitudes.
        {1e20, "##0.##", "100000000000000000000."},
        {-1.5e20, "#####.#", "-150000000000000000000."},
        {1e-300, "##0.####", "0."},
        {4.9406564584124654e-324, "#####.#", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patternText(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

// The casts keep NaN and the infinities as they are, so the float overloads meet the same values.
TEST(NumberTexts, NonFiniteValuesGiveEmptyText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf}) {
        EXPECT_EQ(plainText(v), "");
        EXPECT_EQ(plainText(static_cast<float>(v)), "");
        EXPECT_EQ(signPaddedText(v), "");
        EXPECT_EQ(signPaddedText(static_cast<float>(v)), "");
        EXPECT_EQ(patternText(v, "##0.##"), "");
    }
}

// Settings handed to GDAL are written in full: every text reads back as
// the same double, whatever the locale.
TEST(ShortestText, ReadsBackAsTheSameDouble) {
    // Unlike plainText, this form writes a small e and gives a text for infinity. 0.1 + 0.2 needs
    // all 17 digits, since fewer would read back as a different double.
    const TextCase<double> cases[] = {
        {2.5, "2.5"},
        {-1e-14, "-1e-14"},
        {1e300, "1e+300"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-9999, "-9999"},
        {0, "0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.expected);
        // Infinity is checked for its text alone, as "inf" is no decimal number for leadingNumber
        // to read.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(leadingNumber(shortestText(c.value)), c.value) << c.expected;
        }
    }
}

struct ParseCase {
    const char* text;
    double expected;
};

// Text without a leading number gives 0, the same as a real zero, so a caller can't tell them
// apart from the result. An exponent counts only with a digit after it: "1e+" is 1. Overflow and
// underflow are judged on the whole value, not the exponent alone: 100000e-330 is 1e-325, too
// small for a double, while 0e999 is simply 0.
TEST(LeadingNumber, ReadsTheLongestLeadingDecimalNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const ParseCase cases[] = {
        {" 12.5abc", 12.5},
        {"-.5", -0.5},
        {"1e3x", 1000.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1E-x", 1.0},
        {"abc", 0.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {".e5", 0.0},
        {"+7", 7.0},
        {"  -3.25E-2", -0.0325},
        {"\t 4", 4.0},
        {"1,5", 1.0},
        {"1.2.3", 1.2},
        {"5.", 5.0},
        {"1.5e+2", 150.0},
        {"--1", 0.0},
        {"+-1", 0.0},
        {"x1", 0.0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},  // tie to even: nearest double
        {"0.30000000000000004", 0.30000000000000004},
        // Overflow and underflow.
        {"1e999", inf},
        {"-1e999", -inf},
        {"0.000000000000000000001e330", inf},
        {"1e-999", 0.0},
        {"100000e-330", 0.0},
        {"0e999", 0.0},
        {"1e99999999999999999999", inf},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
    // Zero and negative zero compare equal, so only signbit shows that an underflowing negative
    // number keeps its sign.
    EXPECT_TRUE(std::signbit(leadingNumber("-1e-999")));
}

// The texts must use "." whatever the user's locale says.
class DecimalCommaLocale : public ::testing::Test {
protected:
    // The C and C++ libraries each have a global locale, and formatting code may follow either, so
    // both are switched. Where the locale can't be had, the test is skipped, not failed.
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "de_DE.UTF-8 is not available to the C++ library";
        }
        // Without a comma actually in force, the test below would pass and prove nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // Both locales belong to the whole process, so they are put back before another test runs.
    void TearDown() override {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

// Covers both directions. Parsing that followed the locale would read "1,5" as 1.5 and stop at the
// point in "-3.25E-2".
TEST_F(DecimalCommaLocale, RenderingsAndParseUseThePoint) {
    EXPECT_EQ(plainText(12.346f), "12.346");
    EXPECT_EQ(plainText(0.00012345), "0.00012345");
    EXPECT_EQ(plainText(12345678.0f), "1.234568E+07");
    EXPECT_EQ(signPaddedText(3.25f), " 3.25");
    EXPECT_EQ(signPaddedText(-0.5), "-.5");
    EXPECT_EQ(patternText(0.6424, "##0.###"), "0.642");
    EXPECT_EQ(patternText(1234.5678, "##0.##"), "1234.57");
    EXPECT_EQ(leadingNumber("  -3.25E-2"), -0.0325);
    EXPECT_EQ(leadingNumber("1,5"), 1.0);
}

}  // namespace
