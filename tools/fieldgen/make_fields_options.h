#pragma once
// The command line of tarvel-make-fields.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::fieldgen {

inline constexpr std::size_t kFewestPoints = 10;
// A DBF record takes 101 bytes; this keeps every file far below 2 GB.
inline constexpr std::size_t kMostPoints = 10'000'000;

struct MakeFieldsOptions {
    std::filesystem::path outDir;
    std::size_t points = 0;
    std::uint64_t seed = 0;
};

struct MakeFieldsCommand {
    enum class Action { Run, Help, BadUsage } action = Action::BadUsage;
    MakeFieldsOptions options;
    std::string error;  // for BadUsage
};

// `args` are the arguments after the program name.
MakeFieldsCommand parseMakeFieldsArgs(const std::vector<std::string>& args);

std::string makeFieldsUsage();

}  // namespace tarvel::fieldgen
