// The viewer window's "Compare Layers" offscreen: its dialog offers the
// layers, their columns and the methods; OK makes the layers and the
// summary under the map; Cancel makes nothing.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "viewer_fixture.h"

namespace tarvel::test {
namespace {

QDialog* compareDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "compareDialog" && w->isVisible()) return qobject_cast<QDialog*>(w);
    return nullptr;
}

TEST_F(ViewerWindowTest, CompareLayersDialogChoosesAndOkMakesTheLayers) {
    enterMapview();
    addLayer(fieldA);
    addLayer(fieldA);
    int layersOffered = -1;
    QString firstColumn;
    QTimer::singleShot(0, [&] {
        QDialog* d = compareDialog();
        if (!d) return;
        layersOffered = d->findChild<QComboBox*>("compareLayer0")->count();
        firstColumn = d->findChild<QComboBox*>("compareColumn0")->itemText(0);
        choose(d->findChild<QComboBox*>("compareMethod"), 3);  // IDW2
        type(d->findChild<QLineEdit*>("compareCellSize"), "1");
        type(d->findChild<QLineEdit*>("compareBlockSize"), "3");
        d->accept();
    });
    click(get<QAbstractButton>("cmdCompareLayers"));
    EXPECT_EQ(layersOffered, 2);
    EXPECT_EQ(firstColumn.toStdString(), "V");
    ASSERT_EQ(form().lvLegend.count(), 4) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    EXPECT_TRUE(form().lvLegend.items[0].text.ends_with(" − 1")) << form().lvLegend.items[0].text;
    EXPECT_NE(form().lvLegend.items[1].text.find(" − "), std::string::npos);
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->topLevelItemCount(), 4);
    // The same layer twice: no difference anywhere.
    ASSERT_TRUE(form().lastDifference);
    EXPECT_EQ(form().lastDifference->mean, 0);
    EXPECT_EQ(form().txtCellSize.text, "1");  // the contour frame's grid
    EXPECT_EQ(form().compareBlockSize, "3");  // offered next time
    EXPECT_NE(get<QLabel>("lblComparison")->text().toStdString().find(": mean 0, SD 0"), std::string::npos);

    // Cancel: nothing more.
    QTimer::singleShot(0, [&] {
        if (QDialog* d = compareDialog()) d->reject();
    });
    click(get<QAbstractButton>("cmdCompareLayers"));
    EXPECT_EQ(form().lvLegend.count(), 4);
}

// Two years of one field, 2023 = 2022 + `shift`: a record number, a text
// column and the yield, 250 points 1 m apart (5 rows of 50).
PointTable yearTable(double shift) {
    PointTable t = tableOf({{"ID", {}}, {"YLD_VOL_DR", {}}});
    t.textColumns = {"TIME"};
    for (int r = 0; r < 250; ++r) {
        t.rows.push_back({double(r), 100 + shift + (r % 50) / 10.0});
        t.texts.push_back({"12:00"});
    }
    return t;
}

// The dialog at its defaults: A the layer added first, B the next, each on
// its yield column, only numeric columns; A's column chooses B's.
TEST_F(ViewerWindowTest, CompareLayersDialogStartsAtTheYearsAddedAndTheirYield) {
    enterMapview();
    addLayer(files.write("2022", yearTable(0)));
    addLayer(files.write("2023", yearTable(3)));
    QString layerA, layerB, columnA, columnB, followed, range;
    QStringList offered;
    QTimer::singleShot(0, [&] {
        QDialog* d = compareDialog();
        if (!d) return;
        auto* a = d->findChild<QComboBox*>("compareColumn0");
        auto* b = d->findChild<QComboBox*>("compareColumn1");
        layerA = d->findChild<QComboBox*>("compareLayer0")->currentText();
        layerB = d->findChild<QComboBox*>("compareLayer1")->currentText();
        columnA = a->currentText();
        columnB = b->currentText();
        for (int i = 0; i < a->count(); ++i) offered << a->itemText(i);
        range = d->findChild<QLineEdit*>("compareColourRange")->placeholderText();
        choose(a, a->findText("ID"));
        followed = b->currentText();
        choose(a, a->findText("YLD_VOL_DR"));
        type(d->findChild<QLineEdit*>("compareCellSize"), "1");
        d->accept();
    });
    click(get<QAbstractButton>("cmdCompareLayers"));
    EXPECT_EQ(layerA.toStdString(), "2022.shp");
    EXPECT_EQ(layerB.toStdString(), "2023.shp");
    EXPECT_EQ(offered, (QStringList{"ID", "YLD_VOL_DR"}));  // not the text column TIME
    EXPECT_EQ(columnA.toStdString(), "YLD_VOL_DR");
    EXPECT_EQ(columnB.toStdString(), "YLD_VOL_DR");
    EXPECT_EQ(followed.toStdString(), "ID");
    EXPECT_EQ(range.toStdString(), "98th percentile");
    ASSERT_TRUE(form().lastDifference) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    EXPECT_NEAR(form().lastDifference->mean, 3, 1e-6);
    EXPECT_EQ(form().lvLegend.items[1].text, "2023 − 2022 (YLD_VOL_DR)");
}

}  // namespace
}  // namespace tarvel::test
