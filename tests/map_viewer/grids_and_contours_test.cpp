// Grid layers, "Create Contour Map" and "Save Layer" on the form: the edge
// cases of the grid and contour operations, the failures that end with a
// message, Cancel, and the round trips of saving.
#include <gdal.h>

#include <charconv>
#include <filesystem>
#include <cmath>
#include <set>

#include "forms/map_viewer/legend_rows.h"
#include "engine/surface/layer_save.h"
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

// A north-up grid of columns x rows cells of 10 m from (1000, 5000), value
// f(column, row), in UTM zone 33 N.
surface::Grid makeGrid(int columns, int rows, double (*f)(int, int)) {
    surface::Grid g;
    g.geometry = {1000, 5000, 10, columns, rows};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) g.values.push_back(f(c, r));
    g.coordinateSystemWkt = map::CoordinateSystem::fromEpsg(32633).wkt();
    return g;
}

// Shortest round-trip text, "." on every locale.
std::string num(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string metadataItem(const std::string& path, const char* name) {
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return "<no file>";
    const char* v = GDALGetMetadataItem(ds, name, nullptr);
    std::string out = v ? v : "<none>";
    GDALClose(ds);
    return out;
}

class GridsAndContours : public Viewer {
protected:
    GridsAndContours() { GDALAllRegister(); }

    // A field of 20 x 20 points 5 m apart in UTM zone 33 N; Z = x / 10
    // (0 .. 9.5 over the field) and a text column.
    std::string field(const std::string& name = "field.shp", int epsg = 32633, double zStep = 0.5) {
        std::vector<test::Row> rows;
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) {
                const double x = 500000 + 5.0 * i, y = 5000000 + 5.0 * j;
                rows.push_back(
                    {"POINT (" + num(x) + " " + num(y) + ")", {num(zStep * i), "t" + std::to_string(i)}});
            }
        const std::string p = test::writeShapefile(dir.file(name), wkbPoint,
                                                   {{"Z", OFTReal, 16, 6}, {"NAME", OFTString, 8, 0}}, rows);
        if (epsg) writePrj(p, epsg);
        return p;
    }

    int addGrid(const std::string& path) {
        dialogs.openAnswers.push_back(path);
        const int before = form.lvLegend.count();
        cmdAddGrid_Click(form);
        return form.lvLegend.count() > before ? form.lvLegend.items[0].tag : -1;
    }

    // Adds `shp`, makes it active and runs "Create Contour Map" on `column`.
    void contour(const std::string& shp, int column, const std::string& interval = "1") {
        add(shp);
        lvLegend_ItemClick(form, 1);
        form.txtContourInterval.text = interval;
        prompts.continueChoices = {column};
        cmdCreateContour_Click(form);
    }

    std::set<double> levelsOfTopLayer() const {
        const map::Shapefile* sf = form.Map1.GetObject(form.lvLegend.items[0].tag);
        std::set<double> levels;
        if (!sf) return levels;
        const map::NumericColumn& cells = sf->NumericCells(0);
        for (double v : cells.values) levels.insert(v);
        return levels;
    }
};

TEST_F(GridsAndContours, AddGridFileCases) {
    const std::string good = dir.file("ramp.tif"), flat = dir.file("flat.tif"), text = dir.file("text.tif");
    surface::saveGridAsGeoTiff(makeGrid(30, 20, [](int c, int r) { return c + 100.0 * r; }), good);
    surface::saveGridAsGeoTiff(makeGrid(4, 3, [](int, int) { return 7.0; }), flat);
    std::ofstream(text) << "not a raster at all\n";
    const struct {
        const char* name;
        std::optional<std::string> chosen;
        bool layer;
        double minimum, maximum;
        std::string message;
        MessageIcon icon;
    } cases[] = {
        {"a grid", good, true, 0, 1929, "", MessageIcon::None},
        {"one value still gets a layer", flat, true, 7, 7, "", MessageIcon::None},
        {"cancelled", std::nullopt, false, 0, 0, "", MessageIcon::None},
        {"not there", dir.file("missing.tif"), false, 0, 0,
         "The file, " + dir.file("missing.tif") + " was not found.", MessageIcon::Critical},
        {"a text file named .tif", text, false, 0, 0, "Cannot open gridfile (" + text + ") ",
         MessageIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cmdClearLayers_Click(form);
        dialogs.messages.clear();
        prompts.messageIcons.clear();
        if (c.chosen) dialogs.openAnswers.push_back(*c.chosen);
        cmdAddGrid_Click(form);
        ASSERT_EQ(form.lvLegend.count(), c.layer ? 1 : 0);
        ASSERT_EQ(form.Map1.NumLayers(), c.layer ? 1 : 0);
        if (c.layer) {
            const int h = form.lvLegend.items[0].tag;
            EXPECT_EQ(form.lvLegend.items[0].text, std::filesystem::path(*c.chosen).filename().string());
            EXPECT_EQ(form.Map1.LayerName(h), form.lvLegend.items[0].text);
            ASSERT_TRUE(form.gridLayers.count(h));
            EXPECT_EQ(form.gridLayers[h].minimum, c.minimum);
            EXPECT_EQ(form.gridLayers[h].maximum, c.maximum);
            // Ramp 4 starts red at the minimum: the top-left cell of the ramp grid.
            const map::Layer* l = form.Map1.layer(h);
            ASSERT_TRUE(l && l->image);
            EXPECT_EQ(l->image->pixels[0], surface::presetRamp(4, c.minimum, c.maximum).colorOf(c.minimum));
            EXPECT_TRUE(dialogs.messages.empty());
        } else if (c.message.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].rfind(c.message, 0), 0u) << dialogs.messages[0];
            if (c.icon == MessageIcon::None) {
                EXPECT_GT(dialogs.messages[0].size(), c.message.size()) << "the reason follows";
            }
            EXPECT_EQ(prompts.messageIcons.at(0), c.icon);
        }
    }
}

TEST_F(GridsAndContours, LargeGridPictureIsReadAtTheShownSizeForEachView) {
    const std::string path = dir.file("big.tif");
    surface::saveGridAsGeoTiff(makeGrid(1500, 1000, [](int c, int r) { return 1.0 * (c + r); }), path);
    const int h = addGrid(path);
    ASSERT_GE(h, 0);
    const auto picture = [&] { return form.Map1.layer(h)->image; };
    EXPECT_LE(picture()->width, form.Map1.view.Width() + 2);
    EXPECT_LE(picture()->height, form.Map1.view.Height() + 2);
    cmdZoomIn_Click(form);
    cmdZoomIn_Click(form);
    const map::Extents shown = form.Map1.CurrentExtents(), pic = picture()->extents;
    EXPECT_NEAR(pic.xMin, shown.xMin, 1e-6);
    EXPECT_NEAR(pic.yMax, shown.yMax, 1e-6);
    EXPECT_LE(picture()->width, form.Map1.view.Width() + 2);
    // Still the cell under each pixel: the picture's first pixel is the cell at its corner.
    const int column = static_cast<int>((pic.xMin - 1000) / 10),
              row = static_cast<int>((5000 - pic.yMax) / 10);
    EXPECT_EQ(picture()->pixels[0], surface::presetRamp(4, 0, 2498).colorOf(column + row));
    // The layer still covers the whole grid.
    EXPECT_DOUBLE_EQ(form.Map1.LayerExtents(h)->xMax, 1000 + 15000);
}

TEST_F(GridsAndContours, SmoothContoursTogglesDegreeAndItsBox) {
    EXPECT_FALSE(form.lblSmooth.enabled);
    EXPECT_FALSE(form.txtSmooth.enabled);
    for (int value : {1, 0, 1}) {
        form.chkSmoothContours.value = value;
        chkSmoothContours_Click(form);
        EXPECT_EQ(form.lblSmooth.enabled, value == 1);
        EXPECT_EQ(form.txtSmooth.enabled, value == 1);
    }
}

TEST_F(GridsAndContours, CreateContourMapOnAGridOnlySwitchesToBreaks) {
    const std::string path = dir.file("g.tif");
    surface::saveGridAsGeoTiff(makeGrid(5, 5, [](int c, int r) { return 1.0 * c * r; }), path);
    addGrid(path);
    lvLegend_ItemClick(form, 1);
    cmdCreateContour_Click(form);
    EXPECT_EQ(form.SSTab3.tab, 2);
    EXPECT_EQ(prompts.waits, 0);
    EXPECT_FALSE(form.fraContourToUse.visible);
    EXPECT_EQ(form.Map1.NumLayers(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
    // No active layer: nothing at all.
    form.lvLegend.selected = -1;
    form.SSTab3.tab = 0;
    cmdCreateContour_Click(form);
    EXPECT_EQ(form.SSTab3.tab, 0);
}

// An empty box, 0 and a text without a number give a round interval near a
// tenth of the surface's range (Z here runs from 0 to 950).
TEST_F(GridsAndContours, IntervalIsTheBoxsLeadingNumberWithZeroAsAutomatic) {
    const struct {
        const char* text;
        double interval;
    } cases[] = {{"0", 100}, {"", 100}, {"abc", 100}, {"25 m", 25}, {" 30", 30}};
    const std::string shp = field("field.shp", 32633, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cmdClearLayers_Click(form);
        contour(shp, 0, c.text);
        ASSERT_EQ(form.lvLegend.count(), 3) << (dialogs.messages.empty() ? "" : dialogs.messages.back());
        EXPECT_EQ(form.SSTab3.tab, 2);
        EXPECT_EQ(form.cmbContourToUse.items, (std::vector<std::string>{"0 - Z", "1 - NAME"}));
        const std::set<double> levels = levelsOfTopLayer();
        ASSERT_FALSE(levels.empty());
        for (double v : levels) EXPECT_NEAR(std::remainder(v, c.interval), 0, 1e-9) << v;
        // The lines of every level across the field, one interval apart.
        EXPECT_GE(levels.size(), 5u);
        EXPECT_NEAR(*levels.rbegin() - *levels.begin(), c.interval * static_cast<double>(levels.size() - 1),
                    1e-9);
    }
}

TEST_F(GridsAndContours, ContourMapAddsTheSurfaceAndItsContoursAbove) {
    Option3_Click(form, 3);
    contour(field(), 0, "2");
    ASSERT_EQ(legendTexts(),
              (std::vector<std::string>{"field.shp Z IDW2 contours", "field.shp Z IDW2", "field.shp"}));
    const int contours = form.lvLegend.items[0].tag, grid = form.lvLegend.items[1].tag;
    EXPECT_EQ(form.Map1.LayerPosition(contours), 2);
    EXPECT_EQ(form.Map1.LayerPosition(grid), 1);
    ASSERT_TRUE(form.gridLayers.count(grid));
    EXPECT_TRUE(form.gridLayers[grid].surface);
    EXPECT_GE(form.gridLayers[grid].minimum, 0);
    EXPECT_LE(form.gridLayers[grid].maximum, 9.5);
    EXPECT_EQ(form.Map1.ShapeLayerLineColor(contours), rgb(0, 0, 0));
    // The contour layer is an ordinary shapefile layer: a gradient on its level works.
    lvLegend_ItemClick(form, 1);
    prompts.continueChoices = {0};
    btnColorLayer_Click(form);
    EXPECT_EQ(form.Map1.layer(contours)->appliedScheme->fieldIndex, 0);
    // Removing it drops its file held in memory.
    ASSERT_TRUE(form.memoryLayers.count(contours));
    cmdRemoveLayer_Click(form);
    EXPECT_FALSE(form.memoryLayers.count(contours));
}

TEST_F(GridsAndContours, FilledBandsAreGradedFromTheMinToTheMaxColour) {
    form.chkFilledContours.value = 1;
    Option3_Click(form, 1);
    contour(field(), 0, "2");
    ASSERT_EQ(form.lvLegend.count(), 3);
    const int bands = form.lvLegend.items[0].tag;
    const map::Shapefile* sf = form.Map1.GetObject(bands);
    ASSERT_TRUE(sf && sf->NumShapes() > 0);
    const map::NumericColumn& level = sf->NumericCells(0);
    const auto [lo, hi] = std::minmax_element(level.values.begin(), level.values.end());
    const auto& fills = form.Map1.layer(bands)->shapeFillColors;
    EXPECT_EQ(fills[static_cast<std::size_t>(lo - level.values.begin())], form.cmdMinColor.backColor);
    EXPECT_EQ(fills[static_cast<std::size_t>(hi - level.values.begin())], form.cmdMaxColor.backColor);
}

TEST_F(GridsAndContours, UnusableChoicesEndWithAMessageAndNoLayer) {
    const std::string twoPoints = points("two.shp", {1, 2});
    const std::string empty =
        test::writeShapefile(dir.file("empty.shp"), wkbPoint, {{"V", OFTReal, 10, 3}}, {});
    const struct {
        const char* name;
        std::string shp;
        int column;
        std::string interval;
        std::string message;  // its start
    } cases[] = {
        {"fewer than 3 points", twoPoints, 0, "1", "The column \"V\" of two.shp has fewer than 3"},
        {"a column of texts", field(), 1, "1", "The column \"NAME\" of field.shp holds texts"},
        {"an empty layer", empty, 0, "1", "The layer has no shapes."},
        {"too many levels", field("f2.shp"), 0, "0.0001", "The contour interval 0.0001 gives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cmdClearLayers_Click(form);
        dialogs.messages.clear();
        contour(c.shp, c.column, c.interval);
        EXPECT_EQ(form.lvLegend.count(), 1);
        EXPECT_EQ(form.Map1.NumLayers(), 1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].rfind(c.message, 0), 0u) << dialogs.messages[0];
    }
    EXPECT_NE(dialogs.messages[0].find("95001"), std::string::npos)
        << "names the count: " << dialogs.messages[0];
}

TEST_F(GridsAndContours, WhateverIsTypedNothingCrashes) {
    const std::string shp = field();
    for (const char* interval : {"-1", "1e308", "1e-300", "nan", "inf", ""})
        for (const char* degree : {"abc", "-5", "1e9", "2.5"})
            for (int method : {0, 2, 5}) {
                SCOPED_TRACE(std::string(interval) + " / " + degree + " / " + std::to_string(method));
                cmdClearLayers_Click(form);
                Option3_Click(form, method);
                form.chkSmoothContours.value = 1;
                form.txtSmooth.text = degree;
                contour(shp, 0, interval);
                EXPECT_EQ(form.lvLegend.count(), form.Map1.NumLayers());
                EXPECT_EQ(prompts.progressOpen, 0);
            }
}

TEST_F(GridsAndContours, CancelLeavesNoLayerAndNoLegendEntry) {
    const std::string shp = field();
    for (int report : {1, 2, 5}) {
        SCOPED_TRACE(report);
        cmdClearLayers_Click(form);
        prompts.progressReports = 0;
        prompts.cancelAtReport = report;
        contour(shp, 0, "1");
        EXPECT_EQ(form.lvLegend.count(), 1);
        EXPECT_EQ(form.Map1.NumLayers(), 1);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(prompts.progressOpen, 0);
        EXPECT_GE(prompts.progressReports, report);
    }
    EXPECT_FALSE(prompts.progressShown.empty());
}

TEST_F(GridsAndContours, LonLatLayerIsInterpolatedInTheMapsSystem) {
    // The same field placed in longitude/latitude: the map draws it in its
    // UTM zone, and the surface covers the layer there.
    std::vector<test::Row> rows;
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 15; ++i)
            rows.push_back(
                {"POINT (" + num(15 + 0.0001 * i) + " " + num(50 + 0.0001 * j) + ")", {num(1.0 * i)}});
    const std::string shp = test::writeShapefile(dir.file("ll.shp"), wkbPoint, {{"Z", OFTReal, 16, 6}}, rows);
    writePrj(shp, 4326);
    contour(shp, 0, "2");
    ASSERT_EQ(form.lvLegend.count(), 3);
    const map::Extents layer = *form.Map1.LayerExtents(form.lvLegend.items[2].tag);
    const map::Extents surface = *form.Map1.LayerExtents(form.lvLegend.items[1].tag);
    EXPECT_GT(layer.xMin, 1000);  // metres, not degrees
    EXPECT_NEAR(surface.xMin, layer.xMin, 10);
    EXPECT_NEAR(surface.yMax, layer.yMax, 10);
    // Cells of a few metres: the points lie some 7 by 11 m apart.
    EXPECT_LT(form.Map1.layer(form.lvLegend.items[1].tag)->image->width, 200);
}

// The contours are made from the map's own copy of the layer, already in
// the map's system: the file's .prj is not read again (here it is gone
// after the layer was added), and the surface lies under the layer as drawn.
TEST_F(GridsAndContours, ContourMapTakesTheMapsConvertedCopyOfTheLayer) {
    struct Case {
        int epsg;
        const char* name;
    };
    for (const Case& c : {Case{4326, "ll.shp"}, Case{32634, "zone34.shp"}}) {
        SCOPED_TRACE(c.name);
        cmdClearLayers_Click(form);
        add(field("first.shp", 32633));  // the map's system: zone 33
        // The first field's points in the case's system.
        std::vector<map::Point> pts;
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) pts.push_back({500000 + 5.0 * i, 5000000 + 5.0 * j});
        ASSERT_TRUE(map::transformPoints(map::CoordinateSystem::fromEpsg(32633),
                                         map::CoordinateSystem::fromEpsg(c.epsg), pts));
        std::vector<test::Row> rows;
        for (std::size_t k = 0; k < pts.size(); ++k)
            rows.push_back({"POINT (" + num(pts[k].x) + " " + num(pts[k].y) + ")",
                            {num(0.5 * static_cast<double>(k % 20))}});
        const std::string shp =
            test::writeShapefile(dir.file(c.name), wkbPoint, {{"Z", OFTReal, 16, 6}}, rows);
        writePrj(shp, c.epsg);
        add(shp);
        std::filesystem::remove(std::filesystem::path(shp).replace_extension(".prj"));
        lvLegend_ItemClick(form, 1);
        prompts.continueChoices = {0};
        form.txtContourInterval.text = "2";
        cmdCreateContour_Click(form);
        ASSERT_EQ(form.lvLegend.count(), 4) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
        const int grid = form.lvLegend.items[1].tag;
        const map::Extents layer = *form.Map1.LayerExtents(form.lvLegend.items[2].tag);
        const map::Extents surface = *form.Map1.LayerExtents(grid);
        const double cell = form.gridLayers[grid].surface->geometry.cellSize;
        EXPECT_NEAR(surface.xMin, layer.xMin, cell);
        EXPECT_NEAR(surface.yMin, layer.yMin, cell);
        EXPECT_NEAR(surface.xMax, layer.xMax, cell);
        EXPECT_NEAR(surface.yMax, layer.yMax, cell);
        EXPECT_NEAR(surface.xMin, 500000, 20);  // in zone 33, where the first field lies
        EXPECT_EQ(form.gridLayers[grid].surface->coordinateSystemWkt, form.Map1.MapSystem().wkt());
    }
}

// "Cell Size" and "Search Radius": empty, they show greyed the sizes the
// points give and the surface is made on those; typed, the surface takes them.
TEST_F(GridsAndContours, GridBoxesShowTheAutomaticSizesAndReachTheSurface) {
    const std::string shp = field();
    contour(shp, 0, "2");
    ASSERT_EQ(form.lvLegend.count(), 3);
    const surface::Grid& automatic = *form.gridLayers[form.lvLegend.items[1].tag].surface;
    // Points 5 m apart: cells of twice that, a radius of 2.5 cells.
    EXPECT_DOUBLE_EQ(automatic.geometry.cellSize, 10);
    EXPECT_EQ(form.txtCellSize.placeholder, "10");
    EXPECT_EQ(form.txtSearchRadius.placeholder, "25");
    EXPECT_TRUE(form.txtCellSize.text.empty());
    // A column without numbers shows none.
    showAutomaticGrid(form, form.lvLegend.items[2].tag, 1);
    EXPECT_EQ(form.txtCellSize.placeholder, "");
    struct Case {
        const char* cell;
        const char* radius;
        double cellSize;
        const char* message;  // part of it; empty: the layers are made
    };
    for (const Case& c : {Case{"4", "11", 4, ""}, Case{"2.5 m", "", 2.5, ""}, Case{"0", "12", 10, ""},
                          Case{"-1", "", 0, "The cell size -1 is not a positive number."},
                          Case{"", "-3", 0, "The search radius -3 is not a positive number."}}) {
        SCOPED_TRACE(std::string(c.cell) + " / " + c.radius);
        cmdClearLayers_Click(form);
        dialogs.messages.clear();
        form.txtCellSize.text = c.cell;
        form.txtSearchRadius.text = c.radius;
        contour(shp, 0, "2");
        if (*c.message) {
            EXPECT_EQ(form.lvLegend.count(), 1);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], c.message);
            continue;
        }
        ASSERT_EQ(form.lvLegend.count(), 3) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
        const surface::Grid& g = *form.gridLayers[form.lvLegend.items[1].tag].surface;
        EXPECT_DOUBLE_EQ(g.geometry.cellSize, c.cellSize);
    }
    form.txtCellSize.text.clear();
    form.txtSearchRadius.text.clear();
}

TEST_F(GridsAndContours, SaveLayerRoundTrips) {
    Option3_Click(form, 3);
    form.chkSmoothContours.value = 1;
    form.txtSmooth.text = "2";
    contour(field(), 0, "2");
    ASSERT_EQ(form.lvLegend.count(), 3);
    const int surfaceHandle = form.lvLegend.items[1].tag;
    const GridLayer made = form.gridLayers[surfaceHandle];

    // The surface as GeoTIFF, added again: same range, size and metadata.
    const std::string tif = dir.file("surface.tif");
    lvLegend_ItemClick(form, 2);
    dialogs.saveAnswers = {tif};
    cmdSaveLayer_Click(form);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    const int back = addGrid(tif);
    ASSERT_GE(back, 0);
    EXPECT_DOUBLE_EQ(form.gridLayers[back].minimum, made.minimum);
    EXPECT_DOUBLE_EQ(form.gridLayers[back].maximum, made.maximum);
    EXPECT_EQ(form.gridLayers[back].columns, made.columns);
    EXPECT_EQ(form.gridLayers[back].rows, made.rows);
    EXPECT_EQ(metadataItem(tif, "TARVEL_SOURCE"), "field.shp Z");
    EXPECT_EQ(metadataItem(tif, "TARVEL_METHOD"), "IDW2");
    EXPECT_EQ(metadataItem(tif, "GDAL_GRID_ALGORITHM").rfind("invdistnn:power=2", 0), 0u);
    EXPECT_EQ(metadataItem(tif, "SMOOTHING_PASSES"), "2");

    // A grid layer added from a file saves as a copy of it.
    const std::string copy = dir.file("copy.tif");
    lvLegend_ItemClick(form, 1);
    dialogs.saveAnswers = {copy};
    cmdSaveLayer_Click(form);
    EXPECT_EQ(metadataItem(copy, "TARVEL_METHOD"), "IDW2");

    // The contours as a shapefile, added again: the same lines and levels.
    const std::string shp = dir.file("contours.shp");
    lvLegend_ItemClick(form, 2);
    const int contours = form.lvLegend.items[1].tag;
    const long lines = form.Map1.GetObject(contours)->NumShapes();
    dialogs.saveAnswers = {shp};
    cmdSaveLayer_Click(form);
    ASSERT_GE(add(shp), 0);
    EXPECT_EQ(form.Map1.GetObject(form.lvLegend.items[0].tag)->NumShapes(), lines);
    EXPECT_EQ(form.Map1.GetObject(form.lvLegend.items[0].tag)->NumericCells(0).values,
              form.Map1.GetObject(contours)->NumericCells(0).values);

    // A save that cannot be written says why and leaves nothing behind.
    dialogs.messages.clear();
    lvLegend_ItemClick(form, 4);
    dialogs.saveAnswers = {dir.file("no/such/folder/s.tif")};
    cmdSaveLayer_Click(form);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Cannot save", 0), 0u);
    // Cancelled: nothing.
    dialogs.messages.clear();
    cmdSaveLayer_Click(form);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(GridsAndContours, KrigedSurfaceCarriesItsModel) {
    Option3_Click(form, 2);
    // Kriging needs a variogram: values that vary in both directions.
    std::vector<test::Row> rows;
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 15; ++i)
            rows.push_back(
                {"POINT (" + num(500000 + 5.0 * i) + " " + num(5000000 + 5.0 * j) + ")",
                 {num(std::sin(i * 0.7) * 3 + std::cos(j * 0.5) * 2 + 0.1 * ((i * 7 + j * 3) % 5))}});
    const std::string shp = test::writeShapefile(dir.file("k.shp"), wkbPoint, {{"Z", OFTReal, 16, 6}}, rows);
    writePrj(shp, 32633);
    contour(shp, 0, "1");
    ASSERT_EQ(form.lvLegend.count(), 3) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    EXPECT_EQ(form.lvLegend.items[1].text, "k.shp Z Ord. Kriging");
    const std::string tif = dir.file("k.tif");
    lvLegend_ItemClick(form, 2);
    dialogs.saveAnswers = {tif};
    cmdSaveLayer_Click(form);
    const std::string model = metadataItem(tif, "KRIGING_MODEL");
    EXPECT_TRUE(model == "Sph" || model == "Exp" || model == "Gau") << model;
    EXPECT_NE(metadataItem(tif, "KRIGING_RANGE"), "<none>");
    EXPECT_EQ(metadataItem(tif, "GDAL_GRID_ALGORITHM"), "<none>");
}

// The legend under a contour map: the surface's ramp over its range, and
// each band as a swatch of its colour and its range, the highest on top.
TEST_F(GridsAndContours, TheLegendRowsOfAContourMapAreTheRampAndTheBandLevels) {
    form.chkFilledContours.value = 1;
    Option3_Click(form, 1);
    contour(field(), 0, "2");
    ASSERT_EQ(form.lvLegend.count(), 3);
    const int bands = form.lvLegend.items[0].tag, surface = form.lvLegend.items[1].tag;
    const std::vector<LegendRow> ramp = legendRows(form, surface);
    ASSERT_EQ(ramp.size(), 1u);
    EXPECT_EQ(ramp[0].kind, LegendRow::Kind::Strip);
    EXPECT_EQ(ramp[0].colors.size(), 5u);  // red, orange, pale yellow, light green, dark green
    EXPECT_EQ(ramp[0].low, form.gridLayers.at(surface).minimum);
    EXPECT_EQ(ramp[0].high, form.gridLayers.at(surface).maximum);

    const std::set<double> levels = levelsOfTopLayer();
    const std::vector<LegendRow> rows = legendRows(form, bands);
    ASSERT_EQ(rows.size(), levels.size());
    EXPECT_EQ(rows.front().low, *levels.rbegin());
    EXPECT_EQ(rows.back().low, *levels.begin());
    // Each band's row reads its range, the next band's level its top.
    for (std::size_t k = 1; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].high, rows[k - 1].low);
        EXPECT_NE(rows[k].text.find(" \u2013 "), std::string::npos) << rows[k].text;
    }
    EXPECT_EQ(rows.front().colors, std::vector<Rgb>{form.cmdMaxColor.backColor});
    EXPECT_EQ(rows.back().colors, std::vector<Rgb>{form.cmdMinColor.backColor});
    // Each level's swatch is the colour its bands are drawn in.
    const map::Layer* layer = form.Map1.layer(bands);
    const map::NumericColumn& level = form.Map1.GetObject(bands)->NumericCells(0);
    for (const LegendRow& r : rows) {
        for (std::size_t i = 0; i < level.values.size(); ++i) {
            if (level.values[i] == r.low) {
                EXPECT_EQ(layer->shapeFillColors[i], r.colors.front()) << r.text;
            }
        }
    }
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
