#pragma once
// The layer rules of the source tree: which folder may include which, and
// where Qt headers may appear. The check reads every #include of every
// source file under src/ and tools/ and names each one that breaks a rule.
#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvel::layers {

struct LayerRules {
    std::map<std::string, std::set<std::string>> uses;  // folder -> folders it may include
    std::vector<std::string> qtRoots;                   // folders (and below) that may use Qt
};

// Lines "folder: used used ..." and one "qt: root root ..."; '#' starts a comment.
LayerRules readRules(std::istream& in);

struct Violation {
    std::string file;  // relative to the tree's root
    int line = 0;
    std::string include;
    std::string reason;
};

// The folder a file belongs to: "gui/kit" for src/gui/kit/x.cpp, "forms/charts"
// for src/forms/charts/x.cpp, "tools" for anything under tools/.
std::string folderOf(const std::filesystem::path& relative);

// Every rule broken by the .h and .cpp files under root/src and root/tools.
std::vector<Violation> checkTree(const std::filesystem::path& root, const LayerRules& rules);

}  // namespace tarvel::layers
