#include "engine/surface/compare_layers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "map/projection.h"
#include "engine/surface/grid_layout.h"
#include "engine/surface/kriged_surface.h"

namespace tarvel::surface {

namespace {

constexpr double kNoData = -9999;

ComparisonResult failure(std::string message) {
    ComparisonResult r;
    r.message = std::move(message);
    return r;
}

// A value rounded to `decimals` places, as plain text.
std::string rounded(double v, int decimals = 2) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    return plainText(r == 0 ? 0.0 : r);
}

std::string percent(double share) { return rounded(100 * share, 1) + " %"; }

map::Extents boundsOf(const std::vector<SurfacePoint>& points) {
    map::Extents e{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const SurfacePoint& p : points) {
        e.xMin = std::min(e.xMin, p.x);
        e.yMin = std::min(e.yMin, p.y);
        e.xMax = std::max(e.xMax, p.x);
        e.yMax = std::max(e.yMax, p.y);
    }
    return e;
}

// A layer on its way to the common grid: its points or cells in hand, and
// how its system relates to the grid's.
struct Prepared {
    const CompareSource* source = nullptr;
    std::vector<SurfacePoint> points;  // in the grid's system
    map::CoordinateSystem own;         // a grid layer's, when it is another than the grid's
    bool converted = false;            // the grid layer's cells lie in `own`
    map::Extents extents;              // in the grid's system
    double cellSize = 0;               // its own choice, in the grid's units
};

// The box around a grid layer's outline (each edge at 16 places) in the
// grid's system.
map::Extents convertedBounds(const RasterCells& cells, const map::CoordinateSystem& from,
                             const map::CoordinateSystem& to) {
    std::vector<map::Point> outline;
    for (int k = 0; k <= 16; ++k) {
        const double t = k / 16.0;
        for (const auto& [c, r] :
             {std::pair{t * cells.columns, 0.0}, std::pair{t * cells.columns, 1.0 * cells.rows},
              std::pair{0.0, t * cells.rows}, std::pair{1.0 * cells.columns, t * cells.rows}})
            outline.push_back({cells.geo[0] + c * cells.geo[1] + r * cells.geo[2],
                               cells.geo[3] + c * cells.geo[4] + r * cells.geo[5]});
    }
    std::string reason;
    if (!map::transformPoints(from, to, outline, &reason))
        throw std::runtime_error("The grid cannot be put into the common coordinate system: " + reason);
    map::Extents e{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const map::Point& p : outline) {
        e.xMin = std::min(e.xMin, p.x);
        e.yMin = std::min(e.yMin, p.y);
        e.xMax = std::max(e.xMax, p.x);
        e.yMax = std::max(e.yMax, p.y);
    }
    return e;
}

// The grid layer's values at the common grid's cell centres (nearest cell).
std::vector<double> sampledCells(const Prepared& p, const GridGeometry& g,
                                 const map::CoordinateSystem& gridSystem) {
    const RasterCells& cells = *p.source->cells;
    std::vector<double> out(g.cellCount(), kNoData);
    std::vector<map::Point> centres;
    centres.reserve(g.cellCount());
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.columns; ++col) centres.push_back({g.centreX(col), g.centreY(row)});
    if (p.converted) {
        std::string reason;
        if (!map::transformPoints(gridSystem, p.own, centres, &reason))
            throw std::runtime_error("The grid cannot be put into the common coordinate system: " + reason);
    }
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (const auto v = cells.valueAt(centres[i].x, centres[i].y)) out[i] = *v;
    return out;
}

struct Surface {
    std::vector<double> values;    // kNoData where none
    std::vector<double> variance;  // kriging only
};

GridColorScheme classRamp() {
    GridColorScheme s;
    s.low = 1;
    s.high = 3;
    s.stops = {rgb(26, 150, 65), rgb(215, 25, 28), rgb(255, 255, 0)};
    return s;
}

Grid gridLike(const GridGeometry& g, const std::string& wkt) {
    Grid grid;
    grid.geometry = g;
    grid.noData = kNoData;
    grid.values.assign(g.cellCount(), kNoData);
    grid.coordinateSystemWkt = wkt;
    return grid;
}

// How far a diverging ramp reaches from its centre: the 98th percentile of
// the distances of the cells' values from it, so that a few extreme cells
// (a relative difference over a yield near 0) do not wash out the rest;
// cells beyond take the ramp's end colours.
double rampReach(const Grid& g, double centre) {
    std::vector<double> d;
    for (std::size_t c = 0; c < g.values.size(); ++c)
        if (g.hasValue(c)) d.push_back(std::abs(g.values[c] - centre));
    if (d.empty()) return 1;
    const auto k = static_cast<std::ptrdiff_t>(0.98 * static_cast<double>(d.size() - 1));
    std::nth_element(d.begin(), d.begin() + k, d.end());
    return d[static_cast<std::size_t>(k)] > 0 ? d[static_cast<std::size_t>(k)] : 1;
}

std::vector<LegendRow> rampLegend(const GridColorScheme& s, const std::string& unit) {
    std::vector<LegendRow> rows;
    for (int k = 0; k <= 4; ++k) {
        const double v = s.low + (s.high - s.low) * k / 4.0;
        rows.push_back({rounded(v) + unit, s.colorOf(v)});
    }
    return rows;
}

}  // namespace

GridColorScheme divergingRamp(double centre, double reach) {
    if (!(reach > 0) || !std::isfinite(reach)) reach = 1;
    GridColorScheme s;
    s.low = centre - reach;
    s.high = centre + reach;
    s.stops = {rgb(215, 25, 28), rgb(253, 174, 97), rgb(255, 255, 255), rgb(166, 217, 106), rgb(26, 150, 65)};
    return s;
}

ComparisonResult compareLayers(const std::vector<CompareSource>& sources, const CompareOptions& options,
                               const Progress& progress) {
    if (sources.size() < 2) return failure("Choose at least two layers to compare.");
    // Systems: all known, or none.
    const CompareSource* withSystem = nullptr;
    for (const CompareSource& s : sources)
        if (!s.coordinateSystemWkt.empty() && !withSystem) withSystem = &s;
    if (withSystem)
        for (const CompareSource& s : sources)
            if (s.coordinateSystemWkt.empty())
                return failure(s.name + " has no coordinate system; the layers cannot be put on one grid.");
    try {
        const std::string gridWkt = !options.coordinateSystemWkt.empty() ? options.coordinateSystemWkt
                                    : withSystem                         ? withSystem->coordinateSystemWkt
                                                                         : std::string();
        const map::CoordinateSystem gridSystem =
            gridWkt.empty() ? map::CoordinateSystem() : map::CoordinateSystem::fromText(gridWkt);
        const std::string commonWkt = gridSystem.defined() ? gridSystem.wkt() : std::string();

        std::vector<Prepared> layers(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const CompareSource& s = sources[i];
            Prepared& p = layers[i];
            p.source = &s;
            const map::CoordinateSystem own = s.coordinateSystemWkt.empty()
                                                  ? map::CoordinateSystem()
                                                  : map::CoordinateSystem::fromText(s.coordinateSystemWkt);
            const bool other = own.defined() && gridSystem.defined() && own.wkt() != gridSystem.wkt();
            if (s.cells) {
                p.own = own;
                p.converted = other;
                p.extents = other ? convertedBounds(*s.cells, own, gridSystem) : s.cells->bounds();
                p.cellSize = other ? (p.extents.xMax - p.extents.xMin) / std::max(1, s.cells->columns)
                                   : s.cells->cellSize();
                continue;
            }
            for (const SurfacePoint& q : s.points)
                if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) p.points.push_back(q);
            if (p.points.size() < 3)
                return failure("The column \"" + s.column + "\" has fewer than 3 points with a number.");
            if (other) {
                std::vector<map::Point> xy;
                xy.reserve(p.points.size());
                for (const SurfacePoint& q : p.points) xy.push_back({q.x, q.y});
                std::string reason;
                if (!map::transformPoints(own, gridSystem, xy, &reason))
                    return failure(s.name + " cannot be put into the common coordinate system: " + reason);
                for (std::size_t k = 0; k < xy.size(); ++k) {
                    p.points[k].x = xy[k].x;
                    p.points[k].y = xy[k].y;
                }
            }
            p.extents = boundsOf(p.points);
            p.cellSize = chooseCellSize(p.points);
        }

        // The overlap, snapped outwards to whole cells.
        map::Extents overlap = layers[0].extents;
        double cell = options.surface.cellSize;
        for (const Prepared& p : layers) {
            overlap.xMin = std::max(overlap.xMin, p.extents.xMin);
            overlap.yMin = std::max(overlap.yMin, p.extents.yMin);
            overlap.xMax = std::min(overlap.xMax, p.extents.xMax);
            overlap.yMax = std::min(overlap.yMax, p.extents.yMax);
            if (!(options.surface.cellSize > 0)) cell = std::max(cell, p.cellSize);
        }
        // Layers that only touch (or a layer along a line) still share cells.
        if (!(overlap.xMin <= overlap.xMax) || !(overlap.yMin <= overlap.yMax))
            return failure("The layers do not overlap.");
        if (!(cell > 0) || !std::isfinite(cell))
            throw std::invalid_argument("The cell size must be a positive number.");
        if (!(options.surface.cellSize > 0))
            while ((std::floor((overlap.xMax - overlap.xMin) / cell) + 2) *
                       (std::floor((overlap.yMax - overlap.yMin) / cell) + 2) >
                   kMaxCells)
                cell *= 1.05;
        const std::vector<SurfacePoint> corners{{overlap.xMin, overlap.yMin, 0},
                                                {overlap.xMax, overlap.yMax, 0}};
        const GridGeometry g = gridOverPoints(corners, cell);
        progress.check(0.02);

        InterpolationSettings settings;
        settings.radius = options.surface.radius > 0 ? options.surface.radius : kRadiusCells * cell;
        settings.maxPoints = options.surface.maxPoints;
        settings.noData = kNoData;
        const bool kriging = options.surface.method == Method::OrdinaryKriging;
        std::vector<Surface> surfaces(layers.size());
        std::vector<std::string> krigingModels(layers.size());
        const double share = 0.9 / static_cast<double>(layers.size());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Progress part = progress.part(0.02 + share * static_cast<double>(i),
                                                0.02 + share * static_cast<double>(i + 1));
            Surface& s = surfaces[i];
            if (layers[i].source->cells) {
                s.values = sampledCells(layers[i], g, gridSystem);
                part.check(1);
            } else if (kriging) {
                KrigedSurface k = krigeWithVariance(layers[i].points, g, settings, part);
                s.values = std::move(k.estimate.values);
                s.variance = std::move(k.variance.values);
                for (const auto& [key, value] : k.estimate.metadata)
                    if (key != "KRIGING_NMAX")
                        krigingModels[i] +=
                            (krigingModels[i].empty() ? "" : " ") + key.substr(8) + "=" + value;
            } else {
                s.values = interpolate(layers[i].points, g, options.surface.method, settings, part).values;
            }
        }

        // The common cells: every layer with a value.
        const std::size_t n = g.cellCount();
        std::vector<char> common(n, 1);
        std::size_t commonCells = 0;
        for (std::size_t c = 0; c < n; ++c) {
            for (const Surface& s : surfaces)
                if (s.values[c] == kNoData || !std::isfinite(s.values[c])) common[c] = 0;
            commonCells += common[c] ? 1 : 0;
        }
        if (commonCells == 0) {
            // A point layer with points on the grid but no cell with a value:
            // the radius is what is wrong.
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                const bool none = std::none_of(surfaces[i].values.begin(), surfaces[i].values.end(),
                                               [](double v) { return v != kNoData && std::isfinite(v); });
                const bool pointsOnGrid =
                    std::any_of(layers[i].points.begin(), layers[i].points.end(), [&](const SurfacePoint& q) {
                        return q.x >= g.originX && q.x <= g.xMax() && q.y >= g.yMin() && q.y <= g.originY;
                    });
                if (none && pointsOnGrid)
                    return failure(sources[i].name +
                                   " has no value on the common grid; a larger search radius may give some.");
            }
            return failure("The layers do not overlap.");
        }

        ComparisonResult r;
        r.geometry = g;
        std::vector<std::pair<std::string, std::string>> meta;
        std::string names;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            meta.emplace_back("TARVEL_COMPARE_" + std::string(1, static_cast<char>(i < 26 ? 'A' + i : '?')),
                              sources[i].name + (sources[i].column.empty() ? "" : " " + sources[i].column));
            if (!krigingModels[i].empty())
                meta.emplace_back(
                    "KRIGING_MODEL_" + std::string(1, static_cast<char>(i < 26 ? 'A' + i : '?')),
                    krigingModels[i]);
        }
        meta.emplace_back("TARVEL_METHOD", std::string(captionOf(options.surface.method)));
        meta.emplace_back("TARVEL_CELL_SIZE", plainText(cell));
        meta.emplace_back("TARVEL_SEARCH_RADIUS", plainText(settings.radius));

        if (sources.size() == 2) {
            const Surface &a = surfaces[0], &b = surfaces[1];
            Grid diff = gridLike(g, commonWkt), rel = gridLike(g, commonWkt), sig = gridLike(g, commonWkt);
            DifferenceSummary d;
            d.cells = commonCells;
            d.kriged = kriging && !a.variance.empty() && !b.variance.empty();
            double sum = 0;
            std::size_t higher = 0, sigHigher = 0, sigLower = 0;
            for (std::size_t c = 0; c < n; ++c) {
                if (!common[c]) continue;
                const double delta = b.values[c] - a.values[c];
                diff.values[c] = delta;
                sum += delta;
                higher += delta > 0 ? 1 : 0;
                if (a.values[c] > 0) {
                    rel.values[c] = 100 * (b.values[c] / a.values[c] - 1);
                }
                if (d.kriged) {
                    const double va = a.variance[c], vb = b.variance[c];
                    if (va == kNoData || vb == kNoData) continue;
                    const double sigma = std::sqrt(std::max(va, vb));
                    Significance s = Significance::None;
                    if (std::abs(delta) >= kSignificance * sigma)
                        s = delta > 0 ? Significance::Higher : Significance::Lower;
                    sig.values[c] = static_cast<double>(s);
                    sigHigher += s == Significance::Higher ? 1 : 0;
                    sigLower += s == Significance::Lower ? 1 : 0;
                }
            }
            const double cells = static_cast<double>(commonCells);
            d.mean = sum / cells;
            double ss = 0;
            for (std::size_t c = 0; c < n; ++c)
                if (common[c]) ss += (diff.values[c] - d.mean) * (diff.values[c] - d.mean);
            d.sd = commonCells > 1 ? std::sqrt(ss / (cells - 1)) : 0;
            d.shareBHigher = static_cast<double>(higher) / cells;
            d.shareSigHigher = static_cast<double>(sigHigher) / cells;
            d.shareSigLower = static_cast<double>(sigLower) / cells;
            r.difference = d;

            meta.emplace_back("TARVEL_DIFFERENCE_CELLS", std::to_string(d.cells));
            meta.emplace_back("TARVEL_DIFFERENCE_MEAN", plainText(d.mean));
            meta.emplace_back("TARVEL_DIFFERENCE_SD", plainText(d.sd));
            meta.emplace_back("TARVEL_SHARE_B_HIGHER", plainText(d.shareBHigher));
            if (d.kriged) {
                meta.emplace_back("TARVEL_SHARE_SIG_HIGHER", plainText(d.shareSigHigher));
                meta.emplace_back("TARVEL_SHARE_SIG_LOWER", plainText(d.shareSigLower));
                meta.emplace_back("TARVEL_SIGNIFICANCE", "|B - A| >= 1.96 * sqrt(2) * max(sigma_A, sigma_B)");
            }
            r.summaryText = "B − A: mean " + rounded(d.mean) + ", SD " + rounded(d.sd) + " over " +
                            std::to_string(d.cells) + " cells; B > A on " + percent(d.shareBHigher);
            if (d.kriged)
                r.summaryText += "; significantly higher on " + percent(d.shareSigHigher) + ", lower on " +
                                 percent(d.shareSigLower);

            diff.metadata = meta;
            rel.metadata = meta;
            sig.metadata = meta;
            const GridColorScheme diffRamp = divergingRamp(0, rampReach(diff, 0));
            const GridColorScheme relRamp = divergingRamp(0, rampReach(rel, 0));
            ComparisonLayer difference{"B − A", std::move(diff), diffRamp, {}};
            difference.legend = rampLegend(difference.scheme, "");
            ComparisonLayer relative{"B / A − 1", std::move(rel), relRamp, {}};
            relative.legend = rampLegend(relative.scheme, " %");
            r.layers.push_back(std::move(difference));
            r.layers.push_back(std::move(relative));
            if (d.kriged) {
                // Not significant in light grey, apart from the cells without a value.
                GridColorScheme sigRamp = divergingRamp(0, 1);
                sigRamp.stops = {rgb(215, 25, 28), rgb(220, 220, 220), rgb(26, 150, 65)};
                ComparisonLayer significant{"significant", std::move(sig), sigRamp, {}};
                significant.legend = {{"B significantly higher", significant.scheme.colorOf(1)},
                                      {"not significant", significant.scheme.colorOf(0)},
                                      {"B significantly lower", significant.scheme.colorOf(-1)}};
                r.layers.push_back(std::move(significant));
            }
        } else {
            // Relative yields: each surface over its own mean on the common cells.
            std::vector<double> means(surfaces.size(), 0);
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                double sum = 0;
                for (std::size_t c = 0; c < n; ++c)
                    if (common[c]) sum += surfaces[i].values[c];
                means[i] = sum / static_cast<double>(commonCells);
                if (!(means[i] > 0))
                    return failure(
                        sources[i].name +
                        " has no positive mean over the common area; relative yields cannot be formed.");
            }
            Grid mean = gridLike(g, commonWkt), cv = gridLike(g, commonWkt), classes = gridLike(g, commonWkt);
            StabilitySummary st;
            st.cells = commonCells;
            st.layers = sources.size();
            st.cvThreshold = options.cvThreshold;
            std::size_t high = 0, low = 0, unstable = 0;
            const double k = static_cast<double>(surfaces.size());
            for (std::size_t c = 0; c < n; ++c) {
                if (!common[c]) continue;
                double s = 0, ss = 0;
                for (std::size_t i = 0; i < surfaces.size(); ++i) s += surfaces[i].values[c] / means[i];
                const double m = s / k;
                for (std::size_t i = 0; i < surfaces.size(); ++i) {
                    const double dv = surfaces[i].values[c] / means[i] - m;
                    ss += dv * dv;
                }
                const double sd = std::sqrt(ss / (k - 1));
                mean.values[c] = 100 * m;
                const bool cvKnown = m > 0;
                cv.values[c] = cvKnown ? 100 * sd / m : kNoData;
                StabilityClass cls = StabilityClass::Unstable;
                if (cvKnown && cv.values[c] <= options.cvThreshold)
                    cls = m >= 1 ? StabilityClass::HighStable : StabilityClass::LowStable;
                classes.values[c] = static_cast<double>(cls);
                high += cls == StabilityClass::HighStable ? 1 : 0;
                low += cls == StabilityClass::LowStable ? 1 : 0;
                unstable += cls == StabilityClass::Unstable ? 1 : 0;
            }
            const double cells = static_cast<double>(commonCells);
            st.shareHighStable = static_cast<double>(high) / cells;
            st.shareLowStable = static_cast<double>(low) / cells;
            st.shareUnstable = static_cast<double>(unstable) / cells;
            r.stability = st;
            meta.emplace_back("TARVEL_STABILITY_CELLS", std::to_string(st.cells));
            meta.emplace_back("TARVEL_CV_THRESHOLD", plainText(st.cvThreshold));
            meta.emplace_back("TARVEL_SHARE_HIGH_STABLE", plainText(st.shareHighStable));
            meta.emplace_back("TARVEL_SHARE_LOW_STABLE", plainText(st.shareLowStable));
            meta.emplace_back("TARVEL_SHARE_UNSTABLE", plainText(st.shareUnstable));
            r.summaryText = "Stability of " + std::to_string(st.layers) + " layers over " +
                            std::to_string(st.cells) + " cells (CV threshold " + rounded(st.cvThreshold) +
                            " %): high, stable " + percent(st.shareHighStable) + "; low, stable " +
                            percent(st.shareLowStable) + "; unstable " + percent(st.shareUnstable);
            mean.metadata = meta;
            cv.metadata = meta;
            classes.metadata = meta;
            const GridColorScheme meanRamp = divergingRamp(100, rampReach(mean, 100));
            ComparisonLayer meanLayer{"mean relative yield", std::move(mean), meanRamp, {}};
            meanLayer.legend = rampLegend(meanLayer.scheme, " %");
            const GridColorScheme cvRamp = presetRamp(5, 0, std::max(rampReach(cv, 0), options.cvThreshold));
            ComparisonLayer cvLayer{"CV", std::move(cv), cvRamp, {}};
            cvLayer.legend = rampLegend(cvLayer.scheme, " %");
            ComparisonLayer classLayer{"stability", std::move(classes), classRamp(), {}};
            classLayer.legend = {{"high, stable", classLayer.scheme.colorOf(1)},
                                 {"low, stable", classLayer.scheme.colorOf(2)},
                                 {"unstable", classLayer.scheme.colorOf(3)}};
            r.layers.push_back(std::move(meanLayer));
            r.layers.push_back(std::move(cvLayer));
            r.layers.push_back(std::move(classLayer));
        }
        progress.check(1);
        r.ok = true;
        return r;
    } catch (const Cancelled&) {
        ComparisonResult r;
        r.cancelled = true;
        return r;
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

}  // namespace tarvel::surface
