#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"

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

/// The coders' tree as a tree of binary property lists, with the same values that going through
/// the property-list tree gives (plistFromNode and nodeFromPlist): a null is the string "$null",
/// an unsigned integer within the signed range is a signed one, a UID is an unsigned integer.
struct NodeTraits {
    using Value = Node;
    using Array = Node::Array;
    using Dictionary = Node::Object;

    template <typename T> static Node make(T value) {
        Node node;
        node.value = std::move(value);
        return node;
    }
    static Value boolean(bool value) { return make(value); }
    static Value signedInteger(std::int64_t value) { return make(value); }
    static Value unsignedInteger(std::uint64_t value) {
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return make(value);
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
        dictionary.insert_or_assign(std::move(key), std::move(value));
    }

    static BinaryKind kind(const Value& node) {
        using K = BinaryKind;
        return std::visit(
            [](const auto& value) -> K {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::same_as<T, std::monostate> || std::same_as<T, std::string>) return K::string;
                else if constexpr (std::same_as<T, bool>) return K::boolean;
                else if constexpr (std::same_as<T, std::int64_t>) return K::signedInteger;
                else if constexpr (std::same_as<T, std::uint64_t>)
                    return value > static_cast<std::uint64_t>(INT64_MAX) ? K::largeUnsignedInteger : K::signedInteger;
                else if constexpr (std::same_as<T, double>) return K::real;
                else if constexpr (std::same_as<T, Date>) return K::date;
                else if constexpr (std::same_as<T, Data>) return K::data;
                else if constexpr (std::same_as<T, Node::Array>) return K::array;
                else return K::dictionary;
            },
            node.value);
    }
    static const std::string& text(const Value& node) {
        static const std::string null("$null");
        const auto* text = std::get_if<std::string>(&node.value);
        return text ? *text : null;
    }
    static const Array& elements(const Value& node) { return std::get<Node::Array>(node.value); }
    static const Dictionary& entries(const Value& node) { return std::get<Node::Object>(node.value); }
    static std::int64_t signedValue(const Value& node) {
        if (const auto* value = std::get_if<std::uint64_t>(&node.value)) return static_cast<std::int64_t>(*value);
        return std::get<std::int64_t>(node.value);
    }
    static std::uint64_t largeUnsignedValue(const Value& node) { return std::get<std::uint64_t>(node.value); }
    static double realValue(const Value& node) { return std::get<double>(node.value); }
    static bool booleanValue(const Value& node) { return std::get<bool>(node.value); }
    static Date dateValue(const Value& node) { return std::get<Date>(node.value); }
    static const Data& dataValue(const Value& node) { return std::get<Data>(node.value); }
    static std::uint64_t uidValue(const Value&) { return 0; } // the tree holds no UIDs
};

void release(Node& node, int depth) {
    auto* array = std::get_if<Node::Array>(&node.value);
    if (array && depth <= concurrentDepth && array->size() >= concurrentLength) {
        concurrentPerform(array->size(), [&](std::size_t i) { Node().value.swap((*array)[i].value); });
    } else if (auto* object = std::get_if<Node::Object>(&node.value); object && depth < concurrentDepth) {
        for (auto& [key, element] : *object) release(element, depth + 1);
    }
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

Data binaryPlistOfNode(const Node& root) {
    try {
        return BinaryPlistWriter<NodeTraits>().write(root);
    } catch (const PlistError& error) {
        throw EncodingError({}, error.description());
    }
}

Node nodeOfPlistBytes(const Data& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with("bplist")) return nodeFromPlist(plistFromBytesForDecoding(bytes));
    try {
        return BinaryPlistReader<NodeTraits>(text, true).read();
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform::detail

namespace platform {

struct DeferredPropertyList::Reader {
    detail::BinaryPlistReader<detail::NodeTraits> reader;
};

DeferredPropertyList::DeferredPropertyList(std::shared_ptr<const Data> bytes, std::string key)
    : DeferredPropertyList(bytes, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                           std::move(key)) {}

DeferredPropertyList::DeferredPropertyList(std::shared_ptr<const void> owner, std::string_view bytes, std::string key)
    : owner_(std::move(owner)), bytes_(bytes), key_(std::move(key)) {
    const std::string_view text = bytes_;
    if (!text.starts_with("bplist")) {
        root_ = detail::nodeFromPlist(detail::plistFromBytesForDecoding(Data(text.begin(), text.end())));
        return;
    }
    try {
        reader_ = std::make_unique<Reader>(Reader{detail::BinaryPlistReader<detail::NodeTraits>(text, true)});
        root_ = reader_->reader.readDeferring(key_);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

DeferredPropertyList::~DeferredPropertyList() = default;

std::size_t DeferredPropertyList::deferredCount() const noexcept {
    return reader_ ? reader_->reader.deferredCount() : 0;
}

detail::Node DeferredPropertyList::element(std::size_t i) const {
    try {
        return reader_->reader.deferredElement(i);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform

namespace platform::detail {

void releaseSideBySide(Node&& root) {
    Node node(std::move(root));
    release(node, 0);
}

} // namespace platform::detail
