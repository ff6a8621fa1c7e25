/*
 * Converts a Reference to and from its keyed form, and through the platform's JSON coders to and
 * from text. encode and decode are counterparts that must agree on every key, with decodeURL
 * handling the one field that has two stored shapes. They spell the key names out themselves, so a
 * renamed key has to change there as well as in keyTable, which serves the coding-key lookups.
 */
#include "Chemistry/References/Reference.hpp"

#include "Chemistry/Storage/ProgramDatabase.hpp"

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace chemistry {

namespace {

using K = ReferenceCodingKeys;
// The number in each row equals the enumerator's own value, so a key inserted in the middle shifts
// the numbers of all rows after it.
constexpr std::array<CodingKeyEntry<K>, 17> keyTable{{
    {K::id, "id", 0},           {K::type, "type", 1},
    {K::key, "key", 2},         {K::author, "author", 3},
    {K::journal, "journal", 4}, {K::publisher, "publisher", 5},
    {K::school, "school", 6},   {K::institution, "institution", 7},
    {K::organization, "organization", 8}, {K::title, "title", 9},
    {K::booktitle, "booktitle", 10}, {K::note, "note", 11},
    {K::year, "year", 12},      {K::volume, "volume", 13},
    {K::pages, "pages", 14},    {K::url, "url", 15},
    {K::doi, "doi", 16},
}};

// The platform's property-list coder wrote a web address as {"relative": text}, its JSON coder
// as the text itself; we write the text and read both.
std::optional<std::string> decodeURL(const platform::KeyedDecodingContainer& c) {
    // Missing and null are settled first, so the attempts below deal only with a value that is
    // there.
    if (!c.contains("url") || c.decodeNil("url")) return std::nullopt;
    try {
        return c.decode<std::string>("url");
    } catch (const platform::DecodingError& error) {
        // Only a type mismatch suggests the object form; any other decoding error goes on to the
        // caller unchanged.
        if (error.kind() != platform::DecodingError::Kind::typeMismatch) throw;
    }
    // For {"relative": "a/b"} this yields "a/b". It runs outside the try block, so its own errors
    // reach the caller.
    return c.nestedContainer("url").decode<std::string>("relative");
}

} // namespace

std::string_view stringValue(ReferenceCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).text; }
std::int64_t intValue(ReferenceCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).value; }
std::optional<ReferenceCodingKeys> referenceCodingKey(std::string_view text) noexcept {
    return codingKeyNamed(keyTable, text);
}
std::optional<ReferenceCodingKeys> referenceCodingKey(std::int64_t value) noexcept {
    return codingKeyValued(keyTable, value);
}

// Optionals are passed on without a check, and decodeIfPresent turns their nulls back into absent
// fields.
void Reference::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("type", type);
    c.encode("key", key);
    c.encode("author", author);
    c.encode("journal", journal);
    c.encode("publisher", publisher);
    c.encode("school", school);
    c.encode("institution", institution);
    c.encode("organization", organization);
    c.encode("title", title);
    c.encode("booktitle", booktitle);
    c.encode("note", note);
    c.encode("year", year);
    c.encode("volume", volume);
    c.encode("pages", pages);
    // Written as plain text, so a reference read from the object form changes to the text form
    // when it is next encoded.
    c.encode("url", url);
    c.encode("doi", doi);
}

Reference Reference::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    Reference r;
    // Replaces the random id the new object starts with. Equality and hash rest on the id, so
    // falling back to the random one would turn a stored reference into a different one.
    r.id = c.decode<platform::UUID>("id");
    r.type = c.decode<ReferenceType>("type");
    r.key = c.decodeIfPresent<std::string>("key");
    r.author = c.decodeIfPresent<std::string>("author");
    r.journal = c.decodeIfPresent<std::string>("journal");
    r.publisher = c.decodeIfPresent<std::string>("publisher");
    r.school = c.decodeIfPresent<std::string>("school");
    r.institution = c.decodeIfPresent<std::string>("institution");
    r.organization = c.decodeIfPresent<std::string>("organization");
    r.title = c.decodeIfPresent<std::string>("title");
    r.booktitle = c.decodeIfPresent<std::string>("booktitle");
    r.note = c.decodeIfPresent<std::string>("note");
    r.year = c.decodeIfPresent<std::string>("year");
    r.volume = c.decodeIfPresent<std::string>("volume");
    r.pages = c.decodeIfPresent<std::string>("pages");
    r.url = decodeURL(c);
    r.doi = c.decodeIfPresent<std::string>("doi");
    return r;
}

std::string Reference::jsonData() const { return platform::JSONEncoder().encode(*this); }
// Errors from the parser or from decode pass to the caller, so a partly filled Reference is never
// returned.
Reference Reference::fromJSONData(std::string_view json) { return platform::JSONDecoder().decode<Reference>(json); }

std::shared_ptr<referencedatabase::ReferenceDatabase> Reference::appDatabase() { return programDatabase(); }

} // namespace chemistry
