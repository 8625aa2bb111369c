// The drawings of the "Cleaning" page: the map frames the kept records and
// counts the removed ones beyond that frame instead of drawing them; each
// filter's bar is its count on the scale of the largest; the delay curve has
// a point per shift tried and the shift taken marked, or nothing without a
// search.
#include <gtest/gtest.h>

#include <cmath>

#include "forms/field_cleaning/cleaning_charts.h"
#include "forms/field_cleaning/reason_map.h"

namespace tarvel::field_cleaning {
namespace {

using cleaning::FilterId;

std::size_t pointsDrawn(const form_kit::PictureBox& box) {
    std::size_t n = 0;
    for (const form_kit::PointRun& run : box.pointRuns()) n += run.xy.size() / 2;
    return n;
}

cleaning::CleanResult resultOf(const std::vector<std::int8_t>& reasons) {
    cleaning::CleanResult r;
    r.reason = reasons;
    for (std::int8_t why : reasons) r.keep.push_back(why < 0 ? 1 : 0);
    for (int k = 0; k < cleaning::kFilterCount; ++k) {
        cleaning::FilterReport filter;
        filter.id = static_cast<FilterId>(k);
        r.filters.push_back(filter);
    }
    return r;
}

// Kept records on a 100 m square; a GPS flier 5 km off and a speed removal
// inside the square. Without any kept record the frame is every record's.
TEST(ReasonMap, FramesTheKeptRecordsAndCountsTheRemovedBeyond) {
    cleaning::CleanInput in;
    in.x = {0, 100, 0, 100, 50, 5000, 5100};
    in.y = {0, 0, 100, 100, 50, 5000, 5000};
    const auto position = static_cast<std::int8_t>(FilterId::Position);
    const auto speed = static_cast<std::int8_t>(FilterId::Speed);
    form_kit::PictureBox box;
    const OutsideFrame outside =
        drawReasonMap(box, in, resultOf({-1, -1, -1, -1, speed, position, position}));
    EXPECT_DOUBLE_EQ(box.frame().left, -3);
    EXPECT_DOUBLE_EQ(box.frame().right, 103);
    EXPECT_DOUBLE_EQ(box.frame().top, 103);
    EXPECT_DOUBLE_EQ(box.frame().bottom, -3);
    EXPECT_EQ(pointsDrawn(box), 5u);
    EXPECT_EQ(outside.removed[static_cast<std::size_t>(position)], 2);
    EXPECT_EQ(outside.total(), 2);
    EXPECT_EQ(outsideLine(outside), "2 removed records lie beyond the map (position 2).");

    const OutsideFrame none =
        drawReasonMap(box, in, resultOf({speed, speed, speed, speed, speed, position, position}));
    EXPECT_EQ(none.total(), 0);
    EXPECT_EQ(outsideLine(none), "");
    EXPECT_EQ(pointsDrawn(box), 7u);
    EXPECT_DOUBLE_EQ(box.frame().right, 5100 + 0.03 * 5100);
}

// Each bar reaches its count on a scale where the largest count fills 1/1.04
// of the box; a filter that is off or removed nothing has no bar.
TEST(RemovalBars, ScaledToTheLargestCount) {
    cleaning::CleanResult r = resultOf({});
    r.filters[static_cast<std::size_t>(FilterId::Speed)].removed = 50;
    r.filters[static_cast<std::size_t>(FilterId::Local)].removed = 200;
    r.filters[static_cast<std::size_t>(FilterId::Global)].removed = 900;
    r.filters[static_cast<std::size_t>(FilterId::Global)].on = false;
    const struct {
        FilterId id;
        double reach;  // NaN: no bar
    } cases[] = {
        {FilterId::Speed, 50}, {FilterId::Local, 200}, {FilterId::Global, NAN}, {FilterId::Header, NAN}};
    for (const auto& c : cases) {
        form_kit::PictureBox box;
        drawRemovalBar(box, r, c.id);
        EXPECT_DOUBLE_EQ(box.frame().right, 208);
        double reach = NAN;
        for (const form_kit::DrawCommand& cmd : box.commands())
            if (cmd.kind == form_kit::DrawKind::FilledBox) {
                reach = cmd.x2;
                EXPECT_EQ(cmd.color, reasonColor(c.id));
            }
        if (std::isnan(c.reach)) EXPECT_TRUE(std::isnan(reach)) << static_cast<int>(c.id);
        else EXPECT_DOUBLE_EQ(reach, c.reach) << static_cast<int>(c.id);
    }
}

// A point per shift from delay.min_s, joined; the shift taken as a red
// upright line; the caption names the range and the delay taken.
TEST(DelayCurve, PointsPerShiftAndTheShiftTakenMarked) {
    cleaning::CleanResult r = resultOf({});
    r.filters[static_cast<std::size_t>(FilterId::Delay)].parameters = {{"min_s", 2, ""}, {"max_s", 6, ""}};
    r.delayScores = {0.1, 0.2, 0.4, 0.3, 0.25};
    r.flowDelaySeconds = 4;
    form_kit::PictureBox box;
    const std::string caption = drawDelayCurve(box, r);
    EXPECT_DOUBLE_EQ(box.frame().left, 1.5);
    EXPECT_DOUBLE_EQ(box.frame().right, 6.5);
    int marks = 0, joins = 0, points = 0;
    for (const form_kit::DrawCommand& cmd : box.commands()) {
        if (cmd.kind == form_kit::DrawKind::Line && cmd.color == kChosenShiftColor) {
            ++marks;
            EXPECT_DOUBLE_EQ(cmd.x1, 4);
            EXPECT_DOUBLE_EQ(cmd.x2, 4);
        }
        if (cmd.kind == form_kit::DrawKind::Line && cmd.color == kCurveColor) ++joins;
        if (cmd.kind == form_kit::DrawKind::FilledBox && cmd.color == kCurveColor) ++points;
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(joins, 4);
    EXPECT_EQ(points, 5);
    EXPECT_NE(caption.find("2 s to 6 s"), std::string::npos) << caption;
    EXPECT_NE(caption.find("from 0.1 to 0.4"), std::string::npos) << caption;
    EXPECT_NE(caption.find("the delay taken, 4 s, in red"), std::string::npos) << caption;

    r.delayScores.clear();
    EXPECT_EQ(drawDelayCurve(box, r), "");
    EXPECT_TRUE(box.commands().empty());
}

}  // namespace
}  // namespace tarvel::field_cleaning
