// The statistics window made larger: its charts and field maps take the room
// and are drawn at their new size.
#include <map>
#include <set>

#include <QTabWidget>

#include "gui/kit/cached_image_widget.h"
#include "window_fixture.h"

namespace tarvel::test {
namespace {

using ResizeTest = WindowTest;

TEST_F(ResizeTest, ChartsAndFieldMapsTakeTheRoomOfALargerWindowAndAreDrawnAtIt) {
    prepareRun(false);
    pressCalculate();
    const char* pictures[] = {"picHist(0)", "picLine(1)", "Fmap(0)"};
    auto showAll = [&] {
        get<QTabWidget>("SSTab1")->setCurrentIndex(0);
        settle();
        get<QTabWidget>("SSTab1")->setCurrentIndex(1);
        get<QTabWidget>("SSTab2")->setCurrentIndex(2);
        settle();
    };
    showAll();
    std::map<std::string, QSize> before;
    for (const char* p : pictures) before[p] = get<QWidget>(p)->size();
    window.resize(window.size() + QSize(400, 300));
    showAll();
    for (const char* p : pictures) {
        auto* w = get<gui::kit::CachedImageWidget>(p);
        EXPECT_GT(w->width(), before[p].width() + 100) << p;
        EXPECT_GT(w->height(), before[p].height() + 50) << p;
        // Drawn at the new size, and not blank.
        const QImage& img = w->image();
        EXPECT_EQ(img.size(), w->contentsRect().size() * w->devicePixelRatioF()) << p;
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 2u) << p;
    }
}

}  // namespace
}  // namespace tarvel::test
