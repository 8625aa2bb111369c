#pragma once
// Reading cell texts as numbers, the same way on every locale. Both ways a
// column is read (straight from the table file, or through OGR) go through
// these, so they agree to the last bit.
#include <cstdint>
#include <string_view>

namespace tarvel::map::detail {

// The text without leading and trailing blanks (space, tab, CR, LF).
std::string_view trimBlanks(std::string_view text);

// The text without leading and trailing spaces only.
std::string_view trimSpaces(std::string_view text);

// True when the whole text is one finite decimal number (optional sign,
// digits with at most one ".", optional exponent); value is then correctly
// rounded, as strtod gives it. Blanks are not skipped.
bool parseDecimal(std::string_view text, double& value);

// True when the whole text is an optional sign and 1 to 18 digits.
bool parseInteger(std::string_view text, double& value);

// The fast way for the common numeric cell of a table column: right-aligned
// in at most 16 bytes, leading spaces, an optional '-', digits, and (when
// the column has decimals) the point exactly `decimals` places from the
// right. The cell is handled as the 16 bytes that end with it.
class FixedCellParser {
public:
    // integer: the column's cells are read as integers (parseInteger).
    FixedCellParser(int width, int decimals, bool integer);
    bool usable() const { return usable_; }
    // cell16 points at the 16 bytes that end with the cell. True and the
    // value parseDecimal (or parseInteger) gives for the trimmed cell text;
    // false when the cell has another form: the caller then takes the
    // general way.
    bool parse(const unsigned char* cell16, double& value) const;

private:
    bool usable_ = false;
    bool integer_ = false;
    bool point_ = false;
    int decimals_ = 0;
    // 16-byte masks (bit 8k.. for byte k): bytes in front of the cell, the
    // point's byte, and the bytes before and after it.
    std::uint64_t front_[2] = {0, 0}, pointByte_[2] = {0, 0}, before_[2] = {0, 0}, after_[2] = {0, 0};
};

// A text cell's number: the text, trimmed of blanks, read with parseDecimal.
bool parseTextNumber(std::string_view text, double& value);

// What a cell of a numeric (N or F) column holds.
enum class NumericCell { Number, Empty, NotANumber };

// Reads a numeric column's cell as the table holds it. Blank, or starting
// with '*' (the table's null, written where a value overflows the column),
// is Empty. Otherwise the text trimmed of blanks must be a decimal number in
// full (parseDecimal; for an integer column parseInteger first, so "-0" is 0
// as an integer): decimals beyond what the column declares are read as
// written. Anything else is NotANumber.
NumericCell readNumericCell(std::string_view text, bool integer, double& value);

}  // namespace tarvel::map::detail
