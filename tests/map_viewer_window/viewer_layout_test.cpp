// The viewer window at sizes other than its start size, the legend's class
// rows and tips, the status line, and "Export Map".
#include <filesystem>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "gui/map_canvas/map_view_widget.h"
#include "viewer_fixture.h"

namespace tarvel::test {
namespace {

using gui::map_canvas::MapViewWidget;

class ViewerLayoutTest : public ViewerWindowTest {
protected:
    // Chooses column 0 in the column choice frame and presses "Continue"
    // once the colouring waits for it.
    void colourWith(const char* button) {
        QTimer::singleShot(0, [this] {
            auto* list = get<QComboBox>("cmbFieldtoUse");
            list->setCurrentIndex(0);
            emit list->activated(0);
            click(get<QAbstractButton>("cmdReturn"));
        });
        click(get<QAbstractButton>(button));
    }
    QRect place(const char* name) { return get<QWidget>(name)->geometry(); }
    // Answers the input boxes that the next click shows, in order.
    // Answers the input boxes of "Export Map" in turn, then its page dialog
    // with the page of caption `paper`.
    void answerExport(std::vector<QString> answers, const QString& paper) {
        auto* timer = new QTimer(viewer);
        auto pending = std::make_shared<std::vector<QString>>(std::move(answers));
        QObject::connect(timer, &QTimer::timeout, [timer, pending, paper] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QInputDialog*>(modal); box && !pending->empty()) {
                box->setTextValue(pending->front());
                pending->erase(pending->begin());
                box->accept();
            } else if (auto* page = qobject_cast<QDialog*>(modal);
                       page && page->objectName() == "pageDialog" && pending->empty()) {
                auto* list = page->findChild<QComboBox*>("cmbPaper");
                list->setCurrentIndex(list->findText(paper));
                page->accept();
                timer->deleteLater();
            }
        });
        timer->start(0);
    }
};

TEST_F(ViewerLayoutTest, ALargerWindowGrowsTheMapAndLegendAndRedrawsOnceTheResizeSettles) {
    enterMapview();
    addLayer(fieldA);
    auto* map = get<MapViewWidget>("Map1");
    map->picture();
    const QSize start = viewer->size();
    EXPECT_EQ(viewer->minimumSize(), start);
    const char* parts[] = {"Map1",       "lvLegend", "SSTab3",     "fraMapL",
                           "fraClasses", "fraMaps",  "statusLine", "cmdAddLayer"};
    std::map<std::string, QRect> before;
    for (const char* p : parts) before[p] = place(p);

    // Several steps of one resize: the old picture stays, nothing is redrawn.
    const int paints = map->paintCount();
    for (int step = 1; step <= 4; ++step) {
        viewer->resize(start + QSize(100 * step, 75 * step));
        settle();
    }
    EXPECT_TRUE(map->resizePending());
    EXPECT_EQ(map->paintCount(), paints);
    EXPECT_EQ(form().Map1.view.Width(), 513);
    map->finishResize();
    map->picture();
    EXPECT_EQ(map->paintCount(), paints + 1);
    EXPECT_EQ(form().Map1.view.Width(), 513 + 400);
    EXPECT_EQ(form().Map1.view.Height(), 457 + 300);
    EXPECT_EQ(map->picture().size(), QSize(913, 757));

    EXPECT_EQ(place("Map1"), before["Map1"].adjusted(0, 0, 400, 300));
    EXPECT_EQ(place("lvLegend"), before["lvLegend"].adjusted(0, 0, 0, 300));
    EXPECT_EQ(place("SSTab3"), before["SSTab3"].translated(0, 300));
    EXPECT_EQ(place("fraMapL"), before["fraMapL"].translated(0, 300));
    EXPECT_EQ(place("fraClasses"), before["fraClasses"].translated(0, 300));
    EXPECT_EQ(place("statusLine").bottom(), place("Map1").bottom());
    EXPECT_EQ(place("statusLine").width(), place("Map1").width());
    EXPECT_EQ(place("cmdAddLayer"), before["cmdAddLayer"]);  // within its frame

    // Below the start size the window does not shrink; back at it, every part
    // stands where it stood.
    viewer->resize(start - QSize(200, 200));
    settle();
    EXPECT_EQ(viewer->size(), start);
    for (const char* p : parts) EXPECT_EQ(place(p), before[p]) << p;
}

TEST_F(ViewerLayoutTest, TheHandleBetweenLegendAndMapChangesTheLegendsWidth) {
    enterMapview();
    const QRect legend = place("lvLegend"), map = place("Map1");
    QWidget* handle = get<QWidget>("legendSplitter");
    // The handle moves with the pointer, so the release is at the same place on it.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(handle, QPoint(62, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(place("lvLegend"), legend.adjusted(0, 0, 60, 0));
    EXPECT_EQ(place("Map1"), map.adjusted(60, 0, 0, 0));
    // Not so far that the map is lost.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(handle, QPoint(2000, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {},
                        handle->mapFromGlobal(handle->mapToGlobal(QPoint(2, 10))));
    EXPECT_GE(place("Map1").width(), 120);
}

TEST_F(ViewerLayoutTest, TheLegendShowsTheClassesUnderAColouredEntryAndTheWholeNameAsItsTip) {
    enterMapview();
    addLayer(fieldA);
    addLayer(fieldB);
    auto* legend = get<QTreeWidget>("lvLegend");
    ASSERT_EQ(legend->topLevelItemCount(), 2);
    EXPECT_EQ(legend->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(legend->topLevelItem(0)->toolTip(0), "field_b.shp");
    EXPECT_FALSE(legend->topLevelItem(0)->icon(0).isNull());  // the layer's fill colour
    clickEntry(1);
    colourWith("cmdColorBreaks");
    QTreeWidgetItem* top = legend->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 7);
    EXPECT_TRUE(top->isExpanded());
    // Its fill colour is not what the map shows: the rows' swatches say it.
    EXPECT_TRUE(top->icon(0).isNull());
    EXPECT_FALSE(legend->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(top->child(0)->text(0), "15 \u2013 25");  // field_b: V 15 .. 85 in steps of 10
    EXPECT_EQ(top->child(6)->text(0), "75 \u2013 85");
    EXPECT_FALSE(top->child(0)->icon(0).isNull());
    // Collapsing the entry hides its rows; they stay collapsed after the next event.
    top->setExpanded(false);
    clickEntry(2);
    EXPECT_FALSE(legend->topLevelItem(0)->isExpanded());
    EXPECT_EQ(form().lvLegend.selected, 1);
}

TEST_F(ViewerLayoutTest, TheStatusLineReadsThePointerAndShowsAHintForAButtonWithNothingToActOn) {
    enterMapview();
    addLayer(fieldA);
    auto* line = get<QLabel>("lblStatusLine");
    click(get<QAbstractButton>("cmdZoomToLayer"));
    EXPECT_EQ(line->text(), "Select a layer in the legend first.");
    auto* map = get<QWidget>("Map1");
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), map->mapToGlobal(QPointF(200, 200)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    EXPECT_TRUE(line->text().startsWith("x ")) << line->text().toStdString();
    EXPECT_TRUE(line->text().contains("1:")) << line->text().toStdString();
}

// At the start size the whole readout of a sample field is wider than the
// line: the system's code and the value under the pointer stay readable,
// the tip holds it whole, and a wide window shows it whole.
TEST_F(ViewerLayoutTest, TheStatusLineKeepsTheSystemAndTheValueWhenTheReadoutIsTooLong) {
    enterMapview();
    addLayer(TARVEL_SAMPLES_DIR "/field_a.shp");
    clickEntry(1);
    colourWith("cmdColorBreaks");
    const map::Shapefile* drawn = form().Map1.DrawnObject(form().lvLegend.items[0].tag);
    ASSERT_NE(drawn, nullptr);
    const map::Point p = form().Map1.view.MapToPixel(drawn->ShapePoints()[drawn->NumShapes() / 2]);
    auto* map = get<QWidget>("Map1");
    const QPointF at(p.x, p.y);
    QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    auto* line = get<QLabel>("lblStatusLine");
    const std::string whole = line->toolTip().toStdString();
    EXPECT_NE(whole.find("EPSG:32615 WGS 84 / UTM zone 15N"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\u00b0 W"), std::string::npos) << whole;
    const std::string shown = line->text().toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width()) << shown;
    EXPECT_NE(shown.find("EPSG:32615"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" = "), std::string::npos) << shown;
    EXPECT_NE(shown.find("1:"), std::string::npos) << shown;
    viewer->resize(1800, 1100);
    settle();
    EXPECT_EQ(line->text(), line->toolTip());
}

TEST_F(ViewerLayoutTest, ExportMapWritesTheFileChosenAndACannotSaveMessageWhenItCannot) {
    enterMapview();
    addLayer(fieldA);
    const std::filesystem::path out = files.dir() / "map.pdf";
    dialogs.saveAnswers.push_back(out.string());
    answerExport({"120", "A title"}, "A4");
    click(get<QAbstractButton>("cmdExportMap"));
    EXPECT_TRUE(dialogs.messages.empty());
    QFile pdf(QString::fromStdString(out.string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // The page chosen in the dialog: an A4 sheet, offered again next time.
    EXPECT_EQ(form().exportPage.paper, map_viewer::Paper::A4);

    const std::filesystem::path nowhere = files.dir() / "no such folder" / "map.png";
    dialogs.saveAnswers.push_back(nowhere.string());
    answerExport({"150", ""}, "As the window");
    click(get<QAbstractButton>("cmdExportMap"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Cannot save " + nowhere.string() + ": ", 0), 0u)
        << dialogs.messages[0];
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

}  // namespace
}  // namespace tarvel::test
