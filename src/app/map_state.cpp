/*
 * Writes the state of a viewer form as one JSON object, straight to the stream and without
 * building a document first. writeMapState sets the order of the members and places the commas
 * between them, while each helper writes one whole value and can stand wherever JSON allows a
 * value. Texts go through str and doubles through num, because plain stream output would neither
 * escape the former nor turn a non-finite latter into null. The form is only read.
 */
#include "app/map_state.h"

#include <charconv>

namespace tarvel::app {

namespace {

// Writes s as a JSON string, quotes included. Bytes from 0x80 up pass unchanged, so UTF-8 text
// stays UTF-8; whether it is valid UTF-8 is not checked.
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
                // Where char is signed, a byte such as 0xC3 is negative and would pass for a
                // control character without the cast, breaking up UTF-8 letters.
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
    // The shortest text of a double takes at most 24 characters, so 32 are enough.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars succeeds on non-finite values too, writing "inf" or "nan", which JSON does not
    // allow, so ec alone is not enough. v != v catches NaN; infinity minus itself is NaN, which
    // differs from 0, while a finite v gives exactly 0.
    if (ec != std::errc() || v != v || v - v != 0) out << "null";
    else out.write(buf, end - buf);
}

// Each colour is one packed integer here, unlike the [red, green, blue] of triple. An empty vector
// gives [].
void colors(std::ostream& out, const std::vector<Rgb>& cs) {
    out << '[';
    char buf[16];
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) out << ',';
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, cs[i]);
        out.write(buf, end - buf);
    }
    out << ']';
}

void triple(std::ostream& out, Rgb c) {
    out << '[' << redOf(c) << ", " << greenOf(c) << ", " << blueOf(c) << ']';
}

// The classes of the colour scheme last applied to the layer, in the order
// its legend lists them; a graded class also gives the colour at its top.
void classes(std::ostream& out, const map_viewer::ViewerForm& f, int handle) {
    out << '[';
    const map::Layer* l = f.Map1.layer(handle);
    // A handle with no layer, or a layer with no scheme applied, still gives a valid empty array.
    if (l && l->appliedScheme) {
        const std::vector<map::ColorBreak>& breaks = l->appliedScheme->breaks;
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            out << (i ? ", " : "") << "{\"low\": ";
            num(out, breaks[i].startValue);
            out << ", \"high\": ";
            num(out, breaks[i].endValue);
            out << ", \"color\": ";
            triple(out, breaks[i].startColor);
            // A reader must take a missing "endColor" as equal to "color".
            if (breaks[i].endColor != breaks[i].startColor) {
                out << ", \"endColor\": ";
                triple(out, breaks[i].endColor);
            }
            out << '}';
        }
    }
    out << ']';
}

}  // namespace

// The members "comparison", "stability" and "status", and a layer's "grid", appear only when the
// form holds something for them; the other top-level members are there even when empty. Output
// ends with a newline.
void writeMapState(std::ostream& out, const map_viewer::ViewerForm& f,
                   const std::vector<std::string>& messages) {
    out << "{\n  \"legend\": [";
    for (int k = 0; k < f.lvLegend.count(); ++k) {
        const form_kit::ListItem& item = f.lvLegend.items[static_cast<std::size_t>(k)];
        out << (k ? ",\n    " : "\n    ") << "{\"text\": ";
        str(out, item.text);
        // The tag is the handle of the entry's layer, the same number as "handle" under "layers",
        // so a reader can join the two lists by it.
        out << ", \"handle\": " << item.tag << ", \"checked\": " << (item.checked ? "true" : "false")
            << ", \"selected\": " << (f.lvLegend.selected == k ? "true" : "false") << ", \"classes\": ";
        classes(out, f, item.tag);
        out << '}';
    }
    out << "],\n  \"boxes\": {";
    // Shared by reference with the two lambdas below, which put a comma before each member but the
    // first.
    bool first = true;
    auto box = [&](const std::string& name, const std::string& text) {
        out << (first ? "\n    " : ",\n    ");
        first = false;
        str(out, name);
        out << ": ";
        str(out, text);
    };
    // Box contents are written as strings just as they stand, even where they look like numbers,
    // so an empty or half-typed box shows as it is.
    box("txtGradMin", f.txtGradMin.text);
    box("txtGradMax", f.txtGradMax.text);
    box("txtBreakMin", f.txtBreakMin.text);
    box("txtBreakMax", f.txtBreakMax.text);
    for (std::size_t i = 0; i < 7; ++i)
        box("txtBreakColorLow(" + std::to_string(i) + ")", f.txtBreakColorLow[i].text);
    for (std::size_t i = 0; i < 7; ++i)
        box("txtBreakColorHigh(" + std::to_string(i) + ")", f.txtBreakColorHigh[i].text);
    out << "},\n  \"colorButtons\": {";
    // Without this reset the first button would start with a comma and the object would not parse.
    first = true;
    auto button = [&](const std::string& name, Rgb c) {
        out << (first ? "\n    " : ",\n    ");
        first = false;
        str(out, name);
        out << ": " << c;
    };
    button("cmdMinColor", f.cmdMinColor.backColor);
    button("cmdMaxColor", f.cmdMaxColor.backColor);
    for (std::size_t i = 0; i < 7; ++i)
        button("cmdBreakColor(" + std::to_string(i) + ")", f.cmdBreakColor[i].backColor);
    button("cmdLineColor", f.cmdLineColor.backColor);
    button("cmdFillColor", f.cmdFillColor.backColor);
    button("cmdPointColor", f.cmdPointColor.backColor);
    button("cmdFontColor", f.cmdFontColor.backColor);
    out << "},\n  \"SSTab3\": " << f.SSTab3.tab << ",\n  \"cursorMode\": " << f.Map1.CursorMode;
    const map::Extents e = f.Map1.CurrentExtents();
    out << ",\n  \"extents\": {\"xMin\": ";
    num(out, e.xMin);
    out << ", \"yMin\": ";
    num(out, e.yMin);
    out << ", \"xMax\": ";
    num(out, e.xMax);
    out << ", \"yMax\": ";
    num(out, e.yMax);
    out << "},\n  \"layers\": [";
    const auto& layers = f.Map1.layers();
    for (std::size_t p = 0; p < layers.size(); ++p) {
        const map::Layer& l = layers[p];
        out << (p ? ",\n    " : "\n    ") << "{\"handle\": " << l.handle << ", \"name\": ";
        str(out, l.name);
        out << ", \"position\": " << p << ", \"visible\": " << (l.visible ? "true" : "false")
            << ", \"kind\": " << (l.shapefile ? "\"shapefile\"" : "\"image\"");
        // An image layer has none of these members, so a reader should look at "kind" first.
        if (l.shapefile) {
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
                out << ", \"x\": ";
                num(out, lb.x);
                out << ", \"y\": ";
                num(out, lb.y);
                out << ", \"color\": " << lb.color << '}';
            }
            out << ']';
        }
        // Grid figures are kept beside the map and found by layer handle; a layer without an entry
        // gets no "grid" member.
        if (const auto g = f.gridLayers.find(l.handle); g != f.gridLayers.end()) {
            out << ", \"grid\": {\"minimum\": ";
            num(out, g->second.minimum);
            out << ", \"maximum\": ";
            num(out, g->second.maximum);
            out << ", \"columns\": " << g->second.columns << ", \"rows\": " << g->second.rows;
            // A huge grid's range, not read from every cell, says where it is from.
            if (g->second.file && g->second.file->RangeFrom() != surface::RangeSource::AllCells)
                out << ", \"rangeFrom\": \"" << surface::rangeSourceName(g->second.file->RangeFrom()) << '"';
            // A comparison layer's legend: its values or classes with their colours.
            if (const auto rows = f.comparisonLegends.find(l.handle); rows != f.comparisonLegends.end()) {
                out << ", \"legend\": [";
                for (std::size_t i = 0; i < rows->second.size(); ++i) {
                    out << (i ? ", " : "") << "{\"text\": ";
                    str(out, rows->second[i].text);
                    out << ", \"color\": " << rows->second[i].color << '}';
                }
                out << ']';
            }
            out << '}';
        }
        out << '}';
    }
    // No comma follows here: each optional member below begins with its own, as does "messages",
    // so any of them can be left out and the JSON stays valid. A new member should do the same.
    out << ']';
    // The last comparison, once one was made.
    if (const auto& d = f.lastDifference) {
        out << ",\n  \"comparison\": {\"mean\": ";
        num(out, d->mean);
        out << ", \"sd\": ";
        num(out, d->sd);
        out << ", \"share_b_higher\": ";
        num(out, d->shareBHigher);
        out << ", \"share_sig_higher\": ";
        // Without kriging the significance shares are null, so that they are not read as a
        // measured share of 0.
        if (d->kriged) num(out, d->shareSigHigher);
        else out << "null";
        out << ", \"share_sig_lower\": ";
        if (d->kriged) num(out, d->shareSigLower);
        else out << "null";
        out << ", \"cells\": " << d->cells << '}';
    }
    if (const auto& s = f.lastStability) {
        out << ",\n  \"stability\": {\"layers\": " << s->layers << ", \"cv_threshold\": ";
        num(out, s->cvThreshold);
        out << ", \"share_high_stable\": ";
        num(out, s->shareHighStable);
        out << ", \"share_low_stable\": ";
        num(out, s->shareLowStable);
        out << ", \"share_unstable\": ";
        num(out, s->shareUnstable);
        out << ", \"cells\": " << s->cells << '}';
    }
    if (!f.lblComparison.caption.empty()) {
        out << ",\n  \"status\": ";
        str(out, f.lblComparison.caption);
    }
    out << ",\n  \"messages\": [";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i) out << ", ";
        str(out, messages[i]);
    }
    out << "]\n}\n";
}

}  // namespace tarvel::app
