#include "fieldgen/log_simulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "fieldgen/field_random.h"

namespace tarvel::fieldgen {
namespace {

constexpr double kSwathM = 9.144;      // 30 ft
constexpr double kCruise = 2.15;       // m/s
constexpr double kShortestPass = 420;  // m
constexpr double kOriginX = 440000, kOriginY = 4650000;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMixing = 2;  // the elevator spreads a second's grain over +-2 s

constexpr std::array<std::string_view, kArtefactCount> kNames{
    "good",       "gps_jump",      "header_up", "no_yield", "fill",  "emptying", "stop",
    "road_speed", "partial_swath", "moisture",  "overlap",  "surge", "spike"};

// The soil pattern: a sum of many waves of random direction, length
// (25 to 300 m) and phase, close to a Gaussian random field with no
// preferred period; standard deviation about 1.6 t/ha.
class SoilPattern {
public:
    explicit SoilPattern(FieldRandom& random) {
        for (Wave& w : waves_) {
            const double angle = random.uniform(0, kTwoPi);
            const double length = std::exp(random.uniform(std::log(25.0), std::log(300.0)));
            w.kx = kTwoPi * std::cos(angle) / length;
            w.ky = kTwoPi * std::sin(angle) / length;
            w.phase = random.uniform(0, kTwoPi);
        }
    }
    double at(double x, double y) const {
        double sum = 0;
        for (const Wave& w : waves_) sum += std::cos(w.kx * x + w.ky * y + w.phase);
        return sum * 1.6 * std::sqrt(2.0 / static_cast<double>(kWaves));
    }

private:
    static constexpr int kWaves = 48;
    struct Wave {
        double kx, ky, phase;
    };
    std::array<Wave, kWaves> waves_{};
};

// Round patches 15-45 m across laid evenly at random over the field, about
// half of it covered; each raises or lowers the yield by a half to the whole
// of `strength` times the mean (10 t/ha) over the inner 60 % of its radius,
// falling off as a raised cosine to nothing at its rim (steep edges: 3 to 9
// m wide). Drawn from their own random sequence, so that a field
// without patches is the same field as before.
class Patches {
public:
    Patches(std::uint64_t seed, double strength, double width, double length) {
        if (!(strength > 0)) return;
        FieldRandom random(seed, 0xFA7C);
        const double meanArea = std::numbers::pi * 15.0 * 15.0;
        const auto count = static_cast<std::size_t>(0.5 * width * length / meanArea) + 1;
        patches_.resize(count);
        for (Patch& p : patches_) {
            p.x = random.uniform(0, width);
            p.y = random.uniform(0, length);
            p.radius = random.uniform(7.5, 22.5);
            p.height = 10.0 * strength * random.uniform(0.5, 1) * (random.uniform() < 0.5 ? -1 : 1);
        }
        // Bucketed by 50 m cells so that each place sums only the patches near it.
        columns_ = static_cast<std::size_t>(width / kCell) + 1;
        rows_ = static_cast<std::size_t>(length / kCell) + 1;
        buckets_.resize(columns_ * rows_);
        for (std::size_t k = 0; k < patches_.size(); ++k) {
            const Patch& p = patches_[k];
            for (std::size_t r = cellOf(p.y - p.radius, rows_); r <= cellOf(p.y + p.radius, rows_); ++r)
                for (std::size_t c = cellOf(p.x - p.radius, columns_); c <= cellOf(p.x + p.radius, columns_);
                     ++c)
                    buckets_[r * columns_ + c].push_back(k);
        }
    }
    double at(double x, double y) const {
        if (patches_.empty()) return 0;
        double sum = 0;
        for (std::size_t k : buckets_[cellOf(y, rows_) * columns_ + cellOf(x, columns_)]) {
            const Patch& p = patches_[k];
            const double d = std::hypot(x - p.x, y - p.y);
            if (d >= p.radius) continue;
            const double ramp = (d - kPlateau * p.radius) / ((1 - kPlateau) * p.radius);
            sum += ramp <= 0 ? p.height : p.height * 0.5 * (1 + std::cos(std::numbers::pi * ramp));
        }
        return sum;
    }

private:
    static constexpr double kCell = 50;
    static constexpr double kPlateau = 0.6;  // share of the radius at full height
    static std::size_t cellOf(double v, std::size_t count) {
        return static_cast<std::size_t>(
            std::clamp(std::floor(v / kCell), 0.0, static_cast<double>(count - 1)));
    }
    struct Patch {
        double x, y, radius, height;
    };
    std::vector<Patch> patches_;
    std::size_t columns_ = 1, rows_ = 1;
    std::vector<std::vector<std::size_t>> buckets_;
};

// What grew at (x, y): the soil pattern, the patches and a little scatter, t/ha.
double fieldYield(const SoilPattern& soil, const Patches& patches, double x, double y, FieldRandom& random) {
    return std::max(1.0, 10.0 + soil.at(x, y) + patches.at(x, y) + random.normal(0.0, 0.35));
}

// One second of cutting: where the combine is and what it does.
struct Second {
    double x = 0, y = 0, heading = 0, speed = 0, swath = kSwathM;
    double cutFlow = 0;  // grain cut this second, per unit of logged area
    double trueYield = 0;
    int pass = 0;
    bool logged = true;  // false in the turns
    bool gps = false, header = false, stop = false, road = false, partial = false, overlap = false;
    bool fill = false, emptying = false;
    double moistureRead = 17, moistureTrue = 17;
    double flowFactor = 1;  // sensor glitches at the time of weighing
    bool surge = false, spike = false, moistureBad = false;
};

}  // namespace

std::string_view artefactName(Artefact a) { return kNames[static_cast<std::size_t>(a)]; }

std::vector<LogRecord> simulateLog(const LogOptions& options) {
    FieldRandom random(options.seed, 0xC1EA);
    const SoilPattern soil(random);
    // A field about as long as wide, so that a large log stays one field.
    const double kPassLength =
        std::max(kShortestPass, std::sqrt(static_cast<double>(options.records) * kCruise * kSwathM));
    const int d = std::max(0, options.delaySeconds);
    const double passesAbout = static_cast<double>(options.records) * kCruise / kPassLength + 2;
    const Patches patches(options.seed, options.patchStrength, passesAbout * kSwathM, kPassLength);
    // The timeline of seconds, turns included (not logged).
    std::vector<Second> seconds;
    std::size_t loggedCount = 0;
    int pass = 0;
    // The ground the pass before cut, so that a pass wandering onto it cuts
    // again only what that pass harvested: a pass of part of the swath
    // leaves a strip standing on its far side, and a pass that wandered
    // itself left one where it wandered.
    struct CutGround {
        bool north = true;
        double shortBy = 0;  // m its swath fell short of the whole one
        double wanderFrom = 0, wanderTo = 0, wanderBy = 0;
        // The width left standing on its far side at y, across the field.
        double standingAt(double y, double passLength) const {
            const double along = north ? y : passLength - y;
            return shortBy + (along >= wanderFrom && along < wanderTo ? wanderBy : 0);
        }
    } before;
    while (loggedCount < options.records) {
        ++pass;
        const bool north = pass % 2 == 1;
        const double centre = (pass - 0.5) * kSwathM;
        const bool partial = random.uniform() < 0.05;
        const double swath = partial ? random.uniform(0.45, 0.8) * kSwathM : kSwathM;
        // A few passes wander onto the one before for a stretch.
        const bool wander = pass > 1 && random.uniform() < 0.12;
        const double wanderFrom = random.uniform(0.15, 0.6) * kPassLength;
        const double wanderTo = wanderFrom + random.uniform(40, 110);
        const double wanderShare = random.uniform(0.6, 0.9);
        double along = 0;
        int inPass = 0;
        double drift = random.normal(0, 0.05);
        int eventLeft = 0;
        int event = 0;  // 1 stop, 2 road, 3 header
        std::vector<std::size_t> passSeconds;
        while (along < kPassLength) {
            Second s;
            s.pass = pass;
            drift = 0.95 * drift + random.normal(0, 0.02);
            double speed = kCruise + drift + random.normal(0, 0.03);
            if (inPass < 5)
                speed *=
                    std::array<double, 5>{0.55, 0.65, 0.75, 0.85, 0.93}[static_cast<std::size_t>(inPass)];
            const double left = kPassLength - along;
            const bool ending = left < 3 * kCruise;
            if (eventLeft == 0 && inPass > 8 && !ending) {
                const double u = random.uniform();
                if (u < 0.006) event = 1, eventLeft = random.integer(3, 6);
                else if (u < 0.009) event = 2, eventLeft = random.integer(2, 3);
                else if (u < 0.016) event = 3, eventLeft = random.integer(2, 5);
            }
            if (eventLeft > 0) {
                --eventLeft;
                if (event == 1) s.stop = true, speed = random.uniform(0.05, 0.45);
                if (event == 2) s.road = true, speed = random.uniform(4.2, 6.0);
                if (event == 3) s.header = true;
            }
            s.speed = speed;
            s.swath = swath;
            s.partial = partial;
            double cross = centre + (swath - kSwathM) / 2;
            const bool wandering = wander && along >= wanderFrom && along < wanderTo;
            double harvestedShare = 0;  // of this second's swath, cut by the pass before
            if (wandering) {
                cross -= wanderShare * kSwathM;
                const double standing = before.standingAt(north ? along : kPassLength - along, kPassLength);
                harvestedShare = standing == 0 && swath == kSwathM
                                     ? wanderShare
                                     : std::clamp((wanderShare * kSwathM - standing) / swath, 0.0, 1.0);
                s.overlap = harvestedShare > 0;
            }
            s.x = kOriginX + cross + random.normal(0, 0.25);
            s.y = kOriginY + (north ? along : kPassLength - along) + random.normal(0, 0.25);
            s.heading = north ? random.normal(0, 1.5) : 180 + random.normal(0, 1.5);
            if (s.heading < 0) s.heading += 360;
            s.trueYield = fieldYield(soil, patches, cross, north ? along : kPassLength - along, random);
            // Grain cut this second per square metre the monitor will assume.
            double cut = s.trueYield * s.speed * swath;
            if (s.header) cut = 0;
            cut *= 1 - harvestedShare;
            if (partial) cut *= 0.8;  // uneven feeding of a part-filled header
            s.cutFlow = cut;
            s.fill = inPass < 4;
            s.moistureTrue = 17 + 1.2 * std::sin(kTwoPi * cross / 250) + random.normal(0, 0.2);
            s.moistureRead = s.moistureTrue;
            // Glitches of the sensors at this second (they spoil the grain weighed now).
            const double g = random.uniform();
            if (inPass > 8 && g < 0.004) s.surge = true, s.flowFactor = random.uniform(2.0, 3.2);
            else if (inPass > 8 && g < 0.010)
                s.spike = true,
                s.flowFactor = random.uniform() < 0.5 ? random.uniform(1.45, 1.7) : random.uniform(0.4, 0.58);
            else if (inPass > 8 && g < 0.013)
                s.moistureBad = true, s.moistureRead = s.moistureTrue + random.uniform(7, 11);
            if (ending) {
                const auto k = static_cast<std::size_t>(left / kCruise);
                s.speed *= std::array<double, 3>{0.55, 0.7, 0.85}[std::min<std::size_t>(k, 2)];
                s.emptying = true;
            }
            passSeconds.push_back(seconds.size());
            seconds.push_back(s);
            along += s.speed;
            ++inPass;
        }
        loggedCount += passSeconds.size();
        before = {north, kSwathM - swath, wander ? wanderFrom : 0, wander ? wanderTo : 0,
                  wanderShare * kSwathM};
        // The turn: not logged; the header is up.
        const int turn = random.integer(std::max(20, d + 6), std::max(40, d + 20));
        for (int k = 0; k < turn; ++k) {
            Second s = seconds.back();
            s.logged = false;
            s.cutFlow = 0;
            s.surge = s.spike = s.moistureBad = false;
            s.flowFactor = 1;
            seconds.push_back(s);
        }
    }

    // GPS jumps on a few logged seconds.
    for (std::size_t t = 0; t < seconds.size(); ++t)
        if (seconds[t].logged && random.uniform() < 0.002) {
            const double angle = random.uniform(0, kTwoPi), far = random.uniform(400, 1500);
            const int length = random.integer(1, 3);
            for (std::size_t k = t; k < std::min(seconds.size(), t + static_cast<std::size_t>(length)); ++k) {
                seconds[k].x += far * std::cos(angle);
                seconds[k].y += far * std::sin(angle);
                seconds[k].gps = true;
            }
        }

    // The monitor: at second t it weighs the grain cut at t - d (spread by
    // the elevator over +-kMixing s) and divides by this second's speed and
    // swath; the moisture read now turns it into a dry yield.
    const auto total = static_cast<long>(seconds.size());
    std::vector<double> logged(seconds.size(), 0);
    for (long t = 0; t < total; ++t) {
        const Second& now = seconds[static_cast<std::size_t>(t)];
        double flow = 0;
        for (long k = -kMixing; k <= kMixing; ++k) {
            const long c = t - d + k;
            if (c >= 0 && c < total) flow += seconds[static_cast<std::size_t>(c)].cutFlow;
        }
        flow /= 2 * kMixing + 1;
        const double dryFactor = (100 - now.moistureRead) / (100 - now.moistureTrue);
        logged[static_cast<std::size_t>(t)] = flow / (std::max(now.speed, 0.02) * now.swath) *
                                              now.flowFactor * dryFactor * (1 + random.normal(0, 0.02));
    }

    // Records: the logged seconds, labelled. Place t's grain is weighed at
    // t + d: what spoils that weighing spoils place t.
    std::vector<LogRecord> out;
    out.reserve(options.records);
    long clock = 8 * 3600;
    for (long t = 0; t < total && out.size() < options.records; ++t, ++clock) {
        const Second& s = seconds[static_cast<std::size_t>(t)];
        if (!s.logged) continue;
        const long w = t + d;
        const Second* weighed = w < total ? &seconds[static_cast<std::size_t>(w)] : nullptr;
        LogRecord r;
        r.x = s.x;
        r.y = s.y;
        r.pass = s.pass;
        r.speedKmh = s.speed * 3.6;
        r.swathFt = s.swath / 0.3048;
        r.moisture = s.moistureRead;
        r.heading = s.heading;
        r.yield = logged[static_cast<std::size_t>(t)];
        r.trueYield = s.trueYield;
        // The grain of the mixing window around t + d must all be of this pass.
        bool noYield = weighed == nullptr || !weighed->logged;
        Artefact a = Artefact::Good;
        if (s.gps) a = Artefact::GpsJump;
        else if (s.header) a = Artefact::HeaderUp;
        else if (noYield) a = Artefact::NoYield;
        else if (s.fill) a = Artefact::Fill;
        else if (weighed->emptying || s.emptying) a = Artefact::Emptying;
        else if (s.stop || weighed->stop) a = Artefact::Stop;
        else if (s.road || weighed->road) a = Artefact::RoadSpeed;
        else if (s.partial) a = Artefact::PartialSwath;
        else if (weighed->moistureBad) a = Artefact::Moisture;
        else if (s.overlap) a = Artefact::Overlap;
        else if (weighed->surge) a = Artefact::Surge;
        else if (weighed->spike) a = Artefact::Spike;
        // Grain of a neighbouring second that was not cut (header up, the
        // turn) or was spoilt, mixed into this one.
        if (a == Artefact::Good) {
            for (long k = -kMixing; k <= kMixing && a == Artefact::Good; ++k) {
                const long c = t + k;
                if (c < 0 || c >= total) continue;
                const Second& o = seconds[static_cast<std::size_t>(c)];
                if (o.header || !o.logged) a = Artefact::HeaderUp;
                else if (o.overlap) a = Artefact::Overlap;
                else if (o.stop) a = Artefact::Stop;
                else if (o.road) a = Artefact::RoadSpeed;
            }
        }
        r.artefact = a;
        // The clock, with a few glitches of the logger.
        long shown = clock;
        std::string broken;
        if (options.timeGlitches && !out.empty()) {
            const double g = random.uniform();
            if (g < 0.0001) shown -= 1;                // repeats the previous second
            else if (g < 0.0002) shown -= 3600;        // one hour back
            else if (g < 0.0003) broken = "--:--:--";  // unreadable
        }
        if (!broken.empty()) {
            r.time = broken;
        } else {
            // From 10 September on; September has 30 days.
            const long day = 10 + shown / 86400, sec = shown % 86400;
            auto two = [](long v) {
                return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
            };
            r.time = (day <= 30 ? "2025-09-" + two(day) : "2025-10-" + two(day - 30)) + " " +
                     two(sec / 3600) + ":" + two(sec / 60 % 60) + ":" + two(sec % 60);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace tarvel::fieldgen
