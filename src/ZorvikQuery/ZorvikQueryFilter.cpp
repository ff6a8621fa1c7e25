/*
 * Turns typed comparison values into the text that a query condition stores, and writes whole
 * filter trees as JSON or as a compact log line. The constraint constructors delegate to the one
 * taking a string, so after construction a number, date or list is plain text and its original
 * type is gone. A filter walks its constraints and then its sub-filters recursively for the log
 * text. The JSON path encodes the tree and then checks the resulting bytes before handing them
 * out.
 */
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikQuery/ZorvikQueryFilter.hpp"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include <fmt/format.h>

#include "Platform/Foundation/NumberText.hpp"
#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikquery {

namespace {

/// The user's short date ("%x" of the environment's locale) in the local time zone.
std::string shortDate(platform::Date date) {
    // Rounding down keeps moments before 1970 in the right second: -0.5 becomes -1, where a plain
    // cast would give 0.
    const double seconds = std::floor(date.timeIntervalSince1970());
    // Converting a NaN, an infinity or a number too large for time_t to an integer is undefined,
    // so these leave with an empty text before the cast.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) return {};
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    std::ostringstream out;
    try {
        // std::locale("") throws when the environment's locale can't be built; the classic locale
        // then still gives a date.
        out.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        out.imbue(std::locale::classic()); // the environment names a locale that is not installed
    }
    out << std::put_time(&local, "%x");
    return out.str();
}

// `text` turns one element into its string. The separator goes before each element but the first,
// so {1, 2, 3} gives "1, 2, 3" and an empty list gives an empty string.
template <typename T, typename Text> std::string joined(const std::vector<T>& values, Text text) {
    std::string result;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) result += ", ";
        result += text(values[i]);
    }
    return result;
}

} // namespace

// Decodes one character per round and stops at the first malformed one; empty input counts as
// valid. For E2 82 AC the lead byte gives length 3 and code 2, the next byte makes 130, and the
// last makes 8364, which is U+20AC.
bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) { ++i; continue; }
        // The lead byte's high bits give the sequence length and its low bits the first part of
        // the code. A continuation byte in this position, such as 0x80, matches no pattern and is
        // rejected.
        if ((c & 0xE0) == 0xC0) { length = 2; code = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { length = 3; code = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { length = 4; code = c & 0x07; }
        else return false;
        // Must come before the loop, which reads up to bytes[i + length - 1]; a sequence cut off
        // at the end fails here.
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // `minimum` is indexed by length, so entries 0 and 1 are mere padding. C0 80 decodes to 0,
        // below the 0x80 required for two bytes, and is refused; lead bytes F5 to F7 pass the
        // pattern test above but exceed 0x10FFFF here.
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             std::string value)
    : table_(table), field_(std::move(field)), operator__(op), value_(std::move(value)) {}
// `value` must point to a terminated string, since std::string can't be built from null.
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             const char* value)
    : ZorvikQueryConstraint(table, std::move(field), op, std::string(value)) {}
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             double value)
    : ZorvikQueryConstraint(table, std::move(field), op, platform::numberText(value)) {}
// A plain int converts equally well to double and to std::int64_t, which makes the call ambiguous;
// callers pass one of the exact types.
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             std::int64_t value)
    : ZorvikQueryConstraint(table, std::move(field), op, std::to_string(value)) {}
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             platform::Date value)
    : ZorvikQueryConstraint(table, std::move(field), op, shortDate(value)) {}
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             const std::vector<std::int64_t>& values)
    : ZorvikQueryConstraint(table, std::move(field), op,
                            joined(values, [](std::int64_t v) { return std::to_string(v); })) {}
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             const std::vector<double>& values)
    : ZorvikQueryConstraint(table, std::move(field), op, joined(values, [](double v) { return platform::numberText(v); })) {}
// A date that shortDate() can't express becomes an empty element, and its separator stays.
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             const std::vector<platform::Date>& values)
    : ZorvikQueryConstraint(table, std::move(field), op, joined(values, shortDate)) {}
ZorvikQueryConstraint::ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                                             const std::vector<platform::UUID>& values)
    : ZorvikQueryConstraint(table, std::move(field), op,
                            joined(values, [](const platform::UUID& u) { return u.uuidString(); })) {}

std::string ZorvikQueryConstraint::description() const {
    return fmt::format("{}:{} {} {}", platform::description(table_), field_, platform::description(operator__),
                       value_);
}

void ZorvikQueryConstraint::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("table", table_);
    container.encode("field", field_);
    container.encode("operator", operator__);
    container.encode("value", value_);
}

// Reads the same four keys that encode() writes, so a renamed key must change in both. The value
// goes to the string constructor and is kept verbatim, whatever type it was made from.
ZorvikQueryConstraint ZorvikQueryConstraint::decode(platform::Decoder& decoder) {
    auto container = decoder.container();
    const auto table = container.decode<ZorvikQueryTable>("table");
    auto field = container.decode<std::string>("field");
    const auto op = container.decode<ZorvikQueryOperator>("operator");
    return ZorvikQueryConstraint(table, std::move(field), op, container.decode<std::string>("value"));
}

std::string ZorvikQueryFilter::description() const {
    const std::string separator = relation == ZorvikQueryRelation::and_ ? " & " : " | ";
    std::string text;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (i > 0) text += separator;
        text += constraints[i].description();
    }
    // A constraint's description contains at least a colon, so `text` is empty here exactly when
    // there are no constraints. The relation appears only between two constraints; with a single
    // one, "and" and "or" read the same.
    if (!text.empty()) text = "(" + text + ")";
    for (const auto& sub : subFilters) text += sub.description();
    return text;
}

std::optional<std::string> ZorvikQueryFilter::jsonString() const {
    std::string text = platform::JSONEncoder().encode(*this);
    // Fields and values are arbitrary byte strings, so the encoded text is checked as a whole.
    if (!isValidUTF8(text)) return std::nullopt;
    return text;
}

namespace {
// Pairs each JSON key with its member. Encoding and decoding share this tuple, so a new member
// needs an entry here to be carried in both directions.
constexpr auto filterFields = std::make_tuple(zorvikmodels::detail::field("relation", &ZorvikQueryFilter::relation),
                                              zorvikmodels::detail::field("constraints", &ZorvikQueryFilter::constraints),
                                              zorvikmodels::detail::field("subFilters", &ZorvikQueryFilter::subFilters));
} // namespace

void ZorvikQueryFilter::encode(platform::Encoder& encoder) const {
    zorvikmodels::detail::encodeRecord(encoder, *this, filterFields);
}

ZorvikQueryFilter ZorvikQueryFilter::decode(platform::Decoder& decoder) {
    return zorvikmodels::detail::decodeRecord<ZorvikQueryFilter>(decoder, filterFields);
}

} // namespace zorvikquery
