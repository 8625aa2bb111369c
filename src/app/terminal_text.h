#pragma once
// Texts that came from a file (cell texts, column names, GDAL's reasons)
// printed on a terminal: a control character would move the cursor or
// recolour the terminal, so each is written as a visible escape instead.
#include <string>
#include <string_view>

namespace tarvel::app {

// Every control byte (0x00-0x1F, 0x7F) and each byte of a UTF-8 encoded C1
// control (U+0080-U+009F) as "\xNN" (lower-case hex); all else as it is.
std::string visibleText(std::string_view text);

}  // namespace tarvel::app
