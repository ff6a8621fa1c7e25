/*
 * Decodes UTF-8 into code points and classifies them with ICU macros and lookups, keeping no state
 * between calls.
 */
#include "Platform/Foundation/UnicodeScalars.hpp"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace platform {

std::u32string unicodeScalars(std::string_view text) {
    std::u32string scalars;
    // Each scalar uses up at least one byte, so the byte count is an upper bound and push_back
    // never reallocates.
    scalars.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < length;) {
        UChar32 c = 0;
        // Checked decoding: overlong forms, surrogates and cut sequences give a negative value.
        U8_NEXT(bytes, i, length, c);
        scalars.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return scalars;
}

bool isDecimalDigit(char32_t scalar) {
    return u_charType(static_cast<UChar32>(scalar)) == U_DECIMAL_DIGIT_NUMBER;
}

} // namespace platform
