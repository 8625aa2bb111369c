/*
 * Turns small in-memory tables into shapefiles on disk through GDAL. writeShapefile works with the
 * C API and takes cells as texts; TempShapefiles::write works with the C++ API and takes doubles
 * and texts. pointRows and tableOf build the input for the one and the other. Both writers close
 * the dataset before they return its path, because GDAL may hold back records and header counts
 * until then.
 */
#include "shapefile_fixture.h"

#include <gdal.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace tarvel::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs that run side by side apart; the atomic counter does the
    // same for the folders of one process.
    path_ = std::filesystem::temp_directory_path() /
            ("tarvel_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal instead of throwing; an exception that
    // leaves a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string writeShapefile(const std::string& shpPath, OGRwkbGeometryType geometry,
                           const std::vector<ColumnSpec>& columns, const std::vector<Row>& rows) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    GDALDatasetH ds = GDALCreate(driver, shpPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + shpPath);
    OGRLayerH layer =
        GDALDatasetCreateLayer(ds, std::filesystem::path(shpPath).stem().c_str(), nullptr, geometry, nullptr);
    for (const ColumnSpec& c : columns) {
        OGRFieldDefnH fd = OGR_Fld_Create(c.name.c_str(), c.type);
        OGR_Fld_SetWidth(fd, c.width);
        OGR_Fld_SetPrecision(fd, c.precision);
        // The layer keeps its own copy of the definition, so fd can be destroyed at once.
        OGR_L_CreateField(layer, fd, TRUE);
        OGR_Fld_Destroy(fd);
    }
    for (const Row& r : rows) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        // Cells match columns by position. GDAL converts the text to the column's type, so "12.5"
        // in a real column is stored as a number.
        for (std::size_t i = 0; i < r.cells.size(); ++i)
            if (r.cells[i]) OGR_F_SetFieldString(f, static_cast<int>(i), r.cells[i]->c_str());
        if (!r.wkt.empty()) {
            OGRGeometryH g = nullptr;
            // The parser moves the pointer it is given past the text it has read, hence a separate
            // variable. The feature then takes ownership of g and frees it in OGR_F_Destroy.
            char* text = const_cast<char*>(r.wkt.c_str());
            OGR_G_CreateFromWkt(&text, nullptr, &g);
            OGR_F_SetGeometryDirectly(f, g);
        }
        const OGRErr err = OGR_L_CreateFeature(layer, f);
        OGR_F_Destroy(f);
        if (err != OGRERR_NONE) throw std::runtime_error("cannot write a feature to " + shpPath);
    }
    GDALClose(ds);
    return shpPath;
}

std::vector<Row> pointRows(const std::vector<std::vector<std::optional<std::string>>>& cells) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < cells.size(); ++i)
        rows.push_back({"POINT (" + std::to_string(i) + " " + std::to_string(2 * i) + ")", cells[i]});
    return rows;
}

// Turns columns into rows: {"YIELD", {1, 2}} and {"ELEV", {5, 6}} give the rows {1, 5} and {2, 6}.
// No columns give an empty table.
PointTable tableOf(const std::vector<std::pair<std::string, std::vector<double>>>& columns) {
    PointTable t;
    std::size_t n = columns.empty() ? 0 : columns.front().second.size();
    for (const auto& [name, values] : columns) {
        if (values.size() != n) throw std::invalid_argument("columns of different lengths");
        t.columns.push_back(name);
    }
    t.rows.assign(n, {});
    for (std::size_t r = 0; r < n; ++r)
        for (const auto& col : columns) t.rows[r].push_back(col.second[r]);
    return t;
}

TempShapefiles::TempShapefiles() { GDALAllRegister(); }

std::string TempShapefiles::write(const std::string& name, const PointTable& table) {
    const std::string path = dir_.file(name + ".shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) throw std::runtime_error("no shapefile driver");
    // Lets a test write the same name twice; the driver's Delete also removes the files that go
    // with the .shp.
    if (std::filesystem::exists(path)) driver->Delete(path.c_str());
    GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + path);
    OGRLayer* layer = ds->CreateLayer(name.c_str(), nullptr, wkbPoint, nullptr);
    for (const std::string& c : table.columns) {
        OGRFieldDefn def(c.c_str(), OFTReal);
        def.SetWidth(24);
        def.SetPrecision(10);
        layer->CreateField(&def);
    }
    for (const std::string& c : table.textColumns) {
        OGRFieldDefn def(c.c_str(), OFTString);
        def.SetWidth(24);
        layer->CreateField(&def);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            feature->SetField(static_cast<int>(c), table.rows[r][c]);
        for (std::size_t c = 0; c < table.textColumns.size(); ++c)
            feature->SetField(static_cast<int>(table.columns.size() + c), table.texts[r][c].c_str());
        // Row 120 lands at (20, 2). SetGeometry copies the point, so a local one will do.
        OGRPoint point(static_cast<double>(r % 50), static_cast<double>(r / 50));
        feature->SetGeometry(&point);
        if (layer->CreateFeature(feature) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
    return path;
}

}  // namespace tarvel::test
