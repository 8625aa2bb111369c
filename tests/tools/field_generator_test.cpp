/*
 * Generates whole shapefile sets in scratch folders and reads them back, as raw bytes where the
 * exact output matters and through OGR where the values matter. The GeneratedFields suite writes
 * two folders once with one seed, and its tests only read them, so they can run in any order. The
 * FieldGenerator tests write their own small folders with other seeds, sizes or locales and remove
 * them at the end. All scratch folders sit under one parent named after the process id, so
 * parallel test processes do not collide, and removing that parent clears every folder of the
 * process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "fieldgen/make_fields.h"

namespace {

namespace fs = std::filesystem;
using tarvel::fieldgen::writeStandardFields;
using tarvel::fieldgen::WrittenField;

// The five parts of each shapefile: geometry, index, attributes, coordinate system and text
// encoding. The byte comparisons walk this list, so a difference in a side file fails a test as
// well.
const char* const kFiles[] = {"field_a.shp", "field_a.shx", "field_a.dbf", "field_a.prj", "field_a.cpg",
                              "field_b.shp", "field_b.shx", "field_b.dbf", "field_b.prj", "field_b.cpg"};

// A file that cannot be opened gives an empty string, so callers that compare two files must know
// that at least one of them exists. Binary mode keeps every byte as it is on disk.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only clears what an earlier test left at this path and does not create the folder; a caller that
// needs it to exist must make it.
fs::path scratchFolder(const std::string& name) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("tarvel_fieldgen_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    return folder;
}

// Returns void because ASSERT_TRUE leaves the enclosing function with a plain return. A failure
// therefore ends this helper but not its caller, which runs on with the failure recorded.
void writeOrFail(const fs::path& folder, std::size_t points, std::uint64_t seed) {
    for (const WrittenField& field : writeStandardFields(folder, points, seed))
        ASSERT_TRUE(field.result.ok) << field.result.error;
}

// "YYYY-MM-DD hh:mm:ss"
bool isTimeText(const std::string& text) {
    // In the pattern a 'd' stands for one digit and any other character for itself. Only the shape
    // is checked: "2023-10-12 99:00:00" passes, "2023-10-12 9:00:00" fails on its length.
    const std::string pattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// The attribute columns of one written field, read back through OGR.
struct FieldTable {
    std::vector<double> speed, yield, elevation, distance, swath, moisture, massYield;
    std::vector<int> objId, pass;
    std::vector<std::string> time;
};

// Element i of every vector comes from the same record, in file order, so the tests can compare
// columns and neighbouring records by index.
FieldTable readTable(OGRLayer& layer) {
    FieldTable t;
    layer.ResetReading();
    // GetNextFeature hands ownership of each feature to the caller, hence the destroy call at the
    // end of the loop body.
    while (OGRFeature* f = layer.GetNextFeature()) {
        t.objId.push_back(f->GetFieldAsInteger("OBJ_ID"));
        t.time.push_back(f->GetFieldAsString("TIME"));
        t.pass.push_back(f->GetFieldAsInteger("PASS_NUM"));
        t.speed.push_back(f->GetFieldAsDouble("SPEED"));
        t.swath.push_back(f->GetFieldAsDouble("SWATH_WDTH"));
        t.distance.push_back(f->GetFieldAsDouble("DISTANCE"));
        t.moisture.push_back(f->GetFieldAsDouble("MOISTURE"));
        t.massYield.push_back(f->GetFieldAsDouble("YLD_MASS_W"));
        t.yield.push_back(f->GetFieldAsDouble("YLD_VOL_DR"));
        t.elevation.push_back(f->GetFieldAsDouble("ELEVATION"));
        OGRFeature::DestroyFeature(f);
    }
    return t;
}

// Both fields of N = 500, written twice with the same seed.
class GeneratedFields : public testing::Test {
protected:
    static constexpr std::size_t kPoints = 500;

    // Runs once for the suite, which is why the paths are static. The seed must be the same in
    // both calls, or the byte comparison would mean nothing.
    static void SetUpTestSuite() {
        first_ = scratchFolder("first");
        second_ = scratchFolder("second");
        writeOrFail(first_, kPoints, 11);
        writeOrFail(second_, kPoints, 11);
    }
    static void TearDownTestSuite() { fs::remove_all(first_.parent_path()); }

    // The caller owns the returned dataset and gets null when the file cannot be opened.
    static GDALDataset* open(const std::string& name) {
        return GDALDataset::Open((first_ / name).string().c_str(), GDAL_OF_VECTOR);
    }

    static inline fs::path first_, second_;
};

TEST_F(GeneratedFields, RepeatedRunsWriteIdenticalBytes) {
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(first_ / name));
        // An empty result is rejected first, because two unreadable files would otherwise compare
        // as equal.
        const std::string bytes = fileBytes(first_ / name);
        EXPECT_FALSE(bytes.empty());
        // Comparing inside EXPECT_TRUE reports a mismatch without printing both binary files.
        EXPECT_TRUE(bytes == fileBytes(second_ / name));
    }
    // The DBF header carries a fixed date, 2024-01-01, not the day of the run.
    for (const char* dbf : {"field_a.dbf", "field_b.dbf"}) {
        // Byte 0 is the DBF version and is dropped; bytes 1 to 3 hold the year since 1900, the
        // month and the day, so 2024-01-01 reads as 124, 1, 1.
        const std::string header = fileBytes(first_ / dbf).substr(0, 4);
        EXPECT_EQ(header.substr(1), std::string({char(2024 - 1900), 1, 1})) << dbf;
    }
    // The two fields are different fields.
    EXPECT_NE(fileBytes(first_ / "field_a.dbf"), fileBytes(first_ / "field_b.dbf"));
}

TEST_F(GeneratedFields, ColumnsAreTheDocumentedOnes) {
    struct Column {
        const char* name;
        OGRFieldType type;
        int width, precision;
    };
    // In file order, since the loop below matches columns by position as well as by name.
    const Column expected[] = {
        {"OBJ_ID", OFTInteger, 9, 0},  {"TIME", OFTString, 19, 0},     {"PASS_NUM", OFTInteger, 6, 0},
        {"SPEED", OFTReal, 8, 2},      {"SWATH_WDTH", OFTReal, 8, 2},  {"DISTANCE", OFTReal, 8, 2},
        {"MOISTURE", OFTReal, 8, 2},   {"YLD_MASS_W", OFTReal, 12, 2}, {"YLD_VOL_DR", OFTReal, 12, 4},
        {"ELEVATION", OFTReal, 10, 3},
    };
    for (const char* file : {"field_a.shp", "field_b.shp"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<GDALDataset> ds(open(file));
        ASSERT_TRUE(ds);
        OGRLayer* layer = ds->GetLayer(0);
        EXPECT_EQ(layer->GetGeomType(), wkbPoint);
        EXPECT_EQ(layer->GetFeatureCount(), static_cast<GIntBig>(kPoints));
        const OGRSpatialReference* srs = layer->GetSpatialRef();
        ASSERT_NE(srs, nullptr);
        EXPECT_TRUE(srs->IsGeographic());
        // 6378137 m is the equatorial radius of the WGS 84 ellipsoid.
        EXPECT_DOUBLE_EQ(srs->GetSemiMajor(), 6378137.0);
        OGRFeatureDefn* defn = layer->GetLayerDefn();
        // Has to be fatal: the loop indexes expected by the file's own column count and would run
        // past the array if the file had more.
        ASSERT_EQ(defn->GetFieldCount(), static_cast<int>(std::size(expected)));
        for (int i = 0; i < defn->GetFieldCount(); ++i) {
            const OGRFieldDefn* f = defn->GetFieldDefn(i);
            EXPECT_STREQ(f->GetNameRef(), expected[i].name) << i;
            EXPECT_EQ(f->GetType(), expected[i].type) << expected[i].name;
            EXPECT_EQ(f->GetWidth(), expected[i].width) << expected[i].name;
            EXPECT_EQ(f->GetPrecision(), expected[i].precision) << expected[i].name;
        }
        OGREnvelope extent;
        ASSERT_EQ(layer->GetExtent(&extent), OGRERR_NONE);
        EXPECT_GT(extent.MinX, -180.0);
        EXPECT_LT(extent.MaxX, 180.0);
        EXPECT_LT(extent.MaxX - extent.MinX, 0.1);  // one field, not a continent
        EXPECT_LT(extent.MaxY - extent.MinY, 0.1);
    }
}

// The distance tolerance follows from the rounding. Speed is off by at most 0.005, which the
// factor 5280 / 3600 turns into about 0.0073, and the distance itself by at most 0.005; together
// that is about 0.0123, just under 0.013.
TEST_F(GeneratedFields, RecordsAreConsistentYieldMonitorRecords) {
    for (const char* file : {"field_a.shp", "field_b.shp"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<GDALDataset> ds(open(file));
        ASSERT_TRUE(ds);
        const FieldTable t = readTable(*ds->GetLayer(0));
        ASSERT_EQ(t.objId.size(), kPoints);
        EXPECT_EQ(t.pass.front(), 1);
        for (std::size_t i = 0; i < kPoints; ++i) {
            EXPECT_EQ(t.objId[i], static_cast<int>(i) + 1);
            EXPECT_TRUE(isTimeText(t.time[i])) << t.time[i];
            if (i > 0) {
                // Comparing text gives time order because the parts have fixed widths and run from
                // year down to second. The strict comparison also rules out two records with the
                // same time.
                EXPECT_LT(t.time[i - 1], t.time[i]);
                // Together with the first pass being 1, this means that pass numbers never go back
                // and never skip one.
                EXPECT_TRUE(t.pass[i] == t.pass[i - 1] || t.pass[i] == t.pass[i - 1] + 1);
            }
            // One record a second: the distance is the speed times a second
            // (both rounded to 0.01 in the file).
            EXPECT_NEAR(t.distance[i], t.speed[i] * 5280.0 / 3600.0, 0.013);
            EXPECT_GT(t.swath[i], 10.0);
            EXPECT_LE(t.swath[i], 30.0);
            EXPECT_GT(t.moisture[i], 8.0);
            EXPECT_LT(t.moisture[i], 40.0);
            EXPECT_GE(t.yield[i], 0.0);
            // A zero must appear in both yield columns or in neither, even after each is rounded
            // to its own number of decimals.
            EXPECT_EQ(t.massYield[i] == 0.0, t.yield[i] == 0.0);
        }
        EXPECT_GT(t.pass.back(), 3);
    }
}

TEST_F(GeneratedFields, CarryTheYieldMonitorArtefacts) {
    for (const char* file : {"field_a.shp", "field_b.shp"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<GDALDataset> ds(open(file));
        ASSERT_TRUE(ds);
        const FieldTable t = readTable(*ds->GetLayer(0));
        int zeros = 0, surges = 0, stops = 0, roadSpeed = 0;
        std::vector<double> keptYield, keptElevation;
        for (std::size_t i = 0; i < t.yield.size(); ++i) {
            zeros += t.yield[i] == 0.0;
            surges += t.yield[i] > 300.0;
            stops += t.speed[i] < 2.0;
            roadSpeed += t.speed[i] > 7.0;
            // Keeps the records a plain speed and yield filter would keep. The limits overlap with
            // the counters above: a yield of 320 counts as a surge and is still kept here if its
            // speed is in range.
            if (t.speed[i] >= 2.0 && t.speed[i] <= 7.0 && t.yield[i] >= 20.0 && t.yield[i] <= 350.0) {
                keptYield.push_back(t.yield[i]);
                keptElevation.push_back(t.elevation[i]);
            }
        }
        EXPECT_GT(zeros, 0);
        EXPECT_GT(surges, 0);
        EXPECT_GT(stops, 0);
        EXPECT_GT(roadSpeed, 0);
        // With 500 records the two bounds allow 450 to 497 kept, so the artefacts must be present
        // but stay a small part of the data.
        const double keptShare = static_cast<double>(keptYield.size()) / t.yield.size();
        EXPECT_GE(keptShare, 0.90);
        EXPECT_LE(keptShare, 0.995);

        // Least-squares slope of yield on elevation and its standard error.
        const double n = static_cast<double>(keptYield.size());
        // Dividing each term by n makes the sums the means directly; the second loop needs them
        // finished before it can take deviations.
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < keptYield.size(); ++i) {
            mx += keptElevation[i] / n;
            my += keptYield[i] / n;
        }
        double sxx = 0, sxy = 0, syy = 0;
        for (std::size_t i = 0; i < keptYield.size(); ++i) {
            sxx += (keptElevation[i] - mx) * (keptElevation[i] - mx);
            sxy += (keptElevation[i] - mx) * (keptYield[i] - my);
            syy += (keptYield[i] - my) * (keptYield[i] - my);
        }
        // The line's residual sum of squares is syy - slope * sxy, and n - 2 allows for the two
        // fitted values, slope and intercept.
        const double slope = sxy / sxx;
        const double residualVariance = (syy - slope * sxy) / (n - 2.0);
        const double standardError = std::sqrt(residualVariance / sxx);
        // Yield must fall with elevation by more than three standard errors: a slope of -3 with an
        // error of 0.5 gives -1.5 and passes, a slope of -1 with 0.4 gives 0.2 and fails.
        EXPECT_LT(slope + 3.0 * standardError, 0.0) << "slope " << slope << " se " << standardError;
        // The elevation rolls over about 16 m.
        const auto [low, high] = std::minmax_element(t.elevation.begin(), t.elevation.end());
        EXPECT_GT(*high - *low, 10.0);
        EXPECT_LT(*high - *low, 20.0);
    }
}

// The seed has to reach both the attributes and the point positions, so the .dbf and the .shp are
// each compared.
TEST(FieldGenerator, OtherSeedOtherField) {
    const fs::path one = scratchFolder("seed1"), two = scratchFolder("seed2");
    writeOrFail(one, 50, 1);
    writeOrFail(two, 50, 2);
    EXPECT_NE(fileBytes(one / "field_a.dbf"), fileBytes(two / "field_a.dbf"));
    EXPECT_NE(fileBytes(one / "field_a.shp"), fileBytes(two / "field_a.shp"));
    fs::remove_all(one.parent_path());
}

// The numbers in the files must not follow the process's locale.
TEST(FieldGenerator, DecimalCommaLocaleWritesTheSameBytes) {
    const fs::path plain = scratchFolder("plain"), comma = scratchFolder("comma");
    writeOrFail(plain, 200, 5);
    // Copied into a string because the returned pointer may be overwritten by the next setlocale
    // call. Passing null only asks for the current locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // GTEST_SKIP returns from the test, so the folder has to go first.
        fs::remove_all(plain.parent_path());
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    }
    // The result is not asserted here, so nothing leaves the test before the locale is restored; a
    // file that was not written shows up as a mismatch below.
    writeStandardFields(comma, 200, 5);
    std::setlocale(LC_ALL, saved.c_str());
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fileBytes(plain / name) == fileBytes(comma / name));
    }
    fs::remove_all(plain.parent_path());
}

TEST(FieldGenerator, RewritingAFolderReplacesTheEarlierFields) {
    const fs::path folder = scratchFolder("rewrite");
    writeOrFail(folder, 300, 4);
    const std::string large = fileBytes(folder / "field_b.dbf");
    // The same folder and seed with fewer records: leftovers of the first run would show as extra
    // features or as a .dbf that has not shrunk.
    writeOrFail(folder, 20, 4);
    std::unique_ptr<GDALDataset> ds(
        GDALDataset::Open((folder / "field_b.shp").string().c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->GetLayer(0)->GetFeatureCount(), 20);
    EXPECT_LT(fileBytes(folder / "field_b.dbf").size(), large.size());
    fs::remove_all(folder.parent_path());
}

TEST(FieldGenerator, AFolderThatCannotBeMadeFailsWithAMessage) {
    const fs::path base = scratchFolder("blocked");
    fs::create_directories(base);
    const fs::path file = base / "plain_file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // loop uses it.
    std::ofstream(file) << "not a folder";
    // Two ways to fail: the target itself is a regular file, or its parent is one.
    for (const fs::path& target : {file, file / "below"}) {
        SCOPED_TRACE(target.string());
        const auto fields = writeStandardFields(target, 20, 0);
        // Both fields must be reported even though neither was written; an empty list would make
        // the loop below pass without checking anything.
        ASSERT_EQ(fields.size(), 2u);
        for (const WrittenField& field : fields) {
            EXPECT_FALSE(field.result.ok);
            EXPECT_NE(field.result.error.find("cannot create the folder " + target.string()),
                      std::string::npos)
                << field.result.error;
        }
    }
    fs::remove_all(base.parent_path());
}

}  // namespace
