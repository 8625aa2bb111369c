#pragma once
// The six ways of making a surface from points, one row each: the caption
// of the contour option, its full name (the option's tip) and the engine
// that makes it.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvel::surface {

// In the order of the option buttons.
enum class Method { IDW1, CFWAI, OrdinaryKriging, IDW2, CFWPAI, NaturalNeighbour };

// The engines behind the methods (method_kernels.h).
enum class Kernel {
    NearestInverseDistance,  // inverse distance over the nearest points within the radius
    WindowAverage,           // plain average of the points within the radius
    WindowInverseDistance,   // inverse distance over all points within the radius
    OrdinaryKriging,
    NaturalNeighbour,
};

struct MethodRow {
    Method method;
    std::string_view caption;   // "IDW1", ... "Nat. Neighbor."
    std::string_view fullName;  // the option's tip
    Kernel kernel;
    double power;  // of the inverse distance kernels; 0 for the others
};

inline constexpr std::array<MethodRow, 6> kMethods{{
    {Method::IDW1, "IDW1", "Inverse Distance Weighting, power 1", Kernel::NearestInverseDistance, 1},
    {Method::CFWAI, "CFWAI", "Circular Fixed Window Average Interpolation", Kernel::WindowAverage, 0},
    {Method::OrdinaryKriging, "Ord. Kriging", "Ordinary Kriging", Kernel::OrdinaryKriging, 0},
    {Method::IDW2, "IDW2", "Inverse Distance Weighting, power 2", Kernel::NearestInverseDistance, 2},
    {Method::CFWPAI, "CFWPAI", "Circular Fixed Window Power Average Interpolation",
     Kernel::WindowInverseDistance, 2},
    {Method::NaturalNeighbour, "Nat. Neighbor.", "Natural Neighbour (Sibson) Interpolation",
     Kernel::NaturalNeighbour, 0},
}};

// The row of a method (the table is in the order of the enum).
constexpr const MethodRow& methodRow(Method method) { return kMethods[static_cast<std::size_t>(method)]; }
constexpr std::string_view captionOf(Method method) { return methodRow(method).caption; }
constexpr std::string_view fullNameOf(Method method) { return methodRow(method).fullName; }
// The method of an option button by its index; nullopt out of range.
constexpr std::optional<Method> methodAt(int optionIndex) {
    if (optionIndex < 0 || optionIndex >= static_cast<int>(kMethods.size())) return std::nullopt;
    return kMethods[static_cast<std::size_t>(optionIndex)].method;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kMethods.size(); ++i)
            if (static_cast<std::size_t>(kMethods[i].method) != i) return false;
        return true;
    }(),
    "the method table is in the order of the enum");

}  // namespace tarvel::surface
