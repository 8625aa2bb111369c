/*
 * Stands between the shapefiles and the analysis: each function either succeeds or throws an
 * ActionFailure whose text names the field and the fault.
 */
#include "stats_window/form/field_access.h"

#include <cmath>

namespace tarvel::form {

void openFieldShapefile(map::Shapefile& shapefile, const std::string& path, int field) {
    // Opened afresh each time, as the file may have changed; an unchanged
    // file is served from memory.
    if (!shapefile.Open(path)) {
        throw ActionFailure(fieldLabel(field) + ": the shapefile \"" + path +
                            "\" cannot be opened: " +
                            shapefile.ErrorMsg(shapefile.LastErrorCode()));
    }
}

// The range check comes first because the number is used as a column index right after it. The
// values are returned by reference, so the shapefile must stay alive while they are used.
const std::vector<double>& numericColumn(const map::Shapefile& shapefile, int column, int field) {
    if (column < 0 || column >= shapefile.NumFields()) {
        throw ActionFailure(fieldLabel(field) + ": the shapefile has no column " +
                            std::to_string(column) + ".");
    }
    const map::NumericColumn& col = shapefile.NumericCells(column);
    // A negative firstNonNumeric means that no cell was refused; otherwise it is the shape whose
    // text the message quotes.
    if (col.firstNonNumeric >= 0) {
        throw ActionFailure(fieldLabel(field) + ": column " + std::to_string(column) + " - " +
                            shapefile.FieldByIndex(column)->name + " holds \"" +
                            shapefile.CellText(column, col.firstNonNumeric) + "\" at shape " +
                            std::to_string(col.firstNonNumeric) + ", which is not a number.");
    }
    return col.values;
}

// Refuses NaN and both infinities; what names the value in the message.
void requireFinite(double v, int field, const char* what) {
    if (!std::isfinite(v))
        throw ActionFailure(fieldLabel(field) + ": " + what + " is not a finite number.");
}

}  // namespace tarvel::form
