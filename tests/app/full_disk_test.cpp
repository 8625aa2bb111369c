// A full disk is said in the system's words ("No space left on device"),
// tried on /dev/full, where every write fails with that reason. Only
// writers that write to the path itself are tried here: a file written
// through a temporary one beside it would be renamed over the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/map_command.h"

namespace tarvel {
namespace {

constexpr const char* kFull = "/dev/full";
constexpr const char* kNoSpace = "No space left on device";

TEST(FullDisk, TarvelMapSaysWhyTheStateCannotBeWritten) {
    if (!std::filesystem::is_character_file(kFull)) GTEST_SKIP() << "no /dev/full device";
    std::ostringstream out, err;
    EXPECT_EQ(app::runTarvelMap({"--state", kFull}, out, err), 1);
    EXPECT_NE(err.str().find(std::string("cannot write the state /dev/full: ") + kNoSpace), std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace tarvel
