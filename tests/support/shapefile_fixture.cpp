#include "shapefile_fixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <random>
#include <stdexcept>

namespace tarvel::test {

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

TempShapefiles::TempShapefiles() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvel_test_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    GDALAllRegister();
}

TempShapefiles::~TempShapefiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TempShapefiles::write(const std::string& name, const PointTable& table) {
    const std::string path = (dir_ / (name + ".shp")).string();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) throw std::runtime_error("no shapefile driver");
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
        OGRPoint point(static_cast<double>(r % 50), static_cast<double>(r / 50));
        feature->SetGeometry(&point);
        if (layer->CreateFeature(feature) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
    return path;
}

}  // namespace tarvel::test
