#pragma once
// The number texts of the program's boxes, and the one way texts are read
// back as numbers. "." is the decimal point on every locale. A NaN or an
// infinity is written as the empty string (callers never pass one; no box
// shows "nan" or "inf").
#include <string>
#include <string_view>

namespace tarvel {

// Plain number text: "%.7G" of a single, "%.15G" of a double, with trailing
// zeros of the mantissa and a bare trailing point dropped. 12.346 -> "12.346",
// 250 -> "250", 12345678 -> "1.234568E+07", 0.00001 -> "1E-05". -0 -> "0".
std::string plainText(float v);
std::string plainText(double v);
// The same with `digits` significant digits (1..17): a short rendering for a
// narrow box; 3.85837468E-232 with 4 -> "3.858E-232", 1212.969 -> "1213".
std::string significantText(double v, int digits);

// Shortest text that reads back as exactly `v` (std::to_chars): "." as the
// point, an exponent where that is shorter (1e+300), "inf" and "nan" as
// such. For settings handed to libraries, not for boxes.
std::string shortestText(double v);

// Sign-padded number text: the plain digits, no 0 before the point when
// |v| < 1, one leading blank when v >= 0: " .5", " 3.25", "-3", "-.5".
std::string signPaddedText(float v);
std::string signPaddedText(double v);

// Number pattern such as "##0.###": the "0" places before the point are
// digits always written, every integer digit of the value is written, at most
// as many decimals as the pattern has places after the point, rounded half
// away from zero (on the value's 15-significant-digit decimal form), trailing
// decimal zeros dropped, the point always written (5 -> "5.", 0.5 with
// "#####.#" -> ".5"). A value that rounds to zero carries no sign.
std::string patternText(double v, std::string_view pattern);

// Leading-number parse: blanks skipped, then the longest leading part that
// reads as a decimal number (sign, digits, one ".", exponent); 0 when none.
// Blanks are spaces and tabs; an exponent needs a digit ("1e" reads as 1).
// Correctly rounded; a magnitude too large gives +-infinity, one too small
// gives 0 (negative zero for a negative text).
double leadingNumber(std::string_view text);

}  // namespace tarvel
