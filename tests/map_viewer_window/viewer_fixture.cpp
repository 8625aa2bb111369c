/*
 * Sets up the windows and files that the viewer tests share, and the clicks that drive them. The
 * constructor writes both fields and gives the statistics window a factory that counts the viewers
 * made. enterMapview stores the viewer in which the other helpers look up widgets, so it must run
 * before them.
 */
#include "viewer_fixture.h"

#include <QTest>

namespace tarvel::test {

namespace {

// 20 points on the fixture's grid (x = r mod 50), V running from 10 to 80.
PointTable field(double offset) {
    std::vector<double> v, w;
    for (int i = 0; i < 20; ++i) {
        v.push_back(10 + 70.0 * i / 19 + offset);
        w.push_back(i);
    }
    return tableOf({{"V", v}, {"W", w}});
}

}  // namespace

ViewerWindowTest::ViewerWindowTest() {
    fieldA = files.write("field_a", field(0));
    fieldB = files.write("field_b", field(5));
    statsWindow.setViewerFactory([this] {
        ++viewersMade;
        return new gui::map_viewer::MapViewerWindow(dialogs, prompts);
    });
    statsWindow.show();
}

ViewerWindowTest::~ViewerWindowTest() = default;

gui::map_viewer::MapViewerWindow* ViewerWindowTest::enterMapview() {
    click(widget<QAbstractButton>(statsWindow, "cmdMapView"));
    settle();
    viewer = statsWindow.mapViewer();
    return viewer;
}

void ViewerWindowTest::addLayer(const std::string& path) {
    // Queued before the click, because the click opens the dialog that takes this answer.
    dialogs.openAnswers.push_back(path);
    click(get<QAbstractButton>("cmdAddLayer"));
}

void ViewerWindowTest::clickEntry(int number) {
    auto* legend = get<QTreeWidget>("lvLegend");
    QTreeWidgetItem* item = legend->topLevelItem(number - 1);
    // Numbers start at 1, so 0 or one past the end stops here.
    ASSERT_NE(item, nullptr);
    const QRect r = legend->visualItemRect(item);
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 20, r.center().y()));
}

}  // namespace tarvel::test
