#pragma once
// The attribute table of a generated field: names, DBF types and widths.
// Other tools and the benchmark address these columns by name and index.
#include <array>
#include <string_view>

namespace tarvel::fieldgen {

enum class ColumnKind { Integer, Real, String };

struct ColumnSpec {
    std::string_view name;
    ColumnKind kind;
    int width;
    int precision;
};

enum ColumnIndex : int {
    kObjId,
    kTime,
    kPassNum,
    kSpeed,
    kSwathWidth,
    kDistance,
    kMoisture,
    kYieldMassWet,
    kYieldVolumeDry,
    kElevation
};

inline constexpr std::array<ColumnSpec, 10> kYieldColumns{{
    {"OBJ_ID", ColumnKind::Integer, 9, 0},    // record number, 1 .. N
    {"TIME", ColumnKind::String, 19, 0},      // "YYYY-MM-DD hh:mm:ss"
    {"PASS_NUM", ColumnKind::Integer, 6, 0},  // pass number, 1 ..
    {"SPEED", ColumnKind::Real, 8, 2},        // ground speed, mph
    {"SWATH_WDTH", ColumnKind::Real, 8, 2},   // swath width, ft
    {"DISTANCE", ColumnKind::Real, 8, 2},     // travelled since the last record, ft
    {"MOISTURE", ColumnKind::Real, 8, 2},     // grain moisture, %
    {"YLD_MASS_W", ColumnKind::Real, 12, 2},  // wet mass yield, lb/ac
    {"YLD_VOL_DR", ColumnKind::Real, 12, 4},  // dry volume yield, bu/ac
    {"ELEVATION", ColumnKind::Real, 10, 3},   // GPS elevation, m
}};

}  // namespace tarvel::fieldgen
