// The cleaning through the window's own widgets: the "Cleaning" tab's lists
// filled when a field is chosen, the switch and a filter's tick and setting
// taken from their widgets, the page showing the counts, the map drawn, and
// the window keeping exactly the records tarvel-clean keeps on the samples.
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "forms/field_cleaning/reason_map.h"
#include "gui/kit/picture_box_widget.h"

#include "window_fixture.h"

namespace tarvel::test {
namespace {

const std::string kSamples = TARVEL_SAMPLES_DIR;

std::set<long> keptByTarvelClean(const std::string& in, const std::string& out, const std::string& options) {
    const std::string cmd =
        std::string(TARVEL_CLEAN_PATH) + " " + in + " " + out + " " + options + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    map::Shapefile sf;
    EXPECT_TRUE(sf.Open(out));
    std::set<long> kept;
    for (int c = 0; c < sf.NumFields(); ++c) {
        if (sf.FieldByIndex(c)->name != "TV_KEEP") continue;
        for (long i = 0; i < sf.NumShapes(); ++i)
            if (sf.NumericCells(c).values[static_cast<std::size_t>(i)] == 1) kept.insert(i);
    }
    return kept;
}

using CleaningWindowTest = WindowTest;

TEST_F(CleaningWindowTest, TheWindowKeepsWhatTarvelCleanKeepsOnTheSamples) {
    chooseFile(0, kSamples + "/field_a.shp");
    chooseFile(1, kSamples + "/field_b.shp");
    for (const char* list : {"cmbSource", "cmbSource2"}) {
        auto* box = get<QComboBox>(list);
        choose(box, entryContaining(box, QStringLiteral("YLD_VOL_DR")));
    }
    EXPECT_EQ(get<QComboBox>("cmbCleanColumn(0)")->currentText(), "1 - TIME");
    EXPECT_EQ(get<QComboBox>("cmbCleanColumn2(3)")->currentText(), "4 - SWATH_WDTH");
    EXPECT_EQ(get<QComboBox>("cmbCleanColumn2(3)")->toolTip(), "4 - SWATH_WDTH");  // cut in the closed list
    EXPECT_EQ(get<QComboBox>("cmbCleanColumn(5)")->currentText(), "(none)");
    showTab(get<QTabWidget>("SSTab3"), 3);
    click(get<QAbstractButton>("chkClean"));
    click(get<QAbstractButton>("chkCleanFilter(7)"));                   // overlap unticked
    type(get<QLineEdit>("txtCleanSetting(4)"), QStringLiteral("0.1"));  // speed.widen
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.back();

    TempDir dir;
    const std::string options = "--yield YLD_VOL_DR --off overlap --set speed.widen=0.1";
    for (int field = 0; field < 2; ++field) {
        const std::set<long> expected = keptByTarvelClean(
            kSamples + (field == 0 ? "/field_a.shp" : "/field_b.shp"), dir.file("out.shp"), options);
        const auto& kept = f.state.keptRecords[static_cast<std::size_t>(field)];
        ASSERT_TRUE(kept);
        std::set<long> records;
        for (long i = 0; i < kept->NumShapes(); ++i) records.insert(kept->RecordInFile(i));
        EXPECT_EQ(records, expected) << "field " << field;
        const std::string box = "txtCleanKept(" + std::to_string(field) + ")";
        EXPECT_EQ(textOf(box.c_str()).toStdString(), std::to_string(expected.size()));
    }
    EXPECT_EQ(textOf("txtNum(0)"), textOf("txtCleanKept(0)"));
    EXPECT_EQ(textOf("txtCleanRead(1)"), "3000");
    EXPECT_EQ(textOf("txtCleanFilterCount(7)"), "off");
    // The map holds every record (the sample has no GPS flier beyond the
    // kept records' ground, so no line counts any), the removed ones in
    // their filters' colours; each filter's bar beside its row.
    std::size_t drawn = 0;
    for (const auto& run : f.picCleanMap[0].pointRuns()) drawn += run.xy.size() / 2;
    EXPECT_EQ(drawn, 3000u);
    EXPECT_GT(f.picCleanMap[0].pointRuns().size(), 2u);
    EXPECT_FALSE(f.lblCleanOutside[0].visible);
    EXPECT_FALSE(f.picCleanBar[static_cast<std::size_t>(cleaning::FilterId::Speed)].commands().empty());

    // On screen: the map at the field's shape, kept records grey, removed
    // ones in their reasons' colours.
    showTab(get<QTabWidget>("SSTab2"), 6);
    auto* map = get<gui::kit::PictureBoxWidget>("picCleanMap(0)");
    ASSERT_TRUE(map && map->isVisible());
    const form_kit::UserFrame& frame = f.picCleanMap[0].frame();
    const double aspect = std::abs((frame.right - frame.left) / (frame.top - frame.bottom));
    EXPECT_NEAR(map->width(), aspect * map->height(), 2.0);
    const QImage img = map->drawing();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y) | 0xff000000u);
    for (auto [what, c] : {std::pair{"kept", field_cleaning::kKeptColor},
                           {"pass_ends", field_cleaning::reasonColor(cleaning::FilterId::PassEnds)},
                           {"speed", field_cleaning::reasonColor(cleaning::FilterId::Speed)}})
        EXPECT_TRUE(colours.count(qRgb(redOf(c), greenOf(c), blueOf(c)))) << what;
}

// At the start size the page is narrow: the map goes under the filter rows,
// so that the figures show their whole numbers, and the whole field fits in
// the page's height; a limits text longer than the page is wide wraps and
// shows whole; each filter's bar sits in its own row.
TEST_F(CleaningWindowTest, AtTheStartSizeThePageShowsItsFiguresWholeAndTheMapBelow) {
    chooseFile(0, kSamples + "/field_a.shp");
    chooseFile(1, kSamples + "/field_b.shp");
    for (const char* list : {"cmbSource", "cmbSource2"}) {
        auto* box = get<QComboBox>(list);
        choose(box, entryContaining(box, QStringLiteral("YLD_VOL_DR")));
    }
    click(get<QAbstractButton>("chkClean"));
    pressCalculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.back();
    showTab(get<QTabWidget>("SSTab2"), 6);
    for (const char* name : {"txtCleanRead(0)", "txtCleanMeanBefore(0)", "txtCleanSDBefore(0)",
                             "txtCleanCVAfter(0)", "txtCleanMoranBefore(1)", "txtCleanMoranAfter(1)"}) {
        auto* box = get<QLineEdit>(name);
        ASSERT_FALSE(box->text().isEmpty()) << name;
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width() - 8)
            << name << " " << box->width();
    }
    for (int field = 0; field < 2; ++field) {
        auto* map = get<gui::kit::PictureBoxWidget>(("picCleanMap(" + std::to_string(field) + ")").c_str());
        auto* lastRow = get<QLabel>(("txtCleanFilterLimit(" + std::to_string(field * 10 + 9) + ")").c_str());
        const QWidget* page = map->window();
        EXPECT_GT(map->mapTo(page, QPoint(0, 0)).y(), lastRow->mapTo(page, QPoint(0, lastRow->height())).y())
            << field;
        EXPECT_LE(map->height(), 240) << field;
    }
    auto* position = get<QLabel>("txtCleanFilterLimit(0)");
    EXPECT_EQ(position->text().toStdString(), f.txtCleanFilterLimit[0].text);
    EXPECT_GT(position->fontMetrics().horizontalAdvance(position->text()), position->width());
    EXPECT_GE(position->height(), position->heightForWidth(position->width()));
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        const std::string n = std::to_string(k);
        auto* bar = get<gui::kit::PictureBoxWidget>(("picCleanBar(" + n + ")").c_str());
        auto* count = get<QLineEdit>(("txtCleanFilterCount(" + n + ")").c_str());
        const QWidget* page = bar->window();
        const int barMiddle = bar->mapTo(page, QPoint(0, bar->height() / 2)).y();
        EXPECT_NEAR(barMiddle, count->mapTo(page, QPoint(0, count->height() / 2)).y(), 2) << k;
    }
}

}  // namespace
}  // namespace tarvel::test
