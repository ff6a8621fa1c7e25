#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A byte buffer.
using Data = std::vector<std::uint8_t>;

/// Base64 text of the bytes (standard alphabet, padded with "=", no line breaks).
std::string base64Encode(const Data& data);

/// The bytes of a Base64 text, or nothing when the text is not valid Base64
/// (characters outside the standard alphabet, missing or misplaced padding, whitespace).
std::optional<Data> base64Decode(std::string_view text);

/// The bytes of a text, unchanged.
inline Data dataFromString(std::string_view text) { return Data(text.begin(), text.end()); }

} // namespace platform
