/*
 * Looks for the first control character and returns a plain copy when there is none; otherwise it
 * escapes from that point on.
 */
#include "Platform/Foundation/ControlCharacters.hpp"

#include <fmt/format.h>

namespace platform {

namespace {

bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// C1 controls are U+0080 to U+009F, in UTF-8 the byte pairs C2 80 to C2 9F.
bool isC1Control(std::string_view text, std::size_t i) {
    // The size is tested before the next byte is read, so C2 at the very end is no control.
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

} // namespace

std::string escapeControlCharacters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !isControlByte(static_cast<unsigned char>(text[i])) && !isC1Control(text, i)) ++i;
    if (i == text.size()) return std::string(text);
    std::string result(text.substr(0, i));
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') result += "\\n";
        else if (c == '\r') result += "\\r";
        else if (c == '\t') result += "\\t";
        else if (isControlByte(c)) result += fmt::format("\\x{:02X}", c);
        else if (isC1Control(text, i)) result += fmt::format("\\u{{{:04X}}}", static_cast<unsigned char>(text[++i]));
        else result += static_cast<char>(c);
    }
    return result;
}

} // namespace platform
