#include "Support/BaseName.hpp"

namespace support {

std::string baseName(std::string_view name) {
    const auto dot = name.find('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::optional<std::string> baseNameOf(const std::optional<std::filesystem::path>& url) {
    if (!url) return std::nullopt;
    return baseName(url->filename().string());
}

} // namespace support
