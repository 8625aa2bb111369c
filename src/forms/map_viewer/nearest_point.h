#pragma once
// The nearest of many points to a place, found quickly: the points are
// sorted once into the cells of a grid (about four to a cell), and a query
// looks only at the cells around the place, ring by ring, until no nearer
// point can lie further out. A million points are indexed in tens of
// milliseconds and each query takes microseconds.
#include <vector>

#include "map/geometry.h"

namespace tarvel::map_viewer {

class NearestPointIndex {
public:
    NearestPointIndex() = default;
    // Points that are not finite are left out. The points must outlive the
    // index, which keeps a reference to them.
    explicit NearestPointIndex(const std::vector<map::Point>& points);

    // The index of the point nearest to `p` at most `maxDistance` away (of
    // points at the same distance the lowest index); -1 when none.
    long nearest(const map::Point& p, double maxDistance) const;

private:
    double x0_ = 0, y0_ = 0, cell_ = 1;
    long nx_ = 0, ny_ = 0;
    std::vector<long> start_;  // per cell, where its points begin in order_
    std::vector<long> order_;  // point indices, cell by cell
    const std::vector<map::Point>* points_ = nullptr;
};

}  // namespace tarvel::map_viewer
