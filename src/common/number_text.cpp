#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

// Every text here is built from std::to_chars / std::from_chars and plain
// digit strings, so no path depends on the C or C++ locale.

namespace tarvel {

namespace {

// A finite magnitude rounded to `significant` digits (correctly, ties to
// even on the exact binary value, as printf does): d.ddd x 10^exponent with
// the digits "dddd" kept as written, trailing zeros included.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits scientificDigits(double magnitude, int significant) {
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    DecimalDigits out;
    for (char c : text.substr(0, e))
        if (c != '.') out.digits.push_back(c);
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    out.exponent);
    return out;
}

// C's "%.<significant>G" of a finite value, without a sign: fixed form when
// -4 <= exponent < significant, else d.dddE+XX; trailing zeros of the
// mantissa and a bare trailing point dropped.
std::string generalMagnitude(double magnitude, int significant) {
    DecimalDigits d = scientificDigits(magnitude, significant);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int n = static_cast<int>(d.digits.size());
    std::string out;
    if (d.exponent >= -4 && d.exponent < significant) {
        if (d.exponent < 0) {
            out = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
        } else if (d.exponent + 1 >= n) {
            out = d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0');
        } else {
            out = d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
                  d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
        }
    } else {
        out = d.digits.substr(0, 1);
        if (n > 1) out += "." + d.digits.substr(1);
        const int ax = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (ax < 10) out += '0';
        out += std::to_string(ax);
    }
    return out;
}

std::string plainWithPrecision(double v, int significant) {
    if (!std::isfinite(v)) return {};
    if (v == 0) return "0";  // also -0
    const std::string magnitude = generalMagnitude(std::fabs(v), significant);
    return v < 0 ? "-" + magnitude : magnitude;
}

std::string signPaddedWithPrecision(double v, int significant) {
    if (!std::isfinite(v)) return {};
    if (v == 0) return " 0";
    std::string magnitude = generalMagnitude(std::fabs(v), significant);
    if (magnitude.size() > 1 && magnitude[0] == '0' && magnitude[1] == '.') magnitude.erase(0, 1);
    return (v < 0 ? "-" : " ") + magnitude;
}

// Adds one unit in the last place of a digit string; true when it carries
// out of the first digit ("999" becomes "000").
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

}  // namespace

std::string plainText(float v) { return plainWithPrecision(v, 7); }
std::string plainText(double v) { return plainWithPrecision(v, 15); }
std::string significantText(double v, int digits) { return plainWithPrecision(v, std::clamp(digits, 1, 17)); }

std::string shortestText(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string signPaddedText(float v) { return signPaddedWithPrecision(v, 7); }
std::string signPaddedText(double v) { return signPaddedWithPrecision(v, 15); }

std::string patternText(double v, std::string_view pattern) {
    if (!std::isfinite(v)) return {};

    const std::size_t point = pattern.find('.');
    const std::string_view before = pattern.substr(0, point);
    std::size_t minIntegerDigits = 0;
    for (char c : before)
        if (c == '0') ++minIntegerDigits;
    std::size_t decimals = 0;
    if (point != std::string_view::npos)
        for (char c : pattern.substr(point + 1))
            if (c == '0' || c == '#') ++decimals;

    // Integer and fraction digits of the 15-significant-digit form.
    std::string integer, fraction;
    if (v != 0) {
        const DecimalDigits d = scientificDigits(std::fabs(v), 15);
        if (d.exponent >= 0) {
            const auto intLen = static_cast<std::size_t>(d.exponent) + 1;
            if (intLen >= d.digits.size()) {
                integer = d.digits + std::string(intLen - d.digits.size(), '0');
            } else {
                integer = d.digits.substr(0, intLen);
                fraction = d.digits.substr(intLen);
            }
        } else {
            fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
        }
    }

    // Half away from zero: on the magnitude, a first dropped digit of 5 or
    // more rounds up.
    if (fraction.size() > decimals) {
        const bool roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
        if (roundUp && incrementDigits(fraction)) {
            if (incrementDigits(integer) || integer.empty()) integer.insert(integer.begin(), '1');
        }
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const std::size_t firstNonZero = integer.find_first_not_of('0');
    integer.erase(0, firstNonZero == std::string::npos ? integer.size() : firstNonZero);
    const bool isZero = integer.empty() && fraction.empty();
    if (integer.size() < minIntegerDigits) integer.insert(0, minIntegerDigits - integer.size(), '0');

    return (v < 0 && !isZero ? "-" : "") + integer + "." + fraction;
}

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissaStart = i;

    // Mantissa: digits with at most one point. The decimal order of its first
    // nonzero digit (units = 0) tells overflow from underflow below.
    bool seenPoint = false;
    long long integerDigits = 0, fractionDigits = 0;
    long long firstNonZeroInteger = -1;   // count of integer digits up to it
    long long firstNonZeroFraction = -1;  // its place after the point (1 = tenths)
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !seenPoint) {
            seenPoint = true;
        } else if (isDigit(i)) {
            const bool first = text[i] != '0' && firstNonZeroInteger < 0 && firstNonZeroFraction < 0;
            if (seenPoint) {
                ++fractionDigits;
                if (first) firstNonZeroFraction = fractionDigits;
            } else {
                ++integerDigits;
                if (first) firstNonZeroInteger = integerDigits;
            }
        } else {
            break;
        }
    }
    if (integerDigits + fractionDigits == 0) return 0;

    // Exponent: only with at least one digit ("1e" reads as 1).
    std::size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        bool expNegative = false;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) expNegative = text[k++] == '-';
        if (isDigit(k)) {
            for (; isDigit(k); ++k)
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[k] - '0');
            if (expNegative) exponent = -exponent;
            end = k;
        }
    }

    // from_chars gives the nearest double; it takes no leading '+', so the
    // sign is applied afterwards.
    double value = 0;
    const auto res =
        std::from_chars(text.data() + mantissaStart, text.data() + end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        const long long order =
            firstNonZeroInteger >= 0 ? integerDigits - firstNonZeroInteger : -firstNonZeroFraction;
        value = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace tarvel
