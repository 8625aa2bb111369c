#pragma once
// A field's records opened as the run opens them, for driving one stage of
// the run on a fixture file.
#include <string>

#include "forms/stats_form/field_access.h"
#include "map/shapefile.h"

namespace tarvel::test {

inline map::Shapefile fieldRecords(const std::string& path, int field = 0) {
    map::Shapefile records;
    stats_form::openFieldShapefile(records, path, field);
    return records;
}

}  // namespace tarvel::test
