/*
 * Checks how a per-enum traits specialisation drives both lookup and coding. Three fixture enums
 * each get a table of cases, and the tests read raw values, texts and case order back through the
 * platform functions, then send values through the JSON and property-list coders. Gauge and Slot
 * are stored as their raw values, while Shape's traits name a coding type of their own. The traits
 * must be visible before code that looks a case up, which fixes the order of the declarations
 * here.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace fixture {
// Cases out of raw-value order, one text that differs from the name, 32-bit raw values.
enum class Gauge : std::int32_t { fine = 7, coarse = -2, off = 0 };
// 64-bit raw values, no text initialiser, not listable.
enum class Slot : std::int64_t { first = 1, last = 1'000'000'000'000 };
} // namespace fixture

template <> struct platform::EnumerationTraits<fixture::Gauge> {
    using E = fixture::Gauge;
    static constexpr std::string_view name = "Gauge";
    // Unknown text yields this case instead of an empty result. Slot has no such member, and that
    // absence is what makes HasTextInitialiser false for it.
    static constexpr std::optional<E> textDefault = E::off;
    static constexpr EnumerationCase<E> cases[]{{E::fine, "Fine"}, {E::coarse, "coarse"}, {E::off, "off"}};
};

template <> struct platform::EnumerationTraits<fixture::Slot> {
    using E = fixture::Slot;
    static constexpr std::string_view name = "Slot";
    static constexpr bool listable = false;
    static constexpr EnumerationCase<E> cases[]{{E::first, "first"}, {E::last, "last"}};
};

namespace fixture {
// A form added by a trait: the case dictionary {"round": {}} instead of the raw value.
enum class Shape : std::int8_t { round = 0, square = 1 };

// Only declared here, because the traits of Shape name this struct while its function bodies need
// those traits. The bodies therefore follow the specialisation.
struct CaseDictionaryCoding {
    static void encode(platform::Encoder& encoder, const Shape& value);
    static Shape decode(platform::Decoder& decoder);
};
} // namespace fixture

template <> struct platform::EnumerationTraits<fixture::Shape> {
    using E = fixture::Shape;
    using Coding = fixture::CaseDictionaryCoding;
    static constexpr std::string_view name = "Shape";
    static constexpr EnumerationCase<E> cases[]{{E::round, "Round"}, {E::square, "Square"}};
    // Stored keys come from this table, not from the display texts above: square is described as
    // "Square" but encoded under "square".
    static constexpr EnumerationCase<E> caseNames[]{{E::round, "round"}, {E::square, "square"}};
};

void fixture::CaseDictionaryCoding::encode(platform::Encoder& encoder, const Shape& value) {
    // The nested container is opened and left unfilled, which is enough to write the empty object:
    // square becomes {"square":{}}.
    encoder.container().nestedContainer(platform::caseName(value));
}
fixture::Shape fixture::CaseDictionaryCoding::decode(platform::Decoder& decoder) {
    return platform::decodeCaseKey<Shape>(decoder.container());
}

namespace {

using fixture::Gauge;
using fixture::Shape;
using fixture::Slot;

// Returns the error's description so the caller can compare its wording, after checking the kind
// itself. An exception of another type is not caught and fails the calling test.
template <typename T> std::string corruption(const std::string& json) {
    try {
        platform::JSONDecoder().decode<T>(json);
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted) << json;
        return error.debugDescription();
    }
    ADD_FAILURE() << json << " decoded";
    return {};
}

TEST(Enumerations, TableGivesRawValuesTextsAndOrder) {
    EXPECT_EQ(platform::rawValue(Gauge::coarse), -2);
    EXPECT_EQ(platform::enumFromRawValue<Gauge>(7), Gauge::fine);
    EXPECT_EQ(platform::enumFromRawValue<Gauge>(1), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<Slot>(1'000'000'000'000), Slot::last);
    EXPECT_EQ(platform::description(Gauge::fine), "Fine");
    EXPECT_EQ(platform::enumFromText<Gauge>("Fine"), Gauge::fine);
    // Matching is case-sensitive and uses the text "Fine", not the enumerator's name, so "fine" is
    // unknown and falls back to textDefault.
    EXPECT_EQ(platform::enumFromText<Gauge>("fine"), Gauge::off);
    // The expected order is that of the table, with raw values 7, -2, 0, not ascending order.
    EXPECT_EQ(platform::allCases<Gauge>(), (std::vector{Gauge::fine, Gauge::coarse, Gauge::off}));
    static_assert(platform::ListableEnumeration<Gauge> && !platform::ListableEnumeration<Slot>);
    static_assert(platform::HasTextInitialiser<Gauge> && !platform::HasTextInitialiser<Slot>);
    enum class Plain { one };
    static_assert(!platform::RawValueEnumeration<Plain>); // no traits: none of these functions

}

TEST(Enumerations, CodedAsRawValueInBothFormats) {
    EXPECT_EQ(platform::JSONEncoder().encode(Gauge::coarse), "-2");
    EXPECT_EQ(platform::JSONDecoder().decode<Slot>("1000000000000"), Slot::last);
    const std::map<std::string, Gauge> gauges{{"a", Gauge::fine}, {"b", Gauge::coarse}};
    const auto bytes = platform::PropertyListEncoder().encode(gauges);
    EXPECT_EQ((platform::PropertyListDecoder().decode<std::map<std::string, Gauge>>(bytes)), gauges);
}

TEST(Enumerations, InvalidRawValuesNameTheRawType) {
    EXPECT_EQ(corruption<Gauge>("3"), "Cannot initialize Gauge from invalid Int32 value 3");
    EXPECT_EQ(corruption<Slot>("2"), "Cannot initialize Slot from invalid Int value 2");
    // The number is 2^32. Cut down to 32 bits it would become 0, the raw value of off, so a
    // narrowing read would wrongly succeed.
    corruption<Gauge>("4294967296"); // does not fit the raw type
}

TEST(Enumerations, TraitsChooseAnotherStoredForm) {
    EXPECT_EQ(platform::JSONEncoder().encode(Shape::square), R"({"square":{}})");
    // Keys that name no case are skipped, so "other" does not count and exactly one known key
    // remains.
    EXPECT_EQ(platform::JSONDecoder().decode<Shape>(R"({"other": 1, "round": {}})"), Shape::round);
    // These hold zero, two and zero known keys. "Round" is the display text, not a case name, so
    // it fails just as the empty object does.
    for (const char* json : {R"({})", R"({"round": {}, "square": {}})", R"({"Round": {}})"}) {
        try {
            platform::JSONDecoder().decode<Shape>(json);
            ADD_FAILURE() << json << " decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch) << json;
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
}

} // namespace
