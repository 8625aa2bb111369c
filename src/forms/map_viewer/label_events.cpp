// Shape labels: the layer and column lists, the label colour, labelling and
// clearing.
#include <numeric>
#include <charconv>

#include "forms/map_viewer/viewer_events.h"

namespace tarvel::map_viewer {

// Fills the two lists with "number - name" entries and later reads the number back, so the text
// before the first " - " ties an entry to its layer or column. That text must be an integer from
// end to end: "3 - roads - old" gives 3, "3x - roads" gives nullopt. Columns can be listed once a
// layer is chosen, and labelling needs both choices; its colour is the colour button's own
// background.
std::optional<int> itemNumber(const std::string& itemText) {
    const std::size_t dash = itemText.find(" - ");
    const std::string head = itemText.substr(0, dash);
    int n = 0;
    const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), n);
    if (ec != std::errc() || end != head.data() + head.size() || head.empty()) return std::nullopt;
    return n;
}

void cbLayerToLabel_DropDown(ViewerForm& f) {
    f.cbLayerToLabel.Clear();
    for (int p = 0; p < f.Map1.NumLayers(); ++p) {
        // The entry carries the handle, not the position p, because the number read back from it
        // goes to GetObject and AddLabel as a handle.
        const int h = f.Map1.LayerHandle(p);
        f.cbLayerToLabel.AddItem(std::to_string(h) + " - " + f.Map1.LayerName(h));
    }
}

void cbFieldToUse_DropDown(ViewerForm& f) {
    f.cbFieldToUse.Clear();
    if (f.cbLayerToLabel.text.empty() || f.cbLayerToLabel.items.empty()) return;
    const std::optional<int> h = itemNumber(f.cbLayerToLabel.text);
    if (!h) return;
    const map::Shapefile* sf = f.Map1.GetObject(*h);
    if (!sf) return;
    for (int k = 0; k < sf->NumFields(); ++k)
        f.cbFieldToUse.AddItem(std::to_string(k) + " - " + sf->FieldByIndex(k)->name);
}

void cmdFontColor_Click(ViewerForm& f) {
    if (const std::optional<Rgb> c = f.dialogs.chooseColor(f.cmdFontColor.backColor))
        f.cmdFontColor.backColor = *c;
}

void cmdLabel_Click(ViewerForm& f) {
    if (f.cbLayerToLabel.text.empty() || f.cbFieldToUse.text.empty()) return;
    const std::optional<int> h = itemNumber(f.cbLayerToLabel.text);
    const std::optional<int> c = itemNumber(f.cbFieldToUse.text);
    if (!h) return;
    const map::Shapefile* sf = f.Map1.GetObject(*h);
    if (!sf) return;
    const bool columnReadable = c && *c >= 0 && *c < sf->NumFields();
    const Rgb color = f.cmdFontColor.backColor;
    std::string text;  // a failed read keeps the previous shape's text
    const long n = sf->NumShapes();
    for (long i = 0; i < n; ++i) {
        if (columnReadable) text = sf->CellText(*c, i);
        if (sf->ShapeIsNull(i)) continue;  // no place to write it
        const map::Extents e = sf->ShapeExtents(i);
        // The label goes to the centre of the bounding box: x from 10 to 20 gives 15. For a
        // concave shape that point can lie outside the shape.
        f.Map1.AddLabel(*h, text, color, std::midpoint(e.xMin, e.xMax), std::midpoint(e.yMin, e.yMax), 1);
    }
}

void btnClearLabels_Click(ViewerForm& f) {
    for (int p = 0; p < f.Map1.NumLayers(); ++p) f.Map1.ClearLabels(f.Map1.LayerHandle(p));
}

}  // namespace tarvel::map_viewer
