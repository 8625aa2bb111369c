// The spatial analysis inside "Calculate Statistics": it runs only while
// chkSpatial is ticked, works on the retained points of the least-squares
// call, fills its boxes as the geostatistics routines compute them, and
// shows "n/a" with a reason instead of interrupting the run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "forms/analysis/analysis_events.h"
#include "common/number_text.h"
#include "engine/geostat/corrected_tests.h"
#include "engine/geostat/effective_sample_size.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/morans_i.h"
#include "engine/geostat/variogram_fit.h"
#include "map/shapefile.h"
#include "shapefile_fixture.h"
#include "forms/spatial/field_sample.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/result_boxes.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::spatial {
namespace {

// A smooth surface over the fixture's 50-wide grid plus a little
// deterministic roughness: neighbouring points are alike. Three decimals, so
// that the values read back from the file are these doubles.
std::vector<double> smoothYield(int n, double level) {
    std::vector<double> y;
    for (int r = 0; r < n; ++r) {
        const double gx = r % 50, gy = r / 50;
        const double v = level + 20 * std::sin(gx / 8) * std::cos(gy / 6) + 3 * std::sin(r * 12.9898);
        y.push_back(std::round(v * 1000) / 1000);
    }
    return y;
}

class SpatialRunTest : public ::testing::Test {
protected:
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    test::TempShapefiles files;

    void chooseFields(const std::vector<double>& y1, const std::vector<double>& y2) {
        ASSERT_TRUE(stats_form::chooseShapefile(f, 0, files.write("one", test::tableOf({{"YIELD", y1}}))));
        ASSERT_TRUE(stats_form::chooseShapefile(f, 1, files.write("two", test::tableOf({{"YIELD", y2}}))));
        f.cmbSource.SetListIndex(0);
        f.cmbSource2.SetListIndex(0);
    }
    void run() {
        f.state.lastSourceColumn1 = f.state.lastSourceColumn2 = 0;  // keep the typed thresholds
        analysis::cmdExecute_Click(f);
    }
    std::vector<std::string> texts(bool spatial) {
        std::vector<std::string> t;
        for (const auto& [name, box] :
             spatial ? stats_form::spatialResultBoxes(f) : stats_form::resultBoxes(f))
            t.push_back(name + "=" + box->text);
        return t;
    }
};

TEST_F(SpatialRunTest, UntickedNothingSpatialIsWrittenAndTickedThePlainBoxesStayAsTheyAre) {
    chooseFields(smoothYield(600, 100), smoothYield(500, 104));
    EXPECT_EQ(f.chkSpatial.value, 0);
    EXPECT_EQ(f.chkSpatial.caption, "Correct for Spatial Autocorrelation");
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    const auto plain = texts(false);
    for (const auto& [name, box] : stats_form::spatialResultBoxes(f)) EXPECT_EQ(box->text, "") << name;
    EXPECT_TRUE(f.picVgm[0].commands().empty());

    f.chkSpatial.value = 1;
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(texts(false), plain);
    for (const auto& [name, box] : stats_form::spatialResultBoxes(f)) {
        EXPECT_FALSE(box->text.empty()) << name;
        EXPECT_NE(box->text, "n/a") << name;
    }
    for (const auto& l : f.lblSpatialStatus) EXPECT_EQ(l.caption, "");
}

TEST_F(SpatialRunTest, BoxesHoldTheStatisticsOfTheRetainedPointsOnly) {
    // Thresholds leave out the low and the high yields; only the points in
    // between form the spatial sample.
    const std::vector<double> y1 = smoothYield(700, 100), y2 = smoothYield(650, 103);
    chooseFields(y1, y2);
    f.txtLthresh.text = "90";
    f.txtUThresh.text = "115";
    f.chkSpatial.value = 1;
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    double ne[2] = {0, 0};
    for (int field = 0; field < 2; ++field) {
        const std::vector<double>& y = field == 0 ? y1 : y2;
        std::vector<double> x, yy, z;
        for (std::size_t r = 0; r < y.size(); ++r) {
            if (y[r] < 90 || y[r] > 115) continue;
            x.push_back(static_cast<double>(r % 50));
            yy.push_back(static_cast<double>(r / 50));
            z.push_back(y[r]);
        }
        ASSERT_LT(z.size(), y.size());
        const auto moran = geostat::moransI(x, yy, z, 8);
        const auto fit = geostat::fitBestVariogram(*geostat::empiricalVariogram(x, yy, z));
        ASSERT_TRUE(moran && fit);
        const auto effective = geostat::effectiveSampleSize(x, yy, fit->model);
        ASSERT_TRUE(effective);
        ne[field] = effective->ne;
        EXPECT_EQ(f.txtMoranI[field].text, plainText(moran->I));
        EXPECT_EQ(f.txtMoranExpect[field].text, plainText(-1.0 / (static_cast<double>(z.size()) - 1)));
        EXPECT_EQ(f.txtMoranZ[field].text, plainText(moran->z));
        EXPECT_EQ(f.txtMoranpValue[field].text, plainText(moran->p));
        EXPECT_EQ(f.txtVgmModel[field].text, geostat::kindName(fit->model.kind));
        EXPECT_EQ(f.txtVgmNugget[field].text, plainText(fit->model.nugget));
        EXPECT_EQ(f.txtVgmPsill[field].text, plainText(fit->model.psill));
        EXPECT_EQ(f.txtVgmRange[field].text, plainText(fit->model.range));
        EXPECT_EQ(f.txtEffN[field].text, plainText(effective->ne));
        EXPECT_EQ(f.txtNum[field].text, std::to_string(z.size()));
        EXPECT_EQ(f.lblSpatialCount[field].caption, "of " + std::to_string(z.size()));
        EXPECT_GT(moran->I, 0.3) << "the surface is smooth";
        EXPECT_LT(effective->ne, 0.5 * static_cast<double>(z.size()));
        EXPECT_FALSE(f.picVgm[field].commands().empty());
    }

    // The corrected test of means from the boxes the plain test reads and n_e.
    auto box = [](const form_kit::TextBox& b) { return leadingNumber(b.text); };
    const auto means =
        geostat::correctedMeansTest(box(f.txtAvg[0]), box(f.txtStDev[0]), {box(f.txtNum[0]), ne[0]},
                                    box(f.txtAvg[1]), box(f.txtStDev[1]), {box(f.txtNum[1]), ne[1]});
    ASSERT_TRUE(means);
    EXPECT_EQ(f.txtSpMeansTest.text, patternText(std::fabs(means->statistic), "##0.###"));
    EXPECT_EQ(f.txtSpMeansdF.text, patternText(means->df1, "#####.#"));
    EXPECT_EQ(f.txtSpMeanspValue.text, patternText(means->p, "##0.####"));
    EXPECT_EQ(f.txtSpdFChi.text, "29");
    // Fewer effective points: the corrected test is less sure than the plain one.
    EXPECT_GT(leadingNumber(f.txtSpMeanspValue.text), leadingNumber(f.txtMeanspValue.text));
}

// A Field 2 with only 8 retained points: its boxes and the tests show "n/a",
// the frames say why, Field 1 and the plain results are whole, no message.
TEST_F(SpatialRunTest, TooFewRetainedPointsShowNaWithTheReasonAndTheRunGoesOn) {
    std::vector<double> few = smoothYield(200, 100);
    for (std::size_t i = 8; i < few.size(); ++i) few[i] = 1;  // below the lower threshold
    chooseFields(smoothYield(400, 100), few);
    f.txtLthresh.text = "50";
    f.chkSpatial.value = 1;
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(f.txtNum[1].text, "8");
    EXPECT_NE(f.txtMeanspValue.text, "");
    EXPECT_NE(f.txtMoranI[0].text, "n/a");
    for (const auto* b : {&f.txtMoranI[1], &f.txtMoranZ[1], &f.txtVgmModel[1], &f.txtEffN[1],
                          &f.txtSpMeansTest, &f.txtSpVariancedF2, &f.txtSpPChi})
        EXPECT_EQ(b->text, "n/a");
    EXPECT_NE(f.lblSpatialStatus[1].caption.find("10"), std::string::npos) << f.lblSpatialStatus[1].caption;
    EXPECT_EQ(f.lblSpatialStatus[2].caption, "Field 2 has no effective sample size.");
    EXPECT_TRUE(f.picVgm[1].commands().empty());
}

TEST_F(SpatialRunTest, PointsAllAtOnePlaceShowNa) {
    std::vector<test::Row> rows;
    for (int i = 0; i < 30; ++i) rows.push_back({"POINT (3 4)", {std::to_string(100 + i % 7)}});
    const std::string stacked =
        test::writeShapefile((files.dir() / "stacked.shp").string(), wkbPoint, {{"YIELD"}}, rows);
    ASSERT_TRUE(stats_form::chooseShapefile(
        f, 0, files.write("one", test::tableOf({{"YIELD", smoothYield(300, 9)}}))));
    ASSERT_TRUE(stats_form::chooseShapefile(f, 1, stacked));
    f.cmbSource.SetListIndex(0);
    f.cmbSource2.SetListIndex(0);
    f.chkSpatial.value = 1;
    run();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(f.txtEffN[1].text, "n/a");
    EXPECT_NE(f.lblSpatialStatus[1].caption.find("one place"), std::string::npos)
        << f.lblSpatialStatus[1].caption;
    EXPECT_NE(f.txtEffN[0].text, "n/a");
}

// A longitude/latitude field is measured in metres in its UTM zone.
TEST(FieldSampleTest, LongitudeLatitudeIsProjectedToMetres) {
    test::TempDir dir;
    std::vector<test::Row> rows;
    // 0.001 degrees apart near 9 E, 50 N: about 71.7 m east-west, 111.2 m north-south.
    for (int i = 0; i < 4; ++i)
        rows.push_back({"POINT (" + std::to_string(9 + 0.001 * (i % 2)) + " " +
                            std::to_string(50 + 0.001 * (i / 2)) + ")",
                        {"1"}});
    const std::string path = test::writeShapefile(dir.file("lonlat.shp"), wkbPoint, {{"YIELD"}}, rows);
    {
        std::ofstream prj(dir.file("lonlat.prj"));
        prj << R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
               R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
    }
    map::Shapefile shp;
    ASSERT_TRUE(shp.Open(path));
    const auto s = fieldSampleInMetres(shp, {0, 1, 2, 3}, {1, 2, 3, 4});
    ASSERT_TRUE(s) << s.reason();
    EXPECT_NEAR(std::hypot(s->x[1] - s->x[0], s->y[1] - s->y[0]), 71.7, 0.5);
    EXPECT_NEAR(std::hypot(s->x[2] - s->x[0], s->y[2] - s->y[0]), 111.2, 0.5);
    EXPECT_GT(s->x[0], 400000);  // eastings of UTM zone 32
    EXPECT_EQ(s->z, (std::vector<double>{1, 2, 3, 4}));
}

// Longitudes far beyond any zone: the centre of the points is taken without
// overflowing, and the sample is refused with a reason.
TEST(FieldSampleTest, LongitudesBeyondAnyZoneAreRefusedWithAReason) {
    test::TempDir dir;
    const std::string path =
        test::writeShapefile(dir.file("far.shp"), wkbPoint, {{"YIELD"}},
                             {{"POINT (1e308 50)", {"1"}}, {"POINT (1.5e308 50.001)", {"2"}}});
    {
        std::ofstream prj(dir.file("far.prj"));
        prj << R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
               R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
    }
    map::Shapefile shp;
    ASSERT_TRUE(shp.Open(path));
    ASSERT_EQ(shp.ShapePoints().size(), 2u);
    const auto s = fieldSampleInMetres(shp, {0, 1}, {1, 2});
    ASSERT_FALSE(s);
    EXPECT_NE(s.reason().find("metres"), std::string::npos) << s.reason();
}

}  // namespace
}  // namespace tarvel::spatial
