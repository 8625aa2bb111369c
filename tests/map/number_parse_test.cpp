// Cell texts read as numbers: the general parse, and the fast fixed-width
// parse, which must agree with the general one bit for bit.
#include "map/number_parse.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace tarvel::map::detail {
namespace {

// Checks the number parsers against tables of texts and then against random cells. parseDecimal,
// parseInteger and parseTextNumber differ in what they accept, but each must read the whole text
// or refuse it. FixedCellParser handles only the common right-aligned form of a column's cells and
// refuses the rest; whatever it does accept must equal the general reading bit for bit. In the
// tables a case's value counts only where ok is true.
struct ParseCase {
    std::string text;
    bool ok;
    double value;
};

// Compares the bytes because == holds 0.0 and -0.0 equal, and the sign of a zero matters in the
// cases below.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ParseDecimal, ReadsWholeTextsOnly) {
    // The two ends of the range are treated differently: 1e400 is too large and refused, while
    // 1e-400 is accepted as zero and keeps its sign.
    const ParseCase cases[] = {
        {"12.5", true, 12.5},
        {"-3.25", true, -3.25},
        {"+7", true, 7},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"0.1", true, 0.1},
        {"1e3", true, 1000},
        {"1.5E-2", true, 0.015},
        {"-0", true, -0.0},
        {"12345678901234567890", true, 12345678901234567890.0},
        {"9007199254740993", true, 9007199254740992.0},  // ties to even, as strtod
        {"0.30000000000000004", true, 0.30000000000000004},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"abc", false, 0},
        {"1,5", false, 0},
        {"1.2.3", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},
        {"1e-400", true, 0.0},  // too small for a double: zero, as strtod reads it
        {"-1e-400", true, -0.0},
        {" 5", false, 0},
        {"0x10", false, 0},
        {"+-5", false, 0},
        {"--5", false, 0},
        {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(parseDecimal(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_TRUE(sameBits(v, c.value)) << '"' << c.text << "\" gave " << v;
        }
    }
}

TEST(ParseInteger, SignAndUpToEighteenDigits) {
    // An integer has no negative zero, so "-0" gives 0.0 here but -0.0 in parseDecimal. Eighteen
    // digits always fit 64 bits; the limit is on the number of digits, so the nineteen-digit text
    // is refused although its value would fit as well.
    const ParseCase cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+3", true, 3},
        {"-0", true, 0.0},
        {"007", true, 7},
        {"123456789012345678", true, 123456789012345678.0},
        {"1234567890123456789", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at 1, so a zero that was never written would be noticed.
        double v = 1;
        EXPECT_EQ(parseInteger(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_TRUE(sameBits(v, c.value)) << '"' << c.text << "\" gave " << v;
        }
    }
}

TEST(ParseTextNumber, TrimsBlanksThenNeedsTheWholeText) {
    // Tabs and line ends are trimmed as well as spaces, but a blank between digits still spoils
    // the text.
    const ParseCase cases[] = {
        {"  42  ", true, 42}, {"\t-1.5\r\n", true, -1.5}, {"1e2", true, 100},  {"", false, 0},
        {"   ", false, 0},    {"1 2", false, 0},          {"12abc", false, 0}, {"abc", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(parseTextNumber(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_TRUE(sameBits(v, c.value)) << '"' << c.text << '"';
        }
    }
}

// The general reading of a numeric cell: spaces trimmed, then the whole text.
bool generalCell(const std::string& cell, bool integer, double& v) {
    // An integer column goes through parseInteger, so "4.2" is no number there although
    // parseDecimal would read it.
    const std::string_view t = trimSpaces(cell);
    return integer ? parseInteger(t, v) : parseDecimal(t, v);
}

// Runs the fast parser on a cell with garbage in the 16 bytes before it,
// as in a record buffer.
bool fastCell(const FixedCellParser& p, const std::string& cell, double& v) {
    const std::string bytes = std::string(16, 'X') + cell;
    // The parser is given the 16 bytes that end with the cell. For a cell of 6 characters the text
    // is 22 bytes long and the pointer stands at byte 6: ten X, then the cell. The parser must
    // ignore those ten.
    return p.parse(reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 16, v);
}

struct FixedCase {
    std::string cell;  // exactly the column's width
    int decimals;
    bool integer;
    bool fast;  // taken by the fast way
};

TEST(FixedCellParser, TakesTheCommonFormAndAgreesWithTheGeneralParse) {
    const FixedCase cases[] = {
        {"    185.1234", 4, false, true},
        {"   -185.1234", 4, false, true},
        {"      0.0000", 4, false, true},
        {"     -0.0000", 4, false, true},
        {"       .1234", 4, false, true},
        {"-9999999.1234", 4, false, true},
        {"123456789012.345", 3, false, true},
        {"7", 0, true, true},
        {"   -42", 0, true, true},
        {"    -0", 0, true, true},
        {"123456", 0, true, true},
        {"      12", 0, false, true},  // a real column without decimals
        {"9007199254740992", 0, true, true},
        {"9007199254740993", 0, true, false},  // beyond 53 bits
        {"  185.12    ", 4, false, false},     // left-aligned
        {"   185.12345", 4, false, false},     // point elsewhere
        {"  1-85.1234", 4, false, false},
        {"   18 5.1234", 4, false, false},
        {"************", 4, false, false},
        {"            ", 4, false, false},
        {"   -    .   ", 4, false, false},
        {"  4.2 ", 0, true, false},
        {std::string("   \xC3\xA9.1234"), 4, false, false},
        {std::string("    18\0.1234", 12), 4, false, false},
    };
    for (const auto& c : cases) {
        // The width is the length of the cell, so the blanks in each text are part of the case.
        const FixedCellParser p(static_cast<int>(c.cell.size()), c.decimals, c.integer);
        ASSERT_TRUE(p.usable()) << '"' << c.cell << '"';
        double fast = 0, general = 0;
        // A refusal does not mean that the cell is no number: "  185.12    " is refused for its
        // alignment, yet the general parse reads 185.12.
        EXPECT_EQ(fastCell(p, c.cell, fast), c.fast) << '"' << c.cell << '"';
        if (c.fast) {
            // The sign of zero has to agree too: "    -0" in an integer column is 0.0, and "
            // -0.0000" in a real one is -0.0.
            ASSERT_TRUE(generalCell(c.cell, c.integer, general)) << '"' << c.cell << '"';
            EXPECT_TRUE(sameBits(fast, general)) << '"' << c.cell << "\": " << fast << " vs " << general;
        }
    }
    // A width of 17 does not fit the 16 bytes that parse reads.
    EXPECT_FALSE(FixedCellParser(17, 3, false).usable());
    // Four decimals in a width of four leave no room for the point.
    EXPECT_FALSE(FixedCellParser(4, 4, false).usable());
}

TEST(FixedCellParser, RandomCellsMatchTheGeneralParse) {
    // A fixed seed, so a failing cell comes up again on the next run.
    std::mt19937_64 rng(12345);
    int fastCount = 0;
    for (int n = 0; n < 20000; ++n) {
        const int width = 1 + static_cast<int>(rng() % 16);
        // Fewer decimals than the width and at most 8, which keeps the parser within the widths it
        // can use.
        const int decimals = static_cast<int>(rng() % static_cast<unsigned>(std::min(width, 9)));
        const bool integer = decimals == 0 && rng() % 2 == 0;
        const double magnitude = std::pow(10.0, static_cast<double>(rng() % 12));
        const double value = std::uniform_real_distribution<double>(-magnitude, magnitude)(rng);
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        std::string text(buf, res.ptr);
        // The value does not fit the column, so there is no cell to test.
        if (static_cast<int>(text.size()) > width) continue;
        std::string cell = std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
        // One cell in five gets a random character at a random place. It may still be a number, in
        // which case both parsers must agree on it.
        if (n % 5 == 0) cell[rng() % cell.size()] = "0- .*x"[rng() % 6];  // some damage
        const FixedCellParser p(width, decimals, integer);
        double fast = 0, general = 0;
        const bool generalOk = generalCell(cell, integer, general);
        // Accepting a cell that the general parse refuses is as much an error as a different
        // value.
        if (fastCell(p, cell, fast)) {
            ++fastCount;
            ASSERT_TRUE(generalOk) << '"' << cell << '"';
            ASSERT_TRUE(sameBits(fast, general)) << '"' << cell << "\": " << fast << " vs " << general;
        } else if (n % 5 != 0 && generalOk) {
            // An undamaged cell of the column's own form goes the fast way
            // unless its 16 digits pass 53 bits.
            ASSERT_GE(text.size() - (decimals > 0 ? 1 : 0) - (text[0] == '-' ? 1 : 0), 16u)
                << '"' << cell << '"';
        }
    }
    // Refused and skipped cells pass quietly, so without this count the loop could succeed with
    // the fast way hardly ever taken.
    EXPECT_GT(fastCount, 5000);
}

}  // namespace
}  // namespace tarvel::map::detail
