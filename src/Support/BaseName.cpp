#include "Support/BaseName.hpp"

namespace support {

std::string baseName(std::string_view name) {
    const auto dot = name.find('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::optional<std::string> baseNameOf(const std::optional<std::filesystem::path>& url) {
    if (!url) return std::nullopt;
    // A folder path may end with separators; its last component is the folder's name.
    std::string path = url->string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return baseName(std::filesystem::path(path).filename().string());
}

} // namespace support
