/*
 * Turns the texts of a time column into seconds, then gives clock-only readings the date they
 * lack. A text is tried as a plain number first, then as a bare clock, then as a date followed by
 * a clock. The small readers share one position that moves on as characters are accepted, and a
 * text counts only when all of it has been used up. The format found is kept beside the seconds,
 * because the dating pass needs it to tell dated records from clock-only ones; that pass works on
 * the whole column, after its texts have been read.
 */
#include "engine/cleaning/time_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tarvel::cleaning {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to start on 1 March, so a leap day falls at its very end and shifts no
    // other month.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked for 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads digits (at least one, at most maxDigits) at text[pos].
bool readInt(std::string_view text, std::size_t& pos, int maxDigits, int& out) {
    int value = 0, digits = 0;
    // Digits past maxDigits stay unread, so an overlong number fails at the caller's next check;
    // the cap also keeps value from overflowing.
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    out = value;
    return digits > 0;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// "hh:mm:ss[.fff]" at pos; seconds of the day.
bool readClock(std::string_view text, std::size_t& pos, double& seconds) {
    int h = 0, m = 0, s = 0;
    if (!readInt(text, pos, 2, h) || !expect(text, pos, ':') || !readInt(text, pos, 2, m) ||
        !expect(text, pos, ':') || !readInt(text, pos, 2, s))
        return false;
    double fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t end = pos + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // The parse starts at the point itself, so ".25" gives 0.25. A point without digits is
        // left unread, and the callers then reject the text because its end was not reached.
        if (end > pos + 1) {
            std::from_chars(text.data() + pos, text.data() + end, fraction);
            pos = end;
        }
    }
    // Second 60 is let through for leap seconds.
    if (h > 23 || m > 59 || s > 60) return false;
    seconds = h * 3600.0 + m * 60.0 + s + fraction;
    return true;
}

}  // namespace

TimeReading readTimeText(std::string_view text) {
    TimeReading none;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == 'Z')) text.remove_suffix(1);
    if (text.empty()) return none;
    double number = 0;
    // The end check matters: "2024-05-01 10:00:03" also starts with a number, but parsing stops
    // before its end. "inf" and "nan" do parse in full, hence the test for a finite value.
    if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        ec == std::errc() && end == text.data() + text.size())
        return std::isfinite(number) ? TimeReading{number, TimeFormat::Number} : none;

    std::size_t pos = 0;
    int a = 0, b = 0, c = 0;
    double clock = 0;
    const std::size_t start = pos;
    if (!readInt(text, pos, 4, a)) return none;
    // Up to four digits were read in case they were a year; the position goes back so that
    // readClock sees the hour again. "10:00:03" gives 36003.
    if (pos < text.size() && text[pos] == ':') {  // hh:mm:ss
        pos = start;
        return readClock(text, pos, clock) && pos == text.size() ? TimeReading{clock, TimeFormat::ClockOnly}
                                                                 : none;
    }
    const std::size_t firstDigits = pos - start;
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return none;
    const char separator = text[pos++];
    if (!readInt(text, pos, 2, b) || !expect(text, pos, separator)) return none;
    if (!readInt(text, pos, 4, c)) return none;
    int year = 0, month = 0, day = 0;
    TimeFormat format = TimeFormat::None;
    if (firstDigits == 4) {
        year = a, month = b, day = c;
        format = separator == '/' ? TimeFormat::SlashDate : TimeFormat::DashDate;
    } else if (separator == '/' && pos - start >= 8) {
        month = a, day = b, year = c;  // MM/DD/YYYY
        format = TimeFormat::MonthFirst;
    } else {
        return none;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31) return none;
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return none;
    // A slash date joined by "T" keeps its slash format; only the dashed form has one of its own.
    if (text[pos] == 'T' && format == TimeFormat::DashDate) format = TimeFormat::IsoT;
    ++pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!readClock(text, pos, clock) || pos != text.size()) return none;
    return {
        static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
                86400.0 +
            clock,
        format};
}

double secondsOfTimeText(std::string_view text) { return readTimeText(text).seconds; }

long dateTimeOnlyReadings(std::vector<double>& seconds, const std::vector<TimeFormat>& formats) {
    auto dated = [&](std::size_t i) {
        return formats[i] == TimeFormat::DashDate || formats[i] == TimeFormat::SlashDate ||
               formats[i] == TimeFormat::IsoT || formats[i] == TimeFormat::MonthFirst;
    };
    const std::size_t n = seconds.size();
    // The nearest dated record before each record, and after it.
    std::vector<long> before(n, -1), after(n, -1);
    // last holds the index plus 1, so that 0 can mean "none yet" in an unsigned type; taking 1 off
    // again gives -1 for none. The backward loop does the same with next.
    for (std::size_t i = 0, last = 0; i < n; ++i) {
        if (dated(i)) last = i + 1;
        before[i] = static_cast<long>(last) - 1;
    }
    for (std::size_t k = n, next = 0; k-- > 0;) {
        if (dated(k)) next = k + 1;
        after[k] = static_cast<long>(next) - 1;
    }
    constexpr double kDay = 86400, kHalfDay = 43200;
    long count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (formats[i] != TimeFormat::ClockOnly) continue;
        const long from = before[i] >= 0 ? before[i] : after[i];
        // With no dated record on either side there is none at all, so no reading has been changed
        // by this point.
        if (from < 0) return 0;  // nothing in the column carries a date
        // The reference is a dated reading, and this loop rewrites only clock-only ones, so one
        // adjusted time never feeds into another.
        const double reference = seconds[static_cast<std::size_t>(from)];
        const double day = std::floor(reference / kDay) * kDay;
        double t = day + seconds[i];
        // Dated 00:00:05, this one 23:59:58: 86393 s ahead is over half a day, so it belongs to
        // the day before.
        if (t - reference > kHalfDay) t -= kDay;  // the dated record is just past midnight
        // Dated 23:59:58, this one 00:00:03: 86395 s behind, so it belongs to the next day.
        if (reference - t > kHalfDay) t += kDay;  // this one is
        seconds[i] = t;
        ++count;
    }
    return count;
}

const char* timeFormatName(TimeFormat f) {
    // Indexed by the enum's value, so the names must stay in the order of TimeFormat.
    constexpr const char* kNames[kTimeFormatCount] = {"",
                                                      "seconds",
                                                      "YYYY-MM-DD hh:mm:ss",
                                                      "YYYY/MM/DD hh:mm:ss",
                                                      "YYYY-MM-DDThh:mm:ss",
                                                      "MM/DD/YYYY hh:mm:ss",
                                                      "hh:mm:ss"};
    return kNames[static_cast<int>(f)];
}

}  // namespace tarvel::cleaning
