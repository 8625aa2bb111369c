/*
 * Opens the window for each test with two sample shapefiles already written, and works it through
 * its own widgets. A chosen path is queued as the scripted dialog's answer before the click that
 * opens the dialog. prepareRun only fills in the form and pressCalculate starts the run, so a test
 * calls them in that order.
 */
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>

namespace tarvel::test {

PointTable sampleField(int field) {
    std::vector<double> yield, elev, speed;
    // The seed depends on the field number alone (12345 for field 0, 13322 for field 1), so every
    // run sees the same points.
    unsigned state = 12345u + 977u * static_cast<unsigned>(field);
    auto noise = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 2001) / 1000.0 - 1.0;  // -1 .. 1
    };
    for (int i = 0; i < 120; ++i) {
        const double e = 200 + (i % 40) * 0.5 + noise();
        double y = 40 + (field == 0 ? 1.5 : 1.2) * (e - 200) + 4 * noise();
        // Hits points 7, 36, 65 and 94 of the 120.
        if (i % 29 == 7) y += 60;  // a surge
        yield.push_back(y);
        elev.push_back(e);
        speed.push_back(3 + 2 * noise());
    }
    return tableOf({{"YIELD", yield}, {"ELEV", elev}, {"SPEED", speed}});
}

WindowTest::WindowTest() {
    window.setQuitAction([this] { ++quitCalls; });
    window.placeAtStart();
    window.show();
    settle();
    field1 = files.write("field_one", sampleField(0));
    field2 = files.write("field_two", sampleField(1));
}

WindowTest::~WindowTest() = default;

QString WindowTest::textOf(const char* lineEditName) {
    QLineEdit* w = get<QLineEdit>(lineEditName);
    return w ? w->text() : QString();
}

void WindowTest::chooseFile(int field, const std::string& path) {
    dialogs.openAnswers.push_back(path);
    click(get<QAbstractButton>(field == 0 ? "picSF" : "picSF2"));
}

void WindowTest::prepareRun(bool robust) {
    chooseFile(0, field1);
    chooseFile(1, field2);
    choose(get<QComboBox>("cmbSource"), 0);
    choose(get<QComboBox>("cmbSource2"), 0);
    click(get<QCheckBox>("chkPlotGraphs"));
    // chkRLS and the regressor lists start disabled, so chkPlotGraphs is ticked before they are
    // used.
    if (robust) click(get<QCheckBox>("chkRLS"));
    choose(get<QComboBox>("cmbRegress"), 1);
    choose(get<QComboBox>("cmbRegress2"), 1);
}

void WindowTest::pressCalculate() {
    click(get<QAbstractButton>("cmdExecute"));
    settle();
}

}  // namespace tarvel::test
