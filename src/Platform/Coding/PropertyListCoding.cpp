#include "Platform/Coding/PropertyListCoding.hpp"

#include <limits>

#include "Platform/Coding/BinaryPropertyList.hpp"

namespace platform::detail {

namespace {

// The coders' tree as a binary property list, in the forms plistFromNode and nodeFromPlist give.
struct NodeTraits {
    using Value = Node;
    using Array = Node::Array;
    using Dictionary = Node::Object;

    template <class T> static Node make(T value) {
        Node node;
        node.value = std::move(value);
        return node;
    }
    static Value boolean(bool value) { return make(value); }
    static Value signedInteger(std::int64_t value) { return make(value); }
    static Value unsignedInteger(std::uint64_t value) {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return make(value);
        return make(static_cast<std::int64_t>(value));
    }
    static Value real(double value) { return make(value); }
    static Value date(Date value) { return make(value); }
    static Value data(Data value) { return make(std::move(value)); }
    static Value string(std::string value) { return make(std::move(value)); }
    static Value uid(std::uint64_t value) { return make(value); }
    static Value array(Array value) { return make(std::move(value)); }
    static Value dictionary(Dictionary value) { return make(std::move(value)); }
    static void insert(Dictionary& dictionary, std::string key, Value value) {
        // Keys written by the coders come sorted: the end is then the right place.
        dictionary.insert_or_assign(dictionary.end(), std::move(key), std::move(value));
    }

    static BinaryKind kind(const Value& node) {
        switch (node.value.index()) {
        case 0: return BinaryKind::string; // null: the text "$null"
        case 1: return BinaryKind::boolean;
        case 2: return BinaryKind::signedInteger;
        case 3:
            return std::get<std::uint64_t>(node.value) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? BinaryKind::largeUnsignedInteger
                       : BinaryKind::signedInteger;
        case 4: return BinaryKind::real;
        case 5: return BinaryKind::string;
        case 6: return BinaryKind::date;
        case 7: return BinaryKind::data;
        case 8: return BinaryKind::array;
        default: return BinaryKind::dictionary;
        }
    }
    static const std::string& text(const Value& node) {
        static const std::string null = "$null";
        const auto* text = std::get_if<std::string>(&node.value);
        return text ? *text : null;
    }
    static const Array& elements(const Value& node) { return std::get<Array>(node.value); }
    static const Dictionary& entries(const Value& node) { return std::get<Dictionary>(node.value); }
    static std::int64_t signedValue(const Value& node) {
        if (const auto* value = std::get_if<std::int64_t>(&node.value)) return *value;
        return static_cast<std::int64_t>(std::get<std::uint64_t>(node.value));
    }
    static std::uint64_t largeUnsignedValue(const Value& node) { return std::get<std::uint64_t>(node.value); }
    static double realValue(const Value& node) { return std::get<double>(node.value); }
    static bool booleanValue(const Value& node) { return std::get<bool>(node.value); }
    static Date dateValue(const Value& node) { return std::get<Date>(node.value); }
    static const Data& dataValue(const Value& node) { return std::get<Data>(node.value); }
    static std::uint64_t uidValue(const Value&) { return 0; } // the coders' tree holds no UIDs
};

} // namespace

PlistValue plistFromNode(const Node& node) {
    return std::visit(
        [](const auto& value) -> PlistValue {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<T, std::monostate>) {
                return PlistValue("$null");
            } else if constexpr (std::same_as<T, Node::Array>) {
                PlistValue::Array array;
                array.reserve(value.size());
                for (const auto& element : value) array.push_back(plistFromNode(element));
                return PlistValue(std::move(array));
            } else if constexpr (std::same_as<T, Node::Object>) {
                PlistValue::Dictionary dictionary;
                for (const auto& [key, element] : value) dictionary.emplace(key, plistFromNode(element));
                return PlistValue(std::move(dictionary));
            } else {
                return PlistValue(value);
            }
        },
        node.value);
}

Node nodeFromPlist(const PlistValue& value) {
    Node node;
    switch (value.type()) {
    case PlistValue::Type::dictionary: {
        Node::Object object;
        for (const auto& [key, element] : value.asDictionary()) object.emplace(key, nodeFromPlist(element));
        node.value = std::move(object);
        break;
    }
    case PlistValue::Type::array: {
        Node::Array array;
        array.reserve(value.asArray().size());
        for (const auto& element : value.asArray()) array.push_back(nodeFromPlist(element));
        node.value = std::move(array);
        break;
    }
    case PlistValue::Type::string: node.value = value.asString(); break;
    case PlistValue::Type::integer:
        if (value.isLargeUnsigned())
            node.value = value.asUnsignedInteger();
        else
            node.value = value.asInteger();
        break;
    case PlistValue::Type::real: node.value = value.asReal(); break;
    case PlistValue::Type::boolean: node.value = value.asBoolean(); break;
    case PlistValue::Type::date: node.value = value.asDate(); break;
    case PlistValue::Type::data: node.value = value.asData(); break;
    case PlistValue::Type::uid: node.value = value.asUid().value; break;
    }
    return node;
}

Data plistBytes(const PlistValue& value, PropertyListFormat format) {
    try {
        if (format == PropertyListFormat::binary) return value.toBinary();
        const std::string xml = value.toXML();
        return Data(xml.begin(), xml.end());
    } catch (const PlistError& error) {
        throw EncodingError({}, error.description());
    }
}

Data plistBytes(const Node& node, PropertyListFormat format) {
    if (format != PropertyListFormat::binary) return plistBytes(plistFromNode(node), format);
    try {
        return BinaryPlistWriter<NodeTraits>().write(node);
    } catch (const PlistError& error) {
        throw EncodingError({}, error.description());
    }
}

Node nodeFromBytesForDecoding(const Data& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with("bplist")) return nodeFromPlist(plistFromBytesForDecoding(bytes));
    try {
        return BinaryPlistReader<NodeTraits>(text, true).read();
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

PlistValue plistFromBytesForDecoding(const Data& bytes) {
    try {
        return PlistValue::fromBytes(bytes);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform::detail
