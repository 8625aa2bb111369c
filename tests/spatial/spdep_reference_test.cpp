// Moran's I of tarvel-compare's run on the sample fields against spdep's
// moran.test on the same retained points in metres; skipped where R with
// spdep is not installed.
#include <gtest/gtest.h>

#include "forms/analysis/analysis_events.h"
#include "forms/analysis/regression.h"
#include "common/number_text.h"
#include "field_records.h"
#include "r_reference.h"
#include "forms/spatial/field_sample.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::spatial {
namespace {

TEST(SpdepReferenceTest, MoranBoxesOfTheSampleFieldsEqualMoranTest) {
    // The check comes before the form is built, so a machine without the reference ends here as
    // skipped, not failed.
    if (!geostat_test::referenceAvailable()) GTEST_SKIP() << "Rscript with gstat and spdep is not installed";
    form_kit::ScriptedDialogs dialogs;
    stats_form::StatsForm f{dialogs};
    const std::string paths[2] = {TARVEL_SAMPLES_DIR "/field_a.shp", TARVEL_SAMPLES_DIR "/field_b.shp"};
    for (int field = 0; field < 2; ++field) {
        ASSERT_TRUE(stats_form::chooseShapefile(f, field, paths[field]));
        // Choosing the shapefile fills the column list, so the index can only be set afterwards.
        f.cmbSourceOf(field).SetListIndex(8);  // YLD_VOL_DR
    }
    f.chkSpatial.value = 1;
    analysis::cmdExecute_Click(f);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    for (int field = 0; field < 2; ++field) {
        // The retained points as the run's least-squares call keeps them.
        f.state.sourceColumn = f.state.regressorColumn = 8;
        // The form shows results but not which records entered them, so the regression is called
        // again with column 8 on both axes. It fills two parallel lists: yields[i] belongs to the
        // record shapes[i], and the sample relies on that pairing.
        double aa = 0, m = 0, sres = 0;
        std::vector<double> yields;
        std::vector<long> shapes;
        const map::Shapefile records = test::fieldRecords(paths[field], field);
        analysis::Regression(f, records, aa, m, sres, analysis::FitType::LeastSquares,
                             static_cast<stats_form::BoxIndex>(field), &yields, &shapes);
        const auto sample = fieldSampleInMetres(records, shapes, yields);
        ASSERT_TRUE(sample) << sample.reason();

        const std::string dir = geostat_test::freshFolder("spatial_moran_" + std::to_string(field));
        geostat_test::writeCsv(dir + "/points.csv", {"x", "y", "z"}, {sample->x, sample->y, sample->z});
        const auto rows = geostat_test::runReference("moran", dir);
        ASSERT_EQ(rows.size(), 1u);
        // Column 2 of the reference row is passed over; the statistic and its p-value stand in
        // columns 3 and 4.
        const double I = rows[0][0], expectation = rows[0][1], z = rows[0][3], p = rows[0][4];
        auto box = [](const form_kit::TextBox& b) { return leadingNumber(b.text); };
        // The figures are parsed from the box text, so these tolerances also require the text to
        // carry enough digits. For p the fixed 1e-12 still leaves room when p is zero, where the
        // relative part vanishes; at p = 0.02 the relative part allows 2e-8.
        EXPECT_NEAR(box(f.txtMoranI[field]), I, 1e-9 * std::abs(I));
        EXPECT_NEAR(box(f.txtMoranExpect[field]), expectation, 1e-12);
        EXPECT_NEAR(box(f.txtMoranZ[field]), z, 1e-8 * std::abs(z));
        EXPECT_NEAR(box(f.txtMoranpValue[field]), p, 1e-12 + 1e-6 * p);
    }
}

}  // namespace
}  // namespace tarvel::spatial
