/*
 * Writes small point shapefiles through GDAL into a folder of its own, which the destructor
 * deletes with its contents. The constructor makes the folder and registers the GDAL drivers, so
 * that write can look up the shapefile driver by name. Each write turns one table into one layer:
 * fields first, then a feature per row, then the close that completes the files.
 */
#include "point_fixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <random>
#include <stdexcept>

namespace tarvel::charts_test {

TempShapefiles::TempShapefiles() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("tarvel_charts_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    GDALAllRegister();
}

TempShapefiles::~TempShapefiles() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, which would
    // end the program from inside a destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::string TempShapefiles::write(const std::string& name, const PointTable& table) {
    const std::string path = (dir_ / (name + ".shp")).string();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) throw std::runtime_error("no shapefile driver");
    GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + path);
    OGRLayer* layer = ds->CreateLayer(name.c_str(), nullptr, wkbPoint, nullptr);
    for (const std::string& c : table.columns) {
        OGRFieldDefn def(c.c_str(), OFTReal);
        def.SetWidth(24);
        def.SetPrecision(10);
        layer->CreateField(&def);
    }
    // Created after the real columns, so its field index is columns.size(), the index used when
    // the rows are filled.
    if (!table.textColumn.empty()) {
        OGRFieldDefn def("NOTE", OFTString);
        def.SetWidth(16);
        layer->CreateField(&def);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            feature->SetField(static_cast<int>(c), table.rows[r][c]);
        if (!table.textColumn.empty())
            feature->SetField(static_cast<int>(table.columns.size()), table.textColumn[r].c_str());
        // Row r lies at (r, r), so row 3 is at (3, 3) and no two rows share a place.
        OGRPoint point(static_cast<double>(r), static_cast<double>(r));
        feature->SetGeometry(&point);
        layer->CreateFeature(feature);
        OGRFeature::DestroyFeature(feature);
    }
    // Closing flushes the layer to disk and frees the dataset, so a reader must not open the path
    // before this.
    GDALClose(ds);
    return path;
}

}  // namespace tarvel::charts_test
