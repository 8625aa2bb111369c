#include "engine/surface/layer_save.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "map/gdal_session.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

namespace {

namespace fs = std::filesystem;

// A name beside path that no one else uses: "<stem>.tarvel-tmp-<pid>-<n><ext>".
fs::path temporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> serial{0};
    fs::path t = path;
    t.replace_filename(path.stem().string() + ".tarvel-tmp-" + std::to_string(getpid()) + "-" +
                       std::to_string(++serial) + path.extension().string());
    return t;
}

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

[[noreturn]] void failed(const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot save \"" + path + "\": " + why);
}

constexpr const char* kShapefileParts[] = {".shp", ".shx", ".dbf", ".prj", ".cpg"};

// A save goes to a file: a folder or another non-file already at the name is
// refused before anything is written beside it.
void requireFileTarget(const std::string& shown, const fs::path& target) {
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (ec || !fs::exists(st)) return;
    if (fs::is_directory(st)) failed(shown, "it is a folder, not a file.");
    if (!fs::is_regular_file(st)) failed(shown, "it is not a regular file.");
}

// The temporary file is made here first, so that a folder that cannot be
// written to is named with the system's reason ("Permission denied",
// "Read-only file system") rather than with what GDAL's translation says
// after it failed; then removed again for GDAL to write.
void requireWritableFolder(const std::string& shown, const fs::path& temp) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why = std::generic_category().message(errno);
        const fs::path folder = temp.has_parent_path() ? temp.parent_path() : fs::path(".");
        failed(shown, "its folder \"" + folder.string() + "\" cannot be written to: " + why + ".");
    }
    ::close(fd);
    removeQuietly(temp);
}

}  // namespace

void saveGridAsGeoTiff(const Grid& grid, const std::string& path) {
    const GridGeometry& g = grid.geometry;
    if (g.columns < 1 || g.rows < 1 || grid.values.size() != g.cellCount())
        failed(path, "the grid is empty.");
    requireFileTarget(path, path);
    GdalQuiet session;
    const fs::path temp = temporaryBeside(path);
    requireWritableFolder(path, temp);
    const GDALDataType type = grid.cellType == CellType::Float32 ? GDT_Float32 : GDT_Float64;
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "TILED", "YES");
    Dataset ds(GDALCreate(GDALGetDriverByName("GTiff"), temp.c_str(), g.columns, g.rows, 1, type, options));
    CSLDestroy(options);
    if (!ds) failed(path, GdalQuiet::lastMessage());
    bool ok = true;
    double gt[6] = {g.originX, g.cellSize, 0, g.originY, 0, -g.cellSize};
    ok &= GDALSetGeoTransform(ds.get(), gt) == CE_None;
    if (!grid.coordinateSystemWkt.empty())
        ok &= GDALSetProjection(ds.get(), grid.coordinateSystemWkt.c_str()) == CE_None;
    for (const auto& [name, value] : grid.metadata)
        ok &= GDALSetMetadataItem(ds.get(), name.c_str(), value.c_str(), nullptr) == CE_None;
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    ok &= GDALSetRasterNoDataValue(band, grid.noData) == CE_None;
    ok &= GDALRasterIO(band, GF_Write, 0, 0, g.columns, g.rows, const_cast<double*>(grid.values.data()),
                       g.columns, g.rows, GDT_Float64, 0, 0) == CE_None;
    CPLErrorReset();
    ds.reset();  // writes the file out
    ok &= CPLGetLastErrorType() < CE_Failure;
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        const std::string why = ec ? ec.message() : GdalQuiet::lastMessage();
        removeQuietly(temp);
        failed(path, why.empty() ? "the file could not be written." : why);
    }
}

void saveRasterAsGeoTiff(const std::string& sourcePath, const std::string& path) {
    GdalQuiet session;
    Dataset src(GDALOpenEx(sourcePath.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!src)
        failed(path, "the grid \"" + sourcePath + "\" cannot be read (" + GdalQuiet::lastMessage() + ").");
    requireFileTarget(path, path);
    const fs::path temp = temporaryBeside(path);
    requireWritableFolder(path, temp);
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "BIGTIFF", "IF_SAFER");
    CPLErrorReset();
    Dataset out(GDALCreateCopy(GDALGetDriverByName("GTiff"), temp.c_str(), src.get(), FALSE, options, nullptr,
                               nullptr));
    CSLDestroy(options);
    bool ok = static_cast<bool>(out) && CPLGetLastErrorType() < CE_Failure;
    std::string why = ok ? std::string() : GdalQuiet::lastMessage();
    CPLErrorReset();
    out.reset();  // writes the file out
    if (ok && CPLGetLastErrorType() >= CE_Failure) {
        ok = false;
        why = GdalQuiet::lastMessage();
    }
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        if (ec) why = ec.message();
        removeQuietly(temp);
        removeQuietly(fs::path(temp.string() + ".aux.xml"));
        failed(path, why.empty() ? "the file could not be written." : why);
    }
}

void saveAsShapefile(const std::string& sourcePath, const std::string& path) {
    GdalQuiet session;
    Dataset src(GDALOpenEx(sourcePath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!src)
        failed(path, "the layer \"" + sourcePath + "\" cannot be read (" + GdalQuiet::lastMessage() + ").");
    requireFileTarget(path, path);
    const fs::path dest = fs::path(path).replace_extension(".shp");
    for (const char* ext : kShapefileParts) requireFileTarget(path, fs::path(dest).replace_extension(ext));
    const fs::path temp = temporaryBeside(dest);
    requireWritableFolder(path, temp);
    auto removeTemps = [&] {
        for (const char* ext : kShapefileParts) removeQuietly(fs::path(temp).replace_extension(ext));
    };
    char* argv[] = {const_cast<char*>("-f"), const_cast<char*>("ESRI Shapefile"), nullptr};
    GDALVectorTranslateOptions* opts = GDALVectorTranslateOptionsNew(argv, nullptr);
    GDALDatasetH srcHandle = src.get();
    int usageError = FALSE;
    Dataset out(GDALVectorTranslate(temp.c_str(), nullptr, 1, &srcHandle, opts, &usageError));
    GDALVectorTranslateOptionsFree(opts);
    if (!out) {
        const std::string why = GdalQuiet::lastMessage();
        removeTemps();
        failed(path, why);
    }
    CPLErrorReset();
    out.reset();
    if (CPLGetLastErrorType() >= CE_Failure) {
        const std::string why = GdalQuiet::lastMessage();
        removeTemps();
        failed(path, why);
    }
    // Every part is complete. The old layer's parts are moved aside first,
    // then the new ones renamed into place; should a rename fail, the old
    // layer is put back whole. A part the new layer lacks is not left over.
    const fs::path aside = temporaryBeside(dest);
    std::vector<std::pair<fs::path, fs::path>> movedAside, placed;  // (from, to)
    auto undo = [&](const std::string& why) {
        std::error_code ignore;
        for (const auto& [from, to] : placed) fs::remove(to, ignore);
        for (const auto& [from, to] : movedAside) fs::rename(to, from, ignore);
        removeTemps();
        failed(path, why);
    };
    std::error_code ec;
    for (const char* ext : kShapefileParts) {
        const fs::path old = fs::path(dest).replace_extension(ext);
        if (!fs::exists(old, ec)) continue;
        const fs::path to = fs::path(aside).replace_extension(std::string(".old") + ext);
        fs::rename(old, to, ec);
        if (ec) undo(ec.message());
        movedAside.emplace_back(old, to);
    }
    for (const char* ext : kShapefileParts) {
        const fs::path from = fs::path(temp).replace_extension(ext),
                       to = fs::path(dest).replace_extension(ext);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, to, ec);
        if (ec) undo(ec.message());
        placed.emplace_back(from, to);
    }
    for (const auto& [from, to] : movedAside) removeQuietly(to);
}

}  // namespace tarvel::surface
