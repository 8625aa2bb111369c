#pragma once
// Reading any vector data set through GDAL/OGR: the layout at open, and on
// demand one column (every other field and the geometry ignored) or the
// shapes. Each read opens its own data set handle, so reads may run on
// several threads at once. GDAL's error output is silenced; failures are
// reported through the return values.
#include <string>

#include <ogr_core.h>

#include "common/outcome.h"
#include "map/shapefile_data.h"

namespace tarvel::map::detail {

// The field type a column of OGR's type is read as.
FieldType fieldTypeOf(OGRFieldType t);

// The layout of the first layer; a failure's code is Shapefile::NotVectorData
// (with OGR's reason, which may be empty) or Shapefile::NoLayer.
Outcome<Layout> ogrReadLayout(const std::string& path);

// One column as numbers (by the rules of the column's type) into a column of
// layout.numShapes cells; shapes without a feature hold no number.
bool ogrReadNumbers(const std::string& path, const Layout& layout, int column, NumericColumn& out);

// One column as texts, as OGR writes each cell; empty for an empty cell.
bool ogrReadTexts(const std::string& path, const Layout& layout, int column, TextColumn& out);

// Every shape with its extents (and, for a point layer, its point only).
bool ogrReadShapes(const std::string& path, const Layout& layout, ShapeSet& out);

}  // namespace tarvel::map::detail
