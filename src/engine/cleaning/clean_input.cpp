/*
 * Turns an open shapefile and a choice of columns into the vectors the cleaning works on, one
 * entry per record. The choice is checked first, so that a bad one fails before any reading. Then
 * the points and a text time column are read on threads of their own while the calling thread
 * reads the numeric columns. The results are joined at the end, each thread handing back its own
 * object rather than writing into the shared input. Cells and points that cannot be used become
 * NaN instead of being dropped, which keeps the record numbers aligned across the columns.
 */
#include "engine/cleaning/clean_input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <future>
#include <system_error>

#include "engine/cleaning/time_text.h"
#include "engine/geostat/chunked_work.h"
#include "map/projection.h"

namespace tarvel::cleaning {
namespace {

using Result = Outcome<CleanInput>;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Falls back to the bare column number when the file has no such field.
std::string columnLabel(const map::Shapefile& file, int column) {
    const map::Field* f = file.FieldByIndex(column);
    return f != nullptr ? "\"" + f->name + "\"" : std::to_string(column);
}

bool isNumericField(const map::Field& f) {
    return f.type == map::FieldType::Integer || f.type == map::FieldType::Double;
}

// Turns cells without a number and infinite values alike into NaN, so later code has a single mark
// to test for. Works on a copy; the file's own cells stay as they are.
std::vector<double> numbersOf(const map::Shapefile& file, int column) {
    const map::NumericColumn& cells = file.NumericCells(column);
    std::vector<double> v = cells.values;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!cells.isNumber(static_cast<long>(i)) || !std::isfinite(v[i])) v[i] = NAN;
    return v;
}

// Takes its values by copy because it drops and reorders them. NaN has to go first: it has no
// place in an ordering, and nth_element needs one. For an even count this is the upper of the two
// middle values: 4, 6, 8, 10 gives 8. NaN when nothing finite is left.
double medianOf(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return !std::isfinite(d); }), v.end());
    if (v.empty()) return NAN;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A text time column: each cell read by its own format; time-only texts
// dated from the records around them; notes on what was done.
void readTimeTexts(const map::Shapefile& file, int column, CleanInput& in) {
    const auto n = static_cast<std::size_t>(file.NumShapes());
    in.time.resize(n);
    std::vector<TimeFormat> formats(n);
    // Each cell reads on its own: chunks of the column on several threads,
    // their counts added up in chunk order.
    constexpr std::int64_t kChunk = 1 << 15;
    struct Counts {
        std::array<long, kTimeFormatCount> perFormat{};
        long firstUnparsed = -1;
    };
    // One slot per chunk: a thread writes only its own slot and its own range of in.time and
    // formats, so no lock is needed.
    std::vector<Counts> chunks(
        static_cast<std::size_t>(geostat::chunkCount(static_cast<std::int64_t>(n), kChunk)));
    geostat::forEachChunk(
        static_cast<std::int64_t>(n), kChunk, [&](std::int64_t c, std::int64_t b, std::int64_t e) {
            Counts& counts = chunks[static_cast<std::size_t>(c)];
            for (auto i = static_cast<std::size_t>(b); i < static_cast<std::size_t>(e); ++i) {
                const TimeReading r = readTimeText(file.CellText(column, static_cast<long>(i)));
                in.time[i] = r.seconds;
                formats[i] = r.format;
                ++counts.perFormat[static_cast<std::size_t>(r.format)];
                // Records are visited in rising order, so the first hit is the lowest in the
                // chunk.
                if (r.format == TimeFormat::None && counts.firstUnparsed < 0)
                    counts.firstUnparsed = static_cast<long>(i);
            }
        });
    std::array<long, kTimeFormatCount> perFormat{};
    long firstUnparsed = -1;
    // Going through the chunks in order makes firstUnparsed the lowest record of the whole column,
    // whichever thread finished first.
    for (const Counts& counts : chunks) {
        for (std::size_t f = 0; f < perFormat.size(); ++f) perFormat[f] += counts.perFormat[f];
        if (firstUnparsed < 0) firstUnparsed = counts.firstUnparsed;
    }
    const std::string label = columnLabel(file, column);
    std::string kinds;
    int kindCount = 0;
    // Starts at 1: entry 0 counts the cells that are not a time, which get their own note below.
    for (int f = 1; f < kTimeFormatCount; ++f)
        if (const long c = perFormat[static_cast<std::size_t>(f)]; c > 0) {
            kinds += std::string(kindCount++ ? ", " : "") + timeFormatName(static_cast<TimeFormat>(f)) + " " +
                     std::to_string(c);
        }
    if (kindCount > 1)
        in.notes.push_back("The time column " + label + " holds texts in " + std::to_string(kindCount) +
                           " formats (" + kinds + "); each text is read by its own format.");
    // Needs the readings of the neighbouring records, so it can run only once all chunks are done.
    if (const long dated = dateTimeOnlyReadings(in.time, formats); dated > 0)
        in.notes.push_back("Its " + std::to_string(dated) +
                           " time-only text(s) (hh:mm:ss) take the date of the dated records around them.");
    if (const long unparsed = perFormat[0]; unparsed > 0)
        in.notes.push_back("The time column " + label + " holds " + std::to_string(unparsed) +
                           " cell(s) that are not a time (first at record " + std::to_string(firstUnparsed) +
                           "); passes break there.");
}

// The points of the records, in metres: a field in longitude/latitude put
// into the UTM zone of its centre. `failure` is set when that cannot be
// done, `note` when it was done.
struct PointsInMetres {
    std::vector<map::Point> points;
    std::string note, failure;
};

PointsInMetres pointsInMetres(const map::Shapefile& file) {
    const long n = file.NumShapes();
    PointsInMetres out;
    out.points = file.ShapePoints();
    // One point per record, so that indexing by record number below stays in range.
    out.points.resize(static_cast<std::size_t>(n));
    const map::CoordinateSystem system = map::CoordinateSystem::ofVectorFile(file.Path());
    // Coordinates of an unknown or already projected system go back unchanged, with neither note
    // nor failure.
    if (!system.defined() || !system.isLongLat() || n <= 0) return out;
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (long i = 0; i < n; ++i) {
        // A null shape must not stretch the box whose centre picks the zone.
        if (file.ShapeIsNull(i)) continue;
        const map::Point& p = out.points[static_cast<std::size_t>(i)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        xLow = std::min(xLow, p.x), xHigh = std::max(xHigh, p.x);
        yLow = std::min(yLow, p.y), yHigh = std::max(yHigh, p.y);
    }
    // Still infinite when no record had a usable point: there is no centre to choose a zone by.
    if (!std::isfinite(xLow)) {
        out.failure = "The points of " + file.Path() + " have no coordinates.";
        return out;
    }
    // The middle of the bounding box, not the mean of the points: longitudes from 10 to 12 give
    // 11, however the records are spread between them.
    const int epsg = map::utmEpsgFor(xLow / 2 + xHigh / 2, yLow / 2 + yHigh / 2);
    std::string why;
    // Transforms the points in place, those of null shapes included; the caller sets these to NaN
    // afterwards.
    if (!map::transformPoints(system, map::CoordinateSystem::fromEpsg(epsg), out.points, &why))
        out.failure = "The points of " + file.Path() + " cannot be put into metres: " + why;
    else out.note = "Longitude/latitude cleaned in metres in EPSG:" + std::to_string(epsg) + ".";
    return out;
}

// Runs work on a thread of its own, or when it is asked for where no thread
// can be had.
template <typename Work>
auto beside(Work work) -> std::future<decltype(work())> {
    try {
        return std::async(std::launch::async, std::move(work));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(work));
    }
}

// The work-state column of the file, when it is numeric and no role took it;
// -1 otherwise.
int workStateOf(const map::Shapefile& file, const ColumnChoice& choice) {
    // Names are gathered in field order, so the index found in the list is also the file's column
    // number.
    std::vector<std::string> names;
    for (int c = 0; c < file.NumFields(); ++c) names.push_back(file.FieldByIndex(c)->name);
    const int w = workStateColumn(names);
    if (w < 0 || !isNumericField(*file.FieldByIndex(w))) return -1;
    // A column chosen for a role keeps that role and is not read a second time as the header-up
    // signal.
    for (const int taken : choice.column)
        if (taken == w) return -1;
    return w;
}

}  // namespace

// The cheap checks come first, then the reading. The file must stay open and unchanged throughout,
// as the threads started here hold a reference to it.
Result inputFromShapefile(const map::Shapefile& file, const ColumnChoice& choice) {
    if (!file.IsOpen()) return Result::failure("The file is not open.");
    const long n = file.NumShapes();
    // Every chosen column must exist; all but time must be numeric.
    std::vector<int> numeric;
    // Only the yield must be chosen; a negative column for another role just leaves that role out.
    // The numeric columns are collected on the way for the prefetch.
    for (int r = 0; r < kRoleCount; ++r) {
        const int column = choice.column[static_cast<std::size_t>(r)];
        const Role role = static_cast<Role>(r);
        if (column < 0) {
            if (role == Role::Yield)
                return Result::failure("No yield column is chosen for " + file.Path() + ".");
            continue;
        }
        const map::Field* f = file.FieldByIndex(column);
        if (f == nullptr)
            return Result::failure("The " + std::string(roleName(role)) + " column " +
                                   std::to_string(column) + " does not exist in " + file.Path() + ".");
        if (role != Role::Time && !isNumericField(*f))
            return Result::failure("The " + std::string(roleName(role)) + " column \"" + f->name + "\" of " +
                                   file.Path() + " is not numeric.");
        // A time column of numbers is read like the others; one of texts has its own reader.
        if (role != Role::Time || isNumericField(*f)) numeric.push_back(column);
    }
    if (n <= 0) return Result::failure(file.Path() + " holds no records: there is nothing to clean.");
    // The points (read and put into metres) and a text time column (read
    // record by record) are read beside the numeric columns; the open's
    // parts are each filled once, whichever thread asks first.
    std::future<PointsInMetres> points = beside([&file] { return pointsInMetres(file); });
    // Stays without a result unless the time column holds texts; get() below is reached under that
    // same condition.
    std::future<CleanInput> timeTexts;
    if (const int t = choice[Role::Time]; t >= 0 && !isNumericField(*file.FieldByIndex(t)))
        timeTexts = beside([&file, t] {
            CleanInput timed;
            readTimeTexts(file, t, timed);
            return timed;
        });
    // (A return before their results are taken waits for them: the futures
    // of std::async do.)
    file.PrefetchNumericCells(numeric);

    CleanInput in;
    in.yield = numbersOf(file, choice[Role::Yield]);
    // The yields set the size of the input, so their number is fitted to the record count here,
    // with NaN for missing cells.
    in.yield.resize(static_cast<std::size_t>(n), NAN);
    if (std::none_of(in.yield.begin(), in.yield.end(), [](double v) { return std::isfinite(v); }))
        return Result::failure("The yield column " + columnLabel(file, choice[Role::Yield]) + " of " +
                               file.Path() + " holds no number: there is no yield to clean.");
    // An unchosen role leaves its vector empty, which is how the cleaning tells an absent column;
    // a chosen one gets exactly n entries, as clean() demands.
    auto optional = [&](Role role, std::vector<double>& out) {
        if (choice[role] < 0) return;
        out = numbersOf(file, choice[role]);
        out.resize(static_cast<std::size_t>(n), NAN);
    };
    optional(Role::Pass, in.pass);
    optional(Role::Speed, in.speed);
    optional(Role::Swath, in.swath);
    optional(Role::Moisture, in.moisture);
    optional(Role::Heading, in.heading);
    if (const int w = workStateOf(file, choice); w >= 0) {
        in.workState = numbersOf(file, w);
        in.workState.resize(static_cast<std::size_t>(n), NAN);
        in.notes.push_back("The work state column " + columnLabel(file, w) +
                           " is the header-up signal: records with the work state off are removed by the "
                           "header filter.");
    }

    if (const int t = choice[Role::Time]; t >= 0) {
        const map::Field& f = *file.FieldByIndex(t);
        if (isNumericField(f)) {
            in.time = numbersOf(file, t);
            in.time.resize(static_cast<std::size_t>(n), NAN);
        } else {
            // Waits for the text reader, then takes over the two members it filled, the times and
            // the notes.
            CleanInput timed = timeTexts.get();
            in.time = std::move(timed.time);
            in.notes.insert(in.notes.end(), timed.notes.begin(), timed.notes.end());
        }
    }

    if (const int s = choice[Role::Swath]; s >= 0) {
        const std::string name = upper(file.FieldByIndex(s)->name);
        const bool namedFeet = name.find("FT") != std::string::npos || name.find("FEET") != std::string::npos;
        const double median = medianOf(in.swath);
        // Written as a negation so that a NaN median, from a column without numbers, lands here
        // too.
        if (!(median > 0)) {
            // No width to read a unit from; the usual swath says what is assumed.
        } else if (namedFeet || median > 15) {
            // One foot is 0.3048 m. An unnamed unit with a median of 30 is read as feet and
            // becomes 9.144 m; a median of 9, or of exactly 15, stays in metres.
            for (double& w : in.swath) w *= 0.3048;
            in.notes.push_back("The swath column " + columnLabel(file, s) + " is taken as feet.");
        } else {
            in.notes.push_back("The swath column " + columnLabel(file, s) + " is taken as metres.");
        }
    }

    // Waits for the points. A failure here ends the reading even though the columns were read
    // well.
    PointsInMetres inMetres = points.get();
    if (!inMetres.failure.empty()) return Result::failure(inMetres.failure);
    if (!inMetres.note.empty()) in.notes.push_back(inMetres.note);
    const std::vector<map::Point>& placed = inMetres.points;
    in.x.resize(static_cast<std::size_t>(n));
    in.y.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // x and y become NaN together, so a record never has half a position. The record itself
        // stays in the log.
        const bool usable = !file.ShapeIsNull(i) && std::isfinite(placed[k].x) && std::isfinite(placed[k].y);
        in.x[k] = usable ? placed[k].x : NAN;
        in.y[k] = usable ? placed[k].y : NAN;
    }
    return Result::success(std::move(in));
}

}  // namespace tarvel::cleaning
