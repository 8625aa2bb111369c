// tarvel-map's equal-interval breaks on the sample fields against the state
// and picture it wrote before the class lists came: the same bytes, once the
// legend entries' "classes" (added since) are left out. TARVEL_WRITE_GOLDEN=1
// writes the expected files anew instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// One golden case. The name serves as the test's name, as part of its folder's name and as the
// stem of the expected files; the options are the tool's command line, in which "field_" marks a
// sample file still lacking its folder.
struct Row {
    const char* name;
    const char* options;
};

// Each row needs its .json and .png in the golden folder. Names may hold only letters, digits and
// underscores, as gtest takes them for test names.
const Row kRows[] = {
    {"map_breaks_empty_boxes", "--add field_a.shp --activate 1 --breaks YLD_VOL_DR"},
    {"map_breaks_typed_max", "--add field_b.shp --activate 1 --break-max 300 --breaks ELEVATION"},
    {"map_breaks_typed_range", "--add field_a.shp --activate 1 --break-min 20 --break-max 300 --breaks 3"},
};

// A file that cannot be opened gives an empty string, not an error; the test below relies on this
// to notice an absent picture.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The state without the legend entries' ", "classes": [...]".
std::string withoutClasses(std::string state) {
    const std::string key = ", \"classes\": [";
    for (std::size_t at = state.find(key); at != std::string::npos; at = state.find(key, at)) {
        // The key already holds the opening bracket, so the depth starts at 1 and end stops just
        // past its partner. For [{"b": [1, 2]}] the depth goes 1, 2, 1, 0.
        std::size_t end = at + key.size();
        for (int depth = 1; depth > 0 && end < state.size(); ++end)
            depth += state[end] == '[' ? 1 : state[end] == ']' ? -1 : 0;
        state.erase(at, end - at);
    }
    return state;
}

class GoldenMap : public ::testing::TestWithParam<Row> {};

TEST_P(GoldenMap, EqualIntervalsAsBefore) {
    const Row& row = GetParam();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("golden_" + std::to_string(::getpid()) + "_" + row.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string options = row.options;
    for (std::size_t at = options.find("field_"); at != std::string::npos;
         at = options.find("field_", at + 1)) {
        options.insert(at, std::string(TARVEL_SAMPLES_DIR) + "/");
        // Moves past the inserted folder, back onto the same "field_", so that the search from at
        // + 1 finds the next one. With a 4-letter folder, 6 becomes 11; without the step the same
        // name could be found again without end.
        at += std::string(TARVEL_SAMPLES_DIR).size() + 1;
    }
    const std::string state = (dir / "state.json").string(), picture = (dir / "map.png").string();
    const std::string cmd = std::string(TARVEL_MAP_PATH) + " " + options + " --image " + picture +
                            " --state " + state + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string expected = std::string(TARVEL_GOLDEN_DIR) + "/" + row.name;
    // The files are written only after the tool has succeeded, and the test then counts as
    // skipped, since nothing was compared.
    if (std::getenv("TARVEL_WRITE_GOLDEN")) {
        std::ofstream(expected + ".json", std::ios::binary) << withoutClasses(readAll(state));
        std::filesystem::copy_file(picture, expected + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "written anew";
    }
    // Without this check, two absent pictures would compare as equal empty strings.
    ASSERT_FALSE(readAll(expected + ".png").empty()) << expected << ".png";
    EXPECT_EQ(withoutClasses(readAll(state)), readAll(expected + ".json"));
    // Comparing inside EXPECT_TRUE keeps gtest from printing the bytes of both pictures when they
    // differ.
    EXPECT_TRUE(readAll(picture) == readAll(expected + ".png"))
        << "the picture differs from " << expected << ".png";
    // The comparison above leaves the classes out, so their presence is checked here on the raw
    // state.
    EXPECT_NE(readAll(state).find("\"classes\": [{\"low\": "), std::string::npos)
        << "the legend lists the classes";
}

INSTANTIATE_TEST_SUITE_P(Samples, GoldenMap, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
