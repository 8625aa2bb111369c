// A GeoPackage point table read straight from SQLite in ranges of its ids
// gives what OGR reads feature by feature: the same order, points, numbers,
// texts and empty cells, also with gaps in the ids and a record without a
// point, across more records than one range holds.
#include <cmath>
#include <string>

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include "map/shapefile.h"
#include "shapefile_fixture.h"

namespace tarvel {
namespace {

// Builds a GeoPackage through GDAL, deletes five of its records and closes it, then reads it
// twice: whole into columns by map::Shapefile, and feature by feature by OGR. The two readings are
// paired by position and not by id, so a record that one of them skips, repeats or moves shifts
// the pairs after it and shows as mismatches. The values written are exact in binary, which lets
// the comparison use plain equality.
TEST(GeoPackagePoints, ReadInRangesAsOgrReadsIt) {
    GDALAllRegister();
    test::TempDir dir;
    const std::string path = dir.file("many.gpkg");
    constexpr int kRecords = 230000;
    {
        GDALDatasetH ds =
            GDALCreate(GDALGetDriverByName("GPKG"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
        ASSERT_NE(ds, nullptr);
        OGRLayerH layer = GDALDatasetCreateLayer(ds, "many", nullptr, wkbPoint, nullptr);
        for (auto [name, type] :
             {std::pair{"N", OFTInteger}, std::pair{"V", OFTReal}, std::pair{"T", OFTString}}) {
            OGRFieldDefnH fd = OGR_Fld_Create(name, type);
            OGR_L_CreateField(layer, fd, TRUE);
            OGR_Fld_Destroy(fd);
        }
        // One transaction around the inserts, so that SQLite does not commit each of the 230000
        // records by itself.
        GDALDatasetStartTransaction(ds, FALSE);
        for (int i = 0; i < kRecords; ++i) {
            OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
            OGR_F_SetFieldInteger(f, 0, i);
            // V stays unset for i = 0, 7, 14 and so on, which gives the empty cells; i = 8 gets 8
            // * 0.25 - 1000 = -998.
            if (i % 7 != 0) OGR_F_SetFieldDouble(f, 1, i * 0.25 - 1000);
            OGR_F_SetFieldString(f, 2, ("cell number " + std::to_string(i)).c_str());
            if (i != 1234) {
                OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
                OGR_G_SetPoint_2D(g, 0, 500000 + i * 0.5, 4600000 - i * 0.125);
                // The feature takes ownership of the geometry, so only the feature is destroyed
                // below.
                OGR_F_SetGeometryDirectly(f, g);
            }
            ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
            OGR_F_Destroy(f);
        }
        GDALDatasetCommitTransaction(ds);
        // Gaps in the ids.
        for (GIntBig fid : {5, 6, 7, 100000, 229999}) ASSERT_EQ(OGR_L_DeleteFeature(layer, fid), OGRERR_NONE);
        // Closing writes out what GDAL still holds; the file has to be complete before it is
        // opened again below.
        GDALClose(ds);
    }
    map::Shapefile file;
    ASSERT_TRUE(file.Open(path)) << file.ErrorMsg(file.LastErrorCode());
    ASSERT_EQ(file.NumShapes(), kRecords - 5);
    ASSERT_EQ(file.NumFields(), 3);

    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    const map::NumericColumn& n = file.NumericCells(0);
    const map::NumericColumn& v = file.NumericCells(1);
    long i = 0, mismatches = 0;
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        OGRGeometryH g = OGR_F_GetGeometryRef(f);
        const auto k = static_cast<std::size_t>(i);
        // The number in V is compared only where the cell has one; for an empty cell it is enough
        // that both readers call it empty.
        bool same = n.values[k] == OGR_F_GetFieldAsInteger(f, 0) &&
                    v.isNumber(i) == OGR_F_IsFieldSetAndNotNull(f, 1) &&
                    (!v.isNumber(i) || v.values[k] == OGR_F_GetFieldAsDouble(f, 1)) &&
                    file.CellText(2, i) == OGR_F_GetFieldAsString(f, 2) &&
                    file.ShapeIsNull(i) == (g == nullptr);
        if (g)
            same = same && file.ShapePoints()[k].x == OGR_G_GetX(g, 0) &&
                   file.ShapePoints()[k].y == OGR_G_GetY(g, 0);
        // The count goes up for each differing record, but only the first three are reported, so
        // that one shift does not print thousands of failures.
        if (!same && ++mismatches <= 3) ADD_FAILURE() << "record " << i << " differs";
        OGR_F_Destroy(f);
        ++i;
    }
    GDALClose(ds);
    EXPECT_EQ(i, kRecords - 5);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tarvel
