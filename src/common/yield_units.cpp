#include "common/yield_units.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tarvel {

namespace {

// Acres in a hectare (10 000 m² over 4 046.8564224 m²) and kilograms in a
// pound.
constexpr double acresPerHa = 2.4710538146716536;
constexpr double kgPerLb = 0.45359237;

bool needsTestWeight(YieldUnit u) { return u == YieldUnit::BuPerAc; }

}  // namespace

std::optional<YieldUnit> yieldUnitNamed(const std::string& text) {
    std::string t;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "kg/ha") return YieldUnit::KgPerHa;
    if (t == "t/ha") return YieldUnit::TPerHa;
    if (t == "lb/ac") return YieldUnit::LbPerAc;
    if (t == "bu/ac") return YieldUnit::BuPerAc;
    return std::nullopt;
}

std::string yieldUnitName(YieldUnit unit) {
    switch (unit) {
        case YieldUnit::KgPerHa:
            return "kg/ha";
        case YieldUnit::TPerHa:
            return "t/ha";
        case YieldUnit::LbPerAc:
            return "lb/ac";
        case YieldUnit::BuPerAc:
            return "bu/ac";
    }
    return {};
}

double kgPerHaOfOne(YieldUnit unit, double testWeightKgPerBu) {
    switch (unit) {
        case YieldUnit::KgPerHa:
            return 1.0;
        case YieldUnit::TPerHa:
            return 1000.0;
        case YieldUnit::LbPerAc:
            return kgPerLb * acresPerHa;
        case YieldUnit::BuPerAc:
            if (!(testWeightKgPerBu > 0)) throw std::invalid_argument("bu/ac needs a test weight above 0");
            return testWeightKgPerBu * acresPerHa;
    }
    return 1.0;
}

Outcome<double> yieldConversionFactor(YieldUnit from, YieldUnit to, std::optional<double> testWeightKgPerBu) {
    if (from == to) return Outcome<double>::success(1.0);
    if ((needsTestWeight(from) || needsTestWeight(to)) && !(testWeightKgPerBu && *testWeightKgPerBu > 0))
        return Outcome<double>::failure("converting " + yieldUnitName(from) + " to " + yieldUnitName(to) +
                                        " needs --test-weight KG_PER_BU (above 0)");
    const double w = testWeightKgPerBu.value_or(0.0);
    return Outcome<double>::success(kgPerHaOfOne(from, w) / kgPerHaOfOne(to, w));
}

}  // namespace tarvel
