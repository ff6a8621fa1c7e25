/*
 * Turns records into a tree of detail::Node values and reads them back, with errors that say where
 * in the tree they arose. On the way out, an Encoder wraps one node, and its containers write
 * through pointers straight into that tree. On the way in, a Decoder and its containers walk a
 * const tree, and the leaf readers check the stored kind and range before they convert. Containers
 * own neither nodes nor context, so both must outlive them. Each step down adds one link to a
 * shared path, which becomes a list of keys when an error or a caller asks for it.
 */
#include "Platform/Coding/CodingContainers.hpp"

#include <charconv>

namespace platform {

std::string codingPathText(const CodingPath& path) {
    std::string text;
    for (const auto& key : path) {
        if (!text.empty()) text += '.';
        text += key.stringValue;
    }
    return text;
}

namespace {

const char* kindText(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::keyNotFound: return "Key not found";
    case DecodingError::Kind::valueNotFound: return "Value not found";
    case DecodingError::Kind::typeMismatch: return "Type mismatch";
    case DecodingError::Kind::dataCorrupted: return "Data corrupted";
    }
    // Reached only by a value outside the enumeration; the switch has no default case.
    return "Decoding error";
}

// Builds the what() text, for example "Type mismatch: Expected to decode String but found a number
// instead. Coding path: spectra.Index 0.id". At the root the path is empty and the suffix is left
// out.
std::string describe(const char* kind, const CodingPath& path, const std::string& debugDescription) {
    std::string text = fmt::format("{}: {}", kind, debugDescription);
    if (!path.empty()) text += fmt::format(" Coding path: {}", codingPathText(path));
    return text;
}

} // namespace

// The Error base is initialised before the members, so describe() still reads the path and
// description before they are moved into their fields.
DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription)
    : Error(describe(kindText(kind), codingPath, debugDescription)), kind_(kind), codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {}

EncodingError::EncodingError(CodingPath codingPath, std::string debugDescription)
    : Error(describe("Invalid value", codingPath, debugDescription)), codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {}

namespace detail {

// Defaulted here, where Node is complete, because its variant holds arrays and objects of Node
// itself. Copying copies the whole subtree; the noexcept moves let a growing array move its
// elements instead.
Node::Node(const Node&) = default;
Node::Node(Node&&) noexcept = default;
Node& Node::operator=(const Node&) = default;
Node& Node::operator=(Node&&) noexcept = default;
Node::~Node() = default;

// The case numbers are positions in the variant of Node::value, so a change to the order of its
// alternatives must be repeated here. Signed, unsigned and real values share one wording.
const char* Node::kindName() const noexcept {
    switch (value.index()) {
    case 0: return "null";
    case 1: return "a boolean";
    case 2:
    case 3:
    case 4: return "a number";
    case 5: return "a string";
    case 6: return "a date";
    case 7: return "data";
    case 8: return "an array";
    default: return "a dictionary";
    }
}

// The new link points at its parent, so siblings share all their ancestors. A null Path is the
// root.
Path appendPath(const Path& path, CodingKey key) {
    return std::make_shared<const PathLink>(PathLink{path, std::move(key)});
}

// Links lead from leaf to root, so the keys are collected backwards and then reversed: id, Index
// 0, spectra becomes spectra, Index 0, id.
CodingPath materialize(const Path& path) {
    CodingPath keys;
    for (const PathLink* link = path.get(); link; link = link->parent.get()) keys.push_back(link->key);
    return CodingPath(keys.rbegin(), keys.rend());
}

// The null test used by optionals, containers and decodeNil alike. In JSON the text "$null"
// remains an ordinary string.
bool DecodingContext::isNull(const Node& node) const {
    if (node.isNull()) return true;
    // The property-list coders write an absent value as the string "$null".
    if (format == Format::propertyList) {
        const auto* text = std::get_if<std::string>(&node.value);
        return text && *text == "$null";
    }
    return false;
}

void throwTypeMismatch(const Node& node, const Path& path, std::string_view expected) {
    throw DecodingError(DecodingError::Kind::typeMismatch, materialize(path),
                        fmt::format("Expected to decode {} but found {} instead.", expected, node.kindName()));
}

void throwValueNotFound(const Path& path, std::string_view expected) {
    throw DecodingError(DecodingError::Kind::valueNotFound, materialize(path),
                        fmt::format("Expected {} value but found null instead.", expected));
}

bool readBool(const Node& node, const Path& path) {
    if (const auto* value = std::get_if<bool>(&node.value)) return *value;
    throwTypeMismatch(node, path, "Bool");
}

namespace {

// Being noreturn, it lets the integer readers call it without a return afterwards.
[[noreturn]] void doesNotFit(const Path& path, std::string_view number, std::string_view typeName) {
    throw DecodingError::dataCorrupted(materialize(path),
                                       fmt::format("Parsed number <{}> does not fit in {}.", number, typeName));
}

} // namespace

// Yields the full 64-bit value; decodeFrom then checks it against the narrower type. So 300 read
// as Int8 passes here and is refused there.
std::int64_t readInt64(const Node& node, const Path& path, std::string_view typeName) {
    if (const auto* value = std::get_if<std::int64_t>(&node.value)) return *value;
    // encodeInto stores an unsigned node only for values above INT64_MAX, so none of them can fit
    // and no comparison is made.
    if (const auto* value = std::get_if<std::uint64_t>(&node.value)) doesNotFit(path, std::to_string(*value), typeName);
    if (const auto* value = std::get_if<double>(&node.value)) {
        // A real with an exact integer value is accepted; 2^63 itself is out of range.
        if (std::trunc(*value) == *value && *value >= -9223372036854775808.0 && *value < 9223372036854775808.0)
            return static_cast<std::int64_t>(*value);
        doesNotFit(path, fmt::format("{}", *value), typeName);
    }
    throwTypeMismatch(node, path, typeName);
}

std::uint64_t readUInt64(const Node& node, const Path& path, std::string_view typeName) {
    if (const auto* value = std::get_if<std::uint64_t>(&node.value)) return *value;
    if (const auto* value = std::get_if<std::int64_t>(&node.value)) {
        if (*value >= 0) return static_cast<std::uint64_t>(*value);
        doesNotFit(path, std::to_string(*value), typeName);
    }
    if (const auto* value = std::get_if<double>(&node.value)) {
        // 2^64 is exactly representable as a double but UINT64_MAX is not, hence the strict upper
        // bound. 42.0 gives 42, while 42.5, -1.0, NaN and infinity go on to doesNotFit.
        if (std::trunc(*value) == *value && *value >= 0 && *value < 18446744073709551616.0)
            return static_cast<std::uint64_t>(*value);
        doesNotFit(path, fmt::format("{}", *value), typeName);
    }
    throwTypeMismatch(node, path, typeName);
}

double readDouble(const Node& node, const Path& path, std::string_view typeName) {
    if (const auto* value = std::get_if<double>(&node.value)) return *value;
    // Integers are accepted where reals are expected.
    if (const auto* value = std::get_if<std::int64_t>(&node.value)) return static_cast<double>(*value);
    if (const auto* value = std::get_if<std::uint64_t>(&node.value)) return static_cast<double>(*value);
    throwTypeMismatch(node, path, typeName);
}

// Returns a reference into the tree, valid only while the node lives and is unchanged.
const std::string& readString(const Node& node, const Path& path) {
    if (const auto* value = std::get_if<std::string>(&node.value)) return *value;
    throwTypeMismatch(node, path, "String");
}

Date readDate(const Node& node, const Path& path, const DecodingContext& context) {
    // When set, the JSON callback decides alone, even for a node that already holds a Date.
    if (context.format == Format::json && context.decodeJSONDate) return context.decodeJSONDate(node, path);
    if (const auto* value = std::get_if<Date>(&node.value)) return *value;
    throwTypeMismatch(node, path, "Date");
}

// A Data node is accepted in either format; text is tried as Base64 only in JSON. Any other JSON
// node fails in readString, so that error names String as the expected type.
Data readData(const Node& node, const Path& path, const DecodingContext& context) {
    if (const auto* value = std::get_if<Data>(&node.value)) return *value;
    if (context.format == Format::json) {
        const std::string& text = readString(node, path);
        if (auto data = base64Decode(text)) return std::move(*data);
        throw DecodingError::dataCorrupted(materialize(path), "Encountered Data is not valid Base64.");
    }
    throwTypeMismatch(node, path, "Data");
}

// UUIDs are text in both formats, matching the uuidString() that encodeInto writes.
UUID readUUID(const Node& node, const Path& path) {
    const auto* text = std::get_if<std::string>(&node.value);
    if (!text) throwTypeMismatch(node, path, "UUID");
    if (auto uuid = UUID::fromString(*text)) return *uuid;
    throw DecodingError::dataCorrupted(materialize(path),
                                       fmt::format("Attempted to decode UUID from invalid UUID string \"{}\".", *text));
}

double shortestFloat(float value) {
    // The double whose shortest text equals the float's: 0.1f is written as 0.1, not 0.10000000149.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Starts from the plain widening, which stays in place if parsing fails, since from_chars
    // leaves its target untouched then.
    double converted = static_cast<double>(value);
    // to_chars writes no terminating zero, so result.ptr marks where the text ends.
    std::from_chars(buffer, result.ptr, converted);
    return converted;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Encoding containers

KeyedEncodingContainer Encoder::container() {
    // Only an empty node becomes an object, so a second call keeps the keys already written. A
    // record that opens a container and writes nothing is stored as an empty object, not as null.
    if (node_->isNull()) node_->value = detail::Node::Object{};
    auto* object = std::get_if<detail::Node::Object>(&node_->value);
    if (!object) fatalError("A keyed container was asked of an encoder that already holds another kind of value.");
    return KeyedEncodingContainer(*object, path_, *context_);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    if (node_->isNull()) node_->value = detail::Node::Array{};
    auto* array = std::get_if<detail::Node::Array>(&node_->value);
    if (!array) fatalError("An unkeyed container was asked of an encoder that already holds another kind of value.");
    return UnkeyedEncodingContainer(*array, path_, *context_);
}

// Leaves the node as it is, so it stays null until a value is encoded.
SingleValueEncodingContainer Encoder::singleValueContainer() {
    return SingleValueEncodingContainer(*node_, path_, *context_);
}

// Creates the key if needed and replaces an earlier value. The key then exists, unlike after
// encodeIfPresent with no value.
void KeyedEncodingContainer::encodeNil(std::string_view key) { (*object_)[std::string(key)].value = std::monostate{}; }

// The temporary Encoder may go away, because the returned container points at the object in the
// tree, not at the encoder.
KeyedEncodingContainer KeyedEncodingContainer::nestedContainer(std::string_view key) {
    return superEncoder(key).container();
}

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return superEncoder(key).unkeyedContainer();
}

Encoder KeyedEncodingContainer::superEncoder(std::string_view key) {
    const std::string name(key);
    // Indexing creates a null entry at once, which remains if nothing is encoded. Map entries keep
    // their address when other keys are added, so containers under several keys can be open
    // together.
    return Encoder((*object_)[name], detail::appendPath(path_, CodingKey(name)), *context_);
}

void UnkeyedEncodingContainer::encodeNil() { array_->emplace_back(); }

KeyedEncodingContainer UnkeyedEncodingContainer::nestedContainer() { return superEncoder().container(); }

UnkeyedEncodingContainer UnkeyedEncodingContainer::nestedUnkeyedContainer() {
    return superEncoder().unkeyedContainer();
}

Encoder UnkeyedEncodingContainer::superEncoder() {
    // Taken before the append, when the size is still the new element's index: with two elements
    // present the path ends in "Index 2".
    auto path = detail::appendPath(path_, CodingKey::index(static_cast<std::int64_t>(array_->size())));
    array_->emplace_back();
    return Encoder(array_->back(), std::move(path), *context_);
}

// ---------------------------------------------------------------------------------------------
// Decoding containers

KeyedDecodingContainer Decoder::container() const {
    // Tested before the kind, so that "$null" in a property list is reported as a missing value
    // and not as a string of the wrong type.
    if (context_->isNull(*node_))
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                            "Cannot get keyed decoding container -- found null value instead.");
    const auto* object = std::get_if<detail::Node::Object>(&node_->value);
    if (!object) detail::throwTypeMismatch(*node_, path_, "Dictionary<String, Any>");
    return KeyedDecodingContainer(*object, path_, *context_);
}

// Each call returns a container with its own position, starting again at the first element.
UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    if (context_->isNull(*node_))
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                            "Cannot get unkeyed decoding container -- found null value instead.");
    const auto* array = std::get_if<detail::Node::Array>(&node_->value);
    if (!array) detail::throwTypeMismatch(*node_, path_, "Array<Any>");
    return UnkeyedDecodingContainer(*array, path_, *context_);
}

// Makes no null check, so the caller can still ask decodeNil or decode an optional.
SingleValueDecodingContainer Decoder::singleValueContainer() const {
    return SingleValueDecodingContainer(*node_, path_, *context_);
}

// Keys come in the map's sorted order, not in the order they were written.
std::vector<std::string> KeyedDecodingContainer::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(object_->size());
    for (const auto& [key, _] : *object_) keys.push_back(key);
    return keys;
}

std::string KeyedDecodingContainer::singleKey() const {
    if (object_->size() != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(), "Invalid number of keys found, expected one.");
    return object_->begin()->first;
}

// The path includes the missing key: asking for "id" in the first of the spectra reports
// "spectra.Index 0.id".
void KeyedDecodingContainer::throwKeyNotFound(const std::string& key) const {
    throw DecodingError(DecodingError::Kind::keyNotFound, detail::materialize(detail::appendPath(path_, CodingKey(key))),
                        fmt::format("No value associated with key \"{}\".", key));
}

const detail::Node& KeyedDecodingContainer::child(std::string_view key) const {
    const std::string name(key);
    auto it = object_->find(name);
    if (it == object_->end()) throwKeyNotFound(name);
    return it->second;
}

bool KeyedDecodingContainer::decodeNil(std::string_view key) const { return context_->isNull(child(key)); }

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(std::string_view key) const {
    return superDecoder(key).container();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key) const {
    return superDecoder(key).unkeyedContainer();
}

Decoder KeyedDecodingContainer::superDecoder(std::string_view key) const {
    const detail::Node& node = child(key);
    return Decoder(node, detail::appendPath(path_, CodingKey(std::string(key))), *context_);
}

// Looks at the current element without moving on; callers advance index_ themselves. Past the end
// of three elements the error path ends in "Index 3".
const detail::Node& UnkeyedDecodingContainer::next() const {
    if (isAtEnd())
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            detail::materialize(detail::appendPath(path_, CodingKey::index(static_cast<std::int64_t>(index_)))),
                            "Unkeyed container is at end.");
    return (*array_)[index_];
}

bool UnkeyedDecodingContainer::decodeNil() {
    if (context_->isNull(next())) {
        ++index_;
        return true;
    }
    // The position stays put for a value that is not null, so the caller can decode that same
    // element next.
    return false;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer() { return superDecoder().container(); }

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer() {
    return superDecoder().unkeyedContainer();
}

// next() throws at the end before index_ moves. Otherwise the element counts as consumed, even if
// nestedContainer then fails because it is null or of another kind.
Decoder UnkeyedDecodingContainer::superDecoder() {
    const detail::Node& node = next();
    auto path = detail::appendPath(path_, CodingKey::index(static_cast<std::int64_t>(index_++)));
    return Decoder(node, std::move(path), *context_);
}

// ---------------------------------------------------------------------------------------------

void CodedMeasurement::encode(Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("value", value);
    // Nested containers write directly into the parent's tree, so nothing has to be closed or
    // copied back.
    auto unit = container.nestedContainer("unit");
    unit.encode("symbol", symbol);
    auto converter = unit.nestedContainer("converter");
    converter.encode("coefficient", coefficient);
    converter.encode("constant", constant);
}

// Every key is required: a missing one throws, and the defaults of the struct (coefficient 1,
// constant 0) do not stand in for it. The keys and nesting must match encode().
CodedMeasurement CodedMeasurement::decode(Decoder& decoder) {
    auto container = decoder.container();
    CodedMeasurement measurement;
    measurement.value = container.decode<double>("value");
    auto unit = container.nestedContainer("unit");
    measurement.symbol = unit.decode<std::string>("symbol");
    auto converter = unit.nestedContainer("converter");
    measurement.coefficient = converter.decode<double>("coefficient");
    measurement.constant = converter.decode<double>("constant");
    return measurement;
}

} // namespace platform
