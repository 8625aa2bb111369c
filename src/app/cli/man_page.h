#pragma once
// A program's man page (roff, man macros) from its --help text and its page
// in docs/programs/: the name line, Description, Output, Exit status,
// Examples and the rest of the page in its order, with the synopsis and the
// options taken from the help, so that the man page says what --help says.
#include <string>

#include "app/cli/help_text.h"

namespace tarvel::app::cli {

// `page` is the Markdown of docs/programs/PROGRAM.md: "# PROGRAM", a
// one-line summary, then "## " sections; its Synopsis and Options sections
// are replaced by the help's. Markdown read: paragraphs, "- " lists, blocks
// indented by four blanks, `code`, **bold**, *italic*, [text](link).
std::string manPage(const std::string& program, const std::string& version, const HelpText& help,
                    const std::string& page);

// The option entries of a man page written by manPage, read back.
std::vector<HelpEntry> manPageOptions(const std::string& manText);

// The "- `--name VALUES`" entries of a page's "## Options" section, and the
// lines of the block of its "## Synopsis" section.
std::vector<HelpEntry> pageOptions(const std::string& page);
std::vector<std::string> pageSynopsis(const std::string& page);

}  // namespace tarvel::app::cli
