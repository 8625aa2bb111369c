#pragma once
// Times of a yield log's time column read as seconds.
#include <string_view>

namespace tarvel::cleaning {

// Seconds since 1970-01-01 00:00 for "YYYY-MM-DD hh:mm:ss", "YYYY/MM/DD
// hh:mm:ss", "YYYY-MM-DDThh:mm:ss" and "MM/DD/YYYY hh:mm:ss" (seconds may
// carry a fraction, a trailing "Z" is allowed), or seconds since midnight
// for "hh:mm:ss"; a plain number is taken as seconds. NaN when the text is
// none of these.
double secondsOfTimeText(std::string_view text);

}  // namespace tarvel::cleaning
