/*
 * Handles bytes that may not be UTF-8: replaces the ill-formed parts, detects them or writes them
 * out as hex. The last two share `scanUTF8`, which splits the input into well-formed runs and
 * ill-formed parts that together cover each byte once, in order.
 */
#include "Platform/Foundation/TextDecoding.hpp"

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

namespace platform {

std::string decodeUTF8Replacing(std::string_view bytes) {
    // ICU's conversion substitutes U+FFFD for each maximal ill-formed subpart.
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    std::string result;
    text.toUTF8String(result);
    return result;
}

namespace {

/// Calls `valid(begin, end)` for each well-formed run and `invalid(begin, end)` for each maximal
/// ill-formed part, in order.
template <typename Valid, typename Invalid>
void scanUTF8(std::string_view bytes, Valid&& valid, Invalid&& invalid) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    // `run` is where the current well-formed stretch began. For the bytes 61 FF 62 the calls are
    // valid(0, 1), invalid(1, 2) and valid(2, 3).
    std::int64_t i = 0, run = 0;
    while (i < length) {
        const std::int64_t start = i;
        UChar32 c;
        // Moves `i` past one character or one ill-formed part, and makes `c` negative for the
        // latter.
        U8_NEXT(s, i, length, c);
        if (c >= 0) continue;
        if (run < start) valid(run, start);
        invalid(start, i);
        run = i;
    }
    // Reports the last stretch, which no ill-formed part follows.
    if (run < length) valid(run, length);
}

} // namespace

bool isValidUTF8(std::string_view bytes) noexcept {
    bool valid = true;
    // Empty input triggers neither callback and so counts as valid.
    scanUTF8(bytes, [](std::int64_t, std::int64_t) {}, [&valid](std::int64_t, std::int64_t) { valid = false; });
    return valid;
}

std::string escapeInvalidUTF8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    scanUTF8(
        bytes, [&](std::int64_t begin, std::int64_t end) { text.append(bytes.substr(begin, end - begin)); },
        [&](std::int64_t begin, std::int64_t end) {
            // Going through `unsigned char` keeps FF as "\xFF"; a negative `char` widened directly
            // would print as FFFFFFFF.
            for (auto at = begin; at < end; ++at)
                text += fmt::format("\\x{:02X}", static_cast<unsigned>(static_cast<unsigned char>(bytes[at])));
        });
    return text;
}

} // namespace platform
