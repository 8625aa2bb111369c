/*
 * Prepares GDAL for reading, keeps its errors quiet and rewords them for the user. A GdalQuiet
 * guard must exist before openVector is called, as its constructor registers the drivers;
 * lastMessage then gives the text of a failure, which inUserWords shortens.
 */
#include "map/gdal_session.h"

#include <mutex>

#include <cpl_conv.h>
#include <cpl_error.h>

namespace tarvel::map::detail {

GdalQuiet::GdalQuiet() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Reading never writes beside the file it reads: no .aux.xml of a
        // computed histogram or statistics.
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        GDALAllRegister();
    });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Cleared so that lastMessage does not report an error from before this guard.
    CPLErrorReset();
}

GdalQuiet::~GdalQuiet() { CPLPopErrorHandler(); }

std::string GdalQuiet::lastMessage() {
    const char* msg = CPLGetLastErrorMsg();
    return msg ? msg : "";
}

std::string inUserWords(const std::string& gdalMessage) {
    std::string line;
    for (char c : gdalMessage) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
    if (line.find("SHAPE_RESTORE_SHX") != std::string::npos) return "the .shx index is missing";
    if (line.find("not recognized as a supported file format") != std::string::npos) return {};
    // Any other advice about GDAL's own settings means nothing to the user.
    const std::size_t advice = line.find(" config option");
    if (advice != std::string::npos) {
        // Cuts back to the sentence before the advice: "Open failed. Set X config option to YES"
        // leaves "Open failed". Advice with no sentence before it leaves nothing.
        const std::size_t sentence = line.rfind(". ", advice);
        line = sentence == std::string::npos ? std::string() : line.substr(0, sentence);
    }
    return line;
}

Dataset openVector(const std::string& path) {
    // The verbose flag makes a failed open leave an error text for lastMessage.
    return Dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                              nullptr, nullptr, nullptr));
}

}  // namespace tarvel::map::detail
