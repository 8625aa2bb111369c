// Layers in two coordinate systems drawn on top of each other: a lon/lat
// yield map and the same points in metres, either added first; labels and
// the select box in each layer's own system.
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

constexpr int kLonLat = 4326, kUtm15N = 32615;

class CoordinateSystems : public Viewer {
protected:
    // A 4 x 3 grid of points, 0.001 degrees apart, near 93 W, 42 N.
    std::vector<map::Point> lonLat() const {
        std::vector<map::Point> pts;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) pts.push_back({-93.0 + 0.001 * c, 42.0 + 0.001 * r});
        return pts;
    }
    std::string write(const std::string& name, const std::vector<map::Point>& pts, std::optional<int> epsg) {
        std::vector<test::Row> rows;
        char wkt[96];
        for (std::size_t i = 0; i < pts.size(); ++i) {
            std::snprintf(wkt, sizeof wkt, "POINT (%.12f %.12f)", pts[i].x, pts[i].y);
            rows.push_back({wkt, {std::to_string(i)}});
        }
        const std::string shp =
            test::writeShapefile(dir.file(name), wkbPoint, {{"ID", OFTReal, 10, 0}}, rows);
        if (epsg) writePrj(shp, *epsg);
        return shp;
    }
    std::vector<map::Point> metres() const {
        std::vector<map::Point> pts = lonLat();
        EXPECT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(kLonLat),
                                         map::CoordinateSystem::fromEpsg(kUtm15N), pts));
        return pts;
    }
    const std::vector<map::Point>& drawn(int h) const { return form.Map1.DrawnObject(h)->ShapePoints(); }
    void expectOnTopOfEachOther(int a, int b) const {
        ASSERT_EQ(drawn(a).size(), drawn(b).size());
        for (std::size_t i = 0; i < drawn(a).size(); ++i) {
            EXPECT_NEAR(drawn(a)[i].x, drawn(b)[i].x, 1e-3) << i;
            EXPECT_NEAR(drawn(a)[i].y, drawn(b)[i].y, 1e-3) << i;
        }
    }
};

TEST_F(CoordinateSystems, LonLatFirstIsDrawnInItsUtmZoneTrueToShape) {
    const int deg = add(write("yield.shp", lonLat(), kLonLat));
    const int m = add(write("soil.shp", metres(), kUtm15N));
    ASSERT_GE(m, 0);
    EXPECT_FALSE(form.Map1.MapSystem().isLongLat());
    expectOnTopOfEachOther(deg, m);
    // 0.003 degrees of longitude are about three quarters of 0.002 degrees of latitude times 1.5.
    const map::Extents e = form.Map1.DrawnObject(deg)->Bounds();
    EXPECT_NEAR((e.xMax - e.xMin) / (e.yMax - e.yMin), 1.5 * std::cos(42.0 * M_PI / 180), 0.01);
    // The file as it stands for the procedures.
    EXPECT_NEAR(form.Map1.GetObject(deg)->ShapePoints()[1].x, -92.999, 1e-9);
}

TEST_F(CoordinateSystems, MetricFirstTakesTheLonLatLayerIntoMetres) {
    const int m = add(write("soil.shp", metres(), kUtm15N));
    const int deg = add(write("yield.shp", lonLat(), kLonLat));
    expectOnTopOfEachOther(deg, m);
    EXPECT_NEAR(drawn(m)[0].x, metres()[0].x, 1e-9) << "the first layer as it stands";
}

TEST_F(CoordinateSystems, LayerWithoutPrjIsDrawnAsItStands) {
    add(write("yield.shp", lonLat(), kLonLat));
    const int raw = add(write("raw.shp", {{5, 6}}, std::nullopt));
    EXPECT_EQ(drawn(raw)[0], (map::Point{5, 6}));
}

TEST_F(CoordinateSystems, LabelsAndSelectBoxInEachLayersOwnSystem) {
    const int deg = add(write("yield.shp", lonLat(), kLonLat));
    const int m = add(write("soil.shp", metres(), kUtm15N));
    // Labels of the lon/lat layer sit on its drawn points.
    cbLayerToLabel_DropDown(form);
    form.cbLayerToLabel.SetListIndex(0);
    cbFieldToUse_DropDown(form);
    form.cbFieldToUse.SetListIndex(0);
    cmdLabel_Click(form);
    const auto& labels = form.Map1.layer(deg)->labels;
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_NEAR(labels[5].x, drawn(deg)[5].x, 1e-6);
    EXPECT_NEAR(labels[5].y, drawn(deg)[5].y, 1e-6);
    // A box around the middle two points of the middle row selects them in either layer.
    optCursorMode_Click(form, 6);
    const map::Point a = drawn(m)[5], b = drawn(m)[6];
    const map::Point pa = form.Map1.view.MapToPixel({a.x - 20, a.y + 20});
    const map::Point pb = form.Map1.view.MapToPixel({b.x + 20, b.y - 20});
    for (int entry : {1, 2}) {
        lvLegend_ItemClick(form, entry);
        const int h = *form.activeHandle();
        Map1_SelectBoxFinal(form, pa.x, pb.x, pb.y, pa.y);
        std::vector<long> lit;
        const auto& fills = form.Map1.layer(h)->shapeFillColors;
        for (std::size_t i = 0; i < fills.size(); ++i)
            if (fills[i] == kHighlightFill) lit.push_back(static_cast<long>(i));
        EXPECT_EQ(lit, (std::vector<long>{5, 6})) << "layer " << h;
    }
}

}  // namespace
}  // namespace tarvel::map_viewer::testing

namespace tarvel::map_viewer::testing {
namespace {

// Enough points for the conversion to be shared among several threads: the
// same points as one conversion on one thread gives.
TEST_F(CoordinateSystems, ConversionOnSeveralThreadsEqualsOneThread) {
    std::vector<map::Point> pts;
    for (int i = 0; i < 40000; ++i) pts.push_back({-93.0 + 1e-5 * (i % 200), 42.0 + 1e-5 * (i / 200)});
    add(write("small.shp", {{-93.0, 42.0}}, kUtm15N));  // a metric map
    const int h = add(write("many.shp", pts, kLonLat));
    std::vector<map::Point> expected = pts;
    ASSERT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(kLonLat),
                                     map::CoordinateSystem::fromEpsg(kUtm15N), expected));
    const std::vector<map::Point>& got = drawn(h);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t same = 0;
    for (std::size_t i = 0; i < got.size(); ++i) same += got[i] == expected[i];
    EXPECT_EQ(same, got.size());
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
