/*
 * Translates paper and orientation choices to and from their names through two small tables, and
 * gives the sheet sizes. Each table serves both directions, so its spelling is also the one handed
 * out. A new paper needs an entry in kPapers and a case in sheetSize.
 */
#include "forms/map_viewer/page_choice.h"

#include <array>
#include <utility>

namespace tarvel::map_viewer {

namespace {

// Folds A to Z only, whatever the locale; other bytes pass unchanged.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

constexpr std::array<std::pair<Paper, const char*>, 4> kPapers = {
    {{Paper::Window, "window"}, {Paper::A4, "A4"}, {Paper::A3, "A3"}, {Paper::Letter, "Letter"}}};
constexpr std::array<std::pair<Orientation, const char*>, 3> kOrientations = {
    {{Orientation::Portrait, "portrait"},
     {Orientation::Landscape, "landscape"},
     {Orientation::Auto, "auto"}}};

}  // namespace

std::optional<Paper> paperOfName(const std::string& name) {
    for (const auto& [p, n] : kPapers)
        if (lower(n) == lower(name)) return p;
    return std::nullopt;
}

std::string paperName(Paper p) {
    for (const auto& [q, n] : kPapers)
        if (q == p) return n;
    return "window";
}

std::optional<Orientation> orientationOfName(const std::string& name) {
    for (const auto& [o, n] : kOrientations)
        if (n == lower(name)) return o;
    return std::nullopt;
}

std::string orientationName(Orientation o) {
    for (const auto& [q, n] : kOrientations)
        if (q == o) return n;
    return "auto";
}

SheetSize sheetSize(Paper p) {
    switch (p) {
        case Paper::A4:
            return {210, 297};
        case Paper::A3:
            return {297, 420};
        case Paper::Letter:
            return {215.9, 279.4};
        case Paper::Window:
            break;
    }
    return {};
}

}  // namespace tarvel::map_viewer
