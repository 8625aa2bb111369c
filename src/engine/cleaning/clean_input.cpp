#include "engine/cleaning/clean_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/cleaning/time_text.h"
#include "map/projection.h"

namespace tarvel::cleaning {
namespace {

using Result = Outcome<CleanInput>;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string columnLabel(const map::Shapefile& file, int column) {
    const map::Field* f = file.FieldByIndex(column);
    return f != nullptr ? "\"" + f->name + "\"" : std::to_string(column);
}

bool isNumericField(const map::Field& f) {
    return f.type == map::FieldType::Integer || f.type == map::FieldType::Double;
}

std::vector<double> numbersOf(const map::Shapefile& file, int column) {
    const map::NumericColumn& cells = file.NumericCells(column);
    std::vector<double> v = cells.values;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!cells.isNumber(static_cast<long>(i)) || !std::isfinite(v[i])) v[i] = NAN;
    return v;
}

double medianOf(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return !std::isfinite(d); }), v.end());
    if (v.empty()) return NAN;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

Result inputFromShapefile(const map::Shapefile& file, const ColumnChoice& choice) {
    if (!file.IsOpen()) return Result::failure("The file is not open.");
    const long n = file.NumShapes();
    // Every chosen column must exist; all but time must be numeric.
    std::vector<int> numeric;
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
        if (role != Role::Time || isNumericField(*f)) numeric.push_back(column);
    }
    file.PrefetchNumericCells(numeric);

    CleanInput in;
    in.yield = numbersOf(file, choice[Role::Yield]);
    in.yield.resize(static_cast<std::size_t>(n), NAN);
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

    if (const int t = choice[Role::Time]; t >= 0) {
        const map::Field& f = *file.FieldByIndex(t);
        if (isNumericField(f)) {
            in.time = numbersOf(file, t);
            in.time.resize(static_cast<std::size_t>(n), NAN);
        } else {
            in.time.resize(static_cast<std::size_t>(n));
            long unparsed = 0, firstUnparsed = -1;
            for (long i = 0; i < n; ++i) {
                const double s = secondsOfTimeText(file.CellText(t, i));
                in.time[static_cast<std::size_t>(i)] = s;
                if (std::isnan(s) && unparsed++ == 0) firstUnparsed = i;
            }
            if (unparsed > 0)
                in.notes.push_back("The time column " + columnLabel(file, t) + " holds " +
                                   std::to_string(unparsed) +
                                   " cell(s) that are not a time (first at record " +
                                   std::to_string(firstUnparsed) + "); passes break there.");
        }
    }

    if (const int s = choice[Role::Swath]; s >= 0) {
        const std::string name = upper(file.FieldByIndex(s)->name);
        const bool namedFeet = name.find("FT") != std::string::npos || name.find("FEET") != std::string::npos;
        const double median = medianOf(in.swath);
        if (namedFeet || median > 15) {
            for (double& w : in.swath) w *= 0.3048;
            in.notes.push_back("The swath column " + columnLabel(file, s) + " is taken as feet.");
        } else {
            in.notes.push_back("The swath column " + columnLabel(file, s) + " is taken as metres.");
        }
    }

    std::vector<map::Point> points = file.ShapePoints();
    points.resize(static_cast<std::size_t>(n));
    const map::CoordinateSystem system = map::CoordinateSystem::ofVectorFile(file.Path());
    if (system.defined() && system.isLongLat() && n > 0) {
        double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
        for (long i = 0; i < n; ++i) {
            if (file.ShapeIsNull(i)) continue;
            const map::Point& p = points[static_cast<std::size_t>(i)];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            xLow = std::min(xLow, p.x), xHigh = std::max(xHigh, p.x);
            yLow = std::min(yLow, p.y), yHigh = std::max(yHigh, p.y);
        }
        if (!std::isfinite(xLow))
            return Result::failure("The points of " + file.Path() + " have no coordinates.");
        const int epsg = map::utmEpsgFor(xLow / 2 + xHigh / 2, yLow / 2 + yHigh / 2);
        std::string why;
        if (!map::transformPoints(system, map::CoordinateSystem::fromEpsg(epsg), points, &why))
            return Result::failure("The points of " + file.Path() + " cannot be put into metres: " + why);
        in.notes.push_back("Longitude/latitude cleaned in metres in EPSG:" + std::to_string(epsg) + ".");
    }
    in.x.resize(static_cast<std::size_t>(n));
    in.y.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool usable = !file.ShapeIsNull(i) && std::isfinite(points[k].x) && std::isfinite(points[k].y);
        in.x[k] = usable ? points[k].x : NAN;
        in.y[k] = usable ? points[k].y : NAN;
    }
    return Result::success(std::move(in));
}

}  // namespace tarvel::cleaning
