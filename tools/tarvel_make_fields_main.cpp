// tarvel-make-fields: writes the two synthetic yield-monitor fields.
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "fieldgen/make_fields.h"
#include "fieldgen/make_fields_options.h"
#include "tarvel_version.h"

namespace {

// Formats without regard to the locale, so 1.5 gives 1.50 everywhere. to_chars writes no
// terminating zero, hence the string is built up to the returned end pointer.
std::string fixed2(double value) {
    std::array<char, 32> text{};
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2).ptr;
    return std::string(text.data(), end);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvel::fieldgen;
    // Looked for ahead of the real parsing, so --version is answered even beside arguments the
    // parser would refuse.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--version") {
            std::printf("tarvel-make-fields %s\n", tarvel::kVersionText);
            return 0;
        }
    }
    const MakeFieldsCommand command = parseMakeFieldsArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action == MakeFieldsCommand::Action::Help) {
        std::fputs(makeFieldsUsage().c_str(), stdout);
        return 0;
    }
    // Help goes to stdout with status 0, while a bad command line puts its message and the usage
    // on stderr with status 2.
    if (command.action == MakeFieldsCommand::Action::BadUsage) {
        std::fprintf(stderr, "tarvel-make-fields: %s\n\n%s", command.error.c_str(),
                     makeFieldsUsage().c_str());
        return 2;
    }

    const MakeFieldsOptions& options = command.options;
    int status = 0;
    std::string lastError;  // a folder that cannot be made fails both fields alike
    for (const WrittenField& field : writeStandardFields(options.outDir, options.points, options.seed)) {
        // Progress lines go to stderr as well.
        if (field.result.ok) {
            std::fprintf(stderr, "%s: %zu points in %s s\n", field.path.string().c_str(), options.points,
                         fixed2(field.result.seconds).c_str());
        } else {
            // Only a message equal to the one just before is held back; two different errors are
            // both printed.
            if (field.result.error != lastError)
                std::fprintf(stderr, "tarvel-make-fields: %s\n", field.result.error.c_str());
            lastError = field.result.error;
            // One failed field is enough for status 1, but the loop still reports the other.
            status = 1;
        }
    }
    return status;
}
