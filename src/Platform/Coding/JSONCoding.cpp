/*
 * Converts between the coding layer's Node tree and nlohmann::json, and between JSON values and
 * text. On the way out, jsonFromNode turns a tree into a JSON value and dumpJSON turns that into
 * text; on the way in, parseJSON reads text and nodeFromJSON builds the tree. JSON has no date
 * type, so a date read from text stays a plain number or string node until the decodeJSONDate
 * function set up by jsonDecodingContext interprets it. The same JSONDateStrategy must therefore
 * be used for writing and reading. Library exceptions from parsing and dumping are rethrown as
 * DecodingError and EncodingError.
 */
#include "Platform/Coding/JSONCoding.hpp"

#include <cmath>

namespace platform::detail {

namespace {

// The numeric strategies set `number` and share the checks after the switch, while iso8601 and
// custom return from inside it, so a custom result is passed on unchecked.
nlohmann::json jsonFromDate(Date date, const Path& path, JSONDateStrategy strategy,
                            const std::function<nlohmann::json(Date)>& custom) {
    double number = 0;
    switch (strategy) {
    case JSONDateStrategy::millisecondsSince1970: number = date.timeIntervalSince1970() * 1000.0; break;
    case JSONDateStrategy::secondsSince1970: number = date.timeIntervalSince1970(); break;
    case JSONDateStrategy::deferredToDate: number = date.timeIntervalSinceReferenceDate(); break;
    case JSONDateStrategy::iso8601:
        // Beyond some billions of years (or not finite) a date has no calendar text.
        if (!(std::abs(date.timeIntervalSinceReferenceDate()) < 1e17))
            throw EncodingError(materialize(path), "Unable to encode a date that has no calendar text.");
        return date.iso8601();
    case JSONDateStrategy::custom:
        if (!custom) throw EncodingError(materialize(path), "No custom date encoder is set.");
        return custom(date);
    }
    // Must stay ahead of the return below, because nlohmann would dump a non-finite number as null
    // and the date would be lost silently.
    if (!std::isfinite(number)) throw EncodingError(materialize(path), "Unable to encode a date that is not finite.");
    // Whole numbers are written without a fraction.
    if (std::trunc(number) == number && std::abs(number) < 9.0e15) return static_cast<std::int64_t>(number);
    // Reached by fractions and by magnitudes of 9.0e15 or more. Below that bound a double holds
    // whole numbers exactly and the cast fits std::int64_t: 1500.0 is written as 1500, 1500.5
    // stays as it is.
    return number;
}

} // namespace

// Recurses through arrays and objects, extending `path` by an index or key at each level so that
// an EncodingError names the exact element that failed.
nlohmann::json jsonFromNode(const Node& node, const Path& path, JSONDateStrategy strategy,
                            const std::function<nlohmann::json(Date)>& custom) {
    return std::visit(
        [&](const auto& value) -> nlohmann::json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::same_as<T, double>) {
                if (!std::isfinite(value))
                    throw EncodingError(materialize(path),
                                        fmt::format("Unable to encode Double.{} directly in JSON.",
                                                    std::isnan(value) ? "nan" : "infinity"));
                return value;
            } else if constexpr (std::same_as<T, Date>) {
                return jsonFromDate(value, path, strategy, custom);
            } else if constexpr (std::same_as<T, Data>) {
                // Becomes an ordinary JSON string, so nodeFromJSON gives back a string node and
                // not Data.
                return base64Encode(value);
            } else if constexpr (std::same_as<T, Node::Array>) {
                nlohmann::json array = nlohmann::json::array();
                std::int64_t i = 0;
                for (const auto& element : value)
                    array.push_back(jsonFromNode(element, appendPath(path, CodingKey::index(i++)), strategy, custom));
                return array;
            } else if constexpr (std::same_as<T, Node::Object>) {
                nlohmann::json object = nlohmann::json::object();
                for (const auto& [key, element] : value)
                    object[key] = jsonFromNode(element, appendPath(path, CodingKey(key)), strategy, custom);
                return object;
            } else {
                // The remaining alternatives, such as bool, integers and strings, convert through
                // nlohmann's own constructors.
                return value;
            }
        },
        node.value);
}

// `depth` grows by one per nested container and bounds the recursion, so deeply nested input ends
// in an error and not in an exhausted stack.
Node nodeFromJSON(const nlohmann::json& json, int depth) {
    if (depth > 512) throw DecodingError::dataCorrupted({}, "The given data was not valid JSON: nested too deeply.");
    Node node;
    switch (json.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: break;
    case nlohmann::json::value_t::boolean: node.value = json.get<bool>(); break;
    case nlohmann::json::value_t::number_integer: node.value = json.get<std::int64_t>(); break;
    // The parser reports every non-negative integer as unsigned, so 5 arrives here and is stored
    // as std::int64_t, like a negative number. Only values above 9223372036854775807 stay
    // unsigned.
    case nlohmann::json::value_t::number_unsigned: {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            node.value = static_cast<std::int64_t>(value);
        else
            node.value = value;
        break;
    }
    case nlohmann::json::value_t::number_float: node.value = json.get<double>(); break;
    case nlohmann::json::value_t::string: node.value = json.get<std::string>(); break;
    case nlohmann::json::value_t::binary: node.value = Data(json.get_binary().begin(), json.get_binary().end()); break;
    case nlohmann::json::value_t::array: {
        Node::Array array;
        array.reserve(json.size());
        for (const auto& element : json) array.push_back(nodeFromJSON(element, depth + 1));
        node.value = std::move(array);
        break;
    }
    case nlohmann::json::value_t::object: {
        Node::Object object;
        for (const auto& [key, element] : json.items()) object.emplace(key, nodeFromJSON(element, depth + 1));
        node.value = std::move(object);
        break;
    }
    }
    return node;
}

nlohmann::json parseJSON(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError::dataCorrupted({}, fmt::format("The given data was not valid JSON. {}", error.what()));
    }
}

std::string dumpJSON(const nlohmann::json& json, bool prettyPrinted) {
    try {
        // An indent of -1 gives compact output on one line. By default dump throws on invalid
        // UTF-8, which the handler below relies on.
        return json.dump(prettyPrinted ? 2 : -1);
    } catch (const nlohmann::json::exception&) {
        throw EncodingError({}, "A string is not valid UTF-8 and cannot be written as JSON.");
    }
}

namespace {

Date numericDate(const Node& node, const Path& path, JSONDateStrategy strategy) {
    const double number = readDouble(node, path, "Double");
    switch (strategy) {
    case JSONDateStrategy::millisecondsSince1970: return Date::fromTimeIntervalSince1970(number / 1000.0);
    case JSONDateStrategy::secondsSince1970: return Date::fromTimeIntervalSince1970(number);
    default: return Date(number);
    }
}

} // namespace

DecodingContext jsonDecodingContext(JSONDateStrategy strategy,
                                    const std::function<std::optional<Date>(const nlohmann::json&)>& custom,
                                    const CodingUserInfo& userInfo) {
    DecodingContext context;
    context.format = Format::json;
    context.userInfo = userInfo;
    // `custom` is captured by copy because the context can outlive the reference passed in.
    context.decodeJSONDate = [strategy, custom](const Node& node, const Path& path) -> Date {
        switch (strategy) {
        case JSONDateStrategy::iso8601: {
            if (auto date = Date::fromISO8601(readString(node, path))) return *date;
            throw DecodingError::dataCorrupted(materialize(path), "Expected date string to be ISO8601-formatted.");
        }
        case JSONDateStrategy::custom: {
            if (custom) {
                // The callback expects JSON, so the node is converted back first. The iso8601
                // argument matters only if the node holds a Date, which nodeFromJSON never
                // produces.
                if (auto date = custom(jsonFromNode(node, path, JSONDateStrategy::iso8601, {}))) return *date;
            }
            throw DecodingError::dataCorrupted(materialize(path), "The value is not a valid date.");
        }
        default: return numericDate(node, path, strategy);
        }
    };
    return context;
}

} // namespace platform::detail
