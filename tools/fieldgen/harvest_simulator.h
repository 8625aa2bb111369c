#pragma once
// A combine harvesting one field: serpentine passes, one yield-monitor record
// a second, with the monitor's usual artefacts (fill-up ramps at both ends of
// a pass, header-up zeros, flow surges, stops, road-speed records, partial
// swaths). The records are produced one at a time, so memory does not grow
// with the number of points.
#include <array>
#include <cstddef>
#include <cstdint>

#include "fieldgen/field_profile.h"
#include "fieldgen/field_random.h"

namespace tarvel::fieldgen {

struct YieldRecord {
    double lon = 0.0, lat = 0.0;  // degrees, WGS 84
    int objId = 0;                // 1 ..
    std::array<char, 20> time{};  // "YYYY-MM-DD hh:mm:ss", NUL-terminated
    int pass = 0;                 // 1 ..
    double speed = 0.0;           // mph
    double swathWidth = 0.0;      // ft
    double distance = 0.0;        // ft travelled since the previous record
    double moisture = 0.0;        // %
    double massYield = 0.0;       // wet lb/ac
    double volumeYield = 0.0;     // dry bu/ac
    double elevation = 0.0;       // m
};

class HarvestSimulator {
public:
    // `points` sizes the field so that that many records cover it about
    // once; next() may be called any number of times.
    HarvestSimulator(const FieldProfile& profile, std::size_t points, std::uint64_t seed);

    YieldRecord next();

    double passLength() const { return passLength_; }  // ft
    double fieldWidth() const { return fieldWidth_; }  // ft

private:
    enum class Event { None, HeaderUp, Stop, RoadSpeed, Surge };

    void startPass();
    double elevationAt(double u, double v) const;
    double yieldPatternAt(double u, double v) const;
    double moisturePatternAt(double u, double v) const;
    void writeTime(std::array<char, 20>& out) const;
    double cruiseSpeed();
    double applyEvent(double cruise, double& speed, double yield);

    const FieldProfile& profile_;
    FieldRandom random_;
    double passLength_ = 0.0;
    double fieldWidth_ = 0.0;

    int objId_ = 0;
    int pass_ = 0;
    bool passDone_ = true;
    double swath_ = 0.0;        // ft, this pass
    double crossCentre_ = 0.0;  // ft from the west edge to the centre of this swath
    double along_ = 0.0;        // ft into this pass
    int recordInPass_ = 0;

    int day_ = 0;  // days after the first harvest day
    int secondOfDay_ = 0;

    double speedDrift_ = 0.0;  // mph, slow wander of the cruise speed

    Event event_ = Event::None;
    int eventLeft_ = 0;
    std::array<double, 4> countdown_{};  // cruise records to the next event of each kind
};

}  // namespace tarvel::fieldgen
