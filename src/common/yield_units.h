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

}  // namespace tarvel
