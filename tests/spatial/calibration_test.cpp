// A small version of the calibration study: on pairs of independent
// autocorrelated fields with equal means, the run's plain test of means
// rejects far too often and the corrected one about as often as its level.
#include <gtest/gtest.h>

#include "shapefile_fixture.h"
#include "spatial_calibration.h"

namespace tarvel::calibration {
namespace {

TEST(CalibrationTest, PlainTestOverRejectsAndTheCorrectedOneStaysNearFivePercent) {
    test::TempDir dir;
    const RejectionRates r = rejectionRates({10, 1000, 0.0, 30}, dir.path().string());
    ASSERT_EQ(r.compared, 30);
    EXPECT_GT(r.plain, 0.3) << "the autocorrelation the correction is for";
    EXPECT_LE(r.corrected, 0.2);
    EXPECT_LT(r.meanNe, 200);
}

}  // namespace
}  // namespace tarvel::calibration
