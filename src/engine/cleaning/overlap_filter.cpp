// Overlap: in log order, each record's footprint (its swath across, the
// distance from the previous record along the travel direction) is laid on
// a fine bitmap of the field; a record whose footprint was already harvested
// by more than the allowed share is removed. The footprints are worked out
// on several threads; only their laying follows the log order.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <bit>
#include <cstdint>
#include <numbers>

#include "engine/cleaning/run_state.h"
#include "common/number_text.h"
#include "engine/geostat/chunked_work.h"

namespace tarvel::cleaning {
namespace {

constexpr double kMostCells = 2.5e8;  // bits: about 31 MB

class Bitmap {
public:
    // Each row starts a word of its own, so that rows can be laid on from
    // several threads at once.
    Bitmap(double x0, double y0, double cell, std::int64_t columns, std::int64_t rows)
        : x0_(x0),
          y0_(y0),
          cell_(cell),
          columns_(columns),
          rows_(rows),
          stride_((columns + 63) / 64 * 64),
          bits_(static_cast<std::size_t>(stride_ / 64 * rows), 0) {}
    double x0() const { return x0_; }
    double y0() const { return y0_; }
    double cell() const { return cell_; }
    std::int64_t columns() const { return columns_; }
    std::int64_t rows() const { return rows_; }
    // Counts the set cells among columns c0..c1 of row r and sets them all.
    // Calls for different rows may run at once.
    long countAndSet(std::int64_t r, std::int64_t c0, std::int64_t c1) {
        long before = 0;
        std::int64_t k = r * stride_ + c0;
        const std::int64_t last = r * stride_ + c1;
        while (k <= last) {
            const std::int64_t word = k >> 6, bit = k & 63;
            const std::int64_t upto = std::min<std::int64_t>(last, (word << 6) + 63);
            const std::int64_t span = upto - k + 1;
            const std::uint64_t mask = (span == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << span) - 1))
                                       << bit;
            std::uint64_t& w = bits_[static_cast<std::size_t>(word)];
            before += std::popcount(w & mask);
            w |= mask;
            k = upto + 1;
        }
        return before;
    }

private:
    double x0_, y0_, cell_;
    std::int64_t columns_, rows_, stride_;
    std::vector<std::uint64_t> bits_;
};

// The cells of one row a footprint covers, columns c0..c1.
struct RowSpan {
    std::int64_t row, c0, c1;
};

// The bitmap's frame as the footprints need it.
struct FootprintFrame {
    double x0, y0, cell;
    std::int64_t columns, rows;
    double longest;  // the longest step laid
};

// Appends to `out` the row spans of record i's footprint: the rectangle
// from the record back along its travel direction (the heading column, else
// from `previous`, the record laid before it, when of the same pass, or to
// the next record for a pass's first), its swath across.
void appendFootprint(const RunState& run, const FootprintFrame& map, std::size_t i, long previous,
                     std::vector<RowSpan>& out) {
    const CleanInput& in = run.in;
    const double cell = map.cell, longest = map.longest;
    double ux = NAN, uy = NAN, length = run.medianStep;
    const bool samePass = previous >= 0 && run.pass[static_cast<std::size_t>(previous)] == run.pass[i];
    if (samePass) {
        const double dx = in.x[i] - in.x[static_cast<std::size_t>(previous)];
        const double dy = in.y[i] - in.y[static_cast<std::size_t>(previous)];
        const double d = std::hypot(dx, dy);
        length = d;
        if (d > 1e-6) ux = dx / d, uy = dy / d;
    } else if (i + 1 < run.n && run.pass[i + 1] == run.pass[i] && std::isfinite(in.x[i + 1]) &&
               std::isfinite(in.y[i + 1])) {
        const double dx = in.x[i + 1] - in.x[i], dy = in.y[i + 1] - in.y[i];
        const double d = std::hypot(dx, dy);
        if (d > 1e-6) ux = dx / d, uy = dy / d;
    }
    if (!in.heading.empty() && std::isfinite(in.heading[i])) {
        const double h = in.heading[i] * std::numbers::pi / 180.0;
        ux = std::sin(h), uy = std::cos(h);
    }
    if (!std::isfinite(ux)) ux = 0, uy = 1;
    length = std::clamp(length, 0.1, longest);
    double width = in.swath.empty() ? run.usualSwath : in.swath[i];
    if (!std::isfinite(width) || width <= 0) width = run.usualSwath;
    width = std::min(width, 4 * run.usualSwath);

    const double px = in.x[i], py = in.y[i];
    const double half = width / 2;
    double by0 = INFINITY, by1 = -INFINITY;
    for (double a : {0.0, -length})
        for (double b : {-half, half}) {
            const double cy = py + a * uy - b * ux;
            by0 = std::min(by0, cy), by1 = std::max(by1, cy);
        }
    const auto r0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor((by0 - map.y0) / cell)));
    const auto r1 =
        std::min<std::int64_t>(map.rows - 1, static_cast<std::int64_t>(std::floor((by1 - map.y0) / cell)));
    for (std::int64_t r = r0; r <= r1; ++r) {
        // The cell centres of this row inside the rectangle: along the
        // travel direction in [-length, 0], across it within half the
        // swath; each bound is linear in x, so they meet in one interval.
        const double dy = map.y0 + (static_cast<double>(r) + 0.5) * cell - py;
        double xa = -INFINITY, xb = INFINITY;
        auto within = [&](double slope, double offset, double low, double high) {
            // low <= slope * dx + offset <= high
            if (std::fabs(slope) < 1e-12) {
                if (offset < low || offset > high) xa = INFINITY, xb = -INFINITY;
                return;
            }
            double a = (low - offset) / slope, b = (high - offset) / slope;
            if (a > b) std::swap(a, b);
            xa = std::max(xa, a), xb = std::min(xb, b);
        };
        within(ux, dy * uy, -length, 0);    // along = dx*ux + dy*uy
        within(uy, -dy * ux, -half, half);  // across = dx*uy - dy*ux
        if (!(xa <= xb)) continue;
        const auto c0 =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil((px + xa - map.x0) / cell - 0.5)));
        const auto c1 = std::min<std::int64_t>(
            map.columns - 1, static_cast<std::int64_t>(std::floor((px + xb - map.x0) / cell - 0.5)));
        if (c0 > c1) continue;
        out.push_back({r, c0, c1});
    }
}

}  // namespace

void overlapFilter(RunState& run) {
    const CleanInput& in = run.in;
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    // Records with a place take part: those still in, and those an earlier
    // filter removed for their measurement (speed, swath, pass ends, ...),
    // whose ground was harvested all the same; not GPS fliers nor records
    // cut with the header raised.
    auto placed = [&](std::size_t i) {
        if (!std::isfinite(in.x[i]) || !std::isfinite(in.y[i])) return false;
        const auto why = static_cast<FilterId>(run.result.reason[i]);
        return run.alive(i) || (why != FilterId::Position && why != FilterId::Header);
    };
    for (std::size_t i = 0; i < run.n; ++i)
        if (placed(i)) {
            xLow = std::min(xLow, in.x[i]), xHigh = std::max(xHigh, in.x[i]);
            yLow = std::min(yLow, in.y[i]), yHigh = std::max(yHigh, in.y[i]);
        }
    if (!std::isfinite(xLow)) return;
    const double maxShare = run.param(FilterId::Overlap, "max_share");
    const double longest = 3.0 * run.medianStep;
    double widest = run.usualSwath;
    if (!in.swath.empty())
        for (std::size_t i = 0; i < run.n; ++i)
            if (run.alive(i) && std::isfinite(in.swath[i]))
                widest = std::max(widest, std::min(in.swath[i], 4 * run.usualSwath));
    const double pad = widest + longest + 1;
    xLow -= pad, yLow -= pad, xHigh += pad, yHigh += pad;
    double cell = run.param(FilterId::Overlap, "cell_m");
    const double area = (xHigh - xLow) * (yHigh - yLow);
    if (area / (cell * cell) > kMostCells) {
        cell = std::sqrt(area / kMostCells);
        run.result.notes.push_back("overlap: the field is large; its bitmap uses cells of " +
                                   plainText(std::round(cell * 100) / 100) + " m.");
    }
    Bitmap map(xLow, yLow, cell, static_cast<std::int64_t>(std::ceil((xHigh - xLow) / cell)) + 1,
               static_cast<std::int64_t>(std::ceil((yHigh - yLow) / cell)) + 1);
    run.report(FilterId::Overlap).thresholds = {{"max_share", maxShare}, {"cell_m", cell}};

    // The footprints are worked out on several threads, a block of records
    // at a time, and laid on the bitmap in log order: each thread lays
    // those parts that fall in its own band of rows (each row's cells are
    // then set in log order, and the rows are independent of each other).
    std::vector<std::size_t> order;  // the records taking part, in log order
    for (std::size_t i = 0; i < run.n; ++i)
        if (placed(i)) order.push_back(i);
    const FootprintFrame frame{map.x0(), map.y0(), cell, map.columns(), map.rows(), longest};
    constexpr std::size_t kBlock = 1 << 16;
    constexpr std::int64_t kChunk = 2048;
    const auto bands = static_cast<std::int64_t>(std::min<std::size_t>(
        geostat::workerCount(), static_cast<std::size_t>(std::max<std::int64_t>(map.rows(), 1))));
    const std::int64_t rows = map.rows();
    auto bandOf = [&](std::int64_t row) { return static_cast<std::size_t>(row * bands / rows); };
    struct LaidSpan {
        RowSpan span;
        std::uint32_t record;  // within the block
    };
    const auto chunks = static_cast<std::size_t>(geostat::chunkCount(kBlock, kChunk));
    std::vector<std::vector<LaidSpan>> spans(chunks *
                                             static_cast<std::size_t>(bands));  // by chunk, then band
    std::vector<long> cells(kBlock), harvested(kBlock);
    std::vector<std::size_t> doomed;
    for (std::size_t b0 = 0; b0 < order.size(); b0 += kBlock) {
        const std::size_t b1 = std::min(order.size(), b0 + kBlock);
        geostat::forEachChunk(
            static_cast<std::int64_t>(b1 - b0), kChunk, [&](std::int64_t c, std::int64_t b, std::int64_t e) {
                std::vector<LaidSpan>* byBand = &spans[static_cast<std::size_t>(c * bands)];
                for (std::int64_t t = 0; t < bands; ++t) byBand[t].clear();
                std::vector<RowSpan> out;
                for (auto k = b0 + static_cast<std::size_t>(b); k < b0 + static_cast<std::size_t>(e); ++k) {
                    out.clear();
                    appendFootprint(run, frame, order[k], k > 0 ? static_cast<long>(order[k - 1]) : -1, out);
                    const auto record = static_cast<std::uint32_t>(k - b0);
                    long count = 0;
                    for (const RowSpan& span : out) {
                        count += static_cast<long>(span.c1 - span.c0 + 1);
                        byBand[bandOf(span.row)].push_back({span, record});
                    }
                    cells[record] = count;
                    harvested[record] = 0;
                }
            });
        const std::int64_t blockChunks = geostat::chunkCount(static_cast<std::int64_t>(b1 - b0), kChunk);
        geostat::forEachChunk(bands, 1, [&](std::int64_t t, std::int64_t, std::int64_t) {
            for (std::int64_t c = 0; c < blockChunks; ++c)
                for (const LaidSpan& laid : spans[static_cast<std::size_t>(c * bands + t)]) {
                    const long set = map.countAndSet(laid.span.row, laid.span.c0, laid.span.c1);
                    if (set > 0)
                        std::atomic_ref<long>(harvested[laid.record])
                            .fetch_add(set, std::memory_order_relaxed);
                }
        });
        for (std::size_t k = b0; k < b1; ++k) {
            const std::size_t i = order[k];
            if (run.alive(i) && cells[k - b0] > 0 &&
                static_cast<double>(harvested[k - b0]) > maxShare * static_cast<double>(cells[k - b0]))
                doomed.push_back(i);
        }
    }
    addMixedNeighbours(run, doomed, static_cast<long>(run.param(FilterId::Overlap, "mixed_records")));
    for (std::size_t i : doomed) run.remove(i, FilterId::Overlap);
}

}  // namespace tarvel::cleaning
