/*
 * Joins pieces into texts of at most 255 bytes and converts UTF-8 source texts to the programs'
 * code page.
 */
#include "short_text.h"

#include "text_boundary.h"

std::string JoinText(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        // text never grows past 255, so the room left is never negative: a 200-byte piece and then
        // a 100-byte piece keep only 55 bytes of the second.
        text.append(piece.substr(0, kShortTextMax - text.size()));
    }
    return text;
}

std::string Ansi(std::string_view utf8) {
    return AnsiFromUtf8(utf8);
}
