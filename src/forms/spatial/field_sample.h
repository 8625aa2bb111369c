#pragma once
// A field's retained points with their coordinates in metres: a field in
// longitude/latitude is projected into the UTM zone of its points' centre,
// a field in any other system (or with no .prj) is taken as it stands.
#include <string>
#include <vector>

#include "engine/geostat/outcome.h"
#include "map/shapefile.h"

namespace tarvel::spatial {

struct FieldSample {
    std::vector<double> x, y, z;  // metres, metres, yield
};

// shapes[i] is the shape whose retained yield is yields[i]. Fails with a
// one-line reason when the points cannot be projected.
geostat::Outcome<FieldSample> fieldSampleInMetres(const map::Shapefile& shapefile,
                                                  const std::vector<long>& shapes,
                                                  const std::vector<double>& yields);

}  // namespace tarvel::spatial
