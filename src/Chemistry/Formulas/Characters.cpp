/*
 * Splits UTF-8 text into the units that the formula readers step through, and reads strict decimal
 * integers. The splitter walks the bytes once: each sequence is decoded, then either starts a new
 * character or widens the one before it. The views it returns point into the caller's text, so
 * that text must outlive them.
 */
#include "Chemistry/Formulas/Characters.hpp"

#include <charconv>
#include <cstdint>

namespace chemistry::detail {

namespace {

// Length of the UTF-8 sequence starting at `i` and its code point; invalid bytes count as one.
std::size_t decode(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (byte >= 0xF0 && byte < 0xF8) length = 4;
    else if (byte >= 0xE0) length = 3;
    else if (byte >= 0xC0) length = 2;
    if (byte >= 0x80 && byte < 0xC0) length = 1;
    // A sequence cut off by the end of the text counts as one byte, which keeps the loop below
    // inside the text.
    if (i + length > text.size()) length = 1;
    // The mask keeps the payload bits of the lead byte. For length 2 it is 0x1F: 0xC3 gives 3, and
    // a following 0xA9 makes 0xE9.
    codePoint = length == 1 ? byte : static_cast<char32_t>(byte & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            codePoint = byte;
            return 1;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

bool extends(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    bool joinNext = false;
    while (i < text.size()) {
        char32_t c = 0;
        const auto length = decode(text, i, c);
        if (!result.empty() && (extends(c) || joinNext)) {
            // The views lie side by side in one text, so widening the last one needs only its
            // start offset and no copy.
            const auto start = static_cast<std::size_t>(result.back().data() - text.data());
            result.back() = text.substr(start, i + length - start);
        } else {
            result.push_back(text.substr(i, length));
        }
        // Whatever follows a zero-width joiner belongs to the same character, even if it extends
        // nothing itself.
        joinNext = c == 0x200D;
        i += length;
    }
    return result;
}

bool parseInteger(std::string_view text, long long& value) {
    // std::from_chars takes a minus but no plus, so the plus is removed here; without the inner
    // check "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '-' && text.size() == 1) return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // Both tests are needed: "12a" converts without error but stops before the "a".
    return error == std::errc() && end == last;
}

} // namespace chemistry::detail
