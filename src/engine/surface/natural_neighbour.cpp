// Discrete Sibson interpolation (Park, Linsen, Kreylos, Owens and Hamann,
// "Discrete Sibson interpolation", 2006) on a raster finer than the grid:
// every sample takes the value of its nearest point, and the value at a
// sample s0 is the mean of the values of the samples s with
// |s - s0| < (distance from s to its nearest point), s0 included. A grid
// cell takes the value at its centre sample. The method needs samples much
// closer than the points are to one another; the grid's cells are about as
// large as the point spacing, so each cell is split into kSplit x kSplit
// samples (odd, so that a cell centre is a sample). The grid is worked in
// strips of rows, so memory stays a few times the grid's own.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/surface/method_kernels.h"
#include "engine/surface/parallel_rows.h"

namespace tarvel::surface::detail {

namespace {

constexpr int kSplit = 5;
constexpr int kStripRows = 32;

struct Offset {
    int dc, dr;
    float d2;
};

}  // namespace

void naturalNeighbour(const PointBuckets& points, const GridGeometry& g, const InterpolationSettings& s,
                      std::vector<double>& out, const Progress& progress) {
    const double h = g.cellSize / kSplit;  // sample spacing
    const double h2 = h * h;
    // Rows of cells around a strip whose samples can reach into it.
    const int margin = static_cast<int>(std::ceil(s.radius / g.cellSize)) + 1;
    const int maxReach = static_cast<int>(std::ceil(s.radius / h)) + 1;  // in samples
    std::vector<Offset> offsets;
    for (int dr = -maxReach; dr <= maxReach; ++dr)
        for (int dc = -maxReach; dc <= maxReach; ++dc)
            if ((dc != 0 || dr != 0) && dc * dc + dr * dr <= maxReach * maxReach)
                offsets.push_back({dc, dr, static_cast<float>(dc * dc + dr * dr)});
    std::sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) { return a.d2 < b.d2; });

    const int sampleCols = g.columns * kSplit;
    std::vector<double> z;
    std::vector<float> reach2;  // squared distance to the nearest point, in samples; < 0: none within radius
    std::vector<float> cellReach;  // per cell of the strip: the largest reach of its samples
    std::vector<float> rowWindowMax, bound;
    const int strips = (g.rows + kStripRows - 1) / kStripRows;
    for (int strip = 0; strip < strips; ++strip) {
        const int r0 = strip * kStripRows, r1 = std::min(g.rows, r0 + kStripRows);
        const int c0Row = std::max(0, r0 - margin),
                  c1Row = std::min(g.rows, r1 + margin);  // cells with samples
        const int cellRows = c1Row - c0Row;
        const int sampleRows = cellRows * kSplit;
        const std::size_t samples =
            static_cast<std::size_t>(sampleRows) * static_cast<std::size_t>(sampleCols);
        z.assign(samples, 0.0);
        reach2.assign(samples, -1.0f);
        cellReach.assign(static_cast<std::size_t>(cellRows) * static_cast<std::size_t>(g.columns), 0.0f);
        const Progress stripProgress =
            progress.part(static_cast<double>(strip) / strips, static_cast<double>(strip + 1) / strips);
        // The samples' nearest points, one row of cells at a time.
        forEachRow(
            cellRows,
            [&](int cr) {
                for (int sub = 0; sub < kSplit; ++sub) {
                    const int sr = cr * kSplit + sub;
                    const double y = g.originY - (c0Row * kSplit + sr + 0.5) * h;
                    for (int sc = 0; sc < sampleCols; ++sc) {
                        const double x = g.originX + (sc + 0.5) * h;
                        double d2 = 0, value = 0;
                        if (!points.nearest(x, y, s.radius, d2, value)) continue;
                        const std::size_t k =
                            static_cast<std::size_t>(sr) * static_cast<std::size_t>(sampleCols) +
                            static_cast<std::size_t>(sc);
                        z[k] = value;
                        reach2[k] = static_cast<float>(d2 / h2);
                        float& cellMax =
                            cellReach[static_cast<std::size_t>(cr) * static_cast<std::size_t>(g.columns) +
                                      static_cast<std::size_t>(sc / kSplit)];
                        cellMax = std::max(cellMax, reach2[k]);
                    }
                }
            },
            stripProgress.part(0, 0.5));
        // How far a sample may reach into each cell: the largest reach among
        // the cells within the search radius (a square window, taken by rows
        // and then by columns).
        const std::size_t cells = cellReach.size();
        rowWindowMax.assign(cells, 0.0f);
        bound.assign(cells, 0.0f);
        for (int cr = 0; cr < cellRows; ++cr)
            for (int c = 0; c < g.columns; ++c) {
                float m = 0;
                for (int d = std::max(0, c - margin); d <= std::min(g.columns - 1, c + margin); ++d)
                    m = std::max(m, cellReach[static_cast<std::size_t>(cr) * g.columns + d]);
                rowWindowMax[static_cast<std::size_t>(cr) * g.columns + c] = m;
            }
        for (int cr = 0; cr < cellRows; ++cr)
            for (int c = 0; c < g.columns; ++c) {
                float m = 0;
                for (int d = std::max(0, cr - margin); d <= std::min(cellRows - 1, cr + margin); ++d)
                    m = std::max(m, rowWindowMax[static_cast<std::size_t>(d) * g.columns + c]);
                bound[static_cast<std::size_t>(cr) * g.columns + c] = m;
            }
        // Each cell of the strip: the value at its centre sample.
        forEachRow(
            r1 - r0,
            [&](int i) {
                const int row = r0 + i;
                const int cr = row - c0Row;
                const int sr0 = cr * kSplit + kSplit / 2;
                for (int col = 0; col < g.columns; ++col) {
                    const int sc0 = col * kSplit + kSplit / 2;
                    const std::size_t k0 =
                        static_cast<std::size_t>(sr0) * static_cast<std::size_t>(sampleCols) +
                        static_cast<std::size_t>(sc0);
                    double& cell = out[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                       static_cast<std::size_t>(col)];
                    if (reach2[k0] < 0) {
                        cell = s.noData;
                        continue;
                    }
                    const float limit = bound[static_cast<std::size_t>(cr) * g.columns + col];
                    double sum = z[k0];
                    std::uint32_t n = 1;
                    for (const Offset& o : offsets) {
                        if (o.d2 >= limit) break;
                        const int sr = sr0 + o.dr, sc = sc0 + o.dc;
                        if (sr < 0 || sc < 0 || sr >= sampleRows || sc >= sampleCols) continue;
                        const std::size_t k =
                            static_cast<std::size_t>(sr) * static_cast<std::size_t>(sampleCols) +
                            static_cast<std::size_t>(sc);
                        if (o.d2 < reach2[k]) {
                            sum += z[k];
                            ++n;
                        }
                    }
                    cell = sum / n;
                }
            },
            stripProgress.part(0.5, 1));
    }
}

}  // namespace tarvel::surface::detail
