#include "ChemistryUI/Kit/SearchText.hpp"

namespace chemistryui {

namespace {

bool isSuperscript(char32_t c) {
    return c == U'\u00B9' || c == U'\u00B2' || c == U'\u00B3' || (c >= U'\u2070' && c <= U'\u207B');
}

/// The ASCII form of a superscript or subscript digit or sign; 0 for any other character.
char plainOf(char32_t c) {
    switch (c) {
    case U'\u2070': return '0';
    case U'\u00B9': return '1';
    case U'\u00B2': return '2';
    case U'\u00B3': return '3';
    case U'\u2074': case U'\u2075': case U'\u2076': case U'\u2077': case U'\u2078': case U'\u2079':
        return static_cast<char>('4' + (c - U'\u2074'));
    case U'\u207A': case U'\u208A': return '+';
    case U'\u207B': case U'\u208B': return '-';
    default:
        if (c >= U'\u2080' && c <= U'\u2089') return static_cast<char>('0' + (c - U'\u2080'));
        return 0;
    }
}

std::string folded(std::string_view text, bool dropSuperscripts) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Every character to replace takes two or three bytes of UTF-8; the others are copied.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        char32_t scalar = 0;
        if (length == 2) scalar = (char32_t(byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        if (length == 3)
            scalar = (char32_t(byte & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                     (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        const bool dropped = dropSuperscripts && scalar && isSuperscript(scalar); // a mass number
        if (const char plain = scalar ? plainOf(scalar) : 0; !dropped && plain)
            result += plain;
        else if (!dropped)
            result.append(text.substr(i, length));
        i += length;
    }
    return result;
}

} // namespace

std::string plainScriptText(std::string_view text) { return folded(text, false); }

bool searchMatches(std::string_view text, std::string_view search) {
    if (search.empty()) return true;
    const auto wanted = plainScriptText(search);
    // "39K" finds "³⁹K"; "H2O" and "NH" find "¹H₂¹⁶O" and "¹⁴N¹H₃", whose mass numbers no one types.
    return plainScriptText(text).find(wanted) != std::string::npos ||
           folded(text, true).find(wanted) != std::string::npos;
}

} // namespace chemistryui
