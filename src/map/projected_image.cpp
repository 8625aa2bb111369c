/*
 * Warps an image source from its own coordinate system into the map's. The constructor converts
 * the source's outline once, which settles bounds_ and usable_; Picture gives an empty image while
 * usable_ is false. Otherwise Picture works backwards from the view: it converts a coarse lattice
 * of pixel centres into the source's system, asks the source for the part they cover, and looks up
 * a source pixel for each view pixel by interpolating between the nodes. View pixels that find no
 * source colour end up in a colour used nowhere else in the picture.
 */
#include "map/projected_image.h"

#include <algorithm>
#include <cmath>

namespace tarvel::map {

namespace {

// Points of a rectangle's outline, 8 steps a side.
std::vector<Point> outline(const Extents& r) {
    constexpr int kSteps = 8;
    std::vector<Point> pts;
    // Straight edges may bend when converted, so the corners alone could give too small a box. The
    // 9 rounds give 36 points, with the corners in twice, which does not change a box.
    for (int i = 0; i <= kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        pts.push_back({r.xMin + f * (r.xMax - r.xMin), r.yMin});
        pts.push_back({r.xMin + f * (r.xMax - r.xMin), r.yMax});
        pts.push_back({r.xMin, r.yMin + f * (r.yMax - r.yMin)});
        pts.push_back({r.xMax, r.yMin + f * (r.yMax - r.yMin)});
    }
    return pts;
}

Extents boxOf(const std::vector<Point>& pts) {
    // Starts inside out, so the first point sets all four sides; without points it stays so and
    // fails a test such as xMax > xMin.
    Extents b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Point& p : pts)
        b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
    return b;
}

// Pixels between the exactly converted ones.
constexpr int kLatticeStep = 16;
// The source's picture at most this many times the view's pixels a side.
constexpr double kSourceDetail = 2;
// A view 3000 pixels wide would ask for 6000 and gets 4096, so past 2048 pixels the detail drops
// below twice the view's.
constexpr int kMaxSourceSide = 4096;

}  // namespace

Rgb unusedColor(const std::vector<Rgb>& pixels) {
    // Near-black shades no ramp of the viewer produces; the first one absent.
    for (Rgb candidate = rgb(1, 2, 3);; candidate += 0x010101)
        if (std::find(pixels.begin(), pixels.end(), candidate) == pixels.end()) return candidate;
}

ProjectedImage::ProjectedImage(std::shared_ptr<const ImageSource> source, const CoordinateSystem& own,
                               const CoordinateSystem& map)
    : source_(std::move(source)), own_(own), map_(map) {
    // An early return leaves usable_ false, which Picture tests before it touches source_.
    if (!source_) return;
    std::vector<Point> pts = outline(source_->Bounds());
    if (!transformPoints(own_, map_, pts)) return;
    bounds_ = boxOf(pts);
    usable_ = std::isfinite(bounds_.xMin) && std::isfinite(bounds_.yMax) && bounds_.xMax > bounds_.xMin &&
              bounds_.yMax > bounds_.yMin;
}

RgbImage ProjectedImage::Picture(const Extents& window, int width, int height) const {
    if (!usable_ || width <= 0 || height <= 0) return {};
    const double pw = (window.xMax - window.xMin) / width, ph = (window.yMax - window.yMin) / height;
    // The lattice of pixel centres converted exactly.
    const int nx = (width + kLatticeStep - 1) / kLatticeStep + 1,
              ny = (height + kLatticeStep - 1) / kLatticeStep + 1;
    // A width of 100 gives nx = 8, with nodes at pixels 0, 16 and so on to 112. The last node lies
    // past the last pixel, so each pixel has nodes to interpolate between, and nx and ny are at
    // least 2.
    std::vector<Point> lattice;
    lattice.reserve(static_cast<std::size_t>(nx) * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            lattice.push_back(
                {window.xMin + (i * kLatticeStep + 0.5) * pw, window.yMax - (j * kLatticeStep + 0.5) * ph});
    // A single node that cannot be converted makes transformPoints fail, and with it the whole
    // picture.
    if (!transformPoints(map_, own_, lattice)) return {};
    // The source's picture of the part they cover.
    const Extents full = source_->Bounds();
    Extents part = boxOf(lattice);
    // The margin is the average spacing of the nodes in the source's system. Clipping to the
    // source turns part inside out when the view misses it; then no source picture is asked for
    // and the result is all undrawn.
    const double padX = (part.xMax - part.xMin) / std::max(1, nx - 1),
                 padY = (part.yMax - part.yMin) / std::max(1, ny - 1);
    part = {std::max(full.xMin, part.xMin - padX), std::max(full.yMin, part.yMin - padY),
            std::min(full.xMax, part.xMax + padX), std::min(full.yMax, part.yMax + padY)};
    RgbImage out;
    out.width = width;
    out.height = height;
    out.extents = window;
    std::vector<char> off(static_cast<std::size_t>(width) * height, 1);
    out.pixels.assign(off.size(), 0);
    RgbImage src;
    if (part.xMax > part.xMin && part.yMax > part.yMin) {
        const int sw = std::clamp(static_cast<int>(std::ceil(kSourceDetail * width)), 1, kMaxSourceSide);
        const int sh = std::clamp(static_cast<int>(std::ceil(kSourceDetail * height)), 1, kMaxSourceSide);
        src = source_->Picture(part, sw, sh);
    }
    if (src.width > 0 && src.height > 0) {
        // Scales come from the picture returned, not from the one asked for, so the source may
        // answer with another size or extents.
        const double sx = (src.extents.xMax - src.extents.xMin) / src.width;
        const double sy = (src.extents.yMax - src.extents.yMin) / src.height;
        for (int py = 0; py < height; ++py) {
            // Row 37 lies in lattice row 2 at fy = 5/16; a row on a node has fy = 0 and takes the
            // node's values unmixed.
            const int j = std::min(py / kLatticeStep, ny - 2 < 0 ? 0 : ny - 2);
            const double fy = ny > 1 ? (py - j * kLatticeStep) / static_cast<double>(kLatticeStep) : 0;
            for (int px = 0; px < width; ++px) {
                const int i = std::min(px / kLatticeStep, nx - 2 < 0 ? 0 : nx - 2);
                const double fx = nx > 1 ? (px - i * kLatticeStep) / static_cast<double>(kLatticeStep) : 0;
                auto at = [&](int a, int b) -> const Point& {
                    return lattice[static_cast<std::size_t>(std::min(b, ny - 1)) * nx + std::min(a, nx - 1)];
                };
                const Point &p00 = at(i, j), &p10 = at(i + 1, j), &p01 = at(i, j + 1),
                            &p11 = at(i + 1, j + 1);
                const double x =
                    (p00.x * (1 - fx) + p10.x * fx) * (1 - fy) + (p01.x * (1 - fx) + p11.x * fx) * fy;
                const double y =
                    (p00.y * (1 - fx) + p10.y * fx) * (1 - fy) + (p01.y * (1 - fx) + p11.y * fx) * fy;
                const double cx = (x - src.extents.xMin) / sx, cy = (src.extents.yMax - y) / sy;
                // Tested before the casts, which would round -0.5 up to column 0; written as a
                // negation so that a NaN is skipped too.
                if (!(cx >= 0 && cx < src.width && cy >= 0 && cy < src.height)) continue;
                const Rgb c =
                    src.pixels[static_cast<std::size_t>(cy) * src.width + static_cast<std::size_t>(cx)];
                if (src.noDataColor && c == *src.noDataColor) continue;
                const std::size_t k = static_cast<std::size_t>(py) * width + px;
                out.pixels[k] = c;
                off[k] = 0;
            }
        }
    }
    // Chosen after the colouring is done, as a colour picked earlier could still turn up among the
    // source's pixels.
    const Rgb clear = unusedColor(out.pixels);
    for (std::size_t k = 0; k < off.size(); ++k)
        if (off[k]) out.pixels[k] = clear;
    out.noDataColor = clear;
    return out;
}

}  // namespace tarvel::map
