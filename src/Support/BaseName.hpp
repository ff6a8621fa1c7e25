#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace support {

/// The text before its first "."; the whole text when it has none.
std::string baseName(std::string_view name);

/// `baseName` of the last path component; none without a path.
std::optional<std::string> baseNameOf(const std::optional<std::filesystem::path>& url);

} // namespace support
