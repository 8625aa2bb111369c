#pragma once
// The two fields the generator writes and the parameters of their yield model.
#include <array>
#include <cstdint>
#include <string_view>

namespace tarvel::fieldgen {

struct FieldProfile {
    std::string_view name;        // file name stem: "field_a" writes field_a.shp
    std::uint64_t stream;         // random stream of this field
    double baseYield;             // bu/ac at the mean elevation
    double elevationSlope;        // bu/ac per m of elevation
    double noiseSd;               // bu/ac, record-to-record scatter
    double patternAmplitude;      // bu/ac, smooth spatial (soil) pattern
    double meanElevation;         // m
    double elevationRange;        // m, trough to crest of the rolling surface
    double baseMoisture;          // % at the mean elevation
    double wetPerMetre;           // % moisture added per m below the mean
    int year, month, day;         // first harvest day
    double originLon, originLat;  // south-west corner, degrees (WGS 84)
    double phase;                 // shifts the spatial patterns between fields
};

// Field A and field B, in that order.
const std::array<FieldProfile, 2>& standardFields();

}  // namespace tarvel::fieldgen
