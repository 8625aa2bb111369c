#include "engine/surface/isobands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/surface/parallel_rows.h"

namespace tarvel::surface {

namespace {

// Positions are kept on a lattice of half cells: lattice point (i, k) is the
// pixel position (i / 2, k / 2) from the grid's top-left corner, so a cell
// centre is (2c + 1, 2r + 1), a cell corner (2c, 2r). Every corner of a
// square or quarter is a lattice point and every side one or two lattice
// steps, so a crossing is named by the lattice step it lies on and its level,
// whichever square computes it.

// A value this close to a level counts as just above it, as in the lines.
constexpr double kLevelTolerance = 1e-6;

double nudged(double level, double value) {
    return std::abs(level - value) < kLevelTolerance ? value + kLevelTolerance : value;
}

// The number of levels below a value (as nudged): its band.
int bandOf(const std::vector<double>& levels, double value) {
    return static_cast<int>(
        std::partition_point(levels.begin(), levels.end(),
                             [value](double level) { return level < nudged(level, value); }) -
        levels.begin());
}

// Where a level crosses a side from x1 (value y1) to x2 (value y2): linear
// between the nudged values.
double crossingAt(double level, double x1, double x2, double y1, double y2) {
    const double f1 = nudged(level, y1);
    const double ratio = (level - f1) / (nudged(level, y2) - f1);
    return x1 * (1. - ratio) + x2 * ratio;
}

struct LatticePoint {
    int i = 0, k = 0;
};

// A square or a quarter of one: corners in the order of a clockwise walk
// (upper left, upper right, lower right, lower left), sides 0 .. 3 from
// corner s to corner s + 1 (upper, right, lower, left).
struct Quad {
    LatticePoint at[4];
    double value[4];
    bool whole = false;     // a whole square: a side is two lattice steps
    bool dataEdge[4] = {};  // a side with no cells with values beyond it
    std::uint32_t tag = 0;  // which quad, for rings that touch at a point
};

// A directed piece of a band's outline, from one named point to the next.
struct Piece {
    std::uint64_t from = 0, to = 0;
    map::Point at;  // where `from` is
    int band = 0;
    std::uint32_t tag = 0;
};

struct Crossing {
    std::uint64_t key = 0;
    map::Point at;
};

class Tracer {
public:
    Tracer(const Grid& g, const std::vector<double>& levels) : g_(g), levels_(levels) {
        latticeWidth_ = 2 * static_cast<std::uint64_t>(g.geometry.columns) + 1;
        const std::uint64_t latticeHeight = 2 * static_cast<std::uint64_t>(g.geometry.rows) + 1;
        pointKeys_ = latticeWidth_ * latticeHeight;
        horizontalSteps_ = (latticeWidth_ - 1) * latticeHeight;
        levelCount_ = std::max<std::uint64_t>(1, levels.size());
    }

    // The pieces of one row of squares: those whose upper corners are the
    // centres of cell row `row` (row -1 is the row above the grid).
    void traceRow(int row, std::vector<Piece>& out) const {
        const int columns = g_.geometry.columns;
        for (int column = -1; column < columns; ++column) {
            const double ul = valueAt(column, row), ur = valueAt(column + 1, row);
            const double ll = valueAt(column, row + 1), lr = valueAt(column + 1, row + 1);
            const int missing = std::isnan(ul) + std::isnan(ur) + std::isnan(ll) + std::isnan(lr);
            if (missing == 4) continue;
            const int i0 = 2 * column + 1, k0 = 2 * row + 1;  // the upper-left centre on the lattice
            const std::uint32_t tag = static_cast<std::uint32_t>(
                4 * (static_cast<std::uint64_t>(row + 1) * (columns + 1) + (column + 1)));
            if (missing == 0) {
                Quad q;
                q.at[0] = {i0, k0};
                q.at[1] = {i0 + 2, k0};
                q.at[2] = {i0 + 2, k0 + 2};
                q.at[3] = {i0, k0 + 2};
                q.value[0] = ul;
                q.value[1] = ur;
                q.value[2] = lr;
                q.value[3] = ll;
                q.whole = true;
                q.tag = tag;
                trace(q, out);
                continue;
            }
            // Quarters around the corners with a value. The value of a side's
            // middle is the mean of its ends with one, that of the centre the
            // mean of the corners with one.
            auto mid = [](double a, double b) {
                return std::isnan(a) ? b : (std::isnan(b) ? a : .5 * (a + b));
            };
            const double upper = mid(ul, ur), lower = mid(ll, lr), left = mid(ul, ll), right = mid(ur, lr);
            const double centre = ((std::isnan(ll) ? 0 : ll) + (std::isnan(ul) ? 0 : ul) +
                                   (std::isnan(lr) ? 0 : lr) + (std::isnan(ur) ? 0 : ur)) /
                                  (4 - missing);
            const LatticePoint pUL{i0, k0}, pU{i0 + 1, k0}, pUR{i0 + 2, k0}, pL{i0, k0 + 1},
                pC{i0 + 1, k0 + 1}, pR{i0 + 2, k0 + 1}, pLL{i0, k0 + 2}, pLo{i0 + 1, k0 + 2},
                pLR{i0 + 2, k0 + 2};
            auto quarter = [&](LatticePoint a, LatticePoint b, LatticePoint c, LatticePoint d, double va,
                               double vb, double vc, double vd, bool e0, bool e1, bool e2, bool e3,
                               std::uint32_t which) {
                Quad q;
                q.at[0] = a;
                q.at[1] = b;
                q.at[2] = c;
                q.at[3] = d;
                q.value[0] = va;
                q.value[1] = vb;
                q.value[2] = vc;
                q.value[3] = vd;
                q.dataEdge[0] = e0;
                q.dataEdge[1] = e1;
                q.dataEdge[2] = e2;
                q.dataEdge[3] = e3;
                q.tag = tag + which;
                trace(q, out);
            };
            if (!std::isnan(ul))
                quarter(pUL, pU, pC, pL, ul, upper, centre, left, false, std::isnan(ur), std::isnan(ll),
                        false, 0);
            if (!std::isnan(ur))
                quarter(pU, pUR, pR, pC, upper, ur, right, centre, false, false, std::isnan(lr),
                        std::isnan(ul), 1);
            if (!std::isnan(lr))
                quarter(pC, pR, pLR, pLo, centre, right, lr, lower, std::isnan(ur), false, false,
                        std::isnan(ll), 2);
            if (!std::isnan(ll))
                quarter(pL, pC, pLo, pLL, left, centre, lower, ll, std::isnan(ul), std::isnan(lr), false,
                        false, 3);
        }
    }

private:
    const Grid& g_;
    const std::vector<double>& levels_;
    std::uint64_t latticeWidth_ = 0, pointKeys_ = 0, horizontalSteps_ = 0, levelCount_ = 1;

    // A cell's value, NaN beyond the grid and for a cell without one.
    double valueAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= g_.geometry.columns || row >= g_.geometry.rows)
            return std::numeric_limits<double>::quiet_NaN();
        const double v = g_.at(column, row);
        return v == g_.noData ? std::numeric_limits<double>::quiet_NaN() : v;
    }

    map::Point mapPoint(double px, double py) const {
        const GridGeometry& geo = g_.geometry;
        return {geo.originX + px * geo.cellSize, geo.originY + py * -geo.cellSize};
    }
    std::uint64_t pointKey(LatticePoint p) const {
        return static_cast<std::uint64_t>(p.k) * latticeWidth_ + static_cast<std::uint64_t>(p.i);
    }
    // The lattice step to the right of p, or the one below it.
    std::uint64_t stepKey(LatticePoint p, bool horizontal) const {
        const std::uint64_t step =
            horizontal
                ? static_cast<std::uint64_t>(p.k) * (latticeWidth_ - 1) + static_cast<std::uint64_t>(p.i)
                : horizontalSteps_ + static_cast<std::uint64_t>(p.k) * latticeWidth_ +
                      static_cast<std::uint64_t>(p.i);
        return step;
    }

    // The crossing of `level` (index j) on side s of q. The side is taken
    // from its left or lower end, as the lines take it, so that the squares
    // on both sides of it find the same point; a whole square's side is
    // halved at its middle first, as its neighbour's quarters are.
    Crossing crossing(const Quad& q, int side, int j) const {
        const double level = levels_[static_cast<std::size_t>(j)];
        // Ends: horizontal sides from the left, vertical ones from below.
        int a = 0, b = 1;
        switch (side) {
            case 0:
                a = 0;
                b = 1;
                break;
            case 1:
                a = 2;
                b = 1;
                break;
            case 2:
                a = 3;
                b = 2;
                break;
            default:
                a = 3;
                b = 0;
                break;
        }
        const bool horizontal = side == 0 || side == 2;
        LatticePoint p1 = q.at[a], p2 = q.at[b];
        double y1 = q.value[a], y2 = q.value[b];
        double x1 = 0.5 * (horizontal ? p1.i : p1.k), x2 = 0.5 * (horizontal ? p2.i : p2.k);
        if (q.whole) {
            const double xm = .5 * (x1 + x2), ym = .5 * (y1 + y2);
            const double f1 = nudged(level, y1), fm = nudged(level, ym);
            const LatticePoint pm{(p1.i + p2.i) / 2, (p1.k + p2.k) / 2};
            if ((f1 < level && level < fm) || (f1 > level && level > fm)) {
                p2 = pm;
                x2 = xm;
                y2 = ym;
            } else {
                p1 = pm;
                x1 = xm;
                y1 = ym;
            }
        }
        const double pos = crossingAt(level, x1, x2, y1, y2);
        // The lattice step: its left or upper end.
        const LatticePoint start{std::min(p1.i, p2.i), std::min(p1.k, p2.k)};
        Crossing c;
        c.key = pointKeys_ + stepKey(start, horizontal) * levelCount_ + static_cast<std::uint64_t>(j);
        c.at = horizontal ? mapPoint(pos, 0.5 * p1.k) : mapPoint(0.5 * p1.i, pos);
        return c;
    }

    void trace(const Quad& q, std::vector<Piece>& out) const {
        int band[4];
        for (int c = 0; c < 4; ++c) band[c] = bandOf(levels_, q.value[c]);
        const int lowest = *std::min_element(band, band + 4), highest = *std::max_element(band, band + 4);
        // The lines of each level: pieces of the band above it and, the other
        // way round, of the band below.
        for (int j = lowest; j < highest; ++j) {
            int sides[4], count = 0;
            bool rising[4];
            for (int s = 0; s < 4; ++s) {
                const int from = band[s], to = band[(s + 1) % 4];
                if (std::min(from, to) <= j && j < std::max(from, to)) {
                    rising[count] = from <= j;
                    sides[count++] = s;
                }
            }
            auto link = [&](int x, int y) {
                // x and y index sides[]: one rising, one falling along the walk.
                if (rising[x] == rising[y]) return;
                const int up = rising[x] ? x : y, down = rising[x] ? y : x;
                const Crossing cu = crossing(q, sides[up], j), cd = crossing(q, sides[down], j);
                out.push_back({cd.key, cu.key, cd.at, j + 1, q.tag});
                out.push_back({cu.key, cd.key, cu.at, j, q.tag});
            };
            if (count == 2) {
                link(0, 1);
            } else if (count == 4) {
                // A saddle: left with lower, right with upper (sides are in
                // walk order: upper 0, right 1, lower 2, left 3).
                link(3, 2);
                link(1, 0);
            }
        }
        // The edge of the cells with values: the side itself, piece by piece
        // between its crossings.
        for (int s = 0; s < 4; ++s) {
            if (!q.dataEdge[s]) continue;
            const int e = (s + 1) % 4;
            std::uint64_t fromKey = pointKey(q.at[s]);
            map::Point fromAt = mapPoint(0.5 * q.at[s].i, 0.5 * q.at[s].k);
            int b = band[s];
            auto step = [&](std::uint64_t key, map::Point at, int nextBand) {
                out.push_back({fromKey, key, fromAt, b, q.tag});
                fromKey = key;
                fromAt = at;
                b = nextBand;
            };
            if (band[e] > b) {
                for (int j = band[s]; j < band[e]; ++j) {
                    const Crossing c = crossing(q, s, j);
                    step(c.key, c.at, j + 1);
                }
            } else {
                for (int j = band[s] - 1; j >= band[e]; --j) {
                    const Crossing c = crossing(q, s, j);
                    step(c.key, c.at, j);
                }
            }
            step(pointKey(q.at[e]), {}, b);
        }
    }
};

double signedArea(const std::vector<map::Point>& ring) {
    // Relative to the first point: map coordinates of millions keep their digits.
    double twice = 0;
    const map::Point o = ring[0];
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        twice += (ring[i].x - o.x) * (ring[i + 1].y - o.y) - (ring[i + 1].x - o.x) * (ring[i].y - o.y);
    return twice / 2;
}

// A closed ring without the points that lie in a straight run along a row or
// column of the lattice (the edge of the cells with values).
void dropStraightRuns(std::vector<map::Point>& ring) {
    if (ring.size() < 4) return;
    ring.pop_back();
    std::vector<map::Point> kept;
    kept.reserve(ring.size());
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const map::Point& p = ring[(i + n - 1) % n];
        const map::Point& c = ring[i];
        const map::Point& q = ring[(i + 1) % n];
        if ((p.x == c.x && c.x == q.x) || (p.y == c.y && c.y == q.y)) continue;
        kept.push_back(c);
    }
    if (kept.size() < 3) kept = ring;
    kept.push_back(kept.front());
    ring = std::move(kept);
}

struct Ring {
    std::vector<map::Point> points;
    double area = 0;  // signed: negative clockwise
};

// The rings of one band's pieces, sorted by `from`.
std::vector<Ring> ringsOf(const std::vector<Piece>& pieces, std::size_t begin, std::size_t end) {
    std::vector<Ring> rings;
    std::vector<char> used(end - begin, 0);
    auto next = [&](std::size_t at) -> std::size_t {
        const Piece& p = pieces[at];
        auto lo = std::lower_bound(pieces.begin() + static_cast<std::ptrdiff_t>(begin),
                                   pieces.begin() + static_cast<std::ptrdiff_t>(end), p.to,
                                   [](const Piece& x, std::uint64_t key) { return x.from < key; });
        std::size_t pick = end;
        for (auto it = lo; it != pieces.begin() + static_cast<std::ptrdiff_t>(end) && it->from == p.to;
             ++it) {
            const std::size_t k = static_cast<std::size_t>(it - pieces.begin());
            if (used[k - begin]) continue;
            // Where two outlines touch at a point, each keeps to its own quad.
            if (pick == end || it->tag == p.tag) pick = k;
            if (it->tag == p.tag) break;
        }
        return pick;
    };
    for (std::size_t s = begin; s < end; ++s) {
        if (used[s - begin]) continue;
        Ring ring;
        std::size_t at = s;
        bool closed = false;
        while (true) {
            used[at - begin] = 1;
            ring.points.push_back(pieces[at].at);
            if (pieces[at].to == pieces[s].from) {
                closed = true;
                break;
            }
            at = next(at);
            if (at == end) break;
        }
        if (!closed || ring.points.size() < 3) continue;
        ring.points.push_back(ring.points.front());
        dropStraightRuns(ring.points);
        ring.area = signedArea(ring.points);
        if (ring.area == 0) continue;
        rings.push_back(std::move(ring));
    }
    return rings;
}

// Outlines with their holes: a hole belongs to the smallest outline around
// it. Each ring's sides are kept by the row of cells they cross, so that a
// ray from a hole to the east meets only the sides in its row.
void polygonsOf(int band, std::vector<Ring>& rings, const GridGeometry& geo, std::vector<BandPolygon>& out) {
    const int strips = std::max(1, geo.rows);
    auto stripOf = [&](double y) {
        return std::clamp(static_cast<int>(std::floor((geo.originY - y) / geo.cellSize)), 0, strips - 1);
    };
    std::vector<std::size_t> holes;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (rings[i].area > 0) holes.push_back(i);
    std::vector<std::vector<std::size_t>> holesOf(rings.size());
    if (!holes.empty()) {
        struct Side {
            std::uint32_t ring, at;
        };
        std::vector<std::vector<Side>> byStrip(static_cast<std::size_t>(strips));
        for (std::size_t r = 0; r < rings.size(); ++r) {
            if (rings[r].area > 0) continue;
            const auto& pts = rings[r].points;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                const int s0 = stripOf(std::max(pts[i].y, pts[i + 1].y)),
                          s1 = stripOf(std::min(pts[i].y, pts[i + 1].y));
                for (int s = s0; s <= s1; ++s)
                    byStrip[static_cast<std::size_t>(s)].push_back(
                        {static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(i)});
            }
        }
        std::vector<char> odd(rings.size(), 0);
        std::vector<std::size_t> touched;
        for (std::size_t h : holes) {
            const Ring& hole = rings[h];
            // The middle of its first side: rings meet at points, never along a side.
            const map::Point p{(hole.points[0].x + hole.points[1].x) / 2,
                               (hole.points[0].y + hole.points[1].y) / 2};
            for (const Side& side : byStrip[static_cast<std::size_t>(stripOf(p.y))]) {
                const map::Point& a = rings[side.ring].points[side.at];
                const map::Point& b = rings[side.ring].points[side.at + 1];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    if (!odd[side.ring] &&
                        std::find(touched.begin(), touched.end(), side.ring) == touched.end())
                        touched.push_back(side.ring);
                    odd[side.ring] ^= 1;
                }
            }
            std::size_t owner = rings.size();
            for (std::size_t r : touched) {
                if (odd[r] && -rings[r].area > hole.area &&
                    (owner == rings.size() || rings[r].area > rings[owner].area))
                    owner = r;
                odd[r] = 0;
            }
            touched.clear();
            if (owner < rings.size()) holesOf[owner].push_back(h);
        }
    }
    for (std::size_t o = 0; o < rings.size(); ++o) {
        if (rings[o].area > 0) continue;
        BandPolygon polygon;
        polygon.band = band;
        polygon.rings.push_back(std::move(rings[o].points));
        for (std::size_t h : holesOf[o]) polygon.rings.push_back(std::move(rings[h].points));
        out.push_back(std::move(polygon));
    }
}

}  // namespace

std::vector<BandPolygon> isobands(const Grid& surface, const std::vector<double>& levels,
                                  const Progress& progress) {
    std::vector<BandPolygon> result;
    const int rows = surface.geometry.rows;
    if (surface.geometry.columns < 1 || rows < 1) return result;
    const Tracer tracer(surface, levels);
    // Rows of squares -1 .. rows - 1, traced in parallel.
    std::vector<std::vector<Piece>> byRow(static_cast<std::size_t>(rows) + 1);
    forEachRow(
        rows + 1, [&](int r) { tracer.traceRow(r - 1, byRow[static_cast<std::size_t>(r)]); },
        progress.part(0, 0.6));
    std::size_t total = 0;
    for (const auto& r : byRow) total += r.size();
    std::vector<Piece> pieces;
    pieces.reserve(total);
    for (auto& r : byRow) {
        pieces.insert(pieces.end(), r.begin(), r.end());
        std::vector<Piece>().swap(r);
    }
    progress.check(0.65);
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.band != b.band ? a.band < b.band : a.from < b.from;
    });
    progress.check(0.8);
    for (std::size_t begin = 0; begin < pieces.size();) {
        std::size_t end = begin;
        while (end < pieces.size() && pieces[end].band == pieces[begin].band) ++end;
        std::vector<Ring> rings = ringsOf(pieces, begin, end);
        polygonsOf(pieces[begin].band, rings, surface.geometry, result);
        begin = end;
    }
    if (!progress.report(1)) throw Cancelled();
    return result;
}

}  // namespace tarvel::surface
