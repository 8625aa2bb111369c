/*
 * Writes a map viewer form as one JSON object straight to a stream, without building a document in
 * memory first. writeMapState sets the order of the top-level members and puts the commas between
 * them; the helpers it calls write a key and a value with its own brackets. writeLayers opens an
 * object per layer and lets writeShapeColours and writeGrid add members to it before it closes it.
 * Text taken from the form goes through str and floating-point values through num, which keep the
 * result valid JSON. The form is read through a const reference, and nothing is kept between
 * calls.
 */
#include "app/map_state.h"

#include <charconv>
#include <limits>

namespace tarvel::app {

namespace {

// Writes s as a quoted JSON string. Quotes, backslashes and control characters are escaped; other
// bytes pass unchanged, so UTF-8 text stays UTF-8.
void str(std::ostream& out, const std::string& s) {
    out << '"';
    for (const char c : s) {
        switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                // The cast matters where char is signed: the bytes of a non-ASCII character would
                // be negative there, count as below 0x20 and be escaped one by one.
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out << "\\u00" << hex[(c >> 4) & 0xF] << hex[c & 0xF];
                } else {
                    out << c;
                }
        }
    }
    out << '"';
}

// Shortest round-trip text with "."; non-finite values as null.
void num(std::ostream& out, double v) {
    char buf[32];
    // to_chars ignores the locale, so a decimal comma cannot get into the JSON. The shortest text
    // of a double has at most 24 characters and fits the buffer.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // JSON has no NaN or infinity. NaN differs from itself, and infinity minus infinity is NaN,
    // which differs from 0; a finite value passes both tests.
    if (ec != std::errc() || v != v || v - v != 0) out << "null";
    else out.write(buf, end - buf);
}

// The text, then the number after it.
void num(std::ostream& out, const char* text, double v) {
    out << text;
    num(out, v);
}

// A flat array of the colours as plain numbers, in the order of cs; an empty vector gives [].
void colors(std::ostream& out, const std::vector<Rgb>& cs) {
    out << '[';
    char buf[16];
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) out << ',';
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, cs[i]);
        // Written by length, because to_chars puts no terminating null after the digits.
        out.write(buf, end - buf);
    }
    out << ']';
}

// A scheme's colour as its three components, unlike the layer and button colours, which are
// written as a single number.
void triple(std::ostream& out, Rgb c) {
    out << '[' << redOf(c) << ", " << greenOf(c) << ", " << blueOf(c) << ']';
}

// The classes of the colour scheme last applied to the layer, in the order
// its legend lists them; a graded class also gives the colour at its top.
void classes(std::ostream& out, const map_viewer::ViewerForm& f, int handle) {
    out << '[';
    // A handle without a layer, or a layer without an applied scheme, gives an empty array, so the
    // key written by writeLegend still has a value.
    const map::Layer* l = f.Map1.layer(handle);
    if (l && l->appliedScheme) {
        const std::vector<map::ColorBreak>& breaks = l->appliedScheme->breaks;
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            out << (i ? ", " : "") << "{\"low\": ";
            num(out, breaks[i].startValue);
            num(out, ", \"high\": ", breaks[i].endValue);
            out << ", \"color\": ";
            triple(out, breaks[i].startColor);
            // A class of one colour has no endColor key; a reader takes its absence to mean that
            // the colour is the same at both ends.
            if (breaks[i].endColor != breaks[i].startColor) {
                out << ", \"endColor\": ";
                triple(out, breaks[i].endColor);
            }
            // A class that also holds every value below or above it.
            if (i == 0 && l->appliedScheme->openBelow) out << ", \"openBelow\": true";
            // Tested apart from openBelow, since a scheme with a single class has the same class
            // first and last and can carry both flags.
            if (i + 1 == breaks.size() && l->appliedScheme->openAbove) out << ", \"openAbove\": true";
            out << '}';
        }
    }
    out << ']';
}

// A JSON object's members, each on its own line below the key's.
class Members {
public:
    // Keeps a reference, so the stream must outlive this object. The braces around the members are
    // left to the caller.
    explicit Members(std::ostream& out) : out_(out) {}
    // Starts the next member: its separator and key.
    std::ostream& key(const std::string& name) {
        // The separator goes before a member and not after it, so the last one leaves no trailing
        // comma and the number of members need not be known.
        out_ << (first_ ? "\n    " : ",\n    ");
        first_ = false;
        str(out_, name);
        // Returns the stream just after the colon: the caller must write exactly one value there
        // before it asks for the next key.
        return out_ << ": ";
    }

private:
    std::ostream& out_;
    bool first_ = true;
};

// The legend's entries, top first, with the classes of each layer's scheme.
void writeLegend(std::ostream& out, const map_viewer::ViewerForm& f) {
    out << "\"legend\": [";
    for (int k = 0; k < f.lvLegend.count(); ++k) {
        const form_kit::ListItem& item = f.lvLegend.items[static_cast<std::size_t>(k)];
        out << (k ? ",\n    " : "\n    ") << "{\"text\": ";
        str(out, item.text);
        // An entry's tag is its layer's handle, the same number that writeLayers gives as
        // "handle", so a reader can join the two lists.
        out << ", \"handle\": " << item.tag << ", \"checked\": " << (item.checked ? "true" : "false")
            << ", \"selected\": " << (f.lvLegend.selected == k ? "true" : "false") << ", \"classes\": ";
        classes(out, f, item.tag);
        out << '}';
    }
    out << ']';
}

// The range and break boxes' texts.
void writeBoxes(std::ostream& out, const map_viewer::ViewerForm& f) {
    out << "\"boxes\": {";
    Members box(out);
    // key writes the separator and name and hands back the stream, into which str then puts the
    // text as the value. Box texts stay strings even when they look like numbers, so an empty or
    // half-typed box shows as it is.
    auto text = [&](const std::string& name, const std::string& t) { str(box.key(name), t); };
    text("txtGradMin", f.txtGradMin.text);
    text("txtGradMax", f.txtGradMax.text);
    text("txtBreakMin", f.txtBreakMin.text);
    text("txtBreakMax", f.txtBreakMax.text);
    // The seven boxes get their index in the key, from txtBreakColorLow(0) to txtBreakColorLow(6).
    for (std::size_t i = 0; i < 7; ++i)
        text("txtBreakColorLow(" + std::to_string(i) + ")", f.txtBreakColorLow[i].text);
    for (std::size_t i = 0; i < 7; ++i)
        text("txtBreakColorHigh(" + std::to_string(i) + ")", f.txtBreakColorHigh[i].text);
    out << '}';
}

// The colour buttons' colours.
void writeColorButtons(std::ostream& out, const map_viewer::ViewerForm& f) {
    out << "\"colorButtons\": {";
    Members button(out);
    auto color = [&](const std::string& name, Rgb c) { button.key(name) << c; };
    color("cmdMinColor", f.cmdMinColor.backColor);
    color("cmdMaxColor", f.cmdMaxColor.backColor);
    for (std::size_t i = 0; i < 7; ++i)
        color("cmdBreakColor(" + std::to_string(i) + ")", f.cmdBreakColor[i].backColor);
    color("cmdLineColor", f.cmdLineColor.backColor);
    color("cmdFillColor", f.cmdFillColor.backColor);
    color("cmdPointColor", f.cmdPointColor.backColor);
    color("cmdFontColor", f.cmdFontColor.backColor);
    out << '}';
}

// The tab, the cursor mode and the extents shown.
void writeView(std::ostream& out, const map_viewer::ViewerForm& f) {
    // Writes three top-level members in one go, so it holds the separators between them itself,
    // with the same two-space indent as writeMapState.
    out << "\"SSTab3\": " << f.SSTab3.tab << ",\n  \"cursorMode\": " << f.Map1.CursorMode;
    const map::Extents e = f.Map1.CurrentExtents();
    num(out, ",\n  \"extents\": {\"xMin\": ", e.xMin);
    num(out, ", \"yMin\": ", e.yMin);
    num(out, ", \"xMax\": ", e.xMax);
    num(out, ", \"yMax\": ", e.yMax);
    out << '}';
}

// A shapefile layer's colours, its shapes' colours and its labels.
void writeShapeColours(std::ostream& out, const map::Layer& l) {
    // Starts with a comma because it continues the layer object that writeLayers has opened, and
    // leaves that object open for the members that may follow.
    out << ", \"fillColor\": " << l.fillColor << ", \"lineColor\": " << l.lineColor
        << ", \"pointColor\": " << l.pointColor << ",\n     \"shapeFillColors\": ";
    colors(out, l.shapeFillColors);
    out << ",\n     \"shapeLineColors\": ";
    colors(out, l.shapeLineColors);
    out << ",\n     \"labels\": [";
    for (std::size_t i = 0; i < l.labels.size(); ++i) {
        const map::MapLabel& lb = l.labels[i];
        out << (i ? ", " : "") << "{\"text\": ";
        str(out, lb.text);
        num(out, ", \"x\": ", lb.x);
        num(out, ", \"y\": ", lb.y);
        out << ", \"color\": " << lb.color << '}';
    }
    out << ']';
}

// A grid layer's range and size; a comparison layer's legend.
void writeGrid(std::ostream& out, const map_viewer::ViewerForm& f, int handle,
               const map_viewer::GridLayer& g) {
    // Continues the layer's open object too, but opens and closes an object of its own for the
    // grid.
    num(out, ", \"grid\": {\"minimum\": ", g.minimum);
    num(out, ", \"maximum\": ", g.maximum);
    out << ", \"columns\": " << g.columns << ", \"rows\": " << g.rows;
    // A huge grid's range, not read from every cell, says where it is from.
    if (g.file && g.file->RangeFrom() != surface::RangeSource::AllCells)
        out << ", \"rangeFrom\": \"" << surface::rangeSourceName(g.file->RangeFrom()) << '"';
    // A comparison layer's legend: its values or classes with their colours.
    if (const auto rows = f.comparisonLegends.find(handle); rows != f.comparisonLegends.end()) {
        out << ", \"legend\": [";
        for (std::size_t i = 0; i < rows->second.size(); ++i) {
            out << (i ? ", " : "") << "{\"text\": ";
            str(out, rows->second[i].text);
            // A transparent entry has no colour to show, so it gets the flag in place of "color";
            // an entry has one of the two keys, not both.
            if (rows->second[i].transparent) out << ", \"transparent\": true}";
            else out << ", \"color\": " << rows->second[i].color << '}';
        }
        out << ']';
    }
    out << '}';
}

// The map's layers in drawing order.
void writeLayers(std::ostream& out, const map_viewer::ViewerForm& f) {
    out << "\"layers\": [";
    const auto& layers = f.Map1.layers();
    // The index in layers() is the drawing position. It changes when layers are reordered, while
    // the handle is what the form's maps are keyed by.
    for (std::size_t p = 0; p < layers.size(); ++p) {
        const map::Layer& l = layers[p];
        out << (p ? ",\n    " : "\n    ") << "{\"handle\": " << l.handle << ", \"name\": ";
        str(out, l.name);
        out << ", \"position\": " << p << ", \"visible\": " << (l.visible ? "true" : "false")
            << ", \"kind\": " << (l.shapefile ? "\"shapefile\"" : "\"image\"");
        if (l.shapefile) writeShapeColours(out, l);
        // Looked up with find, since the form is const and a layer without a note gets no key at
        // all.
        if (const auto note = f.cleanedLogNotes.find(l.handle); note != f.cleanedLogNotes.end())
            str(out << ", \"cleanedLog\": ", note->second);
        if (const auto g = f.gridLayers.find(l.handle); g != f.gridLayers.end())
            writeGrid(out, f, l.handle, g->second);
        out << '}';
    }
    out << ']';
}

// The last comparison of two layers.
void writeComparison(std::ostream& out, const surface::DifferenceSummary& d) {
    num(out, "\"comparison\": {\"mean\": ", d.mean);
    num(out, ", \"sd\": ", d.sd);
    num(out, ", \"share_b_higher\": ", d.shareBHigher);
    // Not known without kriging: null.
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    // num turns the NaN into null, so the three keys are present with or without kriging and a
    // reader can tell "not known" from a share of 0.
    num(out, ", \"share_sig_higher\": ", d.kriged ? d.shareSigHigher : unknown);
    num(out, ", \"share_sig_lower\": ", d.kriged ? d.shareSigLower : unknown);
    num(out, ", \"share_expected_by_chance\": ", d.kriged ? d.shareExpectedByChance : unknown);
    out << ", \"cells\": " << d.cells << '}';
}

// The last comparison of three or more layers.
void writeStability(std::ostream& out, const surface::StabilitySummary& s) {
    out << "\"stability\": {\"layers\": " << s.layers << ", \"cv_threshold\": ";
    num(out, s.cvThreshold);
    num(out, ", \"share_high_stable\": ", s.shareHighStable);
    num(out, ", \"share_low_stable\": ", s.shareLowStable);
    num(out, ", \"share_unstable\": ", s.shareUnstable);
    out << ", \"cells\": " << s.cells << '}';
}

// The messages in the order given, with line breaks escaped by str, so a message of several lines
// remains one string.
void writeMessages(std::ostream& out, const std::vector<std::string>& messages) {
    out << "\"messages\": [";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i) out << ", ";
        str(out, messages[i]);
    }
    out << ']';
}

}  // namespace

void writeMapState(std::ostream& out, const map_viewer::ViewerForm& f,
                   const std::vector<std::string>& messages) {
    // Put before a member, so an optional one that is left out takes its comma with it.
    constexpr const char* next = ",\n  ";
    out << "{\n  ";
    writeLegend(out, f);
    out << next;
    writeBoxes(out, f);
    out << next;
    writeColorButtons(out, f);
    out << next;
    writeView(out, f);
    out << next;
    writeLayers(out, f);
    // The last comparison, once one was made.
    if (f.lastDifference) writeComparison(out << next, *f.lastDifference);
    // Independent of the comparison above: the output can hold either, both or neither.
    if (f.lastStability) writeStability(out << next, *f.lastStability);
    // An empty caption leaves the key out instead of writing an empty string.
    if (!f.lblComparison.caption.empty()) str(out << next << "\"status\": ", f.lblComparison.caption);
    out << next;
    writeMessages(out, messages);
    out << "\n}\n";
}

}  // namespace tarvel::app
