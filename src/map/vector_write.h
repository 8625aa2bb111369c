#pragma once
// Writing a point layer in the format its file name ends in: a GeoPackage
// (.gpkg), a GeoJSON file (.geojson, .json) or a CSV file (.csv: the
// coordinates as the first columns X and Y, the system in a .prj beside it),
// through GDAL. The files are written under temporary names and put in
// place together once complete (FileSetReplacement). Shapefiles are written
// from a shapefile by their own writers (a byte copy of its geometry); this
// writes every other format, and a shapefile from any other source.
#include <string>
#include <vector>

#include "common/outcome.h"
#include "map/shapefile.h"

namespace tarvel::map {

enum class VectorFormat { Shapefile, GeoPackage, GeoJson, Csv, Unknown };

// The format a file name asks for by its ending, in any letter case.
VectorFormat vectorFormatOf(const std::string& path);
// "a shapefile (.shp), a GeoPackage (.gpkg), a GeoJSON file (.geojson) or a
// CSV file (.csv)": the endings written, for a message.
std::string writableEndings();
// The Save dialog's filter of the formats written, a shapefile first.
std::string writableFilter();
// The files a write to `path` puts in place (the file, a CSV's .prj, a
// shapefile's companions).
std::vector<std::string> filesWritten(const std::string& path);

// Why writing `output` would write over a file of the input `input` (the
// file or folder of files it was read from, a shapefile's or CSV file's
// companions), in any letter case or through a link; empty when it would not.
std::string outputOverwritesInput(const std::string& input, const std::string& output);

// A column written after the layer's own: numbers (NaN: an empty cell) or texts.
struct AddedColumn {
    Field field;
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

// Writes every record of `layer` (its columns, then `added`, each with one
// cell per record; its point, none for a null shape) to `path`, in the
// system `systemWkt` (empty: none written); with `records`, only those
// (ascending). Fails with a message naming the file.
Outcome<Done> writePointLayer(const Shapefile& layer, const std::vector<AddedColumn>& added,
                              const std::string& systemWkt, const std::string& path,
                              const std::vector<long>* records = nullptr);

}  // namespace tarvel::map
