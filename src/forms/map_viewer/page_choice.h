#pragma once
// The page "Export Map" lays the map out on: the window's own shape (the
// map as large as on screen, with its legend beside it), or a sheet of paper
// of a standard size with margins, which the map fills at a round scale
// under a title block.
#include <optional>
#include <string>

namespace tarvel::map_viewer {

enum class Paper { Window, A4, A3, Letter };
// Auto: landscape when the map is wider than tall, else portrait.
enum class Orientation { Portrait, Landscape, Auto };

struct PageChoice {
    Paper paper = Paper::Window;
    Orientation orientation = Orientation::Auto;
    double marginsMm = 10;  // on every side of a sheet; the window page keeps its own
};

// "window", "A4", "A3", "Letter" (any letter case); nullopt for another.
std::optional<Paper> paperOfName(const std::string& name);
std::string paperName(Paper p);
// "portrait", "landscape", "auto"; nullopt for another.
std::optional<Orientation> orientationOfName(const std::string& name);
std::string orientationName(Orientation o);
// A sheet's width and height in millimetres, portrait; 0 x 0 for the window.
struct SheetSize {
    double widthMm = 0, heightMm = 0;
};
SheetSize sheetSize(Paper p);

}  // namespace tarvel::map_viewer
