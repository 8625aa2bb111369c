#include "map_component/number_parse.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarvel::map::detail {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Exact powers of ten: a double holds 10^k exactly for k <= 22.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight ASCII digits (the first in the lowest byte) as their number, by
// pairing neighbours: 8 digits -> 4 two-digit -> 2 four-digit -> 1 value.
std::uint64_t eightDigits(std::uint64_t chars) {
    std::uint64_t v = chars - 0x3030303030303030ULL;
    v = (v * 10) + (v >> 8);
    return (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
           32;
}

// Plain "[-]digits[.digits]" with 1 to 16 digits: the digits, right-aligned
// in a field of '0's, become the integer mantissa m eight at a time. When m
// fits 53 bits, m and 10^k are both exact doubles, so one division gives the
// correctly rounded value. False when the text needs the general parser.
bool parsePlainDecimal(const char* p, const char* end, double& value) {
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    const std::size_t length = static_cast<std::size_t>(end - p);
    if (length == 0 || length > 17) return false;
    const char* point = static_cast<const char*>(std::memchr(p, '.', length));
    const std::size_t digits = point ? length - 1 : length;
    if (digits == 0 || digits > 16) return false;
    char field[16];
    std::memset(field, '0', sizeof field);
    char* out = field + (16 - digits);
    for (const char* q = p; q < end; ++q) {
        if (q == point) continue;
        if (static_cast<unsigned char>(*q - '0') > 9) return false;
        *out++ = *q;
    }
    std::uint64_t high, low;
    std::memcpy(&high, field, 8);
    std::memcpy(&low, field + 8, 8);
    const std::uint64_t mantissa = eightDigits(high) * 100000000ULL + eightDigits(low);
    const int decimals = point ? static_cast<int>(end - point - 1) : 0;
    if (mantissa > (std::uint64_t{1} << 53)) return false;
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    value = negative ? -v : v;
    return true;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;

// 0x80 in each byte of v that is zero (exact, no false hits).
std::uint64_t zeroBytes(std::uint64_t v) { return ~(((v & kLows) + kLows) | v | kLows); }
std::uint64_t bytesEqual(std::uint64_t v, unsigned char c) { return zeroBytes(v ^ (kOnes * c)); }
// 0x80 in each byte that is an ASCII digit; every byte must be below 0x80.
std::uint64_t digitBytes(std::uint64_t v) {
    return (v + kOnes * (0x80 - '0')) & ~(v + kOnes * (0x80 - '9' - 1)) & kHighs;
}
// The 0x80 flags of eight bytes as eight bits, bit k for byte k.
unsigned flagBits(std::uint64_t flags) {
    return static_cast<unsigned>(((flags & kHighs) * 0x0002040810204081ULL) >> 56);
}
// Flags widened to whole bytes of 0xFF.
std::uint64_t flagBytes(std::uint64_t flags) { return ((flags & kHighs) >> 7) * 0xFF; }

}  // namespace

bool parseRightAligned16(std::uint64_t first8, std::uint64_t last8, bool integer, double& value) {
#if defined(__SIZEOF_INT128__)
    if constexpr (std::endian::native != std::endian::little) return false;
    if ((first8 | last8) & kHighs) return false;
    const std::uint64_t digit1 = digitBytes(first8), digit2 = digitBytes(last8);
    auto bits = [](std::uint64_t a, std::uint64_t b) { return flagBits(a) | (flagBits(b) << 8); };
    const unsigned digits = bits(digit1, digit2);
    const unsigned spaces = bits(bytesEqual(first8, ' '), bytesEqual(last8, ' '));
    const unsigned minus = bits(bytesEqual(first8, '-'), bytesEqual(last8, '-'));
    const unsigned point = bits(bytesEqual(first8, '.'), bytesEqual(last8, '.'));
    // Spaces only in front, a minus only right after them, one point at most.
    if ((digits | spaces | minus | point) != 0xFFFF || digits == 0 || (spaces & (spaces + 1)) != 0 ||
        (minus != 0 && minus != spaces + 1) || (point & (point - 1)) != 0 || (integer && point != 0))
        return false;
    // Every byte that is not a digit becomes '0'; then the point is taken
    // out by moving the bytes in front of it one place on.
    using U128 = unsigned __int128;
    const std::uint64_t other1 = flagBytes(~digit1), other2 = flagBytes(~digit2);
    const std::uint64_t zeros = kOnes * '0';
    U128 text = (U128{(last8 & ~other2) | (zeros & other2)} << 64) | ((first8 & ~other1) | (zeros & other1));
    int decimals = 0;
    if (point != 0) {
        const int p = std::countr_zero(point);
        const U128 before = p == 0 ? 0 : (U128{1} << (8 * p)) - 1;
        const U128 after = p == 15 ? 0 : ~((U128{1} << (8 * (p + 1))) - 1);
        text = ((text & before) << 8) | (text & after) | '0';
        decimals = 15 - p;
    }
    const std::uint64_t mantissa = eightDigits(static_cast<std::uint64_t>(text)) * 100000000ULL +
                                   eightDigits(static_cast<std::uint64_t>(text >> 64));
    if (mantissa > (std::uint64_t{1} << 53)) return false;
    if (integer) {
        const auto n = static_cast<std::int64_t>(mantissa);
        value = static_cast<double>(minus ? -n : n);
    } else {
        const double v = static_cast<double>(mantissa) / kPow10[decimals];
        value = minus ? -v : v;
    }
    return true;
#else
    (void)first8, (void)last8, (void)integer, (void)value;
    return false;
#endif
}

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
    // Only digits, sign, point and exponent are a number here; from_chars
    // alone would also take "inf", "nan" and "infinity".
    for (const char* q = p; q < end; ++q) {
        const char c = *q;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    double v = 0;
    const auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return false;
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

bool parseTextNumber(std::string_view text, double& value) {
    return parseDecimal(trimBlanks(text), value);
}

}  // namespace tarvel::map::detail
