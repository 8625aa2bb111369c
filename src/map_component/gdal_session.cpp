/*
 * Registers GDAL's drivers once per process and silences its error output while a guard object
 * lives; vector files are opened read-only.
 */
#include "map_component/gdal_session.h"

#include <mutex>

#include <cpl_error.h>

namespace tarvel::map::detail {

GdalQuiet::GdalQuiet() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears an error left by earlier calls, so that lastMessage() does not report it.
    CPLErrorReset();
}

GdalQuiet::~GdalQuiet() { CPLPopErrorHandler(); }

std::string GdalQuiet::lastMessage() const {
    const char* msg = CPLGetLastErrorMsg();
    return msg ? msg : "";
}

Dataset openVector(const std::string& path) {
    return Dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                              nullptr, nullptr, nullptr));
}

}  // namespace tarvel::map::detail
