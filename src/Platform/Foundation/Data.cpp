/*
 * Converts between bytes and Base64 by packing three bytes into 24 bits and cutting these into
 * four 6-bit values, or the reverse. Decoding looks characters up in a table built at compile time
 * and gives up at the first one that does not fit.
 */
#include "Platform/Foundation/Data.hpp"

#include <array>

namespace platform {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> table{};
    // Marks bytes outside the alphabet; 0 would not do, as it is the value of "A".
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> reverse = makeReverse();

} // namespace

std::string base64Encode(const Data& data) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // "Man" packs to 0x4D616E, the values 19, 22, 5 and 46, and so "TWFu".
        const std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += alphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest == 1) {
        // The missing bytes count as zero bits: "M" alone gives 19 and 16, so "TQ==".
        const std::uint32_t v = std::uint32_t(data[i]) << 16;
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8);
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<Data> base64Decode(std::string_view text) {
    // An empty text passes and gives an empty buffer, not nothing.
    if (text.size() % 4 != 0) return std::nullopt;
    Data data;
    data.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only in the last group, only in its last two places, and only at its end.
                if (!last || k < 2) return std::nullopt;
                ++padding;
                values[k] = 0;
                continue;
            }
            // Refuses a character after padding, as in "TQ=A".
            if (padding > 0) return std::nullopt;
            // The cast keeps the index from being negative for bytes above 0x7F where char is
            // signed.
            values[k] = reverse[static_cast<unsigned char>(c)];
            if (values[k] < 0) return std::nullopt;
        }
        const std::uint32_t v = (std::uint32_t(values[0]) << 18) | (std::uint32_t(values[1]) << 12) |
                                (std::uint32_t(values[2]) << 6) | std::uint32_t(values[3]);
        data.push_back(static_cast<std::uint8_t>(v >> 16));
        // Each "=" takes one byte away: "TQ==" yields only 0x4D.
        if (padding < 2) data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        if (padding < 1) data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return data;
}

} // namespace platform
