#pragma once
// GDAL data set handles closed on scope exit, and the drivers registered
// with GDAL's console output kept quiet while the surface code works.
#include <memory>
#include <string>
#include <type_traits>

#include <cpl_error.h>
#include <gdal.h>

namespace tarvel::surface {

struct DatasetCloser {
    void operator()(GDALDatasetH ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// Registers GDAL's drivers once and keeps GDAL's error output off the
// console on this thread for its life; CPLGetLastErrorMsg() still tells the
// last error.
class GdalSession {
public:
    GdalSession() {
        static const bool registered = [] {
            GDALAllRegister();
            return true;
        }();
        (void)registered;
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~GdalSession() { CPLPopErrorHandler(); }
    GdalSession(const GdalSession&) = delete;
    GdalSession& operator=(const GdalSession&) = delete;
    static std::string lastMessage() { return CPLGetLastErrorMsg(); }
};

}  // namespace tarvel::surface
