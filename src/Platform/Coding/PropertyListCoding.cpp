#include "Platform/Coding/PropertyListCoding.hpp"

namespace platform::detail {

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

PlistValue plistFromBytesForDecoding(const Data& bytes) {
    try {
        return PlistValue::fromBytes(bytes);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform::detail
