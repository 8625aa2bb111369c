/*
 * Lays out a report as a PDF on one painter that stays open from the first page to the last.
 * Document keeps a cursor down the page body; headings, paragraphs, table rows, charts and maps
 * take their place from reserve(), which moves the cursor and opens a continuation page when a
 * piece does not fit. The page functions settle the order of the pieces, and writeReportPdf
 * settles which pages there are. Lengths are points, which holds because the writer's resolution
 * is set to 72. begin() must succeed first and newPage() must come before any content, as they set
 * the body rectangle and the cursor.
 */
#include "gui/report/report_pdf.h"

#include <algorithm>

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "forms/map_viewer/viewer_events.h"
#include "gui/map_export/map_page.h"
#include "gui/report/chart_painter.h"

namespace tarvel::gui::report {

namespace {

namespace rp = tarvel::report;

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr double kMargin = 42;  // points: about 15 mm

// The pages being written: a cursor down the current page's body, a new
// page with its title block when the next piece does not fit.
class Document {
public:
    // Both arguments are kept as references, so the writer and the report must outlive the
    // Document.
    Document(QPdfWriter& pdf, const rp::ReportPages& r) : pdf_(pdf), r_(r) {}
    // The body is worked out once from the writer's page layout, so page size and margins must be
    // set before this call. An A4 page of 595 by 842 points gives a body of 511 by 758.
    bool begin() {
        if (!p_.begin(&pdf_)) return false;
        const QRectF page(QPointF(0, 0), pdf_.pageLayout().paintRect(QPageLayout::Point).size());
        body_ = page.adjusted(kMargin, kMargin, -kMargin, -kMargin);
        return true;
    }
    void end() { p_.end(); }
    QPainter& painter() { return p_; }
    const QRectF& body() const { return body_; }
    double y() const { return y_; }

    void newPage(const std::string& name) {
        // The writer already has its first page when the painter begins on it; asking for another
        // here would leave a blank sheet in front.
        if (pages_ > 0) pdf_.newPage();
        ++pages_;
        name_ = name;
        y_ = body_.top();
        p_.setPen(Qt::black);
        // The title may take at most a quarter of the body's height, so even a very long one
        // leaves most of the page to the content.
        y_ += titleBlock(QRectF(body_.left(), y_, body_.width(), body_.height() / 4)) + 2;
        QFont font = pageFont(8, false);
        p_.setFont(font);
        p_.setPen(QColor(80, 80, 80));
        p_.drawText(QRectF(body_.left(), y_, body_.width(), 11), Qt::AlignLeft,
                    qs(name + "  \xC2\xB7  " + r_.date));
        p_.drawText(QRectF(body_.left(), y_, body_.width(), 11), Qt::AlignRight,
                    QStringLiteral("Page %1").arg(pages_));
        y_ += 13;
        p_.setPen(QPen(QColor(80, 80, 80), 0.6));
        p_.drawLine(QPointF(body_.left(), y_), QPointF(body_.right(), y_));
        y_ += 10;
        p_.setPen(Qt::black);
    }

    // Room for `height` points on this page, else a new page of the same name.
    QRectF reserve(double height) {
        // The second condition keeps a piece on a page that is still nearly fresh: with the cursor
        // within 60 points of the top, another page would offer hardly more room, so a piece
        // taller than the page is placed here and runs past the bottom.
        if (y_ + height > body_.bottom() && y_ > body_.top() + 60) newPage(name_ + " (continued)");
        const QRectF r(body_.left(), y_, body_.width(), height);
        y_ += height;
        return r;
    }
    double left() const { return body_.bottom() - y_; }

    void heading(const std::string& text) { write(text, pageFont(11, true), 4); }
    // A long text goes on in pieces of whole words, each of which a page holds.
    void paragraph(const std::string& text, double size = 9.5) {
        constexpr std::size_t kPiece = 1500;
        std::size_t at = 0;
        // Pieces are measured in bytes of the string. With 3200 bytes and spaces at 1496 and 2990,
        // the pieces are 0 to 1495, 1497 to 2989 and the rest from 2991; the space at each cut is
        // dropped.
        while (text.size() - at > kPiece) {
            std::size_t cut = text.rfind(' ', at + kPiece);
            // Without a space after the start of the piece the cut falls at the full length, which
            // also makes sure the loop advances.
            if (cut == std::string::npos || cut <= at) cut = at + kPiece;
            write(text.substr(at, cut - at), pageFont(size, false), 0);
            at = cut + (text[cut] == ' ' ? 1 : 0);
        }
        write(text.substr(at), pageFont(size, false), 4);
    }
    void table(const rp::Table& t) {
        if (t.rows.empty()) return;
        const double row = 13;
        const std::size_t columns = t.header.size();
        // Each column as wide as its widest cell needs, the room left shared out.
        QFont bold = pageFont(8.5, true), plain = pageFont(8.5, false);
        // The header row fixes the number of columns. Shorter rows leave their last cells blank,
        // and cells beyond the header are not drawn.
        std::vector<double> width(columns, 0);
        for (std::size_t c = 0; c < columns; ++c) {
            width[c] = QFontMetricsF(bold).horizontalAdvance(qs(t.header[c])) + 10;
            for (const auto& cells : t.rows)
                if (c < cells.size())
                    width[c] = std::max(width[c], QFontMetricsF(plain).horizontalAdvance(qs(cells[c])) + 10);
        }
        double total = 0;
        for (double w : width) total += w;
        const double extra = std::max(0.0, body_.width() - total) / static_cast<double>(columns);
        // Columns too wide for the body shrink in proportion, otherwise each gets an equal share
        // of the rest. In a body 511 wide, four columns totalling 400 gain 27.75 each, while a
        // total of 1022 halves every width.
        for (double& w : width) w = total > body_.width() ? w * body_.width() / total : w + extra;
        auto line = [&](const std::vector<std::string>& cells, bool header) {
            // Each row reserves its own height, so a table can break between two rows but not
            // inside one.
            const QRectF r = reserve(row);
            // The font is set after reserve(), because a new page leaves the small font of its
            // page line in the painter.
            p_.setFont(header ? bold : plain);
            double x = r.left();
            for (std::size_t c = 0; c < cells.size() && c < columns; ++c) {
                // Numbers stand at the right and names at the left. In a table of four columns the
                // second is taken as a name too, as with Label and File on the summary page.
                const Qt::Alignment align =
                    c == 0 || (columns == 4 && c == 1) ? Qt::AlignLeft : Qt::AlignRight;
                p_.drawText(QRectF(x + 2, r.top(), width[c] - 4, row), align | Qt::AlignVCenter,
                            qs(cells[c]));
                x += width[c];
            }
            p_.setPen(QPen(QColor(200, 200, 200), 0.4));
            p_.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
            p_.setPen(Qt::black);
        };
        line(t.header, true);
        for (const auto& cells : t.rows) line(cells, false);
        y_ += 6;
    }

    // The title wrapped into `room`, at 13 points or smaller down to 7 when it
    // is long; a word wider than the line is broken where it must be. A
    // title longer still ends in "…" (the Summary gives it whole). Returns
    // its height.
    double titleBlock(const QRectF& room) {
        const QString title = qs(r_.title);
        // Tries 13, 12 and so on down to 7 and stops at the first size that fits. The last size is
        // accepted whatever its height, so the loop itself returns.
        for (double size = 13; size >= 7; size -= 1) {
            p_.setFont(pageFont(size, true));
            int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
            // The rectangle is made a million points high so that the text is measured without a
            // limit on its height.
            QRectF need = p_.boundingRect(QRectF(room.topLeft(), QSizeF(room.width(), 1e6)), flags, title);
            // Word wrapping cannot narrow a single long word, so a measured width beyond the room
            // is the sign to break anywhere. The half point allows for rounding.
            if (need.width() > room.width() + 0.5) {
                flags = Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;
                need = p_.boundingRect(QRectF(room.topLeft(), QSizeF(room.width(), 1e6)), flags, title);
            }
            if (need.height() <= room.height() || size <= 7) {
                if (need.height() > room.height()) {
                    // Cut to what fits, with "…".
                    const QFontMetricsF m(p_.font());
                    const int lines = std::max(1, static_cast<int>(room.height() / m.lineSpacing()));
                    const QString shown =
                        m.elidedText(title, Qt::ElideRight, room.width() * (lines - 1) * 0.9);
                    p_.save();
                    p_.setClipRect(room);
                    p_.drawText(room, flags, shown);
                    p_.restore();
                    return room.height();
                }
                p_.drawText(QRectF(room.topLeft(), QSizeF(room.width(), need.height())), flags, title);
                return need.height();
            }
        }
        return 0;
    }
    // Measures the title at 7 points, the smallest size titleBlock() uses, against the same
    // quarter of the body. The measuring changes the painter's font, hence the cast, and whatever
    // is drawn next must set its own.
    bool titleCut() const {
        QPainter& p = const_cast<QPainter&>(p_);
        p.setFont(pageFont(7, true));
        return p.boundingRect(QRectF(0, 0, body_.width(), 1e6), Qt::TextWrapAnywhere, qs(r_.title)).height() >
               body_.height() / 4;
    }

private:
    void write(const std::string& text, const QFont& font, double after) {
        p_.setFont(font);
        const QRectF need = p_.boundingRect(QRectF(0, 0, body_.width(), 10000), Qt::TextWordWrap, qs(text));
        const QRectF r = reserve(need.height());
        p_.setPen(Qt::black);
        p_.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, qs(text));
        y_ += after;
    }

    QPdfWriter& pdf_;
    const rp::ReportPages& r_;
    QPainter p_;
    QRectF body_;
    // The top edge of the next piece, measured down the page.
    double y_ = 0;
    int pages_ = 0;
    // Kept so that reserve() can title a continuation page.
    std::string name_;
};

void summaryPage(Document& d, const rp::ReportPages& r) {
    d.newPage("Summary");
    if (d.titleCut()) d.paragraph("Title: " + r.title, 8);
    d.heading("Fields");
    rp::Table fields;
    fields.header = {"Label", "File", "Records read", "Records used"};
    for (const rp::FieldRow& f : r.fields) fields.rows.push_back({f.label, f.file, f.read, f.used});
    d.table(fields);
    d.heading("Settings");
    for (const std::string& s : r.settings) d.paragraph(s, 8.5);
    d.paragraph("");
    for (const rp::PairPages& pair : r.pairs) {
        d.heading(pair.labelB + " against " + pair.labelA);
        if (pair.message) d.paragraph("The comparison ended with a message: " + *pair.message);
        for (const std::string& s : pair.sentences) d.paragraph(s);
        for (const std::string& s : pair.normality) d.paragraph(s);
    }
    d.paragraph("A difference is called significant when its p-value is below 0.05.", 8);
}

void cleaningPage(Document& d, const rp::ReportPages& r) {
    d.newPage("Cleaning");
    for (const rp::PairPages& pair : r.pairs) {
        d.heading(pair.labelA + " and " + pair.labelB);
        d.table(pair.cleaning);
        // reserve() may start a new page while the arguments are evaluated; painter() returns a
        // reference to the same painter, so their order does not matter.
        if (!pair.removals.categories.empty()) paintBars(d.painter(), d.reserve(230), pair.removals);
        // The fields' delay curves side by side.
        if (!pair.delayCurves.empty()) {
            const QRectF row = d.reserve(190);
            // Equal shares of the row, each drawn 10 points narrower as a gap. Two curves in a row
            // of 511 points get 255.5 each and are drawn 245.5 wide.
            const double w = row.width() / static_cast<double>(pair.delayCurves.size());
            for (std::size_t i = 0; i < pair.delayCurves.size(); ++i)
                paintDelayCurve(
                    d.painter(),
                    QRectF(row.left() + w * static_cast<double>(i), row.top(), w - 10, row.height()),
                    pair.delayCurves[i]);
        }
        // The fields' maps side by side.
        if (!pair.reasonMaps.empty()) {
            const QRectF row = d.reserve(300);
            const double w = row.width() / static_cast<double>(pair.reasonMaps.size());
            for (std::size_t i = 0; i < pair.reasonMaps.size(); ++i)
                paintReasonMap(
                    d.painter(),
                    QRectF(row.left() + w * static_cast<double>(i), row.top(), w - 10, row.height()),
                    pair.reasonMaps[i]);
        }
    }
}

void distributionsPage(Document& d, const rp::ReportPages& r) {
    d.newPage("Distributions");
    for (const rp::PairPages& pair : r.pairs) {
        d.heading("Histograms of " + pair.labelA + " and " + pair.labelB);
        paintHistograms(d.painter(), d.reserve(260), pair.histograms);
        d.table(pair.quartiles);
        for (const std::string& s : pair.normality) d.paragraph(s);
    }
}

void regressionPage(Document& d, const rp::ReportPages& r) {
    d.newPage("Regression");
    for (const rp::PairPages& pair : r.pairs)
        for (const rp::Scatter& s : pair.scatters) {
            d.heading(s.title);
            paintScatter(d.painter(), d.reserve(300), s);
        }
}

// The map page of the viewer's form, fitted into the rest of the page.
void mapPage(Document& d, const std::string& pageName, const MapPage& m) {
    // The form pointer is followed without a check, so each MapPage must carry a form. Drawing
    // works on that form itself, not on a copy.
    d.newPage(pageName);
    d.heading(m.caption);
    map_viewer::ViewerForm& f = *m.form;
    if (m.onlyHandle >= 0) {
        for (form_kit::ListItem& item : f.lvLegend.items) item.checked = item.tag == m.onlyHandle;
        // Changing the ticks in code does not call the handler, so it is called by hand, before
        // the images are refreshed and the page is laid out.
        map_viewer::lvLegend_ItemCheck(f);
    }
    f.Map1.RefreshImages();
    map_export::PageOptions o;
    o.dpi = 96;
    const map_export::PageLayout layout = map_export::pageLayout(f, o);
    // The map takes what is left of the page less 70 points, which stay free for lines that follow
    // it, but never less than 100. With 700 points left it gets 630.
    const QRectF area = d.reserve(std::max(100.0, d.left() - 70));
    // The smaller ratio keeps the map page's proportions: a layout of 1022 by 630 in an area of
    // 511 by 630 is drawn at 0.5.
    const double scale = std::min(area.width() / layout.page.width(), area.height() / layout.page.height());
    QPainter& p = d.painter();
    p.save();
    p.translate(area.left(), area.top());
    p.scale(scale, scale);
    map_export::paintPageVectors(p, f, o);
    p.restore();
    if (m.onlyHandle >= 0) {
        for (form_kit::ListItem& item : f.lvLegend.items) item.checked = true;
        map_viewer::lvLegend_ItemCheck(f);
    }
}

}  // namespace

std::string writeReportPdf(const rp::ReportPages& r, const ReportMaps& maps, const std::string& path,
                           Paper paper) {
    QFile file(qs(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString().toStdString();
    {
        // The inner block ends the life of the Document and the writer, in that order, before the
        // file they write to is closed.
        QPdfWriter pdf(&file);
        pdf.setResolution(72);
        // The document's metadata holds no control characters.
        QString title = qs(r.title);
        title.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Tarvel Statistics"));
        pdf.setPageSize(QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        Document d(pdf, r);
        if (!d.begin()) return "the document cannot be started";
        summaryPage(d, r);
        if (r.cleaned) cleaningPage(d, r);
        distributionsPage(d, r);
        if (r.regression) regressionPage(d, r);
        for (const MapPage& m : maps.fields) mapPage(d, "Maps", m);
        for (std::size_t i = 0; i < maps.differences.size(); ++i) {
            mapPage(d, "Where they differ", maps.differences[i]);
            // The lines on the differences follow the last difference map; without such maps they
            // get a page of their own below.
            if (i + 1 == maps.differences.size())
                for (const std::string& line : r.differenceLines) d.paragraph(line);
        }
        if (maps.differences.empty() && !r.differenceLines.empty()) {
            d.newPage("Where they differ");
            for (const std::string& line : r.differenceLines) d.paragraph(line);
        }
        d.end();
    }
    file.close();
    // Closing flushes buffered data, so a failure to write, such as a full disk, may show only
    // now.
    if (file.error() != QFileDevice::NoError) return file.errorString().toStdString();
    return {};
}

}  // namespace tarvel::gui::report
