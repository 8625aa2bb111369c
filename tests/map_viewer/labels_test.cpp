// The layer and column lists, Label Shapes and Clear All Labels.
#include "viewer_fixture.h"

namespace tarvel::map_viewer::testing {
namespace {

class Labels : public Viewer {
protected:
    // The third row has no V, so a test can see what a null value turns into.
    std::string twoColumns(const std::string& name) {
        return test::writeShapefile(dir.file(name), wkbPoint,
                                    {{"NAME", OFTString, 10, 0}, {"V", OFTReal, 10, 2}},
                                    test::pointRows({{"a", "1.5"}, {"b", "250"}, {"c", std::nullopt}}));
    }
    // Selects through SetListIndex, as a pick from the list would, instead of writing the text. A
    // text that matches no item leaves the box as it was, so the list must be filled by its
    // DropDown handler first.
    void choose(ComboBox& box, const std::string& text) {
        for (std::size_t i = 0; i < box.items.size(); ++i)
            if (box.items[i] == text) box.SetListIndex(static_cast<int>(i));
    }
};

// Each handler has to cope with an empty map: the lists stay empty and neither button shows a
// message.
TEST_F(Labels, NoLayers) {
    cbLayerToLabel_DropDown(form);
    EXPECT_TRUE(form.cbLayerToLabel.items.empty());
    cbFieldToUse_DropDown(form);
    EXPECT_TRUE(form.cbFieldToUse.items.empty());
    cmdLabel_Click(form);
    btnClearLabels_Click(form);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Labels, ListsRunBottomFirstAsNumberDashName) {
    add(twoColumns("north.shp"));
    add(points("south.shp", {1}));
    cbLayerToLabel_DropDown(form);
    EXPECT_EQ(form.cbLayerToLabel.items, (std::vector<std::string>{"0 - north.shp", "1 - south.shp"}));
    // Filling the list selects nothing by itself.
    EXPECT_EQ(form.cbLayerToLabel.text, "");
    choose(form.cbLayerToLabel, "0 - north.shp");
    // The columns listed are those of the layer chosen just before, so the layer has to be picked
    // first.
    cbFieldToUse_DropDown(form);
    EXPECT_EQ(form.cbFieldToUse.items, (std::vector<std::string>{"0 - NAME", "1 - V"}));
}

TEST_F(Labels, LabelEveryShapeAtItsCentre) {
    const int h = add(twoColumns("north.shp"));
    // The answer is queued before the click that opens the colour dialog, and the colour is set
    // before labelling because the new labels take it.
    dialogs.colorAnswers = {rgb(9, 8, 7)};
    cmdFontColor_Click(form);
    cbLayerToLabel_DropDown(form);
    choose(form.cbLayerToLabel, "0 - north.shp");
    cbFieldToUse_DropDown(form);
    choose(form.cbFieldToUse, "1 - V");
    cmdLabel_Click(form);
    const auto& labels = form.Map1.layer(h)->labels;
    ASSERT_EQ(labels.size(), 3u);
    const std::vector<std::string> texts = {labels[0].text, labels[1].text, labels[2].text};
    // The null still gets a label, with empty text, which keeps one label per shape. 1.5 is not
    // padded to the column's two decimals.
    EXPECT_EQ(texts, (std::vector<std::string>{"1.5", "250", ""}));
    EXPECT_EQ(labels[1].x, 1);
    EXPECT_EQ(labels[1].y, 2);
    EXPECT_EQ(labels[1].color, rgb(9, 8, 7));
    EXPECT_EQ(labels[1].justification, 1);
    cmdLabel_Click(form);
    EXPECT_EQ(form.Map1.layer(h)->labels.size(), 6u) << "a second set on the first";
    btnClearLabels_Click(form);
    EXPECT_TRUE(form.Map1.layer(h)->labels.empty());
}

TEST_F(Labels, ChangingTheLayerKeepsTheOldColumnText) {
    add(points("one.shp", {1, 2}));
    const int two = add(twoColumns("two.shp"));
    cbLayerToLabel_DropDown(form);
    choose(form.cbLayerToLabel, "1 - two.shp");
    cbFieldToUse_DropDown(form);
    choose(form.cbFieldToUse, "0 - NAME");
    // The kept text names a column one.shp does not have; only its leading 0 counts when
    // labelling.
    choose(form.cbLayerToLabel, "0 - one.shp");
    EXPECT_EQ(form.cbFieldToUse.text, "0 - NAME");
    cmdLabel_Click(form);  // column 0 of one.shp: V
    EXPECT_TRUE(form.Map1.layer(two)->labels.empty());
    ASSERT_EQ(form.Map1.layer(0)->labels.size(), 2u);
    EXPECT_EQ(form.Map1.layer(0)->labels[1].text, "2");
}

TEST_F(Labels, ItemNumbers) {
    // A text without a leading number gives no value instead of 0, since 0 is itself a valid layer
    // or column number. The dash and name are optional, as "7" shows.
    const struct {
        std::string text;
        std::optional<int> number;
    } cases[] = {
        {"12 - north.shp", 12}, {"0 - NAME", 0}, {"x - y", std::nullopt}, {"", std::nullopt}, {"7", 7}};
    for (const auto& c : cases) EXPECT_EQ(itemNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace tarvel::map_viewer::testing
