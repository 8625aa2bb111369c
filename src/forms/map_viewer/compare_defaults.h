#pragma once
// What "Compare Layers" takes when the user has not chosen: the layers in
// the order they were added (A first), and each point layer's column: the
// yield column (TV_YIELD of a cleaned log, else a name the cleaning
// recognises as yield), else the column it was last coloured by, else its
// first numeric column; the layers after A take A's column where they have
// one of that name. Only numeric columns are offered.
#include <string>
#include <vector>

namespace tarvel::map {
class Shapefile;
}

namespace tarvel::map_viewer {

class ViewerForm;

// The 0-based indices of the shapefile's numeric columns (integer or real).
std::vector<int> numericColumns(const map::Shapefile& shapefile);

// The layer's own default column (a 0-based column index); -1 for a grid
// layer, a layer without a numeric column or no such layer.
int ownDefaultColumn(const ViewerForm& f, int handle);

// The columns for the layers of `handles` in their order (A, B, …): A its
// own default, each other layer A's column name if it has a numeric one,
// else its own default; -1 for a grid layer.
std::vector<int> defaultColumns(const ViewerForm& f, const std::vector<int>& handles);

// The unit of the layer's column: the one its source gives (a task data
// set's, Shapefile::FieldUnit), else as its name tells it (column_roles.h); a
// cleaned log's TV_YIELD has the unit of the yield column it was cleaned
// from. Empty when not known.
std::string unitOfColumn(const ViewerForm& f, int handle, int column);

// The handles in the order the layers were added (the map numbers its
// layers as they come).
std::vector<int> inOrderAdded(std::vector<int> handles);

}  // namespace tarvel::map_viewer
