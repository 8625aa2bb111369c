#include "fieldgen/harvest_simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace tarvel::fieldgen {
namespace {

constexpr double kFeetPerSecondPerMph = 5280.0 / 3600.0;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kCruiseMph = 4.8;
constexpr double kFullSwathFt = 30.0;
constexpr double kNominalSpacingFt = kCruiseMph * kFeetPerSecondPerMph;
constexpr double kPassToWidth = 2.0;  // passes run along the long side
constexpr double kShortestPassFt = 400.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Fill-up at the start of a pass (by record) and emptying at its end (by the
// distance left, in nominal spacings; index 0 is the last stretch).
constexpr std::array<double, 5> kStartSpeed{0.55, 0.65, 0.75, 0.85, 0.93};
constexpr std::array<double, 5> kStartYield{0.08, 0.30, 0.55, 0.78, 0.93};
constexpr std::array<double, 4> kEndSpeed{0.56, 0.68, 0.80, 0.90};
constexpr std::array<double, 4> kEndYield{0.10, 0.32, 0.60, 0.85};

// Artefact events, in the order of the countdowns: share of the cruise
// records each kind takes, and its length in records.
struct EventKind {
    double share;
    int shortest, longest;
};
constexpr std::array<EventKind, 4> kEventKinds{{
    {0.008, 1, 4},  // header up: zero yield
    {0.010, 2, 6},  // stop: under 1.5 mph
    {0.003, 1, 2},  // road speed: over 8 mph
    {0.004, 1, 2},  // flow surge: 1.8-3.5 x yield, beyond 300 bu/ac
}};

double meanInterval(const EventKind& kind) { return 0.5 * (kind.shortest + kind.longest) / kind.share; }

constexpr int kDayStart = 9 * 3600;
constexpr int kLastPassStart = 18 * 3600 + 40 * 60;

void putDigits(char* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

HarvestSimulator::HarvestSimulator(const FieldProfile& profile, std::size_t points, std::uint64_t seed)
    : profile_(profile), random_(seed, profile.stream) {
    // Area a record covers at cruise speed times the number of records.
    const double area =
        static_cast<double>(std::max<std::size_t>(points, 1)) * kNominalSpacingFt * kFullSwathFt;
    passLength_ = std::max(std::sqrt(area * kPassToWidth), kShortestPassFt);
    fieldWidth_ = std::max(area / passLength_, kFullSwathFt);

    secondOfDay_ = kDayStart + random_.integer(0, 1800);
    speedDrift_ = random_.normal(0.0, 0.3);
    for (std::size_t k = 0; k < kEventKinds.size(); ++k)
        countdown_[k] = meanInterval(kEventKinds[k]) * random_.uniform(0.05, 0.5);
}

void HarvestSimulator::startPass() {
    const double previousSwath = swath_;
    // A few passes are cut with part of the header, e.g. the last strip.
    swath_ = random_.uniform() < 0.04 ? std::round(random_.uniform(14.0, 26.0)) : kFullSwathFt;
    crossCentre_ += pass_ == 0 ? swath_ / 2.0 : (previousSwath + swath_) / 2.0;
    ++pass_;
    along_ = 0.0;
    recordInPass_ = 0;
    passDone_ = false;
    if (secondOfDay_ > kLastPassStart) {  // call it a day; resume next morning
        ++day_;
        secondOfDay_ = kDayStart + random_.integer(0, 900);
    }
}

// Rolling surface in [-1, 1] over the field's unit square, times half the range.
double HarvestSimulator::elevationAt(double u, double v) const {
    const double p = profile_.phase;
    const double s = 0.45 * std::sin(kTwoPi * (0.80 * u + 0.25 * v) + p) +
                     0.35 * std::cos(kTwoPi * (0.30 * u - 0.90 * v) + 1.7 * p) +
                     0.20 * std::sin(kTwoPi * (1.60 * u + 1.10 * v) - p);
    return profile_.meanElevation + 0.5 * profile_.elevationRange * s;
}

// Soil pattern that has nothing to do with elevation.
double HarvestSimulator::yieldPatternAt(double u, double v) const {
    const double p = profile_.phase;
    return profile_.patternAmplitude * (0.6 * std::sin(kTwoPi * (1.30 * u - 0.60 * v) + 2.0 * p) +
                                        0.4 * std::cos(kTwoPi * (0.40 * u + 1.70 * v) - p));
}

double HarvestSimulator::moisturePatternAt(double u, double v) const {
    return 0.5 * std::sin(kTwoPi * (0.50 * u + 0.90 * v) + 3.0 * profile_.phase);
}

double HarvestSimulator::cruiseSpeed() {
    speedDrift_ = 0.97 * speedDrift_ + random_.normal(0.0, 0.09);
    return kCruiseMph + speedDrift_ + random_.normal(0.0, 0.12);
}

// Cruise records only: starts an artefact event when one is due and applies
// the running one to speed and yield.
double HarvestSimulator::applyEvent(double cruise, double& speed, double yield) {
    if (eventLeft_ == 0) {
        event_ = Event::None;
        for (double& c : countdown_) c -= 1.0;
        for (std::size_t k = 0; k < kEventKinds.size(); ++k) {
            if (countdown_[k] > 0.0) continue;
            const EventKind& kind = kEventKinds[k];
            event_ = static_cast<Event>(k + 1);
            eventLeft_ = random_.integer(kind.shortest, kind.longest);
            countdown_[k] = meanInterval(kind) * random_.uniform(0.5, 1.5);
            break;
        }
    }
    if (eventLeft_ == 0) return yield;
    --eventLeft_;
    switch (event_) {
        case Event::HeaderUp:
            return 0.0;
        case Event::Stop:
            speed = random_.uniform(0.1, 1.45);
            return yield * random_.uniform(0.2, 1.6);
        case Event::RoadSpeed:
            speed = random_.uniform(8.3, 14.5);
            return yield * cruise / speed;
        case Event::Surge:
            return std::max(yield * random_.uniform(1.8, 3.5), random_.uniform(302.0, 340.0));
        case Event::None:
            break;
    }
    return yield;
}

void HarvestSimulator::writeTime(std::array<char, 20>& out) const {
    using namespace std::chrono;
    const sys_days first{year{profile_.year} / month{static_cast<unsigned>(profile_.month)} /
                         static_cast<unsigned>(profile_.day)};
    const year_month_day date{first + days{day_ + secondOfDay_ / 86400}};
    const int second = secondOfDay_ % 86400;
    char* p = out.data();
    putDigits(p, static_cast<int>(date.year()), 4);
    p[4] = '-';
    putDigits(p + 5, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    p[7] = '-';
    putDigits(p + 8, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    p[10] = ' ';
    putDigits(p + 11, second / 3600, 2);
    p[13] = ':';
    putDigits(p + 14, second / 60 % 60, 2);
    p[16] = ':';
    putDigits(p + 17, second % 60, 2);
    p[19] = '\0';
}

YieldRecord HarvestSimulator::next() {
    if (passDone_) startPass();

    const double cruise = cruiseSpeed();
    double speed = cruise;
    double rampYield = 1.0;
    bool cruising = false;
    const double left = passLength_ - along_;
    if (recordInPass_ < static_cast<int>(kStartSpeed.size())) {
        speed = cruise * kStartSpeed[recordInPass_];
        rampYield = kStartYield[recordInPass_];
    } else if (left < kNominalSpacingFt * static_cast<double>(kEndSpeed.size())) {
        const auto k = static_cast<std::size_t>(left / kNominalSpacingFt);
        speed = cruise * kEndSpeed[k];
        rampYield = kEndYield[k];
    } else {
        cruising = true;
    }

    const double x = crossCentre_;
    const double y = pass_ % 2 == 1 ? along_ : passLength_ - along_;
    const double u = x / fieldWidth_;
    const double v = y / passLength_;
    const double elevation = elevationAt(u, v);

    double yield = profile_.baseYield + profile_.elevationSlope * (elevation - profile_.meanElevation) +
                   yieldPatternAt(u, v) + random_.normal(0.0, profile_.noiseSd);
    yield = std::max(yield, 5.0) * rampYield;
    if (cruising) yield = applyEvent(cruise, speed, yield);

    YieldRecord r;
    r.objId = ++objId_;
    writeTime(r.time);
    r.pass = pass_;
    r.speed = speed;
    r.swathWidth = swath_;
    r.distance = speed * kFeetPerSecondPerMph;
    r.moisture =
        std::clamp(profile_.baseMoisture + profile_.wetPerMetre * (profile_.meanElevation - elevation) +
                       moisturePatternAt(u, v) + random_.normal(0.0, 0.25),
                   8.0, 40.0);
    r.volumeYield = yield;
    // 56 lb a bushel at 15.5 % moisture, carried at the measured moisture.
    r.massYield = yield * 56.0 * (100.0 - 15.5) / (100.0 - r.moisture);
    r.elevation = elevation + random_.normal(0.0, 0.06);

    const double metresEast = x * kMetresPerFoot + random_.normal(0.0, 0.3);
    const double metresNorth = y * kMetresPerFoot + random_.normal(0.0, 0.3);
    const double latRadians = profile_.originLat * std::numbers::pi / 180.0;
    r.lat = profile_.originLat + metresNorth / 110574.0;
    r.lon = profile_.originLon + metresEast / (111320.0 * std::cos(latRadians));

    along_ += r.distance;
    ++secondOfDay_;
    ++recordInPass_;
    if (along_ >= passLength_) {
        passDone_ = true;
        secondOfDay_ += random_.integer(12, 35);  // turn on the headland
    }
    return r;
}

}  // namespace tarvel::fieldgen
