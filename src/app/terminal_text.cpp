/*
 * Copies a text byte by byte, writing control characters as hex escapes; a backslash already in
 * the text is not doubled.
 */
#include "app/terminal_text.h"

namespace tarvel::app {

namespace {
void appendEscape(std::string& out, unsigned char c) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}
}  // namespace

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // At the end of the text next is 0, so a final lone 0xC2 is copied unchanged.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            appendEscape(out, c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            appendEscape(out, c);
            appendEscape(out, next);
            // Otherwise the second byte, already written as an escape, would be copied raw in the
            // next round.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace tarvel::app
