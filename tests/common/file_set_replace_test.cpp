// Replacing a file set: the new set in place whole, or on a failure the old
// one as it was and no temporary file left.
#include "common/file_set_replace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using tarvel::FileSetError;
using tarvel::FileSetReplacement;

class FileSetTest : public ::testing::Test {
protected:
    FileSetTest() {
        dir = fs::temp_directory_path() / ("tarvel-file-set-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FileSetTest() override { fs::remove_all(dir); }

    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    // Every file in the folder with its contents (a folder as "<folder>").
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.is_directory()) {
                out[e.path().filename().string()] = "<folder>";
                continue;
            }
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return out;
    }

    fs::path dir;
};

TEST_F(FileSetTest, TheNewSetReplacesTheOldOneWholeAndAPartItLacksGoes) {
    write(dir / "f.shp", "old shp");
    write(dir / "f.dbf", "old dbf");
    write(dir / "f.cpg", "old cpg");
    {
        FileSetReplacement set(dir / "f.shp", {".shp", ".dbf", ".cpg"});
        write(set.temporary(), "new shp");
        write(set.temporaryPart(".dbf"), "new dbf");
        set.commit();
    }
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"f.shp", "new shp"}, {"f.dbf", "new dbf"}}));

    // A single file is renamed over the old one.
    write(dir / "report.json", "old");
    FileSetReplacement one(dir / "report.json");
    write(one.temporary(), "new");
    one.commit();
    EXPECT_EQ(files().at("report.json"), "new");
}

TEST_F(FileSetTest, AFolderThatDoesNotExistIsNamedWithTheSystemsReason) {
    const fs::path missing = dir / "no such folder";
    FileSetReplacement set(missing / "f.shp", {".shp", ".dbf"});
    try {
        set.requireWritableFolder();
        FAIL() << "no error";
    } catch (const FileSetError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "its folder \"" + missing.string() + "\" cannot be written to: No such file or directory.");
    }
    // Nothing written there: putting it in place fails too, for a set and a file.
    EXPECT_THROW(FileSetReplacement(missing / "one.txt").commit(), FileSetError);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileSetTest, ARenameThatFailsLeavesTheOldFilesAndNoTemporary) {
    write(dir / "f.shp", "old shp");
    write(dir / "f.dbf", "old dbf");
    // An old name of the set (another spelling of a part) whose ending is so
    // long that its name moved aside is longer than a name may be: the
    // rename fails after the parts were moved aside.
    const fs::path tooLong = dir / ("f." + std::string(240, 'x'));
    write(tooLong, "old other");
    const std::map<std::string, std::string> before = files();
    {
        FileSetReplacement set(dir / "f.shp", {".shp", ".dbf"});
        write(set.temporary(), "new shp");
        write(set.temporaryPart(".dbf"), "new dbf");
        try {
            set.commit({tooLong});
            FAIL() << "no error";
        } catch (const FileSetError& e) {
            EXPECT_EQ(std::string(e.what()), "File name too long");
        }
    }
    EXPECT_EQ(files(), before);

    // A single file whose place is taken by a folder with files in it.
    fs::create_directory(dir / "taken");
    write(dir / "taken" / "inside", "kept");
    {
        FileSetReplacement one(dir / "taken");
        write(one.temporary(), "new");
        EXPECT_THROW(one.commit(), FileSetError);
    }
    std::map<std::string, std::string> after = before;
    after["taken"] = "<folder>";  // and no temporary beside it
    EXPECT_EQ(files(), after);
    EXPECT_TRUE(fs::exists(dir / "taken" / "inside"));
}

}  // namespace
