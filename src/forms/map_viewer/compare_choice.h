#pragma once
// What "Compare Layers" asks the user: the layers A, B (and more), each
// point layer's column, the method and the grid. The window answers with a
// small dialog, tests and tarvel-map with a script.
#include <string>
#include <vector>

namespace tarvel::map_viewer {

// The choices offered: the map's layers as the legend lists them (top
// first), the ones chosen first (compare_defaults.h), and the settings last
// used.
struct CompareOffer {
    struct Layer {
        int handle = -1;
        std::string name;
        bool grid = false;                 // a grid layer: no column to choose
        std::vector<std::string> columns;  // a shapefile layer's numeric columns
        std::vector<int> fields;           // their 0-based indices among all its columns
        int column = -1;                   // the one chosen first (index into columns), -1 none
    };
    std::vector<Layer> layers;
    // The rows A, B, then the rows added, as indices into layers: the
    // layers in the order they were added to the map.
    std::vector<int> order;
    std::vector<std::string> methods;  // the method options' captions, in their order
    int method = 0;                    // index of the method option (as Option3), the contour frame's
    std::string cellSize;              // metres; empty: chosen from the layers
    std::string radius;                // metres; empty: 2.5 cells
    std::string cvThreshold;           // per cent
    std::string blockSize;             // metres, kriging; empty: the cell, 0: points
    std::string colourRange;           // "Colour range ±" of B − A; empty: the 98th percentile
};

// The answer: layer handles in order (A, B, then more), and per layer the
// 0-based column of a point layer (ignored for a grid layer; -1: the
// default of compare_defaults.h).
struct CompareChoice {
    std::vector<int> handles;
    std::vector<int> columns;
    int method = 0;
    std::string cellSize, radius, cvThreshold = "30";
    std::string blockSize;
    std::string colourRange;
};

}  // namespace tarvel::map_viewer
