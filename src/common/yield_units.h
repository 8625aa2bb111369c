#pragma once
// Yield units and the conversion between them: kg/ha, t/ha, lb/ac (mass per
// area) and bu/ac (volume per area, turned into mass by a test weight in
// kilograms per bushel).
#include <optional>
#include <string>

#include "common/outcome.h"

namespace tarvel {

enum class YieldUnit { KgPerHa, TPerHa, LbPerAc, BuPerAc };

// The unit a text names ("kg/ha", "t/ha", "lb/ac", "bu/ac", in any letter
// case, spaces ignored); none for any other text.
std::optional<YieldUnit> yieldUnitNamed(const std::string& text);

// The unit's usual name ("kg/ha", "t/ha", "lb/ac", "bu/ac").
std::string yieldUnitName(YieldUnit unit);

// The kilograms per hectare of one of the unit; bu/ac needs the test weight
// (kg per bushel, above 0).
double kgPerHaOfOne(YieldUnit unit, double testWeightKgPerBu);

// The factor a yield in `from` is multiplied by to give it in `to`. A fault
// when bu/ac is on either side and no test weight above 0 is given.
Outcome<double> yieldConversionFactor(YieldUnit from, YieldUnit to, std::optional<double> testWeightKgPerBu);

// A unit text as it is shown: one of the four by its usual name ("KG/HA"
// "kg/ha"), any other text with its outer spaces trimmed.
std::string shownYieldUnit(const std::string& text);

// The yields' unit where it is known: the one the user gave (--yield-unit,
// the window's box) over the one the column's source gives (a task data
// set's dictionary or device description), and a note when both are known
// and differ; empty when neither is.
struct KnownYieldUnit {
    std::string unit;
    std::string note;
};
KnownYieldUnit knownYieldUnit(const std::string& given, const std::string& fromSource,
                              const std::string& column);

// --convert-yield: the factor the yields are multiplied by and the unit they
// are then in.
struct YieldConversion {
    double factor = 1;
    std::string unit;
};
// The conversion of yields in the unit `from` into the unit `to` names (one
// of the four). `from` may also be mg/m², a task data set's mass per area
// (0.01 kg/ha); a volume per area (mm³/m²) or any other text is refused.
// `sourceColumn`: the column whose source gave `from`; empty when
// --yield-unit did. The messages name the options, as a command line's do.
Outcome<YieldConversion> yieldConversion(const std::string& from, const std::string& to,
                                         std::optional<double> testWeightKgPerBu,
                                         const std::string& sourceColumn = {});

}  // namespace tarvel
