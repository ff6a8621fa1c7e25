/*
 * Reads and writes the credits as JSON and loads them from a file. Loading checks the size, reads
 * the bytes and decodes them, giving none at the first step that fails; only a decoding failure is
 * logged.
 */
#include "Velorametrics/Core/About/Credits.hpp"

#include <system_error>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"

namespace velorametrics {

namespace {

// 1 << 20 is 1,048,576 bytes; a file of exactly that size is still accepted.
constexpr std::uintmax_t largestCreditsFile = 1 << 20;

const platform::Logger& logger() {
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "CreditsView");
    return log;
}

} // namespace

void Credits::Contributor::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("name", name);
    // The key is left out when there is no url, which `decode` reads back as none.
    container.encodeIfPresent("url", url);
}

Credits::Contributor Credits::Contributor::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    return {container.decode<std::string>("name"), container.decodeIfPresent<std::string>("url")};
}

void Credits::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("project", project);
    container.encode("contributors", contributors);
    container.encode("testers", testers);
}

Credits Credits::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    // The values fill the struct by position, so their order must follow the declaration order of
    // the members.
    return {container.decode<std::vector<Contributor>>("project"),
            container.decode<std::vector<Contributor>>("contributors"),
            container.decode<std::vector<Contributor>>("testers")};
}

std::optional<Credits> Credits::load(const std::optional<std::filesystem::path>& file) {
    if (!file) return std::nullopt;
    std::error_code error;
    // The size is checked before reading, so an oversized file is never loaded into memory. This
    // overload reports a missing file through `error` instead of throwing.
    const auto size = std::filesystem::file_size(*file, error);
    if (error || size > largestCreditsFile) return std::nullopt;
    platform::Data bytes;
    try {
        bytes = platform::readWholeFile(*file);
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable file shows empty sections, as a missing one does
    }
    // Decoding has its own try block so that malformed content is logged while a failed read stays
    // silent.
    try {
        return platform::JSONDecoder().decode<Credits>(bytes);
    } catch (const std::exception& failure) {
        logger().error(std::string_view(failure.what()));
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> Credits::resource() { return platform::resourceFile("Credits.json"); }

} // namespace velorametrics
