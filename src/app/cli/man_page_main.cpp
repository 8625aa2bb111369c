// tarvel-man-page PROGRAM HELP.txt PAGE.md OUT.1: writes PROGRAM's man page
// from its --help text and its page in docs/programs/ (see man_page.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/man_page.h"
#include "tarvel_version.h"

namespace {

// An empty file succeeds with empty text: inserting nothing sets the fail state of s, while the
// result looks at in, which fails when the file cannot be opened.
bool readFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: tarvel-man-page PROGRAM HELP.txt PAGE.md OUT.1\n", stderr);
        return 2;
    }
    std::string help, page;
    // Both inputs are read before the output is opened, so a missing input leaves an existing man
    // page untouched.
    for (const auto& [path, text] : {std::pair{argv[2], &help}, std::pair{argv[3], &page}}) {
        if (!readFile(path, *text)) {
            std::fprintf(stderr, "tarvel-man-page: cannot read %s\n", path);
            return 1;
        }
    }
    using namespace tarvel::app::cli;
    std::ofstream out(argv[4], std::ios::binary);
    out << manPage(argv[1], tarvel::kVersionText, readHelpText(help), page);
    // Flushing first brings out errors still held in the buffer; a failed open is caught here as
    // well.
    if (!out.flush()) {
        std::fprintf(stderr, "tarvel-man-page: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
