/*
 * Lays out and paints one page with the map, its title, legend, scale bar, north arrow and frame.
 * pageLayout places the parts in screen pixels, 96 to the inch, without reading the resolution;
 * painting multiplies them by u = dpi / 96, so the arrangement is the same at each resolution.
 * paintPageVectors is the shared painter, which renderPage runs on an image and other callers on a
 * device of their own. It computes the layout afresh, so a caller that also uses pageLayout must
 * pass the same form and options to both.
 */
#include "gui/map_export/map_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <QDate>
#include <QDateTime>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimeZone>

#include "gui/kit/qt_color.h"
#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_labels.h"
#include "gui/map_canvas/map_render.h"
#include "map/system_info.h"
#include "forms/map_viewer/legend_rows.h"
#include "forms/map_viewer/status_line.h"

namespace tarvel::gui::map_export {

namespace {

namespace mv = tarvel::map_viewer;
using kit::toQColor;

constexpr double kMargin = 8, kTitleHeight = 28, kRowHeight = 15, kIndent = 14;
// A sheet's title block: the title's largest and smallest font, the lines under it.
constexpr int kSheetTitlePixels = 16, kSmallestTitlePixels = 4, kInfoPixels = 10;
// About 3.78, so 210 mm come to 793.7 pixels.
constexpr double kPixelsPerMm = 96 / 25.4;
// The legend is as wide as its longest line needs, within these bounds.
constexpr double kNarrowestLegend = 120, kWidestLegend = 420;

// Device pixels for one layout pixel: 1.5625 at 150 dpi.
double unitOf(const PageOptions& o) { return o.dpi / 96.0; }

// Legend lines of the visible layers, in legend order.
struct LegendLine {
    bool entry = false;  // a layer's own line
    QString text;
    // legendLines sets at most one of swatch, strip and hollow; a line with none of them is text
    // alone.
    std::optional<Rgb> swatch;
    std::vector<Rgb> strip;
    bool hollow = false;  // an empty box: cells not drawn
};

// Shared edges count as covered, so equal extents contain each other.
bool contains(const map::Extents& outer, const map::Extents& inner) {
    return outer.xMin <= inner.xMin && outer.yMin <= inner.yMin && outer.xMax >= inner.xMax &&
           outer.yMax >= inner.yMax;
}

// A layer shows when it is visible and no visible grid above it covers it whole.
bool layerShows(const mv::ViewerForm& f, int handle) {
    const std::vector<map::Layer>& layers = f.Map1.layers();  // bottom first
    const auto at =
        std::find_if(layers.begin(), layers.end(), [&](const map::Layer& l) { return l.handle == handle; });
    // A handle that is not on the map counts as not showing.
    if (at == layers.end() || !at->visible) return false;
    const std::optional<map::Extents> own = f.Map1.LayerExtents(handle);
    // Without extents there is nothing to compare, so the layer stays listed.
    if (!own) return true;
    for (auto above = at + 1; above != layers.end(); ++above) {
        // Only image layers can hide what is below; shapes above never do.
        if (!above->visible || !above->image) continue;
        const std::optional<map::Extents> grid = f.Map1.LayerExtents(above->handle);
        // One grid has to cover the layer alone; two that cover it between them do not hide it.
        if (grid && contains(*grid, *own)) return false;
    }
    return true;
}

// Follows the form's legend list, where an item's tag is the layer's handle, and gives each
// showing layer a head line followed by its rows. The layout reserves room by the length of this
// list and paintLegend draws the same list, so both must come from here.
std::vector<LegendLine> legendLines(const mv::ViewerForm& f) {
    std::vector<LegendLine> lines;
    for (const form_kit::ListItem& item : f.lvLegend.items) {
        const map::Layer* layer = f.Map1.layer(item.tag);
        if (!layer || !layerShows(f, item.tag)) continue;
        const std::vector<mv::LegendRow> rows = mv::legendRows(f, item.tag);
        LegendLine head{true, xmlSafe(QString::fromStdString(item.text)), std::nullopt, {}};
        // A shapefile without rows of its own shows its single fill colour beside the name.
        if (rows.empty() && layer->shapefile) head.swatch = layer->fillColor;
        lines.push_back(head);
        for (const mv::LegendRow& r : rows) {
            LegendLine line{false, xmlSafe(QString::fromStdString(r.text)), std::nullopt, {}};
            // A Swatch row takes its first colour and other kinds keep all theirs as a strip. A
            // Swatch row without colours ends with an empty strip and is marked hollow below.
            if (r.kind == mv::LegendRow::Kind::Swatch && !r.colors.empty()) line.swatch = r.colors.front();
            else line.strip = r.colors;
            line.hollow = r.kind == mv::LegendRow::Kind::Swatch && r.colors.empty();
            lines.push_back(line);
        }
    }
    return lines;
}

// The area is in device pixels here, so each layout constant is multiplied by u; the row step of
// 15 * u matches the height the layout reserved per line.
void paintLegend(QPainter& p, const mv::ViewerForm& f, const QRectF& area, double u) {
    QFont font = p.font();
    // Qt refuses a pixel size below 1, hence the floor. At 150 dpi, 11 * 1.5625 = 17.19 gives 17.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * u))));
    double y = area.top();
    for (const LegendLine& line : legendLines(f)) {
        font.setBold(line.entry);
        p.setFont(font);
        double x = area.left() + (line.entry ? 0 : kIndent * u);
        // The widths 12 and 36 with the gap of 4 after the mark are the 16 and 40 that
        // legendWidthOf counts for a swatch and a strip; change them together.
        const QRectF mark(x, y + 3 * u, (line.strip.empty() ? 12 : 36) * u, 9 * u);
        if (line.swatch || line.hollow || !line.strip.empty()) {
            if (line.hollow) {
                p.setBrush(Qt::NoBrush);
            } else if (line.swatch) {
                p.setBrush(toQColor(*line.swatch));
            } else {
                QLinearGradient g(mark.bottomLeft(), mark.bottomRight());
                // Stops are spread evenly, three colours at 0, 0.5 and 1. A single colour is put
                // at 0, since the division would be 0 by 0.
                for (std::size_t i = 0; i < line.strip.size(); ++i)
                    g.setColorAt(line.strip.size() == 1 ? 0 : double(i) / double(line.strip.size() - 1),
                                 toQColor(line.strip[i]));
                p.setBrush(g);
            }
            // What is not drawn: an empty box with a dotted edge, unlike white.
            p.setPen(QPen(QColor(64, 64, 64), u * 0.75, line.hollow ? Qt::DotLine : Qt::SolidLine));
            p.drawRect(mark);
            x = mark.right() + 4 * u;
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(x, y, area.right() - x, kRowHeight * u), Qt::AlignLeft | Qt::AlignVCenter,
                   line.text);
        y += kRowHeight * u;
    }
}

// The occupied pixels are asked for in the view passed in, so on a sheet they fit the refitted map
// and not the viewer's window.
map_canvas::Decorations decorationsOf(const mv::ViewerForm& f, const PageOptions& o, const map::Viewport& v) {
    return {o.scaleBar, o.northArrow, map::systemInfo(f.Map1.MapSystem()).metresPerUnit,
            map_canvas::occupiedPixels(f.Map1, v)};
}

// `text` wrapped into `width` at word boundaries, or anywhere in a word
// longer than a line; `layout` then holds the lines. Their height.
double wrapText(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // createLine returns an invalid line once the text is used up. Each line is placed under the
    // last, so y ends as the total height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QFont pixelFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
}

// Uses the same wrapping as paintWrapped; with equal font and width the height reserved here holds
// the lines drawn later.
double wrappedHeight(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    return wrapText(layout, width);
}

// Texts drawn in screen pixels on a painter whose units are `u` of them.
void paintWrapped(QPainter& p, const QString& text, const QFont& font, const QRectF& place, double u) {
    // Wrapped at the unscaled width and scaled only while drawing, so the line breaks match those
    // measured for the layout at any resolution.
    QTextLayout layout(text, font);
    wrapText(layout, place.width());
    p.save();
    p.scale(u, u);
    p.setPen(Qt::black);
    layout.draw(&p, place.topLeft());
    p.restore();
}

// pageLayout and paintFrame both ask this with the same bold 16 pixel font and title width, so
// they agree on whether a window title is wrapped.
bool fitsOneLine(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).horizontalAdvance(text) <= width;
}

// An empty rectangle in the layout means the part is absent, and that is how title, info and
// legend are skipped.
void paintFrame(QPainter& p, const PageLayout& l, const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    auto scaled = [u](const QRectF& r) { return QRectF(r.topLeft() * u, r.size() * u); };
    // Sheet titles and window titles too long for a line go through the wrapping path; a short
    // window title is drawn directly, centred in its band.
    if (!l.title.isEmpty() && (l.sheet || !fitsOneLine(l.titleText, pixelFont(16, true), l.title.width()))) {
        paintWrapped(p, l.titleText, pixelFont(l.titlePixels, true), l.title, u);
    } else if (!l.title.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(16 * u))));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(scaled(l.title), Qt::AlignLeft | Qt::AlignVCenter, l.titleText);
    }
    if (!l.info.isEmpty()) paintWrapped(p, l.infoText, pixelFont(kInfoPixels, false), l.info, u);
    if (!l.legend.isEmpty()) paintLegend(p, f, scaled(l.legend), u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(128, 128, 128), u));
    p.drawRect(scaled(l.map));
}

// The points of a layer as rectangles: each run of pixels of one colour,
// row by row, joined with the same runs of the rows below it.
void paintPointsAsRectangles(QPainter& p, const map::Layer& layer, const map::Viewport& v) {
    // The layer is first painted at the view's own pixel size, so overlapping points are settled
    // there and the rectangles repeat that result exactly.
    QImage pixels(v.Width(), v.Height(), QImage::Format_ARGB32);
    // Pixels no point touches keep alpha 0, which the run search below skips.
    pixels.fill(Qt::transparent);
    map_canvas::paintLayer(pixels, layer, v);
    // Open rectangles by (left, width, colour): their top and height so far.
    using Key = std::tuple<int, int, QRgb>;
    // open holds the rectangles that reach down to the row above, next those that reach the
    // current row.
    std::map<Key, std::pair<int, int>> open, next;
    std::map<QRgb, std::vector<QRect>> done;
    // Runs one row past the end: that row has no runs, so the rectangles still open are all
    // finished by it.
    for (int y = 0; y <= pixels.height(); ++y) {
        next.clear();
        if (y < pixels.height()) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width();) {
                const QRgb c = line[x];
                int end = x + 1;
                while (end < pixels.width() && line[end] == c) ++end;
                if (qAlpha(c) != 0) {
                    // A run continues a rectangle only when left edge, width and colour all match;
                    // otherwise a new one starts in this row.
                    const Key k{x, end - x, c};
                    const auto it = open.find(k);
                    if (it != open.end()) {
                        // The top stays and the height grows. A 3 by 3 point at column 10, row 20
                        // goes through {20, 1}, {20, 2} and {20, 3}, then finds no match in row 23
                        // and becomes QRect(10, 20, 3, 3).
                        next[k] = {it->second.first, it->second.second + 1};
                        open.erase(it);
                    } else {
                        next[k] = {y, 1};
                    }
                }
                x = end;
            }
        }
        // Continued rectangles were erased from open above, so what is left ended in the row
        // before.
        for (const auto& [k, tall] : open)
            done[std::get<2>(k)].push_back(QRect(std::get<0>(k), tall.first, std::get<1>(k), tall.second));
        open.swap(next);
    }
    p.setPen(Qt::NoPen);
    // Each pixel belongs to one run, so the rectangles never overlap and drawing them colour by
    // colour changes nothing in the result.
    for (const auto& [color, rects] : done) {
        p.setBrush(QColor::fromRgb(color));
        p.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
}

QPointF toPixel(const map::Viewport& v, const map::Point& m) {
    const map::Point px = v.MapToPixel(m);
    return {px.x, px.y};
}

// A shape beyond the end of the list, or an empty list, takes the layer's common colour.
Rgb colorAt(const std::vector<Rgb>& perShape, long i, Rgb fallback) {
    return i >= 0 && i < static_cast<long>(perShape.size()) ? perShape[static_cast<std::size_t>(i)]
                                                            : fallback;
}

// Draws in the view's pixels; the caller has already moved and scaled the painter to the map's
// place on the page.
void paintShapesAsPaths(QPainter& p, const map::Layer& layer, const map::Viewport& v) {
    const map::Shapefile& sf = *layer.shapefile;
    for (long i = 0; i < sf.NumShapes(); ++i) {
        const map::Shape shape = sf.ShapeByIndex(i);
        const QColor fill = toQColor(colorAt(layer.shapeFillColors, i, layer.fillColor));
        const QColor line = toQColor(colorAt(layer.shapeLineColors, i, layer.lineColor));
        QPen pen(line, 1);
        // A cosmetic pen would stay one dot wide at any resolution. This one is scaled with the
        // map, so at 150 dpi a line is 1.5625 dots wide.
        pen.setCosmetic(false);
        if (shape.kind == map::ShapeKind::Polygon) {
            QPainterPath path;
            // All rings go into one path, and a ring inside another becomes a hole whichever way
            // it runs: a point within both is enclosed twice, which is even and stays unfilled.
            path.setFillRule(Qt::OddEvenFill);
            for (const auto& ring : shape.parts) {
                QPolygonF poly;
                for (const map::Point& pt : ring) poly << toPixel(v, pt);
                path.addPolygon(poly);
                path.closeSubpath();
            }
            p.setPen(pen);
            p.setBrush(fill);
            p.drawPath(path);
        } else if (shape.kind == map::ShapeKind::Polyline) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (const auto& part : shape.parts) {
                QPolygonF poly;
                for (const map::Point& pt : part) poly << toPixel(v, pt);
                p.drawPolyline(poly);
            }
        } else {
            // Each point of the remaining kinds becomes a square of 3 by 3 map pixels centred on
            // it: a point at 10 covers 8.5 to 11.5.
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            for (const auto& part : shape.parts)
                for (const map::Point& pt : part)
                    p.drawRect(QRectF(toPixel(v, pt) - QPointF(1.5, 1.5), QSizeF(3, 3)));
        }
    }
}

void paintImageAsPicture(QPainter& p, const map::RgbImage& image, const map::Viewport& v) {
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            // Pixels are stored row by row: with a width of 10, column 3 of row 2 is at 23. The
            // cast comes before the product, so a large image does not overflow int.
            const Rgb c = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            // Cells without data become transparent, so the layers below show through.
            line[x] = image.noDataColor && c == *image.noDataColor ? qRgba(0, 0, 0, 0) : kit::toQRgb(c);
        }
    }
    // Row 0 is the northern edge, so the target's top left is xMin with yMax. The picture keeps
    // one pixel per cell and is stretched to this rectangle.
    const QRectF target(toPixel(v, {image.extents.xMin, image.extents.yMax}),
                        toPixel(v, {image.extents.xMax, image.extents.yMin}));
    p.drawImage(target, picture);
}

// The title block's date: the one given, else the day SOURCE_DATE_EPOCH
// names (for files that come out the same on every run), else today.
QString dateText(const PageOptions& o) {
    if (!o.date.empty()) return xmlSafe(QString::fromStdString(o.date));
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        bool ok = false;
        const qint64 seconds = QString::fromLatin1(epoch).toLongLong(&ok);
        // Read in UTC so the time zone of the machine does not move the day: 86400 gives
        // 1970-01-02. A value that is no number falls through to today.
        if (ok) return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date().toString(Qt::ISODate);
    }
    return QDate::currentDate().toString(Qt::ISODate);
}

// The names of the legend's entries that show, top first.
QString shownLayerNames(const mv::ViewerForm& f) {
    // Uses the same layerShows test as the legend, so the list names the layers whose entries
    // appear there.
    QStringList names;
    for (const form_kit::ListItem& item : f.lvLegend.items)
        if (layerShows(f, item.tag)) names << QString::fromStdString(item.text);
    return xmlSafe(names.join(QStringLiteral(", ")));
}

// The legend's width: as its longest line needs, within the bounds.
double legendWidthOf(const std::vector<LegendLine>& lines) {
    double width = kNarrowestLegend;
    QFont font;
    font.setPixelSize(11);
    for (const LegendLine& line : lines) {
        font.setBold(line.entry);
        const double mark = line.swatch ? 16 : line.strip.empty() ? 0 : 40;
        // A row with a swatch and a text of 100 pixels needs 14 + 16 + 100 + 4 = 134, which
        // replaces the minimum of 120.
        width = std::max(
            width, (line.entry ? 0 : kIndent) + mark + QFontMetricsF(font).horizontalAdvance(line.text) + 4);
    }
    return std::min(width, kWidestLegend);
}

// A sheet: the title block across the top inside the margins, the map
// below it with the legend on its right, the view's extents fitted into
// the map at the round scale the status line would show.
void sheetLayout(PageLayout& l, const mv::ViewerForm& f, const PageOptions& o,
                 const std::vector<LegendLine>& lines) {
    const mv::SheetSize size = mv::sheetSize(o.page.paper);
    const map::Viewport& screen = f.Map1.view;
    l.sheet = true;
    // With Auto a square window gives portrait, as the comparison is strict.
    l.landscape = o.page.orientation == mv::Orientation::Landscape ||
                  (o.page.orientation == mv::Orientation::Auto && screen.Width() > screen.Height());
    // Landscape swaps the two sides: 297 by 210 mm become 1122.5 by 793.7 pixels.
    const double w = (l.landscape ? size.heightMm : size.widthMm) * kPixelsPerMm,
                 h = (l.landscape ? size.widthMm : size.heightMm) * kPixelsPerMm;
    // At most a quarter of the shorter side, so at least half of each side is left for content; a
    // negative margin becomes 0.
    const double margin = std::clamp(o.page.marginsMm * kPixelsPerMm, 0.0, std::min(w, h) / 4);
    const QRectF inside(margin, margin, w - 2 * margin, h - 2 * margin);
    l.page = QSize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    // top moves down as the title and then the info block are placed; what is left under it is the
    // map's height.
    double top = inside.top();
    if (!o.title.empty()) {
        // Smaller until the title takes at most a third of the sheet: never cut.
        double height = 0;
        // One pixel smaller per round from 16 down. It stops at 4 even when the title is still too
        // tall, so the loop ends for any text.
        for (l.titlePixels = kSheetTitlePixels;; --l.titlePixels) {
            height = wrappedHeight(l.titleText, pixelFont(l.titlePixels, true), inside.width());
            if (height <= inside.height() / 3 || l.titlePixels <= kSmallestTitlePixels) break;
        }
        l.title = QRectF(inside.left(), top, inside.width(), height);
        top = l.title.bottom() + kMargin / 2;
    }
    const map::SystemInfo system = map::systemInfo(f.Map1.MapSystem());
    // The scale depends on the map's height, and that on the height of this block. The block is
    // therefore measured with a short scale line, and the real text is put in once the view is
    // fitted.
    QStringList info = {
        dateText(o), QStringLiteral("Layers: ") + shownLayerNames(f),
        QStringLiteral("Coordinate system: ") + QString::fromStdString(map::systemText(system)),
        QStringLiteral("Scale 1:1")};
    const double infoHeight =
        wrappedHeight(info.join(QChar::LineSeparator), pixelFont(kInfoPixels, false), inside.width());
    l.info = QRectF(inside.left(), top, inside.width(), infoHeight);
    top = l.info.bottom() + kMargin;
    // Long legend lines may take up to 40 percent of the inner width, the map keeps the rest.
    const double legendWidth = o.legend ? std::min(legendWidthOf(lines), inside.width() * 0.4) : 0;
    // Cut down to whole pixels so the map stays inside the margins, and never below 1, so the
    // viewport has a size even when the title block fills the sheet.
    const int mapWidth =
        std::max(1, static_cast<int>(inside.width() - (o.legend ? legendWidth + kMargin : 0)));
    const int mapHeight = std::max(1, static_cast<int>(inside.bottom() - top));
    l.map = QRectF(inside.left(), top, mapWidth, mapHeight);
    l.view = map::Viewport(mapWidth, mapHeight);
    l.view.FitExtents(screen.VisibleExtents());
    // A little smaller, to the round scale: the view's extents still fit.
    const double exact = system.metresPerUnit / l.view.Scale() / (0.0254 / 96);
    // exact is ground metres per pixel over the size of a pixel on paper. With 1 metre per unit
    // and a Scale of 0.1, it is 10 / (0.0254 / 96) = 37795. If that were rounded to 40000, the
    // zoom factor would be 0.945, which shrinks the map slightly.
    const double round = mv::roundScaleUp(exact);
    // When the scale cannot be rounded to a finite positive number, the fitted view is kept as it
    // is.
    if (round > 0 && std::isfinite(exact)) l.view.ZoomAbout({mapWidth / 2.0, mapHeight / 2.0}, exact / round);
    // Read back from the final view, so the text states the scale that is painted.
    const double shown = mv::scaleDenominator(l.view, system.metresPerUnit, 96);
    info.back() = QStringLiteral("Scale ") + QString::fromStdString(mv::scaleText(shown));
    l.infoText = info.join(QChar::LineSeparator);
    if (o.legend)
        l.legend = QRectF(l.map.right() + kMargin, l.map.top(), legendWidth,
                          std::max(static_cast<double>(lines.size()) * kRowHeight, 1.0));
}

}  // namespace

// Keeps the characters XML 1.0 allows; a single control character such as 0x1B would make the SVG
// unreadable to a parser. The text is tested as UCS-4, so a character above 0xFFFF is judged whole
// and not as two surrogates, which the ranges exclude.
QString xmlSafe(const QString& text) {
    QList<uint> kept;
    for (const uint c : text.toUcs4())
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
            (c >= 0x10000 && c <= 0x10FFFF))
            kept.push_back(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// For the window page the map keeps the viewer's size and view, and the page grows around it. For
// paper the sheet is fixed and sheetLayout replaces the view with one fitted to the room left.
PageLayout pageLayout(const mv::ViewerForm& f, const PageOptions& o) {
    PageLayout l;
    l.view = f.Map1.view;
    l.titleText = xmlSafe(QString::fromStdString(o.title));
    const std::vector<LegendLine> lines = o.legend ? legendLines(f) : std::vector<LegendLine>{};
    if (o.page.paper != mv::Paper::Window) {
        sheetLayout(l, f, o, lines);
        return l;
    }
    const double w = f.Map1.view.Width(), h = f.Map1.view.Height();
    const double legendWidth = o.legend ? legendWidthOf(lines) : kNarrowestLegend;
    // The title runs across the map and the legend together: a map of 800 with a legend of 120
    // gives 800 + 120 + 8 = 928.
    const double titleWidth = w + (o.legend ? legendWidth + kMargin : 0);
    // A title longer than a line is wrapped, the page as tall as it needs.
    double titleH = o.title.empty() ? 0 : kTitleHeight;
    if (!o.title.empty() && !fitsOneLine(l.titleText, pixelFont(16, true), titleWidth))
        titleH = std::max(titleH, wrappedHeight(l.titleText, pixelFont(16, true), titleWidth));
    if (!o.title.empty()) l.title = QRectF(kMargin, kMargin, titleWidth, titleH);
    // Below a title of one line the map starts at 8 + 28 + 4 = 40, without a title at 8.
    l.map = QRectF(kMargin, kMargin + titleH + (titleH > 0 ? kMargin / 2 : 0), w, h);
    double bottom = l.map.bottom();
    if (o.legend) {
        const double rows = static_cast<double>(lines.size());
        l.legend =
            QRectF(l.map.right() + kMargin, l.map.top(), legendWidth, std::max(rows * kRowHeight, 1.0));
        // A legend longer than the map makes the page taller instead of being cut.
        bottom = std::max(bottom, l.legend.bottom());
    }
    const double right = o.legend ? l.legend.right() : l.map.right();
    // Rounded up so the last margin is not lost. A map of 800 by 600 with a title and a short
    // legend of width 120 gives 8 + 800 + 8 + 120 + 8 = 944 by 40 + 600 + 8 = 648.
    l.page =
        QSize(static_cast<int>(std::ceil(right + kMargin)), static_cast<int>(std::ceil(bottom + kMargin)));
    return l;
}

QImage renderPage(const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    const PageLayout l = pageLayout(f, o);
    // At 150 dpi a page of 944 by 648 becomes 1475 by 1012.5, rounded to 1013. The format has no
    // alpha, so the picture is opaque.
    QImage page(static_cast<int>(std::lround(l.page.width() * u)),
                static_cast<int>(std::lround(l.page.height() * u)), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintPageVectors(p, f, o);
    return page;
}

// The painter must be active, with its origin at the page's top left and one unit to a dot at
// o.dpi. Its state is restored at the end.
void paintPageVectors(QPainter& p, const mv::ViewerForm& f, const PageOptions& o) {
    const double u = unitOf(o);
    const PageLayout l = pageLayout(f, o);
    const map::Viewport& v = l.view;
    p.save();
    p.fillRect(QRectF(0, 0, l.page.width() * u, l.page.height() * u), Qt::white);
    // The map in its own pixels, scaled to the page.
    p.save();
    // The offset is already in device pixels, so it must come before the scale; the other way
    // round it would be multiplied by u twice.
    p.translate(l.map.topLeft() * u);
    p.scale(u, u);
    // Keeps shapes that run past the view out of the margins and the legend; the matching restore
    // lifts it again.
    p.setClipRect(QRectF(0, 0, v.Width(), v.Height()));
    p.setRenderHint(QPainter::Antialiasing, false);
    std::vector<const std::vector<map::MapLabel>*> labels;
    // Layers come bottom first, so later ones cover earlier ones. A layer with an image is drawn
    // as that image even if it also has shapes.
    for (const map::Layer& layer : f.Map1.layers()) {
        if (!layer.visible) continue;
        if (layer.image) paintImageAsPicture(p, *layer.image, v);
        else if (layer.shapefile && layer.pointLayer) paintPointsAsRectangles(p, layer, v);
        else if (layer.shapefile) paintShapesAsPaths(p, layer, v);
        // Only gathered here and painted after the last layer, so no layer covers a label. The
        // pointers refer to the form's own layers, which must not change during the call.
        if (!layer.labels.empty()) labels.push_back(&layer.labels);
    }
    if (!labels.empty()) {
        QFont font;
        // Set in pixels on purpose: a size in points would grow with the device's resolution and
        // then once more with the painter's scale.
        font.setPixelSize(QFontInfo(QFont()).pixelSize());  // the screen's size, scaled with the map
        map_canvas::paintLabels(p, QSize(v.Width(), v.Height()), v, labels, font);
    }
    p.restore();
    // The map's scale is gone after the restore, so the rectangle is given in device pixels and u
    // is passed along for the sizes.
    map_canvas::paintDecorations(p, v, QRectF(l.map.topLeft() * u, l.map.size() * u), decorationsOf(f, o, v),
                                 u);
    // Drawn last, so the frame line lies over the map's edge.
    paintFrame(p, l, f, o);
    p.restore();
}

}  // namespace tarvel::gui::map_export
