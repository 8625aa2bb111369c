#pragma once
// Coordinate systems of layers and the conversion of points between them,
// through OGR. Coordinates are always in GIS order: x is the easting or
// longitude, y the northing or latitude.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/shapefile.h"

namespace tarvel::map {

class CoordinateSystem {
public:
    CoordinateSystem();  // undefined: no coordinate system known
    ~CoordinateSystem();
    CoordinateSystem(const CoordinateSystem& other);
    CoordinateSystem& operator=(const CoordinateSystem& other);

    static CoordinateSystem fromEpsg(int code);                       // undefined when unknown
    static CoordinateSystem fromText(const std::string& definition);  // WKT, PROJ or "EPSG:n"
    // The system of a vector data set's first layer (a shapefile's .prj);
    // undefined when the file has none or cannot be read.
    static CoordinateSystem ofVectorFile(const std::string& path);

    bool defined() const;
    bool isLongLat() const;   // geographic: degrees of longitude and latitude
    std::string wkt() const;  // empty when undefined
    // The WKT 1 of ESRI's dialect, as a .prj beside a shapefile or a world
    // file holds it; empty when undefined.
    std::string esriWkt() const;
    // The OGRSpatialReferenceH, or null when undefined; owned by this object.
    void* handle() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// EPSG code of the WGS 84 UTM zone around a longitude/latitude: 326zz in the
// north, 327zz in the south, zone 1..60 from the longitude; 0 (no system)
// when either is not a finite number.
int utmEpsgFor(double longitude, double latitude);

// Converts points in place from one system to the other; false with a
// reason (and the points unchanged) when either is undefined or a point
// cannot be converted.
bool transformPoints(const CoordinateSystem& from, const CoordinateSystem& to, std::vector<Point>& points,
                     std::string* reason = nullptr);

// The same for a large array, without a copy of it: the points are
// converted where they are, a cache-sized piece at a time, on several
// threads. Each point is converted alone, so the points come out as from
// transformPoints; on failure they are left partly converted.
bool transformPointsInPlace(const CoordinateSystem& from, const CoordinateSystem& to,
                            std::vector<Point>& points, std::string* reason = nullptr);

}  // namespace tarvel::map
