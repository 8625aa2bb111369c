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
    EXPECT_EQ(form().lvLegend.items[0].text, "B / A − 1");
    EXPECT_EQ(form().lvLegend.items[1].text, "B − A");
    EXPECT_EQ(get<QTreeWidget>("lvLegend")->topLevelItemCount(), 4);
    // The same layer twice: no difference anywhere.
    ASSERT_TRUE(form().lastDifference);
    EXPECT_EQ(form().lastDifference->mean, 0);
    EXPECT_EQ(form().txtCellSize.text, "1");  // the contour frame's grid
    EXPECT_EQ(form().compareBlockSize, "3");  // offered next time
    EXPECT_EQ(get<QLabel>("lblComparison")->text().toStdString().rfind("B − A: mean 0, SD 0", 0), 0u);

    // Cancel: nothing more.
    QTimer::singleShot(0, [&] {
        if (QDialog* d = compareDialog()) d->reject();
    });
    click(get<QAbstractButton>("cmdCompareLayers"));
    EXPECT_EQ(form().lvLegend.count(), 4);
}

}  // namespace
}  // namespace tarvel::test
