#pragma once
// GDAL set-up shared by the map component's readers and the surface code:
// drivers registered once per process, errors kept off the console while
// GDAL works, and data set handles closed on scope exit.
#include <memory>
#include <string>

#include <gdal.h>

namespace tarvel::map::detail {

// Registers GDAL's drivers (once, with GDAL's side files of computed
// statistics switched off, so that reading writes nothing beside a file)
// and silences GDAL's error output on this
// thread for the guard's life; the last GDAL error text stays readable.
class GdalQuiet {
public:
    GdalQuiet();
    ~GdalQuiet();
    GdalQuiet(const GdalQuiet&) = delete;
    GdalQuiet& operator=(const GdalQuiet&) = delete;
    static std::string lastMessage();
};

// A GDAL error text as the user should read it: on one line, without
// GDAL's advice about its own configuration options ("Set SHAPE_RESTORE_SHX
// config option to YES ..." becomes "the .shx index is missing"), without
// the full stop; empty when it only repeats that the file is not a known
// format.
std::string inUserWords(const std::string& gdalMessage);

struct DatasetCloser {
    void operator()(GDALDatasetH ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// Opens a vector data set read-only; null on failure.
Dataset openVector(const std::string& path);

}  // namespace tarvel::map::detail
