#pragma once
// What a status line and a scale bar need to know of the map's coordinate
// system: its EPSG code and name, the length of one map unit in metres, and
// a point of the map in longitude/latitude.
#include <optional>
#include <string>

#include "map/geometry.h"
#include "map/projection.h"

namespace tarvel::map {

struct SystemInfo {
    int epsg = 0;              // 0 when the system has no EPSG code
    std::string name;          // empty when undefined
    double metresPerUnit = 1;  // a projected system's linear unit; 1 when undefined
    bool longLat = false;      // units are degrees
};
SystemInfo systemInfo(const CoordinateSystem& cs);
// "EPSG:32633 WGS 84 / UTM zone 33N", "unknown coordinate system".
std::string systemText(const SystemInfo& info);

// Converts map points into WGS 84 longitude/latitude, keeping the one OGR
// transformation for every point asked.
class LonLatConverter {
public:
    explicit LonLatConverter(const CoordinateSystem& from);
    ~LonLatConverter();
    LonLatConverter(const LonLatConverter&) = delete;
    LonLatConverter& operator=(const LonLatConverter&) = delete;
    // nullopt when the system is undefined or the point cannot be converted.
    std::optional<Point> toLonLat(const Point& p) const;

private:
    void* transform_ = nullptr;
    CoordinateSystem from_, to_;
};

// The length of a scale bar: the largest round number of metres (1, 2 or 5
// times a power of ten) that is at most `maxMetres`; 0 for a length that is
// not a positive number.
double roundBarLength(double maxMetres);

}  // namespace tarvel::map
