/*
 * Checks a single bibliographic reference in its stored forms: the dictionary with its seventeen
 * keys, the trip through both coders, the transfer payload and the forms that must be refused. The
 * helpers keyedForm and decoded open the stored form for editing between writing and reading.
 * References compare equal by id alone, so the tests compare field by field; a plain == would not
 * notice a lost title.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../RecordFixtures.hpp"
#include "Chemistry/References/Reference.hpp"
#include "Platform/Coding/PlistValue.hpp"

namespace chemistry {
namespace {

platform::PlistValue::Dictionary keyedForm(const Reference& reference) {
    return platform::PropertyListEncoder().encodeToValue(reference).asDictionary();
}

// Turns the dictionary into binary bytes first, so that edited forms take the same way as stored
// data.
Reference decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder().decode<Reference>(platform::PlistValue(dictionary).toBinary());
}

TEST(ReferenceTest, MinimalReferenceWritesEveryKeyAndReadsBackEqualFieldByField) {
    Reference reference;
    reference.type = ReferenceType::book;
    const auto form = keyedForm(reference);
    ASSERT_EQ(form.size(), 17u);
    int nulls = 0;
    for (const auto& [key, value] : form) {
        EXPECT_TRUE(referenceCodingKey(key).has_value()) << key;
        // The string test has to come first because type holds an integer. An empty field is
        // written as the text "$null" and not left out.
        if (value.isString() && value.asString() == "$null") ++nulls;
    }
    // Seventeen keys less id and type, the two that are set.
    EXPECT_EQ(nulls, 15);
    EXPECT_EQ(form.at("type").asInteger(), 1);
    EXPECT_EQ(form.at("id").asString(), reference.id.uuidString());

    const auto read = decoded(form);
    EXPECT_EQ(read.id, reference.id);
    EXPECT_EQ(read.type, ReferenceType::book);
    EXPECT_EQ(read.title, std::nullopt);
    EXPECT_EQ(read.url, std::nullopt);

    // Without any optional key at all.
    auto bare = form;
    std::erase_if(bare, [](const auto& entry) { return entry.first != "id" && entry.first != "type"; });
    // A missing optional key reads the same as one holding "$null"; id and type are enough for a
    // reference.
    EXPECT_EQ(decoded(bare).journal, std::nullopt);
}

TEST(ReferenceTest, FilledReferenceSurvivesBothCoders) {
    Reference reference;
    reference.type = ReferenceType::article;
    reference.journal = "Icarus";
    reference.publisher = "Elsevier";
    // The address contains ?, = and &, characters that some text formats escape, so a coder that
    // altered them would show up here.
    reference.url = "https://example.org/a?b=c&d";
    reference.pages = "1-17";
    for (const auto& read : {testing::plistRoundTrip(reference), testing::jsonRoundTrip(reference)}) {
        EXPECT_EQ(read.journal, reference.journal);
        EXPECT_EQ(read.publisher, reference.publisher);
        EXPECT_EQ(read.url, reference.url);
        EXPECT_EQ(read.pages, reference.pages);
        EXPECT_EQ(read.author, std::nullopt);
    }
    // The platform's property-list coder wrote addresses as {"relative": text}.
    auto form = keyedForm(reference);
    form["url"] = platform::PlistValue(platform::PlistValue::Dictionary{{"relative", platform::PlistValue("https://x.org")}});
    EXPECT_EQ(decoded(form).url, "https://x.org");
}

TEST(ReferenceTest, TransferPayloadIsJSONWithTheStoredKeys) {
    Reference reference;
    reference.type = ReferenceType::webpage;
    reference.title = "Dust";
    const auto json = nlohmann::json::parse(reference.jsonData());
    EXPECT_EQ(json.size(), 17u);
    EXPECT_TRUE(json.at("type").is_number_integer());
    EXPECT_EQ(json.at("type"), 15);
    // In JSON an empty field is a real null, not the "$null" text of the property list, and its
    // key is still written.
    EXPECT_TRUE(json.at("doi").is_null());
    EXPECT_EQ(Reference::fromJSONData(reference.jsonData()).title, "Dust");
    EXPECT_EQ(Reference::transferType, "com.Tolvo.Chemistry.sourceType");
}

TEST(ReferenceTest, BadStoredFormsFail) {
    const auto form = keyedForm(Reference());
    struct Case {
        const char* label;
        const char* key;
        std::optional<platform::PlistValue> value; // none: the key is removed
    };
    // Each row spoils one key of an otherwise valid form: an empty value removes the key, any
    // other replaces it. Type 17 is one past misc, the last kind at 16.
    const Case cases[]{
        {"no id", "id", std::nullopt},
        {"id not a UUID", "id", platform::PlistValue("nope")},
        {"no type", "type", std::nullopt},
        {"type as text", "type", platform::PlistValue("0")},
        {"type 17", "type", platform::PlistValue(std::int64_t{17})},
        {"type -1", "type", platform::PlistValue(std::int64_t{-1})},
        {"optional of the wrong type", "title", platform::PlistValue(std::int64_t{3})},
    };
    for (const auto& c : cases) {
        auto bad = form;
        if (c.value) bad[c.key] = *c.value;
        else bad.erase(c.key);
        EXPECT_THROW(decoded(bad), platform::DecodingError) << c.label;
    }
}

TEST(ReferenceTest, IdentityKindsAndKeys) {
    Reference a;
    a.title = "One";
    Reference b = a;
    b.title = "Two";
    // The copy shares the id, so the two stay equal despite different titles. The hash must ignore
    // the title as well, since equal keys with different hashes would break unordered containers.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Reference>{}(a), std::hash<Reference>{}(b));
    Reference c = a;
    c.id = platform::UUID::random();
    EXPECT_NE(a, c);

    EXPECT_EQ(platform::description(ReferenceType::misc), "Miscellenous");
    EXPECT_EQ(platform::description(ReferenceType::unpublished), "unpublished");
    EXPECT_EQ(platform::description(ReferenceType::inbook), "in Book");
    EXPECT_EQ(platform::enumFromRawValue<ReferenceType>(16), ReferenceType::misc);
    EXPECT_EQ(platform::enumFromRawValue<ReferenceType>(17), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<ReferenceType>(-1), std::nullopt);
    // The column reader does not fail: 17 becomes unpublished here, while enumFromRawValue gives
    // nothing and the decoder throws.
    EXPECT_EQ(ReferenceTypeColumn::read(17), ReferenceType::unpublished);
    EXPECT_EQ(ReferenceTypeColumn::value(ReferenceType::url), 13);

    EXPECT_EQ(referenceCodingKey("booktitle"), ReferenceCodingKeys::booktitle);
    // Keys are matched by exact case, so "Title" is not "title".
    EXPECT_EQ(referenceCodingKey("Title"), std::nullopt);
    EXPECT_EQ(referenceCodingKey(std::int64_t{16}), ReferenceCodingKeys::doi);
    EXPECT_EQ(referenceCodingKey(std::int64_t{17}), std::nullopt);
    EXPECT_EQ(stringValue(ReferenceCodingKeys::url), "url");
    // This is the number of the field's key; the reference kind of the same name has the stored
    // value 13.
    EXPECT_EQ(intValue(ReferenceCodingKeys::url), 15);
}

} // namespace
} // namespace chemistry
