/*
 * Converts between the coders' Node tree, the PlistValue tree and property-list bytes, and reads
 * single objects of a binary list on demand. Small documents go through PlistValue; the NodeTraits
 * path lets the binary reader and writer work on Node directly and keeps to the same values.
 * DeferredPropertyList reads everything but one array and keeps its reader, so that elements can
 * be fetched later from the bytes it holds alive. PlistObjectReader fetches such an element object
 * by object and gives up at forms it does not take, upon which the caller reads the element the
 * generic way. PlistError is turned into EncodingError or DecodingError where bytes are written or
 * read whole.
 */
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
// The root has depth 0, so an array counts as near the top when it is the root, a value of the
// root, or a value one level further down.
constexpr int concurrentDepth = 2;

// Declared ahead because plistArray and plistFromNode call each other.
PlistValue plistFromNode(const Node& node, int depth);

PlistValue::Array plistArray(const Node::Array& elements, int depth) {
    // Sized before any conversion starts: each task then assigns only its own slot and the vector
    // never reallocates, so no lock is needed. An empty input gives an empty array.
    PlistValue::Array array(elements.size());
    if (depth <= concurrentDepth && elements.size() >= concurrentLength)
        concurrentPerform(elements.size(), [&](std::size_t i) { array[i] = plistFromNode(elements[i], depth + 1); });
    else
        for (std::size_t i = 0; i < elements.size(); ++i) array[i] = plistFromNode(elements[i], depth + 1);
    return array;
}

// Builds the value bottom-up by visiting the node's alternative; the depth is carried along only
// to decide in plistArray whether to work side by side.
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
                // The hint at the end makes an insertion constant time when keys arrive in
                // ascending order; in another order the result is the same, only slower to build.
                for (const auto& [key, element] : value)
                    dictionary.emplace_hint(dictionary.end(), key, plistFromNode(element, depth + 1));
                return PlistValue(std::move(dictionary));
            } else {
                // Overload resolution picks the constructor from the alternative's type. An
                // unsigned 5 passes through makeInteger and becomes an ordinary integer, while an
                // unsigned 2^63 keeps its large-unsigned flag.
                return PlistValue(value);
            }
        },
        node.value);
}

// Not an exact inverse of plistFromNode: the string "$null" stays a string here rather than
// becoming an empty node, and a UID turns into a plain unsigned integer that would be written back
// as an integer.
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
        // As in plistArray, the slots exist before the tasks start, and each task touches one of
        // them.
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
        // asInteger throws above the signed range, so the flag has to be tested first: 2^63 - 1 is
        // stored as signed, 2^63 as unsigned.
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

    // The argument's static type selects the variant alternative, so callers must pass exactly the
    // type meant; a bool stays a bool and does not become an integer.
    template <typename T> static Node make(T value) {
        Node node;
        node.value = std::move(value);
        return node;
    }
    static Value boolean(bool value) { return make(value); }
    static Value signedInteger(std::int64_t value) { return make(value); }
    // Small values are stored as signed, so a tree read straight from bytes holds the same
    // alternative as one made by nodeFromPlist: 7 becomes a signed 7, 2^63 stays unsigned.
    static Value unsignedInteger(std::uint64_t value) {
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return make(value);
        return make(static_cast<std::int64_t>(value));
    }
    static Value real(double value) { return make(value); }
    static Value date(Date value) { return make(value); }
    static Value data(Data value) { return make(std::move(value)); }
    static Value string(std::string value) { return make(std::move(value)); }
    // Kept unsigned even when small, unlike unsignedInteger, because nodeFromPlist does the same
    // with a UID.
    static Value uid(std::uint64_t value) { return make(value); }
    static Value array(Array value) { return make(std::move(value)); }
    static Value dictionary(Dictionary value) { return make(std::move(value)); }
    // A key inserted twice keeps the later value.
    static void insert(Dictionary& dictionary, std::string key, Value value) {
        dictionary.insert_or_assign(std::move(key), std::move(value));
    }

    // Tells the writer which accessor below fits the node. An empty node counts as a string, whose
    // characters text supplies, and an unsigned integer counts as large only above INT64_MAX; no
    // node is reported as a UID.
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
    // This and the other accessors built on std::get throw std::bad_variant_access for another
    // alternative, so kind has to be consulted first.
    static const Array& elements(const Value& node) { return std::get<Node::Array>(node.value); }
    static const Dictionary& entries(const Value& node) { return std::get<Node::Object>(node.value); }
    // Accepts the unsigned alternative too, since kind reports an unsigned 7 as signed. The cast
    // loses nothing for the values kind sends this way, which are at most INT64_MAX.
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

// Frees long arrays near the top early. Each task swaps an element's value into a temporary that
// dies at the end of the statement, so the subtree is destroyed in that task and only an empty
// shell remains in the array. Dictionaries are entered at depths 0 and 1, which reaches arrays
// down to depth 2. Short arrays and whatever lies beneath them are left to the ordinary
// destructor.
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

// Both formats report a value that cannot be written as EncodingError, so callers of the encoder
// never see the PlistError of the layer below.
Data plistBytes(const PlistValue& value, PropertyListFormat format) {
    try {
        if (format == PropertyListFormat::binary) return value.toBinary();
        const std::string xml = value.toXML();
        return Data(xml.begin(), xml.end());
    } catch (const PlistError& error) {
        throw EncodingError({}, error.description());
    }
}

// Chooses the reader by the first six bytes; input without that prefix, empty input included, goes
// to PlistValue::fromBytes. The text is a view into `bytes`, not a copy.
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

// Only binary input skips the PlistValue tree. The other route stands outside the try block
// because plistFromBytesForDecoding has already turned its errors into DecodingError.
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

// Defined here so that the header needs only a forward declaration and not the binary reader.
struct DeferredPropertyList::Reader {
    detail::BinaryPlistReader<detail::NodeTraits> reader;
};

// The pointer must not be null, as it is dereferenced for the view. It is copied into the owner
// argument rather than moved: arguments are evaluated in no fixed order, and a move could empty it
// before bytes->data() runs.
DeferredPropertyList::DeferredPropertyList(std::shared_ptr<const Data> bytes, std::string key)
    : DeferredPropertyList(bytes, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                           std::move(key)) {}

DeferredPropertyList::DeferredPropertyList(std::shared_ptr<const void> owner, std::string_view bytes, std::string key)
    : owner_(std::move(owner)), bytes_(bytes), key_(std::move(key)) {
    const std::string_view text = bytes_;
    // Any other format is copied and read whole. reader_ then stays null, which is how the other
    // methods recognise a list with nothing deferred.
    if (!text.starts_with("bplist")) {
        root_ = detail::nodeFromPlist(detail::plistFromBytesForDecoding(Data(text.begin(), text.end())));
        return;
    }
    try {
        // The reader outlives this constructor and goes on reading from the viewed bytes, which is
        // why owner_ must be held as long as the list.
        reader_ = std::make_unique<Reader>(Reader{detail::BinaryPlistReader<detail::NodeTraits>(text, true)});
        root_ = reader_->reader.readDeferring(key_);
    } catch (const PlistError& error) {
        throw DecodingError::dataCorrupted({}, "The given data was not a valid property list. " + error.description());
    }
}

// Must be defined where Reader is complete, since destroying the unique_ptr deletes it.
DeferredPropertyList::~DeferredPropertyList() = default;

std::size_t DeferredPropertyList::deferredCount() const noexcept {
    return reader_ ? reader_->reader.deferredCount() : 0;
}

// Uses reader_ without a test, so `i` must be below deferredCount(); for a list read whole that
// count is 0 and no index is valid.
detail::Node DeferredPropertyList::element(std::size_t i) const {
    try {
        return reader_->reader.deferredElement(i);
    } catch (const PlistError& error) {
        // The element's place names what could not be read, as it does for an element that
        // reads but does not decode.
        throw DecodingError::dataCorrupted({CodingKey(key_), CodingKey::index(static_cast<std::int64_t>(i))},
                                           "The given data was not a valid property list. " + error.description());
    }
}

} // namespace platform

namespace platform::detail {

// Moving the root into a local makes this function its owner: what release leaves behind, such as
// emptied elements, dictionaries and short arrays, is destroyed on return and not later in the
// caller.
void releaseSideBySide(Node&& root) {
    Node node(std::move(root));
    release(node, 0);
}

} // namespace platform::detail

namespace platform {

void PlistObjectReader::corrupt(std::string_view why) {
    throw PlistError(fmt::format("The binary property list is corrupt: {}.", why));
}

// Reads only the head of an object: its marker, its count and where its content starts. The
// content is checked to fit before the position is handed out, so the accessors can read from `at`
// without checking again; children are merely references until they are passed here in turn.
PlistObjectReader::Object PlistObjectReader::object(Ref ref) {
    // The checks of the list's reader, in its order.
    if (ref >= layout_.count) corrupt("an object reference is out of range");
    if (path_.size() > 512) corrupt("the nesting is too deep");
    // Limits the total work, which the cycle check cannot: nested arrays that each name one child
    // many times contain no cycle, yet grow exponentially from a few bytes.
    if (!budget_.spend()) corrupt("it holds too many objects");
    // A reference still on the path would lead back into itself without end. Two siblings may
    // share an object, because the path holds only what encloses the current one.
    if (std::find(path_.begin(), path_.end(), ref) != path_.end()) corrupt("an object contains itself");
    // With a table at 100 and offsets of 2 bytes, reference 3 is looked up in the 2 bytes at 106.
    const std::uint64_t offset = bigEndian(layout_.tableOffset + ref * layout_.offsetSize, layout_.offsetSize);
    // Objects lie between the 8-byte header and the offset table.
    if (offset < 8 || offset >= layout_.tableOffset) corrupt("an object offset is out of range");
    std::size_t position = static_cast<std::size_t>(offset);
    Object object;
    object.marker = static_cast<std::uint8_t>(bigEndian(position++, 1));
    const std::uint8_t low = object.marker & 0x0F;
    // A low nibble below 15 is the count itself; 15 means that an integer object with the count
    // follows. For the bytes 5F 10 14 the second marker announces one byte, the count is 20, and
    // the content starts three bytes after the object's offset.
    const auto counted = [&] {
        if (low != 0x0F) return std::uint64_t{low};
        const auto intMarker = static_cast<std::uint8_t>(bigEndian(position++, 1));
        // Only integer markers 0x10 to 0x13 pass, for counts of 1, 2, 4 or 8 bytes.
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) corrupt("a count is invalid");
        const std::size_t length = std::size_t{1} << (intMarker & 0x0F);
        const std::uint64_t value = bigEndian(position, length);
        position += length;
        return value;
    };
    switch (object.kind()) {
    case simple:
        // Only false (0x08) and true (0x09) are accepted among the simple objects.
        if (object.marker != 0x08 && object.marker != 0x09) corrupt("it holds an unsupported object");
        break;
    case integerKind:
        // Lengths up to 16 bytes pass as well formed here; integer and tree give up on those above
        // 8.
        if (low > 4) corrupt("an integer is invalid");
        need(position, std::uint64_t{1} << low);
        break;
    case realKind:
        if (low != 2 && low != 3) corrupt("a real is invalid");
        need(position, std::uint64_t{1} << low);
        break;
    case dateKind:
        if (object.marker != 0x33) corrupt("a date is invalid");
        need(position, 8);
        break;
    case dataKind:
    case asciiString:
        object.count = counted();
        need(position, object.count);
        break;
    case unicodeString:
        object.count = counted();
        // Dividing the limit comes before multiplying the count: a count of 2^63 doubled would
        // wrap to 0 and pass the check that follows. The array and dictionary cases are guarded
        // the same way.
        if (object.count > layout_.tableOffset / 2) corrupt("a string is too long");
        need(position, object.count * 2);
        break;
    case uidKind:
        need(position, low + 1u);
        break;
    case array:
    case set:
        object.count = counted();
        if (object.count > layout_.tableOffset / layout_.refSize) corrupt("an array is too long");
        need(position, object.count * layout_.refSize);
        break;
    case dictionary:
        object.count = counted();
        // Each entry takes two references, one for the key and one for the value.
        if (object.count > layout_.tableOffset / (2 * layout_.refSize)) corrupt("a dictionary is too long");
        need(position, object.count * 2 * layout_.refSize);
        break;
    default: corrupt("it holds an unsupported object");
    }
    object.at = position;
    return object;
}

// Falls back to integer, so a whole number stored as an integer is accepted as a real; integer
// gives up on every other kind.
double PlistObjectReader::real(const Object& object) const {
    if (object.marker == 0x23) return std::bit_cast<double>(bigEndian(object.at, 8));
    if (object.marker == 0x22) return std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(object.at, 4)));
    return static_cast<double>(integer(object));
}

// Shorter forms are not sign-extended: a single byte FF is 255, whereas eight bytes FF are -1.
std::int64_t PlistObjectReader::integer(const Object& object) const {
    if (object.kind() != integerKind) unread();
    const std::size_t length = std::size_t{1} << (object.marker & 0x0F);
    if (length > 8) unread();
    return static_cast<std::int64_t>(bigEndian(object.at, length));
}

// Returns a view into the list's bytes without copying, valid only while they live. It gives up at
// bytes from 0x80 on, because their UTF-8 form differs from the stored one; text converts those.
std::string_view PlistObjectReader::ascii(const Object& object) const {
    if (object.kind() != asciiString) unread();
    const std::string_view text = bytes().substr(object.at, static_cast<std::size_t>(object.count));
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) unread();
    return text;
}

// Always yields UTF-8. Two-byte units are read big-endian and converted from UTF-16; in the
// one-byte form, E9 becomes the two bytes C3 A9.
std::string PlistObjectReader::text(const Object& object) const {
    if (object.kind() == unicodeString) {
        std::u16string units(static_cast<std::size_t>(object.count), u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(bigEndian(object.at + 2 * i, 2));
        return detail::utf8FromUtf16(units);
    }
    if (object.kind() != asciiString) unread();
    const std::string_view raw = bytes().substr(object.at, static_cast<std::size_t>(object.count));
    std::string text;
    text.reserve(raw.size());
    // Bytes from 0x80 on are Latin-1, as the list's reader takes them.
    for (const char c : raw) detail::appendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// Gives up on a UTF-16 string as well as on text that is not a UUID, since it builds on ascii.
UUID PlistObjectReader::uuid(const Object& object) const {
    const auto uuid = UUID::fromString(ascii(object));
    if (!uuid) unread();
    return *uuid;
}

detail::Node PlistObjectReader::tree(Ref ref) { return tree(ref, 0); }

// Builds the generic tree for a part that the caller does not want to read by hand. It gives up,
// rather than guess, on integers of 16 bytes, UIDs, sets and containers nested deeper than 64.
detail::Node PlistObjectReader::tree(Ref ref, int depth) {
    const Object o = object(ref);
    detail::Node node;
    switch (o.kind()) {
    case simple: node.value = o.marker == 0x09; break;
    case integerKind: {
        const std::size_t length = std::size_t{1} << (o.marker & 0x0F);
        if (length > 8) unread();
        const std::uint64_t value = bigEndian(o.at, length);
        // Below 8 bytes unsigned, 8 bytes signed: as the list's reader makes them.
        node.value = static_cast<std::int64_t>(value);
        break;
    }
    case realKind: node.value = real(o); break;
    case dateKind: node.value = Date(std::bit_cast<double>(bigEndian(o.at, 8))); break;
    case dataKind: {
        Data data(static_cast<std::size_t>(o.count));
        if (!data.empty()) std::memcpy(data.data(), bytes().data() + o.at, data.size());
        node.value = std::move(data);
        break;
    }
    case asciiString:
    case unicodeString: node.value = text(o); break;
    case array: {
        if (depth > 64) unread();
        // The array stays on the path while its children are read, so that object can detect a
        // child leading back to it; leave then lets a sibling refer to the same array.
        enter(ref);
        detail::Node::Array elements;
        // The count was already bounded by the size of the list in object, so a forged count
        // cannot request an arbitrary amount of memory.
        elements.reserve(static_cast<std::size_t>(o.count));
        for (std::size_t i = 0; i < o.count; ++i) elements.push_back(tree(reference(o, i), depth + 1));
        leave();
        node.value = std::move(elements);
        break;
    }
    case dictionary: {
        if (depth > 64) unread();
        enter(ref);
        detail::Node::Object entries;
        for (std::size_t i = 0; i < o.count; ++i) {
            // All key references come first, then all values: with 3 entries, entry 1 has its key
            // at reference 1 and its value at reference 4.
            const Object key = object(reference(o, i));
            if (key.kind() != asciiString && key.kind() != unicodeString) unread();
            std::string name = text(key);
            // A repeated key keeps its last value, as in NodeTraits::insert.
            entries.insert_or_assign(std::move(name), tree(reference(o, o.count + i), depth + 1));
        }
        leave();
        node.value = std::move(entries);
        break;
    }
    default: unread();
    }
    return node;
}

// Makes a new reader for each call, so that threads reading different elements do not share a path
// or a budget. `element` is set only when a reader is returned; without one, decodeElement goes
// straight to the generic way.
std::optional<PlistObjectReader> DeferredPropertyList::elementReader(std::size_t i, PlistObjectReader::Ref& element) const {
    if (!reader_) return std::nullopt;
    const auto& reader = reader_->reader;
    element = reader.deferredReference(i);
    return PlistObjectReader(reader.layout(), reader.deferredParents());
}

} // namespace platform
