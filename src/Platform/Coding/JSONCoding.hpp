#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Coding/CodingContainers.hpp"

namespace platform {

/// How the JSON coders write and read dates.
enum class JSONDateStrategy {
    millisecondsSince1970, ///< a number of milliseconds since 1970-01-01T00:00:00Z (the service records' form)
    secondsSince1970,      ///< a number of seconds since 1970
    deferredToDate,        ///< a number of seconds since 2001-01-01T00:00:00Z
    iso8601,               ///< a text "yyyy-MM-ddTHH:mm:ssZ"
    custom,                ///< the coder's customDateEncoder / customDateDecoder
};

namespace detail {
nlohmann::json jsonFromNode(const Node& node, const Path& path, JSONDateStrategy strategy,
                            const std::function<nlohmann::json(Date)>& custom);
Node nodeFromJSON(const nlohmann::json& json, int depth = 0);
nlohmann::json parseJSON(std::string_view text);
std::string dumpJSON(const nlohmann::json& json, bool prettyPrinted);
DecodingContext jsonDecodingContext(JSONDateStrategy strategy,
                                    const std::function<std::optional<Date>(const nlohmann::json&)>& custom,
                                    const CodingUserInfo& userInfo);
} // namespace detail

/// Writes values as JSON: dates by `dateEncodingStrategy`, data as Base64 text, UUIDs as
/// upper-case text, an empty optional as null. A real that is not finite fails with EncodingError.
class JSONEncoder {
public:
    JSONDateStrategy dateEncodingStrategy = JSONDateStrategy::millisecondsSince1970;
    std::function<nlohmann::json(Date)> customDateEncoder;
    bool prettyPrinted = false;
    CodingUserInfo userInfo;

    template <typename T> nlohmann::json encodeToJSON(const T& value) const {
        detail::Node root;
        const detail::EncodingContext context{detail::Format::json, userInfo};
        detail::encodeInto(root, nullptr, context, value);
        return detail::jsonFromNode(root, nullptr, dateEncodingStrategy, customDateEncoder);
    }
    /// UTF-8 JSON text (keys in sorted order).
    template <typename T> std::string encode(const T& value) const {
        return detail::dumpJSON(encodeToJSON(value), prettyPrinted);
    }
};

/// Reads values from JSON; a missing key and null read alike as absent, an integer is accepted
/// where a real is expected, UUIDs are read in either case.
class JSONDecoder {
public:
    JSONDateStrategy dateDecodingStrategy = JSONDateStrategy::millisecondsSince1970;
    /// Nothing means the value is no date (data corrupted).
    std::function<std::optional<Date>(const nlohmann::json&)> customDateDecoder;
    CodingUserInfo userInfo;

    template <typename T> T decode(const nlohmann::json& json) const {
        const detail::Node root = detail::nodeFromJSON(json);
        const detail::DecodingContext context =
            detail::jsonDecodingContext(dateDecodingStrategy, customDateDecoder, userInfo);
        return detail::decodeFrom<T>(root, nullptr, context);
    }
    /// Data corrupted when the text is no valid JSON.
    template <typename T> T decode(std::string_view text) const { return decode<T>(detail::parseJSON(text)); }
    template <typename T> T decode(const std::string& text) const { return decode<T>(std::string_view(text)); }
    template <typename T> T decode(const char* text) const { return decode<T>(std::string_view(text)); }
    template <typename T> T decode(const Data& bytes) const {
        return decode<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

} // namespace platform
