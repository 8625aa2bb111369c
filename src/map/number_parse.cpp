#include "map/number_parse.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/number_text.h"

namespace tarvel::map::detail {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Exact powers of ten: a double holds 10^k exactly for k <= 22.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain "[-]digits[.digits]" with at most 19 digits whose integer mantissa m
// fits 53 bits: m and 10^k are both exact doubles, so one division is the
// correctly rounded value. False when the text needs the general parser.
bool parsePlainDecimal(const char* p, const char* end, double& value) {
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++digits > 19) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || mantissa > (std::uint64_t{1} << 53) || decimals > 22) return false;
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    value = negative ? -v : v;
    return true;
}

// Eight digit values 0..9 (the first in the lowest byte) as their number,
// by pairing neighbours: 8 digits -> 4 two-digit -> 2 four-digit -> 1.
std::uint64_t eightDigitValues(std::uint64_t v) {
    v = (v * 10) + (v >> 8);
    return (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
           32;
}

#if defined(__SIZEOF_INT128__)
using U128 = unsigned __int128;

constexpr U128 everyByte(unsigned char c) {
    U128 r = 0;
    for (int i = 0; i < 16; ++i) r = (r << 8) | c;
    return r;
}
U128 join(const std::uint64_t (&words)[2]) { return (U128{words[1]} << 64) | words[0]; }
void split(U128 v, std::uint64_t (&words)[2]) {
    words[0] = static_cast<std::uint64_t>(v);
    words[1] = static_cast<std::uint64_t>(v >> 64);
}
// Bytes [from, to) of 16 as a mask.
U128 byteRange(int from, int to) {
    auto below = [](int k) { return k >= 16 ? ~U128{0} : (U128{1} << (8 * k)) - 1; };
    return below(to) & ~below(from);
}
#endif

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string_view trimSpaces(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

bool parseDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) return false;
    }
    if (parsePlainDecimal(p, end, value)) return true;
    // Only digits, sign, point and exponent make a number here; from_chars
    // alone would also take "inf", "nan" and "infinity".
    for (const char* q = p; q < end; ++q) {
        const char c = *q;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    double v = 0;
    const auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ptr != end) return false;
    // Out of range is either too large (no number here) or too small for a
    // double, which is zero as strtod gives it; the leading-number parse
    // tells the two apart.
    if (res.ec == std::errc::result_out_of_range) v = leadingNumber(std::string_view(p, end - p));
    else if (res.ec != std::errc()) return false;
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parseInteger(std::string_view text, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (p == end || end - p > 18) return false;
    std::int64_t n = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
    }
    // int64 -> double rounds to nearest, as the correctly rounded decimal
    // parse of the same digits does; -0 becomes +0 as an integer does.
    value = static_cast<double>(negative ? -n : n);
    return true;
}

FixedCellParser::FixedCellParser(int width, int decimals, bool integer) {
#if defined(__SIZEOF_INT128__)
    if constexpr (std::endian::native != std::endian::little) return;
    integer_ = integer;
    point_ = !integer && decimals > 0;
    decimals_ = point_ ? decimals : 0;
    usable_ = width >= 1 && width <= 16 && decimals_ < width;
    if (!usable_) return;
    split(byteRange(0, 16 - width), front_);
    if (point_) {
        const int p = 15 - decimals_;
        split(byteRange(p, p + 1), pointByte_);
        split(byteRange(0, p), before_);
        split(byteRange(p + 1, 16), after_);
    }
#else
    (void)width, (void)decimals, (void)integer;
#endif
}

bool FixedCellParser::parse(const unsigned char* cell16, double& value) const {
#if defined(__SIZEOF_INT128__)
    if (!usable_) return false;
    U128 x;
    std::memcpy(&x, cell16, sizeof x);
    const U128 front = join(front_);
    x = (x & ~front) | (everyByte(' ') & front);
    if (point_) {
        // The point must sit where the column puts it; the bytes in front
        // of it move up one place, so the digits stand together.
        const U128 pointByte = join(pointByte_);
        if ((x & pointByte) != (everyByte('.') & pointByte)) return false;
        x = ((x & join(before_)) << 8) | (x & join(after_)) | ' ';
    }
    // Digits become 0..9; every other byte gets its top bit flagged.
    const U128 y = x ^ everyByte('0');
    const U128 flags = ((((y & everyByte(0x7F)) + everyByte(0x76)) | y) & everyByte(0x80)) >> 7;
    const U128 other = (flags << 8) - flags;  // 0xFF in each byte that is not a digit
    // Those bytes must all lie in front, and be spaces with perhaps a '-'
    // as the last of them.
    if ((other & (other + 1)) != 0 || other == ~U128{0}) return false;
    const U128 nonSpace = (x ^ everyByte(' ')) & other;
    const bool minus = nonSpace != 0;
    if (minus && nonSpace != (everyByte('-' ^ ' ') & (other ^ (other >> 8)))) return false;
    const U128 digits = y & ~other;
    const std::uint64_t mantissa = eightDigitValues(static_cast<std::uint64_t>(digits)) * 100000000ULL +
                                   eightDigitValues(static_cast<std::uint64_t>(digits >> 64));
    if (mantissa > (std::uint64_t{1} << 53)) return false;
    const auto n = static_cast<std::int64_t>(mantissa);
    if (integer_) {
        value = static_cast<double>(minus ? -n : n);  // -0 is 0, as an integer
    } else {
        const double v = static_cast<double>(n) / kPow10[decimals_];
        value = minus ? -v : v;
    }
    return true;
#else
    (void)cell16, (void)value;
    return false;
#endif
}

bool parseTextNumber(std::string_view text, double& value) { return parseDecimal(trimBlanks(text), value); }

NumericCell readNumericCell(std::string_view text, bool integer, double& value) {
    const std::string_view t = trimBlanks(text);
    if (t.empty() || t.front() == '*') return NumericCell::Empty;
    if ((integer && parseInteger(t, value)) || parseDecimal(t, value)) return NumericCell::Number;
    return NumericCell::NotANumber;
}

}  // namespace tarvel::map::detail
