/*
 * Lays out a command's --help text from its option table. Each entry starts with two blanks and
 * keeps at least two between synopsis and help, or puts the help on the next line; readHelpText
 * splits entries on just that, so the spacing here and the reading there must change together.
 */
#include "app/cli/option_table.h"

#include <sstream>
#include <vector>

#include "tarvel_version.h"

namespace tarvel::app::cli {

namespace {

constexpr std::size_t kHelpColumn = 30;  // where an option's help starts
constexpr std::size_t kLineWidth = 79;

// The words of `text` in lines of at most kLineWidth characters, each line
// after the first indented to kHelpColumn.
std::string wrapped(const std::string& text) {
    std::istringstream words(text);
    std::string out, line, word;
    const std::string indent(kHelpColumn, ' ');
    while (words >> word) {
        // A line has 79 - 30 = 49 characters for help. The test for an empty line lets a longer
        // word stand alone and overrun, without an empty line before it.
        if (!line.empty() && kHelpColumn + line.size() + 1 + word.size() > kLineWidth) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

// A synopsis in lines of at most kLineWidth characters, broken between its
// words (a bracketed group is one word), each further line indented by
// `indent` blanks.
std::string wrappedSynopsis(const std::string& synopsis, std::size_t indent) {
    std::vector<std::string> words(1);
    int depth = 0;
    for (char c : synopsis) {
        if (c == ' ' && depth == 0) {
            words.emplace_back();
            continue;
        }
        // Blanks inside brackets do not split, so "[N3 ...]" moves to the next line whole.
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        words.back() += c;
    }
    std::string out, line;
    for (const std::string& w : words) {
        if (!line.empty() && indent + line.size() + 1 + w.size() > kLineWidth) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
    }
    return out + line + "\n";
}

std::string entry(const std::string& synopsis, const std::string& help) {
    std::string text = "  " + synopsis;
    // A synopsis of up to 26 characters has its help beside it: "--limits LOW HIGH" takes 2 + 17
    // and is padded by 11. At 27 the two-blank gap no longer fits, and the help starts on the next
    // line.
    if (text.size() + 2 > kHelpColumn) text += "\n" + std::string(kHelpColumn, ' ');
    else text += std::string(kHelpColumn - text.size(), ' ');
    return text + wrapped(help) + "\n";
}

}  // namespace

// Names must match exactly, letter case included.
const Option* findOption(const std::vector<Option>& options, std::string_view name) {
    for (const Option& o : options)
        if (o.name == name) return &o;
    return nullptr;
}

std::string optionSynopsis(const Option& option) {
    std::string text = option.name;
    for (const std::string& v : option.values) text += " " + v;
    if (!option.more.empty()) text += " " + option.more;
    return text;
}

std::string helpText(const CommandTable& table) {
    std::string text;
    const std::string blanks(table.usageWord.size(), ' ');
    // For "Usage: " and "tarvel-compare" this is 7 + 14 + 1 = 22, so wrapped lines start under the
    // first argument.
    const std::size_t indent = blanks.size() + table.program.size() + 1;  // below the first argument
    for (std::size_t i = 0; i < table.usage.size(); ++i)
        text += (i == 0 ? table.usageWord : blanks) + table.program + " " +
                wrappedSynopsis(table.usage[i], indent);
    if (!table.about.empty()) text += "\n" + table.about;
    text += "\nOptions:\n";
    for (const Option& o : table.options) text += entry(optionSynopsis(o), o.help);
    // These two are not in the table, so they are added here for every command.
    text += entry("--help", "print this text and exit (also -h)");
    text += entry("--version", "print the program's name and version and exit");
    if (!table.notes.empty()) text += "\n" + table.notes;
    return text;
}

std::string versionLine(std::string_view program) { return std::string(program) + " " + kVersionText; }

}  // namespace tarvel::app::cli
