/*
 * Holds a property list as a tree of typed values and converts it to and from its binary and XML
 * forms. Reading goes through fromBytes, which picks the form by the leading bytes: binary data
 * goes to the shared binary reader, while XML is screened first, parsed by libplist and then
 * copied node by node into PlistValue objects. Writing XML is done here by a recursive writer, and
 * binary output is handed to the shared binary writer. The typed accessors throw PlistError when a
 * value is of another kind, and the file functions turn file errors into PlistError as well. The
 * UTF-8 and UTF-16 helpers also serve as the check that a text is well formed.
 */
#include "Platform/Coding/PlistValue.hpp"

#include "Platform/Coding/BinaryPropertyList.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <plist/plist.h>

#include "Platform/Foundation/Files.hpp"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Values

PlistValue::PlistValue(const PlistValue&) = default;
// Being noexcept lets a container such as std::vector move its elements when it grows, rather than
// copy whole subtrees.
PlistValue::PlistValue(PlistValue&&) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue&) = default;
PlistValue& PlistValue::operator=(PlistValue&&) noexcept = default;
PlistValue::~PlistValue() = default;

// The variant's index is cast straight to the enum, so the alternatives of value_ and the
// enumerators of Type must stay in the same order.
PlistValue::Type PlistValue::type() const noexcept { return static_cast<Type>(value_.index()); }

const char* PlistValue::typeName(Type type) noexcept {
    switch (type) {
    case Type::dictionary: return "dictionary";
    case Type::array: return "array";
    case Type::string: return "string";
    case Type::integer: return "integer";
    case Type::real: return "real";
    case Type::boolean: return "boolean";
    case Type::date: return "date";
    case Type::data: return "data";
    case Type::uid: return "UID";
    }
    // Reached only for a value that matches none of the enumerators; leaving out a default case
    // lets the compiler warn when a new kind is not named above.
    return "unknown";
}

// Always throws, which is why the accessors can end with a call to it and return nothing after it.
void PlistValue::mismatch(Type expected) const {
    throw PlistError(fmt::format("Expected a property-list {} but found a {}.", typeName(expected), typeName(type())));
}

// Each use defines one const accessor: get_if yields null when the variant holds another
// alternative, and the call then ends in mismatch. Where RET is a reference it refers into this
// value, so it must not be used after the value is changed or destroyed.
#define PLIST_ACCESSOR(RET, NAME, TYPE, KIND)                                                                          \
    RET PlistValue::NAME() const {                                                                                     \
        if (auto* v = std::get_if<TYPE>(&value_)) return *v;                                                           \
        mismatch(Type::KIND);                                                                                          \
    }

// Integers are not in this list because their accessors must also check the range, depending on
// whether a signed or an unsigned number is wanted.
PLIST_ACCESSOR(const PlistValue::Dictionary&, asDictionary, Dictionary, dictionary)
PLIST_ACCESSOR(const PlistValue::Array&, asArray, Array, array)
PLIST_ACCESSOR(const std::string&, asString, std::string, string)
PLIST_ACCESSOR(double, asReal, double, real)
PLIST_ACCESSOR(bool, asBoolean, bool, boolean)
PLIST_ACCESSOR(Date, asDate, Date, date)
PLIST_ACCESSOR(const Data&, asData, Data, data)
PLIST_ACCESSOR(PlistValue::Uid, asUid, Uid, uid)
#undef PLIST_ACCESSOR

PlistValue::Dictionary& PlistValue::asDictionary() {
    if (auto* v = std::get_if<Dictionary>(&value_)) return *v;
    mismatch(Type::dictionary);
}

PlistValue::Array& PlistValue::asArray() {
    if (auto* v = std::get_if<Array>(&value_)) return *v;
    mismatch(Type::array);
}

// An integer is kept as 64 bits plus a flag for numbers above the signed maximum. For example
// 9223372036854775808 (2^63) is held as the bit pattern of the lowest signed number with
// largeUnsigned set; returning bits here would give a negative number, so it throws instead.
std::int64_t PlistValue::asInteger() const {
    auto* v = std::get_if<Integer>(&value_);
    if (!v) mismatch(Type::integer);
    if (v->largeUnsigned)
        throw PlistError(fmt::format("The integer {} does not fit a signed 64-bit integer.",
                                     static_cast<std::uint64_t>(v->bits)));
    return v->bits;
}

std::uint64_t PlistValue::asUnsignedInteger() const {
    auto* v = std::get_if<Integer>(&value_);
    if (!v) mismatch(Type::integer);
    // Without the flag, negative bits are a truly negative number: -1 is refused here, while 2^63
    // with the flag set passes and the cast below restores its unsigned value.
    if (!v->largeUnsigned && v->bits < 0)
        throw PlistError(fmt::format("The integer {} does not fit an unsigned 64-bit integer.", v->bits));
    return static_cast<std::uint64_t>(v->bits);
}

// Answers false for a value that is no integer instead of throwing, so it can be asked before
// choosing an accessor.
bool PlistValue::isLargeUnsigned() const noexcept {
    auto* v = std::get_if<Integer>(&value_);
    return v && v->largeUnsigned;
}

// Returns null both when the key is missing and when this value is no dictionary, so a caller who
// must tell the two apart has to check the type first. The pointer refers into this value and
// gives no ownership.
const PlistValue* PlistValue::find(std::string_view key) const {
    auto* dictionary = std::get_if<Dictionary>(&value_);
    if (!dictionary) return nullptr;
    auto it = dictionary->find(std::string(key));
    return it == dictionary->end() ? nullptr : &it->second;
}

PlistValue* PlistValue::find(std::string_view key) {
    // Casting const away is allowed here because this overload is called on a non-const object;
    // the search itself stays in one place.
    return const_cast<PlistValue*>(std::as_const(*this).find(key));
}

// ---------------------------------------------------------------------------------------------
// Text helpers

namespace detail {

// Encodes one code point in one to four bytes, the lead byte telling the length and each further
// byte carrying six bits. For example U+20AC takes the third branch and gives E2 82 AC. Nothing is
// checked here, so the caller must pass a code point that is no surrogate and not above 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 to UTF-16 code units; throws on malformed UTF-8.
std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // No UTF-8 sequence turns into more UTF-16 units than it has bytes, so this capacity is enough
    // for any input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t c;
        std::size_t length;
        if (b0 < 0x80) {
            c = b0;
            length = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F;
            length = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F;
            length = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07;
            length = 4;
        } else {
            throw PlistError("A string is not valid UTF-8 and cannot be written to a property list.");
        }
        // A sequence cut off by the end of the text is refused before its continuation bytes are
        // read, which keeps the loop below inside the view.
        if (i + length > text.size())
            throw PlistError("A string is not valid UTF-8 and cannot be written to a property list.");
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                throw PlistError("A string is not valid UTF-8 and cannot be written to a property list.");
            c = (c << 6) | (b & 0x3F);
        }
        // Smallest code point that needs each length, indexed by the length. It refuses overlong
        // forms: C0 80 decodes to 0 with length 2, which is below 0x80. The test after it also
        // refuses surrogates and values beyond the Unicode range.
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            throw PlistError("A string is not valid UTF-8 and cannot be written to a property list.");
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair of ten bits each. U+1F600 becomes 0xF600
            // after the subtraction, giving 0xD83D and 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate counts as a pair only when a low one follows; both units are then
        // joined and the second is skipped. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // After this branch, a surrogate that reaches the next one is unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace detail

namespace {

using detail::utf16FromUtf8;

// ---------------------------------------------------------------------------------------------
// Binary property lists ("bplist00")

using BinaryReader = detail::BinaryPlistReader<detail::PlistValueTraits>;
using BinaryWriter = detail::BinaryPlistWriter<detail::PlistValueTraits>;

// ---------------------------------------------------------------------------------------------
// XML property lists: written here, read through libplist

void escapeXML(std::string& out, std::string_view text) {
    // Quotation marks stay as they are, since the writer puts these texts only between tags and
    // not into attributes.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

// Appends one value and its line breaks to out, calling itself for the elements of collections
// with one more tab of depth. When a value cannot be written it throws and leaves out half filled,
// so the caller must then drop the text, as toXML does with its local string.
void writeXML(std::string& out, const PlistValue& value, int depth) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent;
    switch (value.type()) {
    case PlistValue::Type::dictionary: {
        const auto& dictionary = value.asDictionary();
        if (dictionary.empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        for (const auto& [key, element] : dictionary) {
            out += indent;
            out += "\t<key>";
            escapeXML(out, key);
            out += "</key>\n";
            writeXML(out, element, depth + 1);
        }
        out += indent;
        out += "</dict>\n";
        break;
    }
    case PlistValue::Type::array: {
        const auto& array = value.asArray();
        if (array.empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const auto& element : array) writeXML(out, element, depth + 1);
        out += indent;
        out += "</array>\n";
        break;
    }
    case PlistValue::Type::string:
        utf16FromUtf8(value.asString()); // refuses malformed UTF-8
        out += "<string>";
        escapeXML(out, value.asString());
        out += "</string>\n";
        break;
    case PlistValue::Type::integer:
        // The flag decides the accessor because each one throws for the other's range: asInteger
        // refuses numbers above the signed maximum and asUnsignedInteger refuses negative ones.
        out += value.isLargeUnsigned() ? fmt::format("<integer>{}</integer>\n", value.asUnsignedInteger())
                                       : fmt::format("<integer>{}</integer>\n", value.asInteger());
        break;
    case PlistValue::Type::real: {
        const double real = value.asReal();
        // Not-a-number and the infinities are spelled out by hand rather than left to fmt's own
        // names for them. For finite numbers fmt's default form is the shortest text that reads
        // back as the same double.
        if (std::isnan(real))
            out += "<real>nan</real>\n";
        else if (std::isinf(real))
            out += real > 0 ? "<real>+infinity</real>\n" : "<real>-infinity</real>\n";
        else
            out += fmt::format("<real>{}</real>\n", real);
        break;
    }
    case PlistValue::Type::boolean: out += value.asBoolean() ? "<true/>\n" : "<false/>\n"; break;
    // The range test is written as a negated "less than" because a comparison with NaN is false;
    // this way NaN is refused along with infinities and far-off dates.
    case PlistValue::Type::date:
        // Beyond some billions of years (or not finite) a date has no calendar text.
        if (!(std::abs(value.asDate().timeIntervalSinceReferenceDate()) < 1e17))
            throw PlistError("A date that has no calendar text cannot be written to an XML property list.");
        out += fmt::format("<date>{}</date>\n", value.asDate().iso8601());
        break;
    case PlistValue::Type::data: out += fmt::format("<data>{}</data>\n", base64Encode(value.asData())); break;
    case PlistValue::Type::uid:
        // The first tag needs no indent of its own because it was already appended before the
        // switch. fromLibplist recognises this one-key dictionary and turns it back into a UID.
        out += fmt::format("<dict>\n{0}\t<key>CF$UID</key>\n{0}\t<integer>{1}</integer>\n{0}</dict>\n", indent,
                           value.asUid().value);
        break;
    }
}

// Owns a libplist tree and frees it when the scope ends, also when an exception leaves it. It must
// stay a local that is not copied, since each copy would free the same node.
struct PlistNode {
    plist_t node = nullptr;
    ~PlistNode() {
        if (node) plist_free(node);
    }
};

// Used both by the scan before parsing and by the walk over the parsed tree. 512 nested
// collections are accepted: the root is at depth 0, the innermost collection at 511 and its
// elements at 512. One collection more is refused.
constexpr int maximumXMLDepth = 512;

// Whether arrays and dictionaries nest deeper than `limit` in XML text (comments and CDATA
// sections skipped). Checked before parsing: the XML library builds and frees its tree
// recursively, so a deep enough document would overflow the stack.
bool nestedDeeperThan(std::string_view xml, int limit) {
    // Counts the arrays and dictionaries open at the current position. The loop jumps from one "<"
    // to the next and continues behind the end of each construct, so tags written inside a comment
    // or CDATA section do not count.
    int depth = 0;
    for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i)) {
        const std::string_view rest = xml.substr(i);
        std::string_view terminator = ">";
        if (rest.starts_with("<!--"))
            terminator = "-->";
        else if (rest.starts_with("<![CDATA["))
            terminator = "]]>";
        const std::size_t end = xml.find(terminator, i + 1);
        if (end == std::string_view::npos) return false; // unterminated: the parser refuses it
        if (terminator == ">") {
            std::string_view tag = xml.substr(i + 1, end - i - 1);
            const bool closing = tag.starts_with('/');
            const bool selfClosing = tag.ends_with('/');
            if (closing) tag.remove_prefix(1);
            // Cuts the name off before attributes or a closing slash: "dict/" becomes "dict", and
            // "array" with nothing after it stays whole because substr accepts npos as its length.
            tag = tag.substr(0, tag.find_first_of(" \t\r\n/"));
            if (tag == "array" || tag == "dict") {
                // An empty element such as "<dict/>" opens and closes at once, so it changes
                // nothing in the depth.
                if (closing)
                    --depth;
                else if (!selfClosing && ++depth > limit)
                    return true;
            }
        }
        i = end + terminator.size();
    }
    return false;
}

// Text that is no UTF-8 makes the document malformed, and could never be written again.
std::string checkedXMLText(std::string text) {
    // The conversion is run only for its check and its result is dropped. Its own message speaks
    // of writing, so it is replaced by one that fits reading.
    try {
        utf16FromUtf8(text);
    } catch (const PlistError&) {
        throw PlistError("The XML property list holds a string that is not valid UTF-8.");
    }
    return text;
}

// Copies a libplist node and everything below it into a PlistValue. The node is only borrowed: the
// tree stays with the PlistNode in fromBytes, and nothing in the result points into it.
PlistValue fromLibplist(plist_t node, int depth) {
    if (depth > maximumXMLDepth) throw PlistError("The XML property list is nested too deeply.");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The reader keeps integers as 64-bit patterns; negative values are the common case.
        return PlistValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        // The library hands out its own allocated copy of the text, which must be released with
        // free once it has been copied here. A null pointer is read as an empty string.
        std::string value = text ? text : "";
        std::free(text);
        return PlistValue(checkedXMLText(std::move(value)));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        // Unlike the text above, this pointer belongs to the node, so the bytes are copied and not
        // freed.
        const char* bytes = plist_get_data_ptr(node, &length);
        return PlistValue(Data(bytes, bytes + length));
    }
    case PLIST_DATE: {
        // The library's date getter saturates at 32-bit seconds (years before 1933 or after 2069);
        // its binary form of the node keeps the whole value.
        PlistNode copy{plist_copy(node)};
        char* bytes = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(copy.node, &bytes, &length);
        if (!bytes) throw PlistError("The XML property list holds a date that cannot be read.");
        // Copied so that the library's buffer can be freed before the reader runs, as the reader
        // may throw.
        const std::string binary(bytes, length);
        std::free(bytes);
        PlistValue date = BinaryReader(binary).read();
        if (!date.isDate()) throw PlistError("The XML property list holds a date that cannot be read.");
        return date;
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PlistValue(PlistValue::Uid{value});
    }
    case PLIST_ARRAY: {
        PlistValue::Array array;
        const std::uint32_t size = plist_array_get_size(node);
        array.reserve(size);
        for (std::uint32_t i = 0; i < size; ++i) array.push_back(fromLibplist(plist_array_get_item(node, i), depth + 1));
        return PlistValue(std::move(array));
    }
    case PLIST_DICT: {
        PlistValue::Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // Freed also when an element below fails to read.
        const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        while (true) {
            char* key = nullptr;
            plist_t element = nullptr;
            // The key is allocated for the caller, who must free it, while the element still
            // belongs to the tree. A null element marks the end of the dictionary.
            plist_dict_next_item(node, iterator, &key, &element);
            if (!element) {
                std::free(key);
                break;
            }
            std::string name = key ? key : "";
            // Freed before the element is read, so an exception from the nested call cannot leak
            // the key.
            std::free(key);
            // If a key comes up twice, the later value replaces the earlier one.
            dictionary.insert_or_assign(checkedXMLText(std::move(name)), fromLibplist(element, depth + 1));
        }
        // XML has no UID element: a UID is a dictionary with the one key "CF$UID".
        if (dictionary.size() == 1) {
            const auto& [key, element] = *dictionary.begin();
            // A dictionary whose only entry is CF$UID with the integer 5 becomes the UID 5. With
            // -1, a string or a second key it stays an ordinary dictionary.
            if (key == "CF$UID" && element.isInteger() && !element.isLargeUnsigned() && element.asInteger() >= 0)
                return PlistValue(PlistValue::Uid{static_cast<std::uint64_t>(element.asInteger())});
        }
        return PlistValue(std::move(dictionary));
    }
    default: throw PlistError("The XML property list holds an unsupported element.");
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

PlistValue PlistValue::fromBytes(std::string_view bytes) {
    // Tested before the size limit below, which therefore holds only for XML, where libplist takes
    // the length as a 32-bit number.
    if (bytes.substr(0, 6) == "bplist") return BinaryReader(bytes).read();
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw PlistError("The property list is too large.");
    // Only what looks like an XML property list goes to the XML parser.
    const auto start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    // The search for the start skips white space and the bytes of a UTF-8 byte order mark. Empty
    // or blank input finds no start and is refused here, before bytes[start] could be evaluated
    // with npos.
    if (start == std::string_view::npos || bytes[start] != '<' || bytes.find("<plist") == std::string_view::npos)
        throw PlistError("The data is not a property list.");
    // Must come before plist_from_xml: the depth check in fromLibplist runs only once the whole
    // tree has been built, too late to spare the library's recursion.
    if (nestedDeeperThan(bytes, maximumXMLDepth)) throw PlistError("The XML property list is nested too deeply.");
    // A NUL byte is no XML character; the library would keep it inside a text and then abort
    // when the text is read.
    if (bytes.find('\0') != std::string_view::npos) throw PlistError("The XML property list holds a NUL byte.");
    // Holds the tree while it is copied, so it is freed both on return and when fromLibplist
    // throws.
    PlistNode root;
    plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root.node);
    // Success is judged by whether a tree came back, not by the parser's return value.
    if (!root.node) throw PlistError("The XML property list is corrupt.");
    return fromLibplist(root.node, 0);
}

PlistValue PlistValue::fromBytes(const Data& bytes) {
    return fromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Data PlistValue::toBinary() const { return BinaryWriter().write(*this); }

std::string PlistValue::toXML() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    writeXML(out, *this, 0);
    out += "</plist>\n";
    return out;
}

// Callers need to catch only PlistError for both unreadable files and bad contents. A parse error
// gets the path put in front, while a file error passes on its own description unchanged.
PlistValue PlistValue::readFile(const std::filesystem::path& path) {
    Data bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError& error) {
        throw PlistError(error.description());
    }
    try {
        return fromBytes(bytes);
    } catch (const PlistError& error) {
        throw PlistError(fmt::format("The file \"{}\" could not be read: {}", path.string(), error.description()));
    }
}

// The bytes or text are produced in full as an argument before writeFileAtomically is entered, so
// a value that cannot be written throws while the file is still untouched. Such a PlistError
// passes through; only FileError is translated.
void PlistValue::writeFile(const std::filesystem::path& path, bool binary) const {
    try {
        if (binary)
            writeFileAtomically(path, toBinary());
        else
            writeFileAtomically(path, toXML());
    } catch (const FileError& error) {
        throw PlistError(error.description());
    }
}

} // namespace platform
