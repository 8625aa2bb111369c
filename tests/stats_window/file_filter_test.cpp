// Dialog filters in the "description|pattern" form become Qt's filters.
#include <gtest/gtest.h>

#include "gui/kit/file_filter.h"

namespace tarvel::test {
namespace {

// Each description and pattern pair gives one entry, joined by ";;", and the semicolons between
// patterns become spaces.
TEST(FileFilterTest, PairsBecomeQtEntries) {
    struct Case {
        const char* pipes;
        const char* qt;
    };
    // The pattern is appended unless the description already ends with it: "(*.shp)" differs from
    // "(*.shp *.SHP)", so that one gets both. A description without a pattern gives no entry.
    const Case cases[] = {
        {"Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*", "Bitmap Files (*.bmp);;All Files (*.*)"},
        {"Shapefiles|*.shp", "Shapefiles (*.shp)"},
        {"Shapefiles (*.shp)|*.shp;*.SHP", "Shapefiles (*.shp) (*.shp *.SHP)"},
        {"Shapefiles (*.shp *.SHP)|*.shp;*.SHP", "Shapefiles (*.shp *.SHP)"},
        {"", ""},
        {"Lonely description", ""},
        {"|*.txt", "(*.txt)"},
    };
    for (const Case& c : cases) EXPECT_EQ(gui::kit::qtFileFilter(c.pipes).toStdString(), c.qt) << c.pipes;
}

}  // namespace
}  // namespace tarvel::test
