#pragma once
// The yield a record's neighbours expect at its place: a plane fitted to
// them by weighted least squares (tricube weights of the distance), refitted
// once with Tukey's biweight of the first fit's residuals so that a few
// spoilt neighbours do not tilt it; with the robust spread of the
// neighbours about the plane. A steady rise or fall of the yield across the
// neighbourhood (the edge of a real patch) is so allowed for.
#include <vector>

namespace tarvel::cleaning {

struct Neighbour2 {
    double dx, dy, value;  // offset from the record (m) and the neighbour's value
};

struct LocalTrend {
    double expected = 0;  // the plane at the record
    double spread = 0;    // 1.4826 x median absolute residual of the neighbours
};

// radius > 0: the neighbourhood's radius (weights fall to 0 there). The
// neighbours are reordered. At least 3 neighbours.
LocalTrend localTrend(std::vector<Neighbour2>& near, double radius);

}  // namespace tarvel::cleaning
