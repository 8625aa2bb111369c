/*
 * Picks the column each compared layer starts with and finds the unit of a column's values.
 * Columns are 0-based indices into a layer's whole table, with -1 for none, so a position in a
 * list of numeric columns has to be mapped back before it is returned. defaultColumns settles A
 * through ownDefaultColumn, then tries A's column name on the layers after it. unitOfColumn starts
 * from a column already chosen.
 */
#include "forms/map_viewer/compare_defaults.h"

#include <algorithm>

#include "common/yield_units.h"
#include "engine/cleaning/column_roles.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

namespace {

// Ignores case. The sizes are compared first because std::equal reads as many characters of b as a
// has.
bool sameName(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The numeric column of that name; -1 when there is none.
int numericNamed(const map::Shapefile& sf, const std::vector<int>& numeric, std::string_view name) {
    for (int c : numeric)
        if (sameName(sf.FieldByIndex(c)->name, name)) return c;
    return -1;
}

const map::Shapefile* pointLayer(const ViewerForm& f, int handle) {
    return f.gridLayers.count(handle) ? nullptr : f.Map1.GetObject(handle);
}

}  // namespace

std::vector<int> numericColumns(const map::Shapefile& shapefile) {
    std::vector<int> numeric;
    for (int k = 0; k < shapefile.NumFields(); ++k) {
        const map::FieldType t = shapefile.FieldByIndex(k)->type;
        if (t == map::FieldType::Integer || t == map::FieldType::Double) numeric.push_back(k);
    }
    return numeric;
}

int ownDefaultColumn(const ViewerForm& f, int handle) {
    const map::Shapefile* sf = pointLayer(f, handle);
    if (!sf) return -1;
    const std::vector<int> numeric = numericColumns(*sf);
    if (numeric.empty()) return -1;
    if (const int cleaned = numericNamed(*sf, numeric, cleaning::kCleanedYieldColumn); cleaned >= 0)
        return cleaned;
    // proposeColumns sees only the numeric names, so its answer is a position among them: with
    // numeric {0, 3, 5}, a yield of 1 means column 3.
    std::vector<std::string> names;
    for (int c : numeric) names.push_back(sf->FieldByIndex(c)->name);
    if (const int yield = cleaning::proposeColumns(names)[cleaning::Role::Yield]; yield >= 0)
        return numeric[static_cast<std::size_t>(yield)];
    // The layer may be coloured by a text column, so the scheme's field counts only when it is in
    // numeric.
    if (const map::Layer* layer = f.Map1.layer(handle); layer && layer->appliedScheme)
        if (std::find(numeric.begin(), numeric.end(), layer->appliedScheme->fieldIndex) != numeric.end())
            return layer->appliedScheme->fieldIndex;
    return numeric.front();
}

std::vector<int> defaultColumns(const ViewerForm& f, const std::vector<int>& handles) {
    std::vector<int> columns;
    std::string first;  // A's column name
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const map::Shapefile* sf = pointLayer(f, handles[i]);
        int column = -1;
        if (sf && !first.empty()) column = numericNamed(*sf, numericColumns(*sf), first);
        if (column < 0) column = ownDefaultColumn(f, handles[i]);
        // first stays empty when A is a grid or has no numeric column; each later layer then takes
        // its own default.
        if (i == 0 && sf && column >= 0) first = sf->FieldByIndex(column)->name;
        columns.push_back(column);
    }
    return columns;
}

std::string unitOfColumn(const ViewerForm& f, int handle, int column) {
    const map::Shapefile* sf = pointLayer(f, handle);
    if (!sf || column < 0 || column >= sf->NumFields()) return {};
    // The unit the source gives the column (a task data set's) over the one
    // its name carries.
    const auto unitOf = [sf](int k) {
        const std::string given = shownYieldUnit(sf->FieldUnit(k));
        return given.empty() ? cleaning::unitInName(sf->FieldByIndex(k)->name) : given;
    };
    const std::string name = sf->FieldByIndex(column)->name;
    if (!sameName(name, cleaning::kCleanedYieldColumn)) return unitOf(column);
    // The cleaned column's name is blanked, not left out, so that positions in names remain column
    // indices and yield needs no mapping back.
    std::vector<std::string> names;
    for (int k = 0; k < sf->NumFields(); ++k)
        names.push_back(k == column ? std::string() : sf->FieldByIndex(k)->name);
    const int yield = cleaning::proposeColumns(names)[cleaning::Role::Yield];
    return yield >= 0 ? unitOf(yield) : std::string();
}

std::vector<int> inOrderAdded(std::vector<int> handles) {
    // Handles {7, 2, 5} become {2, 5, 7}, which makes layer 2 A.
    std::sort(handles.begin(), handles.end());
    return handles;
}

}  // namespace tarvel::map_viewer
