/*
 * Writes a man page from a parsed help text and a Markdown page, and reads option entries back
 * from either form so that they can be compared. The page is cut into sections; each goes through
 * roffOf, which turns blocks into macros, then inlineText for the marks and escaped for the
 * characters. The options come from the help instead and are written three lines to an entry, a
 * layout manPageOptions depends on. plainOf undoes the escapes and fonts the writing side adds.
 */
#include "app/cli/man_page.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace tarvel::app::cli {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A page's "## " sections in order, each its title and its lines; the title
// and summary before the first section come under the title "".
struct Section {
    std::string title;
    std::vector<std::string> lines;
};

// Starts with one untitled section, so back() is valid from the first line and manPage can read
// front() even for an empty page. A "### " line does not match "## " and stays among its section's
// lines.
std::vector<Section> sectionsOf(const std::string& page) {
    std::vector<Section> sections(1);
    for (const std::string& line : linesOf(page)) {
        if (line.rfind("## ", 0) == 0) sections.push_back({line.substr(3), {}});
        else sections.back().lines.push_back(line);
    }
    return sections;
}

// Points into the vector passed in, so that vector must outlive the result. Of sections with the
// same title the first is found.
const Section* findSection(const std::vector<Section>& sections, const std::string& title) {
    for (const Section& s : sections)
        if (s.title == title) return &s;
    return nullptr;
}

// Changes ASCII letters only; the bytes of other UTF-8 characters pass unchanged.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

// A character beyond ASCII as groff's \[uXXXX], so that the page needs no
// input encoding; `i` is left on its last byte.
std::string unicodeEscape(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte tells the length, and the shift below strips its length bits. For "ö", bytes
    // C3 B6: length 2, C3 & 1F = 3, then (3 << 6) | 36 = F6 in hexadecimal, written as \[u00F6].
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    // Stops at the end of the text, so a sequence cut short is not read past its last byte.
    for (std::size_t k = 1; k < length && i + 1 < text.size(); ++k) code = (code << 6) | (byte(++i) & 0x3F);
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\[u%04X]", code);
    return hex;
}

// Text for roff: backslashes and minus signs escaped, characters beyond
// ASCII named, and a line kept from starting with a control character.
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if (static_cast<unsigned char>(c) >= 0x80) out += unicodeEscape(text, i);
        else out += c;
    }
    // roff takes a line starting with "." or "'" as a request; \& prints nothing and keeps the
    // character as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// A line of Markdown text in roff: `code` and **bold** bold, *italic*
// italic, [text](link) its text.
std::string inlineText(const std::string& line) {
    std::string out, plain;
    // Plain text is gathered raw and escaped in one go, since escaped needs all the bytes of a
    // UTF-8 character together and the loop below adds them one by one.
    auto flush = [&] {
        out += escaped(plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`' || c == '*') {
            // "**" is tried before "*", or bold text would be read as an empty italic. A mark
            // without its closing partner falls through and is kept as an ordinary character.
            const std::string mark = c == '`' ? "`" : line.compare(i, 2, "**") == 0 ? "**" : "*";
            const auto end = line.find(mark, i + mark.size());
            if (end != std::string::npos) {
                flush();
                const std::string inner = line.substr(i + mark.size(), end - i - mark.size());
                out += (mark == "*" ? "\\fI" : "\\fB") + escaped(inner) + "\\fR";
                // Left on the closing mark's last character; the loop's own step moves past it.
                i = end + mark.size() - 1;
                continue;
            }
        }
        // Only the link's text is kept, its target dropped. A "[" not followed by "](" and ")"
        // stays as it is.
        if (c == '[') {
            const auto close = line.find("](", i);
            const auto paren = close == std::string::npos ? close : line.find(')', close);
            if (paren != std::string::npos) {
                plain += line.substr(i + 1, close - i - 1);
                i = paren;
                continue;
            }
        }
        plain += c;
    }
    flush();
    return out;
}

// The lines of a section in roff.
std::string roffOf(const std::vector<std::string>& lines) {
    std::string out;
    bool inParagraph = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Ends the paragraph, so the next text line begins a new one with .PP.
        if (line.find_first_not_of(' ') == std::string::npos) {
            // Four blanks mean an example only outside a paragraph; directly under a text line or
            // a list item they are a continuation of it.
            inParagraph = false;
        } else if (line.rfind("    ", 0) == 0 && !inParagraph) {
            // A block of example lines, as they are.
            out += ".PP\n.nf\n.RS 4\n";
            for (; i < lines.size() && (lines[i].rfind("    ", 0) == 0 || lines[i].empty()); ++i) {
                // An empty line belongs to the block only when another indented line follows;
                // otherwise the block ends before it.
                if (lines[i].empty() && (i + 1 >= lines.size() || lines[i + 1].rfind("    ", 0) != 0)) break;
                out += lines[i].empty() ? "\n" : escaped(lines[i].substr(4)) + "\n";
            }
            // The inner loop stopped on the first line after the block. Stepping back lets the
            // outer loop's increment land on that line instead of skipping it.
            --i;
            out += ".RE\n.fi\n";
        } else if (line.rfind("- ", 0) == 0) {
            out += ".IP \\(bu 2\n" + inlineText(line.substr(2)) + "\n";
            // Lines directly below the item then join it without a .PP, which would end its
            // indentation.
            inParagraph = true;
        } else if (line.rfind("### ", 0) == 0) {
            out += ".SS " + inlineText(line.substr(4)) + "\n";
            inParagraph = false;
        } else {
            const auto first = line.find_first_not_of(' ');
            if (!inParagraph) out += ".PP\n";
            out += inlineText(line.substr(first)) + "\n";
            inParagraph = true;
        }
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A character in UTF-8.
std::string utf8(unsigned code) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    std::string out;
    // The number of bytes after the lead byte. For F6 (hexadecimal) it is 1: the lead is C0 | 3 =
    // C3 and the next byte 80 | 36 = B6, the reverse of unicodeEscape.
    const int more = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    out += static_cast<char>(((0xFF00 >> (more + 1)) & 0xFF) | (code >> (6 * more)));  // 110x, 1110x, 11110x
    for (int k = more - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((code >> (6 * k)) & 0x3F));
    return out;
}

// "\fB\-\-limits\fR \fILOW HIGH\fR" back to "--limits LOW HIGH".
std::string plainOf(const std::string& roff) {
    std::string out;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] == '\\' && i + 1 < roff.size()) {
            const char c = roff[i + 1];
            if (c == 'f' && i + 2 < roff.size()) {
                // Skips the font letter too: \fB, \fI and \fR are three characters that print
                // nothing.
                i += 2;
            } else if (c == '-') {
                out += '-';
                ++i;
            } else if (c == 'e') {
                out += '\\';
                ++i;
            } else if (c == '&') {
                ++i;
            } else if (c == '[' && roff.compare(i + 2, 1, "u") == 0 &&
                       roff.find(']', i) != std::string::npos) {
                const auto close = roff.find(']', i);
                out +=
                    utf8(static_cast<unsigned>(std::stoul(roff.substr(i + 3, close - i - 3), nullptr, 16)));
                i = close;
            } else {
                // An escape not known here keeps its backslash, and the next character is read as
                // usual.
                out += roff[i];
            }
        } else {
            out += roff[i];
        }
    }
    return out;
}

}  // namespace

// The help decides the synopsis and the options, the page everything else and the order of the
// sections.
std::string manPage(const std::string& program, const std::string& version, const HelpText& help,
                    const std::string& page) {
    const std::vector<Section> sections = sectionsOf(page);
    // The text above the first section without its "#" title, joined into one line because the
    // NAME entry is a single line.
    std::string summary;
    for (const std::string& line : sections.front().lines)
        if (!line.empty() && line[0] != '#') summary += (summary.empty() ? "" : " ") + trimmed(line);

    std::string out =
        ".\\\" Made by tarvel-man-page from " + program + " --help and docs/programs/" + program + ".md.\n";
    out += ".TH " + upper(program) + " 1 \"\" \"Tarvel Statistics " + escaped(version) +
           "\" \"Tarvel Statistics\"\n";
    out += ".SH NAME\n" + escaped(program) + " \\- " + inlineText(summary) + "\n";
    out += ".SH SYNOPSIS\n.nf\n";
    // Each line without "Usage: " or the blanks under it.
    for (const std::string& line : help.usage) out += escaped(line.size() > 7 ? line.substr(7) : line) + "\n";
    out += ".fi\n";
    for (const Section& s : sections) {
        // The untitled section has become NAME, and the synopsis was written from the help above.
        if (s.title.empty() || s.title == "Synopsis") continue;
        out += ".SH " + upper(s.title) + "\n";
        if (s.title != "Options") {
            out += roffOf(s.lines);
            continue;
        }
        // The page's own option lines are passed over. Each entry is .TP, the synopsis line and
        // the help line; an empty help still gives its line, so the count of three holds.
        for (const HelpEntry& e : help.options) {
            out += ".TP\n\\fB" + escaped(e.name) + "\\fR";
            if (!e.values.empty()) out += " \\fI" + escaped(e.values) + "\\fR";
            out += "\n" + inlineText(e.help) + "\n";
        }
    }
    return out;
}

std::vector<HelpEntry> manPageOptions(const std::string& manText) {
    std::vector<HelpEntry> entries;
    const std::vector<std::string> lines = linesOf(manText);
    // The bound leaves room for the two lines read after .TP, so a page cut off there yields no
    // partial entry.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != ".TP") continue;
        // With the fonts gone, the first blank separates the name from the values: "--limits LOW
        // HIGH" gives "--limits" and "LOW HIGH".
        const std::string synopsis = plainOf(lines[i + 1]);
        HelpEntry e;
        const auto blank = synopsis.find(' ');
        e.name = synopsis.substr(0, blank);
        if (blank != std::string::npos) e.values = synopsis.substr(blank + 1);
        // Markdown marks that inlineText turned into fonts do not come back, so a help that had
        // them differs from this text.
        e.help = plainOf(lines[i + 2]);
        entries.push_back(e);
    }
    return entries;
}

// Leaves each entry's help empty, so compare these with other entries by name and values, not with
// the whole-entry ==. A page without an Options section gives no entries.
std::vector<HelpEntry> pageOptions(const std::string& page) {
    std::vector<HelpEntry> entries;
    const std::vector<Section> sections = sectionsOf(page);
    const Section* options = findSection(sections, "Options");
    if (!options) return entries;
    for (const std::string& line : options->lines) {
        if (line.rfind("- `", 0) != 0) continue;
        // The search starts after the three characters "- `"; an entry whose backtick is never
        // closed is skipped.
        const auto end = line.find('`', 3);
        if (end == std::string::npos) continue;
        const std::string synopsis = line.substr(3, end - 3);
        HelpEntry e;
        const auto blank = synopsis.find(' ');
        e.name = synopsis.substr(0, blank);
        if (blank != std::string::npos) e.values = synopsis.substr(blank + 1);
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> pageSynopsis(const std::string& page) {
    std::vector<std::string> block;
    const std::vector<Section> sections = sectionsOf(page);
    // Text lines around the indented block are left out, and the block's four blanks are removed.
    if (const Section* synopsis = findSection(sections, "Synopsis"))
        for (const std::string& line : synopsis->lines)
            if (line.rfind("    ", 0) == 0) block.push_back(line.substr(4));
    return block;
}

}  // namespace tarvel::app::cli
