#include "Platform/Foundation/TextDecoding.hpp"

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace platform {

std::string decodeUTF8Replacing(std::string_view bytes) {
    // ICU's conversion substitutes U+FFFD for each maximal ill-formed subpart.
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace platform
