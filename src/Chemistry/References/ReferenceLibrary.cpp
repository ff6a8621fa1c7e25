/*
 * Builds, copies and codes a reference library and maps its coding keys to their texts and
 * integers. Decoding reads the keyed values into locals and passes them to the full constructor,
 * which sets them through the record's setters. Encoding lets the shared record code write the
 * common values and adds the references itself. The in-place copy carries a chosen set of values
 * between two existing libraries, while the copy that returns a new object goes through makeCopy.
 */
#include "Chemistry/References/ReferenceLibrary.hpp"

#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

// Breaks the build here, and not deep inside shared catalog code, when the class stops meeting
// these two concepts.
static_assert(TypeCatalog<ReferenceLibrary> && Copy<ReferenceLibrary>);

namespace {

using K = SourceLibraryCodingKeys;
// Each enum case needs a row: codingKeyEntry answers with the first row for a key it cannot find,
// so a forgotten case would read as "id" and 0.
constexpr std::array<CodingKeyEntry<K>, 10> keyTable{{
    {K::id, "id", 0},
    {K::name, "name", 2},
    {K::version, "version", 3},
    {K::revision, "revision", 4},
    {K::lastSaved, "lastSaved", 5},
    {K::lastRevisedBy, "lastRevisedBy", 6},
    {K::privateAccess, "privateAccess", 7},
    {K::createdOn, "createdOn", 8},
    {K::references, "references", 9},
    {K::isDefault, "isDefault", 10},
}};

} // namespace

std::string_view stringValue(SourceLibraryCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).text; }
std::int64_t intValue(SourceLibraryCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).value; }
std::optional<SourceLibraryCodingKeys> sourceLibraryCodingKey(std::string_view text) noexcept {
    return codingKeyNamed(keyTable, text);
}
std::optional<SourceLibraryCodingKeys> sourceLibraryCodingKey(std::int64_t value) noexcept {
    return codingKeyValued(keyTable, value);
}

ReferenceLibrary::ReferenceLibrary() : CatalogRecord("Untitled", currentVersion, 0) {}

ReferenceLibrary::ReferenceLibrary(platform::UUID id, std::string name, float version, std::int64_t revision,
                                   platform::Date lastSaved, std::string lastRevisedBy, bool privateAccess,
                                   bool isDefault, std::optional<std::string> createdOn,
                                   std::vector<Reference> references)
    : CatalogRecord(std::move(name), version, revision) {
    setUUID(id);
    setLastSaved(lastSaved);
    setLastRevisedBy(std::move(lastRevisedBy));
    setPrivateAccess(privateAccess);
    setIsDefault(isDefault);
    // Tests presence and not content, so an empty text that was passed in is kept.
    setCreatedOn(createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier());
    setReferences(std::move(references));
}

void ReferenceLibrary::copy(const ReferenceLibrary& other) {
    if (&other == this) return;
    setUUID(other.uuid());
    setName(other.name());
    setVersion(other.version());
    setRevision(other.revision());
    setLastSaved(other.lastSaved());
    setLastRevisedBy(other.lastRevisedBy());
    setReferences(other.references());
}

std::shared_ptr<ReferenceLibrary> ReferenceLibrary::copy() const { return makeCopy(*this); }

void ReferenceLibrary::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    encodeRecord(c, "id");
    c.encode("references", references());
}

std::shared_ptr<ReferenceLibrary> ReferenceLibrary::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    const auto id = c.decode<platform::UUID>("id");
    auto name = c.decode<std::string>("name");
    const auto version = c.decode<float>("version");
    const auto revision = c.decode<std::int64_t>("revision");
    const auto lastSaved = c.decode<platform::Date>("lastSaved");
    auto lastRevisedBy = c.decode<std::string>("lastRevisedBy");
    auto references = c.decode<std::vector<Reference>>("references");
    // These three keys may be absent. The flags then read as false, and a missing createdOn stays
    // without a value until the constructor fills it in.
    const auto privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const auto isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    return std::make_shared<ReferenceLibrary>(id, std::move(name), version, revision, lastSaved,
                                              std::move(lastRevisedBy), privateAccess, isDefault,
                                              std::move(createdOn), std::move(references));
}

} // namespace chemistry
