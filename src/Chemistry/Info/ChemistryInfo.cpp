#include "Chemistry/Info/ChemistryInfo.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "Chemistry/Elements/Element.hpp"
#include "Platform/Foundation/Paths.hpp"

#ifndef VELO_CHEMISTRY_VERSION
#define VELO_CHEMISTRY_VERSION ""
#endif

namespace chemistry {

namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string>& machineIdentifierOverride() {
    static std::optional<std::string> value;
    return value;
}

std::optional<std::string> readFirstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// "0a:1b:2c:3d:4e:5f" as six bytes; none for any other length or form.
std::optional<std::array<std::uint8_t, 6>> sixByteAddress(const std::string& text) {
    std::array<std::uint8_t, 6> bytes{};
    if (text.size() != 17) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i) {
        const char* first = text.data() + 3 * i;
        if (i < 5 && first[2] != ':') return std::nullopt;
        unsigned value = 0;
        auto [ptr, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || ptr != first + 2) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

constexpr int loopbackDeviceType = 772; // ARPHRD_LOOPBACK

} // namespace

const std::string& ChemistryInfo::bundleVersion() {
    static const std::string version = VELO_CHEMISTRY_VERSION;
    return version;
}

std::int64_t ChemistryInfo::buildNumber() {
    static const std::int64_t number = parseBuildNumber(bundleVersion());
    return number;
}

std::int64_t ChemistryInfo::parseBuildNumber(std::string_view text) {
    // One optional sign, then at least one digit and nothing else.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // from_chars takes a minus sign but no plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}

std::string ChemistryInfo::machineIdentifier(const std::filesystem::path& netRoot) {
    std::error_code error;
    // Physical interfaces (those with a "device" link to their hardware) come first: bridges,
    // container and tunnel interfaces are virtual, and their addresses change with the set-up.
    std::vector<std::pair<bool, std::filesystem::path>> interfaces;
    for (std::filesystem::directory_iterator it(netRoot, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored; // the link itself counts: its target may lie outside a copied tree
        const auto device = std::filesystem::symlink_status(it->path() / "device", ignored);
        interfaces.emplace_back(!std::filesystem::exists(device), it->path());
    }
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& [isVirtual, interface] : interfaces) {
        if (interface.filename() == "lo") continue;
        if (const auto type = readFirstLine(interface / "type"); type && *type == std::to_string(loopbackDeviceType))
            continue;
        const auto address = readFirstLine(interface / "address");
        if (!address) continue;
        const auto bytes = sixByteAddress(*address);
        if (!bytes) continue;
        return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", (*bytes)[0], (*bytes)[1], (*bytes)[2],
                           (*bytes)[3], (*bytes)[4], (*bytes)[5]);
    }
    return {};
}

std::string ChemistryInfo::machineIdentifier() {
    {
        std::lock_guard guard(overrideLock());
        if (machineIdentifierOverride()) return *machineIdentifierOverride();
    }
    static const std::string identifier = machineIdentifier("/sys/class/net");
    return identifier;
}

void ChemistryInfo::setMachineIdentifier(std::optional<std::string> identifier) {
    std::lock_guard guard(overrideLock());
    machineIdentifierOverride() = std::move(identifier);
}

std::optional<std::filesystem::path> ChemistryInfo::elementsURL() { return elementsResourceURL(); }

std::optional<std::filesystem::path> ChemistryInfo::defaultLibraryURL() {
    static const std::optional<std::filesystem::path> url = platform::resourceFile("DefaultLibrary.plist");
    return url;
}

} // namespace chemistry
