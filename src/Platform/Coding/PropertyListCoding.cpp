#include "Platform/Coding/PropertyListCoding.hpp"

#include <string_view>

#include "Platform/Coding/BinaryPropertyList.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"

namespace platform::detail {

namespace {

// Arrays this long near the top of a tree (the spectra of a project, say) are converted element
// by element side by side; the rest of a tree one value after the other.
constexpr std::size_t concurrentLength = 32;
constexpr int concurrentDepth = 2;

PlistValue plistFromNode(const Node& node, int depth);

PlistValue::Array plistArray(const Node::Array& elements, int depth) {
    PlistValue::Array array(elements.size());
    if (depth <= concurrentDepth && elements.size() >= concurrentLength)
        concurrentPerform(elements.size(), [&](std::size_t i) { array[i] = plistFromNode(elements[i], depth + 1); });
    else
        for (std::size_t i = 0; i < elements.size(); ++i) array[i] = plistFromNode(elements[i], depth + 1);
    return array;
}

PlistValue plistFromNode(const Node& node, int depth) {
    return std::visit(
        [depth](const auto& value) -> PlistValue {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<T, std::monostate>) {
                return PlistValue("$null");
            } else if constexpr (std::same_as<T, Node::Array>) {
                return PlistValue(plistArray(value, depth));
            } else if constexpr (std::same_as<T, Node::Object>) {
                PlistValue::Dictionary dictionary;
                for (const auto& [key, element] : value)
                    dictionary.emplace_hint(dictionary.end(), key, plistFromNode(element, depth + 1));
                return PlistValue(std::move(dictionary));
            } else {
                return PlistValue(value);
            }
        },
        node.value);
}

Node nodeFromPlist(const PlistValue& value, int depth) {
    Node node;
    switch (value.type()) {
    case PlistValue::Type::dictionary: {
        Node::Object object;
        for (const auto& [key, element] : value.asDictionary())
            object.emplace_hint(object.end(), key, nodeFromPlist(element, depth + 1));
        node.value = std::move(object);
        break;
    }
    case PlistValue::Type::array: {
        const auto& elements = value.asArray();
        Node::Array array(elements.size());
        if (depth <= concurrentDepth && elements.size() >= concurrentLength)
            concurrentPerform(elements.size(), [&](std::size_t i) { array[i] = nodeFromPlist(elements[i], depth + 1); });
        else
            for (std::size_t i = 0; i < elements.size(); ++i) array[i] = nodeFromPlist(elements[i], depth + 1);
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

} // namespace

PlistValue plistFromNode(const Node& node) { return plistFromNode(node, 0); }

Node nodeFromPlist(const PlistValue& value) { return nodeFromPlist(value, 0); }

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
        // A binary property list (a project document, say) is read with its large arrays side by side.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text.starts_with("bplist")) return BinaryPlistReader<PlistValueTraits>(text, true).read();
        return PlistValue::fromBytes(bytes);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform::detail
