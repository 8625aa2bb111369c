#pragma once
// Times of a yield log's time column read as seconds.
#include <cmath>
#include <string_view>
#include <vector>

namespace tarvel::cleaning {

// Seconds since 1970-01-01 00:00 for "YYYY-MM-DD hh:mm:ss", "YYYY/MM/DD
// hh:mm:ss", "YYYY-MM-DDThh:mm:ss" and "MM/DD/YYYY hh:mm:ss" (seconds may
// carry a fraction, a trailing "Z" is allowed), or seconds since midnight
// for "hh:mm:ss"; a plain number is taken as seconds. NaN when the text is
// none of these.
double secondsOfTimeText(std::string_view text);

// The formats a time text can be in.
enum class TimeFormat : int {
    None,        // not a time
    Number,      // a plain number of seconds
    DashDate,    // YYYY-MM-DD hh:mm:ss
    SlashDate,   // YYYY/MM/DD hh:mm:ss
    IsoT,        // YYYY-MM-DDThh:mm:ss
    MonthFirst,  // MM/DD/YYYY hh:mm:ss
    ClockOnly,   // hh:mm:ss
};
inline constexpr int kTimeFormatCount = 7;
// "YYYY-MM-DD hh:mm:ss" and so on; "" for None, "seconds" for Number.
const char* timeFormatName(TimeFormat f);

struct TimeReading {
    double seconds = NAN;  // as secondsOfTimeText gives it
    TimeFormat format = TimeFormat::None;
};
// The seconds of a text and the format it was read by.
TimeReading readTimeText(std::string_view text);

// A log whose time-only texts ("10:00:03") stand between dated ones: each
// time-only reading takes the date of the nearest dated record before it
// (else after it), a day later (earlier) where the clock passed midnight
// in between, so that the log's times run on. Returns how many took a date;
// none when no reading carries a date.
long dateTimeOnlyReadings(std::vector<double>& seconds, const std::vector<TimeFormat>& formats);

}  // namespace tarvel::cleaning
