/*
 * Saves grids, raster files and vector layers through GDAL, by the same path each time. The target
 * is checked, a file set supplies a temporary name, GDAL writes there, the data set is closed, and
 * only then is the set committed to its final name. Closing must come before the commit because
 * GDAL may hold data back until then. Failures are thrown as runtime_error naming the path the
 * caller gave.
 */
#include "engine/surface/layer_save.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_utils.h>

#include "common/file_set_replace.h"
#include "map/gdal_session.h"

namespace tarvel::surface {

using map::detail::Dataset;
using map::detail::GdalQuiet;

namespace {

namespace fs = std::filesystem;

[[noreturn]] void failed(const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot save \"" + path + "\": " + why);
}

// The data set to save, read through GDAL (`what` names it in the message).
Dataset openSource(const std::string& sourcePath, unsigned kind, const char* what, const std::string& shown) {
    // The kind flag restricts GDAL to raster or to vector drivers, so a file of the other kind
    // fails to open here.
    Dataset src(GDALOpenEx(sourcePath.c_str(), kind | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!src)
        failed(shown, std::string("the ") + what + " \"" + sourcePath + "\" cannot be read (" +
                          GdalQuiet::lastMessage() + ").");
    return src;
}

// One list serves both the check of the targets and the set to be replaced, so a part added here
// is covered by both.
constexpr const char* kShapefileParts[] = {".shp", ".shx", ".dbf", ".prj", ".cpg"};

// A save goes to a file: a folder or another non-file already at the name is
// refused before anything is written beside it.
void requireFileTarget(const std::string& shown, const fs::path& target) {
    // status follows symbolic links, so a link to a regular file is accepted. A failed query is
    // not a refusal; it leaves the problem to the steps that follow.
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (ec || !fs::exists(st)) return;
    if (fs::is_directory(st)) failed(shown, "it is a folder, not a file.");
    if (!fs::is_regular_file(st)) failed(shown, "it is not a regular file.");
}

// The temporary file is made first, so that a folder that cannot be
// written to is named with the system's reason ("Permission denied",
// "Read-only file system") rather than with what GDAL's translation says
// after it failed.
void requireWritableFolder(const std::string& shown, const FileSetReplacement& files) {
    try {
        files.requireWritableFolder();
    } catch (const FileSetError& e) {
        failed(shown, e.what());
    }
}

// Rewraps the file set's error so that callers see one exception type and the path they asked for.
// Call it only after the data set is closed.
void commit(const std::string& shown, FileSetReplacement& files) {
    try {
        files.commit();
    } catch (const FileSetError& e) {
        failed(shown, e.what());
    }
}

}  // namespace

// The sizes are checked first because GDAL reads columns x rows values straight from the vectors.
// The data set is declared after the file set, so when a step throws it is closed before the file
// set is destroyed.
void saveGridAsGeoTiff(const Grid& grid, const std::string& path, const Grid* standardError) {
    const GridGeometry& g = grid.geometry;
    if (g.columns < 1 || g.rows < 1 || grid.values.size() != g.cellCount())
        failed(path, "the grid is empty.");
    if (standardError && standardError->values.size() != g.cellCount())
        failed(path, "the standard errors do not fit the grid.");
    requireFileTarget(path, path);
    GdalQuiet session;
    FileSetReplacement files{fs::path(path)};
    requireWritableFolder(path, files);
    const fs::path& temp = files.temporary();
    const GDALDataType type = grid.cellType == CellType::Float32 ? GDT_Float32 : GDT_Float64;
    // Each call may move the list, so its result must be kept. The list belongs to this function
    // and is freed once GDALCreate has used it.
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "TILED", "YES");
    const int bands = standardError ? 2 : 1;
    if (standardError) options = CSLSetNameValue(options, "INTERLEAVE", "BAND");
    Dataset ds(
        GDALCreate(GDALGetDriverByName("GTiff"), temp.c_str(), g.columns, g.rows, bands, type, options));
    CSLDestroy(options);
    if (!ds) failed(path, GdalQuiet::lastMessage());
    bool ok = true;
    // North-up: the origin is the top left corner and rows run downwards, hence the negative
    // height. With origin (100, 200) and cells of 10, the corner of column 3, row 2 is at (130,
    // 180).
    double gt[6] = {g.originX, g.cellSize, 0, g.originY, 0, -g.cellSize};
    ok &= GDALSetGeoTransform(ds.get(), gt) == CE_None;
    if (!grid.coordinateSystemWkt.empty())
        ok &= GDALSetProjection(ds.get(), grid.coordinateSystemWkt.c_str()) == CE_None;
    for (const auto& [name, value] : grid.metadata)
        ok &= GDALSetMetadataItem(ds.get(), name.c_str(), value.c_str(), nullptr) == CE_None;
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    ok &= GDALSetRasterNoDataValue(band, grid.noData) == CE_None;
    // The buffer is always double; GDAL converts it when the band is Float32. The cast is needed
    // because GDALRasterIO takes a non-const pointer, though writing only reads from it.
    ok &= GDALRasterIO(band, GF_Write, 0, 0, g.columns, g.rows, const_cast<double*>(grid.values.data()),
                       g.columns, g.rows, GDT_Float64, 0, 0) == CE_None;
    if (standardError) {
        GDALSetDescription(band, "value");
        GDALRasterBandH se = GDALGetRasterBand(ds.get(), 2);
        GDALSetDescription(se, "standard error");
        ok &= GDALSetRasterNoDataValue(se, standardError->noData) == CE_None;
        ok &= GDALRasterIO(se, GF_Write, 0, 0, g.columns, g.rows,
                           const_cast<double*>(standardError->values.data()), g.columns, g.rows, GDT_Float64,
                           0, 0) == CE_None;
    }
    // Closing reports trouble only through GDAL's error state, so that is cleared first and read
    // afterwards. Failures of earlier steps are already held in ok.
    CPLErrorReset();
    ds.reset();  // writes the file out
    ok &= CPLGetLastErrorType() < CE_Failure;
    if (!ok) {
        const std::string why = GdalQuiet::lastMessage();
        failed(path, why.empty() ? "the file could not be written." : why);
    }
    commit(path, files);
}

void saveRasterAsGeoTiff(const std::string& sourcePath, const std::string& path) {
    GdalQuiet session;
    Dataset src = openSource(sourcePath, GDAL_OF_RASTER, "grid", path);
    requireFileTarget(path, path);
    FileSetReplacement files{fs::path(path)};
    requireWritableFolder(path, files);
    const fs::path& temp = files.temporary();
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "BIGTIFF", "IF_SAFER");
    CPLErrorReset();
    // FALSE makes the copy non-strict: GDAL may go ahead where GeoTIFF cannot hold everything the
    // source has. A returned data set is therefore not proof enough, and the error state is tested
    // too.
    Dataset out(GDALCreateCopy(GDALGetDriverByName("GTiff"), temp.c_str(), src.get(), FALSE, options, nullptr,
                               nullptr));
    CSLDestroy(options);
    bool ok = static_cast<bool>(out) && CPLGetLastErrorType() < CE_Failure;
    std::string why = ok ? std::string() : GdalQuiet::lastMessage();
    // The message was taken above because this reset erases it. A failure while closing replaces
    // it only if the copy itself had succeeded, so the first cause is the one reported.
    CPLErrorReset();
    out.reset();  // writes the file out
    if (ok && CPLGetLastErrorType() >= CE_Failure) {
        ok = false;
        why = GdalQuiet::lastMessage();
    }
    if (!ok) {
        std::error_code ignore;
        // GDAL can put metadata in a sidecar named after the temporary file; a failed save removes
        // it, and an error in doing so must not hide the real one.
        fs::remove(fs::path(temp.string() + ".aux.xml"), ignore);
        failed(path, why.empty() ? "the file could not be written." : why);
    }
    commit(path, files);
}

void saveAsShapefile(const std::string& sourcePath, const std::string& path) {
    GdalQuiet session;
    Dataset src = openSource(sourcePath, GDAL_OF_VECTOR, "layer", path);
    requireFileTarget(path, path);
    // The extension is replaced, not appended: roads.gpkg is saved as roads.shp. The name as given
    // was checked above, and each part's own name is checked next, since a folder called roads.dbf
    // would also block the set.
    const fs::path dest = fs::path(path).replace_extension(".shp");
    for (const char* ext : kShapefileParts) requireFileTarget(path, fs::path(dest).replace_extension(ext));
    FileSetReplacement files{dest, {std::begin(kShapefileParts), std::end(kShapefileParts)}};
    requireWritableFolder(path, files);
    char* argv[] = {const_cast<char*>("-f"), const_cast<char*>("ESRI Shapefile"), nullptr};
    GDALVectorTranslateOptions* opts = GDALVectorTranslateOptionsNew(argv, nullptr);
    // GDALVectorTranslate expects an array of sources, so the single handle needs a variable whose
    // address can be passed.
    GDALDatasetH srcHandle = src.get();
    int usageError = FALSE;
    Dataset out(GDALVectorTranslate(files.temporary().c_str(), nullptr, 1, &srcHandle, opts, &usageError));
    GDALVectorTranslateOptionsFree(opts);
    if (!out) failed(path, GdalQuiet::lastMessage());
    // The tables and indexes may be finished only on closing, so the error state is cleared before
    // it and tested after, ahead of the commit.
    CPLErrorReset();
    out.reset();
    if (CPLGetLastErrorType() >= CE_Failure) failed(path, GdalQuiet::lastMessage());
    // Every part is complete: the old layer's parts replaced by them as one
    // set, or left whole.
    commit(path, files);
}

}  // namespace tarvel::surface
