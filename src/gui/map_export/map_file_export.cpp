/*
 * Turns the map page into a PNG, SVG or PDF file. writeMapFile checks the name's ending and the
 * resolution, then the writer for that type opens its QSaveFile targets, draws through renderPage
 * or paintPageVectors, and commits last. Failures travel back as a reason text; returning before
 * the commit makes QSaveFile drop its temporary file and leave the old one as it was. Layouts come
 * in screen pixels, 96 to the inch, so dpi / 96 turns them into device pixels.
 */
#include "gui/map_export/map_file_export.h"

#include <cmath>

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>

#include "gui/kit/saved_file.h"

namespace tarvel::gui::map_export {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Changes A to Z alone, whatever the locale: 'P' (80) becomes 'p' (112). The bytes of other UTF-8
// letters pass unchanged.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

// The size test must come first: for a name shorter than the tail the unsigned subtraction would
// wrap around.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Asked only for a sheet layout, so the window page does not get here; a paper other than A3 and
// Letter gives A4.
QPageSize::PageSizeId sheetId(tarvel::map_viewer::Paper paper) {
    switch (paper) {
        case tarvel::map_viewer::Paper::A3:
            return QPageSize::A3;
        case tarvel::map_viewer::Paper::Letter:
            return QPageSize::Letter;
        default:
            return QPageSize::A4;
    }
}

std::string reasonOf(const QSaveFile& file) { return kit::writeFailure(file, QString()).toStdString(); }

// Opens `file`; false with the reason when the place cannot be written.
bool openForWriting(QSaveFile& file, std::string& reason) {
    // Asked before open, so a folder gets this plain wording instead of an error from the system.
    if (QFileInfo(file.fileName()).isDir()) {
        reason = "a folder has that name";
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        reason = reasonOf(file);
        return false;
    }
    return true;
}

// A full disk is said as the system says it, and leaves no short file.
bool commit(QSaveFile& file, std::string& reason) {
    QString why;
    if (kit::commitWritten(file, why)) return true;
    reason = why.toStdString();
    return false;
}

// Six lines: pixel width and the two rotations in map units, the pixel
// height (negative: rows run southwards), then the centre of the top-left pixel.
QString worldFileText(const tarvel::map_viewer::ViewerForm& f, const PageOptions& o) {
    const double u = o.dpi / 96.0;
    // The layout's own view, not the viewer's: on a sheet the map is refitted and rescaled, and
    // the coordinates must match what is painted.
    const PageLayout l = pageLayout(f, o);
    const map::Viewport& v = l.view;
    // Map units per picture pixel: at 192 dpi u is 2, so a Scale of 4 gives 1 / (4 * 2) = 0.125.
    // The picture's first pixel lies in the page margin, so its place in the map's pixels is
    // negative: with the map's left edge at 8, x is 0.5 / 2 - 8 = -7.75.
    const double cell = 1.0 / (v.Scale() * u);
    // The top-left pixel's centre, in the map's own pixels.
    const map::Point topLeft = v.PixelToMap({0.5 / u - l.map.left(), 0.5 / u - l.map.top()});
    const double x = topLeft.x, y = topLeft.y;
    QString text;
    QTextStream out(&text);
    out.setRealNumberNotation(QTextStream::SmartNotation);
    // Seventeen significant digits carry a double without loss; the stream's default of six would
    // shift large coordinates.
    out.setRealNumberPrecision(17);
    out << cell << "\n0\n0\n" << -cell << "\n" << x << "\n" << y << "\n";
    return text;
}

// Opens and writes every target before the first commit, so a file that cannot be opened or filled
// stops the export while the old files still stand.
std::string writePng(const tarvel::map_viewer::ViewerForm& f, const std::string& path, const PageOptions& o) {
    const QImage page = renderPage(f, o);
    // Dots per metre, so a viewer knows the resolution.
    QImage picture = page;
    // 150 dpi is 150 / 0.0254 = 5905.5 dots per metre, rounded to 5906.
    const int dpm = static_cast<int>(std::lround(o.dpi / 0.0254));
    picture.setDotsPerMeterX(dpm);
    picture.setDotsPerMeterY(dpm);
    QSaveFile png(qs(path)), world(qs(worldFilePath(path))), prj(qs(projectionFilePath(path)));
    // The map's coordinate system beside the world file, in the ESRI WKT a
    // GIS reads from a .prj; none when the map has no system.
    const QByteArray system = QByteArray::fromStdString(f.Map1.MapSystem().esriWkt());
    std::string reason;
    if (!openForWriting(png, reason) || !openForWriting(world, reason)) return reason;
    if (!system.isEmpty() && !openForWriting(prj, reason)) return reason;
    if (!picture.save(&png, "PNG"))
        return kit::writeFailure(png, "the picture cannot be written").toStdString();
    const QByteArray text = worldFileText(f, o).toUtf8();
    // A short write counts as a failure too, hence the comparison with the full size.
    if (world.write(text) != text.size()) return reasonOf(world);
    if (!system.isEmpty() && prj.write(system) != system.size()) return reasonOf(prj);
    if (!commit(png, reason) || !commit(world, reason)) return reason;
    if (!system.isEmpty() && !commit(prj, reason)) return reason;
    return {};
}

std::string writeSvg(const tarvel::map_viewer::ViewerForm& f, const std::string& path, const PageOptions& o) {
    QSaveFile file(qs(path));
    std::string reason;
    if (!openForWriting(file, reason)) return reason;
    const PageLayout l = pageLayout(f, o);
    const double u = o.dpi / 96.0;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setResolution(static_cast<int>(std::lround(o.dpi)));
    // The size is in whole pixels while the view box below keeps the fraction: a page of 800 by
    // 600 at 150 dpi is 1250 by 937.5, with a size of 1250 by 938.
    svg.setSize(QSize(static_cast<int>(std::lround(l.page.width() * u)),
                      static_cast<int>(std::lround(l.page.height() * u))));
    svg.setViewBox(QRectF(0, 0, l.page.width() * u, l.page.height() * u));
    svg.setTitle(o.title.empty() ? QStringLiteral("Map") : xmlSafe(qs(o.title)));
    {
        // The painter must end before the commit, because QSvgGenerator writes its document to the
        // file at that point.
        QPainter p;
        if (!p.begin(&svg)) return "the drawing cannot be started";
        paintPageVectors(p, f, o);
        p.end();
    }
    if (!commit(file, reason)) return reason;
    return {};
}

std::string writePdf(const tarvel::map_viewer::ViewerForm& f, const std::string& path, const PageOptions& o) {
    QSaveFile file(qs(path));
    std::string reason;
    if (!openForWriting(file, reason)) return reason;
    const PageLayout l = pageLayout(f, o);
    {
        QPdfWriter pdf(&file);
        // With the device at the chosen resolution, one painter unit is one dot, the unit
        // paintPageVectors draws in.
        pdf.setResolution(static_cast<int>(std::lround(o.dpi)));
        pdf.setTitle(xmlSafe(qs(o.title)));
        pdf.setCreator(QStringLiteral("Tarvel Statistics"));
        // A sheet takes its named paper size, turned by the orientation. A window page is
        // converted to points instead: 800 by 600 screen pixels become 600 by 450.
        if (l.sheet) {
            pdf.setPageSize(QPageSize(sheetId(o.page.paper)));
            pdf.setPageOrientation(l.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        } else {
            // One page of the map's size, 96 screen pixels to the inch.
            pdf.setPageSize(QPageSize(QSizeF(l.page.width() * 72.0 / 96.0, l.page.height() * 72.0 / 96.0),
                                      QPageSize::Point, QString(), QPageSize::ExactMatch));
        }
        // The layout already holds its margins; margins of the device would push the drawing off
        // its place.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) return "the document cannot be started";
        paintPageVectors(p, f, o);
        p.end();
    }
    if (!commit(file, reason)) return reason;
    return {};
}

}  // namespace

std::optional<MapFileType> mapFileTypeOf(const std::string& path) {
    const std::string l = lower(path);
    if (endsWith(l, ".png")) return MapFileType::Png;
    if (endsWith(l, ".svg")) return MapFileType::Svg;
    if (endsWith(l, ".pdf")) return MapFileType::Pdf;
    return std::nullopt;
}

// Replaces the last four characters whatever they are, so the path must already end in .png, as
// writeMapFile has checked. "A.PNG" gives "A.PGW"; a mixed "A.Png" gives "A.pgw".
std::string worldFilePath(const std::string& pngPath) {
    const bool upper = pngPath.size() >= 4 && pngPath.compare(pngPath.size() - 4, 4, ".PNG") == 0;
    return pngPath.substr(0, pngPath.size() - 4) + (upper ? ".PGW" : ".pgw");
}

// Follows the same precondition and letter case rule as worldFilePath.
std::string projectionFilePath(const std::string& pngPath) {
    const bool upper = pngPath.size() >= 4 && pngPath.compare(pngPath.size() - 4, 4, ".PNG") == 0;
    return pngPath.substr(0, pngPath.size() - 4) + (upper ? ".PRJ" : ".prj");
}

std::string writeMapFile(const tarvel::map_viewer::ViewerForm& f, const std::string& path,
                         const PageOptions& o) {
    const std::optional<MapFileType> type = mapFileTypeOf(path);
    if (!type) return "the name ends in none of .png, .svg and .pdf";
    // The negated form also refuses NaN, for which both comparisons are false. Within the range, u
    // runs from about 0.104 to 12.5.
    if (!(o.dpi >= 10 && o.dpi <= 1200)) return "the resolution lies outside 10 to 1200 dots per inch";
    switch (*type) {
        case MapFileType::Png:
            return writePng(f, path, o);
        case MapFileType::Svg:
            return writeSvg(f, path, o);
        case MapFileType::Pdf:
            return writePdf(f, path, o);
    }
    return {};
}

}  // namespace tarvel::gui::map_export
