/*
 * Turns yield unit texts into enum values and works out the factor between two units. Each factor
 * goes through kilograms per hectare, so a unit needs only its own size in that base rather than
 * one number for every pair. yieldConversion joins the text and number sides: it reads both texts,
 * asks yieldConversionFactor for the number and passes a failure on as a message. No state is kept
 * between calls.
 */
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

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // A blank text has to leave here, since substr would throw std::out_of_range for a start of
    // npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// mg/m² as a task data set writes it (also with a plain 2).
bool isMilligramsPerSquareMetre(const std::string& text) {
    const std::string t = trimmed(text);
    return t == "mg/m²" || t == "mg/m2" || t == "mg/m^2";
}

}  // namespace

std::optional<YieldUnit> yieldUnitNamed(const std::string& text) {
    std::string t;
    // Whitespace is dropped inside the text too, so "KG / ha" is read as "kg/ha". The casts matter
    // because the character functions are undefined for negative values, which the bytes of a "²"
    // can be.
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
            // 0.45359237 * 2.47105... makes 1 lb/ac about 1.12085 kg/ha.
            return kgPerLb * acresPerHa;
        case YieldUnit::BuPerAc:
            // Written as a negation so that a NaN test weight is refused as well.
            if (!(testWeightKgPerBu > 0)) throw std::invalid_argument("bu/ac needs a test weight above 0");
            return testWeightKgPerBu * acresPerHa;
    }
    return 1.0;
}

Outcome<double> yieldConversionFactor(YieldUnit from, YieldUnit to, std::optional<double> testWeightKgPerBu) {
    // Equal units leave before the test weight check, so bu/ac to bu/ac works without one.
    if (from == to) return Outcome<double>::success(1.0);
    if ((needsTestWeight(from) || needsTestWeight(to)) && !(testWeightKgPerBu && *testWeightKgPerBu > 0))
        return Outcome<double>::failure("converting " + yieldUnitName(from) + " to " + yieldUnitName(to) +
                                        " needs --test-weight KG_PER_BU (above 0)");
    // The 0 stands in only when neither side is bu/ac, so kgPerHaOfOne cannot throw from here.
    const double w = testWeightKgPerBu.value_or(0.0);
    // From t/ha to kg/ha this is 1000 / 1 = 1000; from lb/ac to t/ha it is about 1.12085 / 1000 =
    // 0.00112085.
    return Outcome<double>::success(kgPerHaOfOne(from, w) / kgPerHaOfOne(to, w));
}

std::string shownYieldUnit(const std::string& text) {
    if (const std::optional<YieldUnit> u = yieldUnitNamed(text)) return yieldUnitName(*u);
    return trimmed(text);
}

KnownYieldUnit knownYieldUnit(const std::string& given, const std::string& fromSource,
                              const std::string& column) {
    // Both texts are normalised before they are compared, so "KG/HA" against "kg/ha" raises no
    // note.
    const std::string g = shownYieldUnit(given), s = shownYieldUnit(fromSource);
    if (g.empty()) return {s, {}};
    if (s.empty() || s == g) return {g, {}};
    return {g, "the yield unit " + g + " given is taken over " + s + ", the unit the source gives " + column};
}

Outcome<YieldConversion> yieldConversion(const std::string& from, const std::string& to,
                                         std::optional<double> testWeightKgPerBu,
                                         const std::string& sourceColumn) {
    using Result = Outcome<YieldConversion>;
    const std::optional<YieldUnit> target = yieldUnitNamed(to);
    if (!target)
        return Result::failure("--convert-yield takes kg/ha, t/ha, bu/ac or lb/ac, not \"" + to + "\"");
    const std::string shownFrom = shownYieldUnit(from);
    if (shownFrom.empty())
        return Result::failure(
            "--convert-yield needs --yield-unit: the unit the yields are in" +
            (sourceColumn.empty() ? std::string() : " (the source of " + sourceColumn + " gives none)"));
    // Handled apart because this unit has no enum value. One mg/m² over the 10 000 m² of a hectare
    // is 10 000 mg, or 0.01 kg, so going to t/ha gives 0.01 * 0.001 = 0.00001.
    if (isMilligramsPerSquareMetre(shownFrom)) {
        const Outcome<double> toKg = yieldConversionFactor(YieldUnit::KgPerHa, *target, testWeightKgPerBu);
        if (!toKg) return Result::failure(toKg.reason());
        return Result::success({0.01 * *toKg, yieldUnitName(*target)});
    }
    const std::optional<YieldUnit> source = yieldUnitNamed(shownFrom);
    if (!source)
        return Result::failure("--convert-yield converts kg/ha, t/ha, bu/ac, lb/ac or mg/m², not " +
                               (sourceColumn.empty()
                                    ? "--yield-unit \"" + shownFrom + "\""
                                    : shownFrom + ", the unit the source gives " + sourceColumn));
    const Outcome<double> factor = yieldConversionFactor(*source, *target, testWeightKgPerBu);
    if (!factor) return Result::failure(factor.reason());
    return Result::success({*factor, yieldUnitName(*target)});
}

}  // namespace tarvel
