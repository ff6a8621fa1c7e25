/*
 * Implements the in-memory side of a spectrum template: its construction, copying, built-in item
 * sets, line type queries and stored form. The full constructor is the common path for new
 * objects, used by both copying and decode, while copy(other) overwrites an existing object and
 * also brings over its source and storedRead. makeDefault builds items from formula texts in a
 * fixed table. The queries loop over a copy of the item list taken when they start, so a change
 * made meanwhile by another thread does not disturb them.
 */
#include "Chemistry/Templates/SpectrumTemplate.hpp"

#include <array>

#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

// Checks the class against both concepts at compile time, so a member changed in a way they do not
// accept stops the build here.
static_assert(TypeCatalog<SpectrumTemplate> && Copy<SpectrumTemplate>);

namespace {

using K = SpectrumTemplateCodingKeys;
// Ties each key to its stored text and number. The enum's own ordinals must not be used as
// numbers: isDefault has ordinal 11 but value 12, and notes has ordinal 12 but value 11, so a cast
// would swap the two. A new key needs a row here and a larger array size.
constexpr std::array<CodingKeyEntry<K>, 13> keyTable{{
    {K::name, "name", 0},
    {K::identifier, "identifier", 1},
    {K::version, "version", 2},
    {K::revision, "revision", 3},
    {K::lastSaved, "lastSaved", 4},
    {K::lastRevisedBy, "lastRevisedBy", 5},
    {K::nameIDL, "nameIDL", 6},
    {K::catalogItems, "catalogItems", 7},
    {K::uuid, "uuid", 8},
    {K::createdOn, "createdOn", 9},
    {K::privateAccess, "privateAccess", 10},
    {K::isDefault, "isDefault", 12},
    {K::notes, "notes", 11},
}};

struct BuiltInSet {
    std::string_view name;
    std::vector<std::string_view> formulas;
};

// Built once, on the first call, and shared afterwards. The names and formulas are views of string
// literals, so copies of them stay valid for the whole run.
const std::vector<BuiltInSet>& builtInSets() {
    static const std::vector<BuiltInSet> sets{
        {"Ice",
         {"(H!L2!NO)H", "(H!L2!NO)!L2!NH", "(H!L2!NO)!L3!NH", "(H!L2!NO)!L4!NH", "(H!L2!NO)!L5!NH",
          "(H!L2!NO)!L6!NH", "(H!L2!NO)!L7!NH", "(H!L2!NO)!L8!NH", "(H!L2!NO)!L9!NH", "Na", "(H!L2!NO)Na",
          "(H!L2!NO)!L2!NNa", "(H!L2!NO)!L3!NNa", "(H!L2!NO)!L4!NNa", "(H!L2!NO)!L5!NNa", "Rh", "(H!L2!NO)!L2!NRh",
          "(H!L2!NO)!L3!NRh", "(H!L2!NO)!L4!NRh"}},
        {"Robust", {"H", "!U12!NC", "!U16!NO", "Na", "!U28!NSi", "S", "!U39!NK", "!U56!NFe", "Rh"}},
        {"Silicate", {"H", "C", "O", "Na", "Si", "Fe", "SiO!L2!N", "SiO!L4!N", "Rh", "RhC", "RhO", "RhSi"}},
        {"Silicate_Ice",
         {"H", "C", "N", "O", "(H!L2!NO)H", "Na", "Si", "K", "CO!L2!N", "Fe", "SiO!L2!N", "SiO!L4!N", "Rh", "RhC",
          "RhO", "RhSi"}},
    };
    return sets;
}

} // namespace

std::string_view stringValue(SpectrumTemplateCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).text; }
std::int64_t intValue(SpectrumTemplateCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).value; }
std::optional<SpectrumTemplateCodingKeys> spectrumTemplateCodingKey(std::string_view text) noexcept {
    return codingKeyNamed(keyTable, text);
}
std::optional<SpectrumTemplateCodingKeys> spectrumTemplateCodingKey(std::int64_t value) noexcept {
    return codingKeyValued(keyTable, value);
}

// The text is parsed once, on first use. The result is dereferenced without a test, so the literal
// must be a well-formed UUID; the four functions below follow the same rule.
const platform::UUID& SpectrumTemplate::defaultUUID() {
    static const platform::UUID uuid = *platform::UUID::fromString("4B954B51-E49D-4A3B-A55D-8C95E60F88DA");
    return uuid;
}
const platform::UUID& SpectrumTemplate::templateUUID1() {
    static const platform::UUID uuid = *platform::UUID::fromString("43F3312D-9684-4870-AECB-46DBD18D0876");
    return uuid;
}
const platform::UUID& SpectrumTemplate::templateUUID2() {
    static const platform::UUID uuid = *platform::UUID::fromString("42304362-AD8A-485F-B466-D01715E313D6");
    return uuid;
}
const platform::UUID& SpectrumTemplate::templateUUID3() {
    static const platform::UUID uuid = *platform::UUID::fromString("E86D7A74-CAF3-4949-8386-F9D565BF5015");
    return uuid;
}
const platform::UUID& SpectrumTemplate::templateUUID4() {
    static const platform::UUID uuid = *platform::UUID::fromString("FAAF6D5C-3BDC-49B4-82A4-91CB367AADB2");
    return uuid;
}

SpectrumTemplate::SpectrumTemplate() : CatalogRecord("Untitled", currentVersion, 0) {}

SpectrumTemplate::SpectrumTemplate(std::optional<platform::UUID> uuid, std::string name, std::string identifier,
                                   float version, std::int64_t revision, platform::Date lastSaved,
                                   std::string lastRevisedBy, std::optional<std::string> nameIDL,
                                   std::optional<std::string> createdOn, bool privateAccess, bool isDefault,
                                   std::optional<std::string> notes, std::vector<TemplateType> catalogItems)
    : CatalogRecord(std::move(name), version, revision) {
    // With no UUID given, the new one the object already has from its base class stays in place.
    if (uuid) setUUID(*uuid);
    setIdentifier(std::move(identifier));
    setLastSaved(lastSaved);
    setLastRevisedBy(std::move(lastRevisedBy));
    setNameIDL(std::move(nameIDL));
    setCreatedOn(createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier());
    setPrivateAccess(privateAccess);
    setIsDefault(isDefault);
    setNotes(std::move(notes));
    setCatalogItems(std::move(catalogItems));
}

// The constructor takes neither source nor storedRead, so the new object starts without a stored
// read even when it keeps the UUID. With keepUUID false the empty optional makes it a template
// with an identity of its own.
std::shared_ptr<SpectrumTemplate> SpectrumTemplate::copying(const SpectrumTemplate& other, bool keepUUID) {
    return std::make_shared<SpectrumTemplate>(keepUUID ? std::optional(other.uuid()) : std::nullopt, other.name(),
                                              other.identifier(), other.version(), other.revision(),
                                              other.lastSaved(), other.lastRevisedBy(), other.nameIDL(),
                                              other.createdOn(), other.privateAccess(), other.isDefault(),
                                              other.notes(), other.catalogItems());
}

void SpectrumTemplate::copy(const SpectrumTemplate& other) {
    // Copying onto itself would change nothing, so the setters are skipped.
    if (&other == this) return;
    setSource(other.source());
    copyRecord(other);
    setNotes(other.notes());
    setCatalogItems(other.catalogItems());
    // The pointer to the read-only snapshot is shared, not duplicated. The load functions fill
    // their object through this method, and without this step a loaded template would lose the
    // baseline against which its next database save finds the changed fields.
    setStoredRead(other.storedRead());
}

std::shared_ptr<SpectrumTemplate> SpectrumTemplate::copy() const { return makeCopy(*this); }

// ---- Items ------------------------------------------------------------------------------------

std::optional<std::vector<std::string_view>> SpectrumTemplate::builtInFormulas(std::string_view builtIn) {
    // The match is exact, including case: "Ice" finds a set, "ice" gives nullopt.
    for (const auto& set : builtInSets())
        if (set.name == builtIn) return set.formulas;
    return std::nullopt;
}

// Items already present are kept: a template with 3 items that is given "Robust", which has 9
// formulas, ends with 12. For an unknown set name the loop has nothing to do, but the name,
// identifier and version are still set.
void SpectrumTemplate::makeDefault(std::string_view builtIn) {
    for (const auto formula : builtInFormulas(builtIn).value_or(std::vector<std::string_view>{})) {
        LineType lineType;
        lineType.isotopologue = false;
        lineType.unknownStructure = false;
        lineType.descriptiveString = std::string(formula);
        // The structure is read from the formula; an unreadable one keeps its mass range.
        lineType.updateStructure(false, std::nullopt, 0.45);
        TemplateType item(lineType);
        item.lineShapeModel = LineShapeModel::none;
        // Appends inside the box rather than reading the list, extending it and writing it back,
        // which could drop an item added in between.
        catalogItems_.modify([&](std::vector<TemplateType>& items) { items.push_back(item); });
    }
    setName(std::string(defaultCatalogName));
    setNameIDL(std::nullopt);
    setIdentifier(newCatalogIdentifier());
    setVersion(currentVersion);
}

bool SpectrumTemplate::hasLineType(const platform::UUID& uuid) const {
    for (const auto& item : catalogItems())
        if (item.lineType().uuid == uuid) return true;
    return false;
}

// The first item with the UUID decides if several share it. The result is nullopt both for a
// missing UUID and for one that no item has.
std::optional<LineShapeModel> SpectrumTemplate::lineShapeModel(const std::optional<platform::UUID>& lineTypeUUID) const {
    if (!lineTypeUUID) return std::nullopt;
    for (const auto& item : catalogItems())
        if (item.lineType().uuid == *lineTypeUUID) return item.lineShapeModel;
    return std::nullopt;
}

std::optional<LineShapeModel> SpectrumTemplate::lineShapeModel(const std::optional<LineType>& lineType) const {
    if (!lineType) return std::nullopt;
    // Wrapping the UUID in an optional selects the overload above; only the UUID of the line type
    // counts, not its other values.
    return lineShapeModel(std::optional(lineType->uuid));
}

// Keeps the item order and does not remove duplicates. Callers get nullopt rather than an empty
// vector, so a returned list has at least one entry.
std::optional<std::vector<LineType>> SpectrumTemplate::triggerLineTypes(customunits::IonType ionType) const {
    std::vector<LineType> found;
    for (const auto& item : catalogItems())
        if (item.canTrigger && item.lineType().ionType == ionType) found.push_back(item.lineType());
    if (found.empty()) return std::nullopt;
    return found;
}

void SpectrumTemplate::migrateVersion() {
    // The limit is 3.3, not currentVersion: a template at 3.2 is migrated, while one at 3.3 keeps
    // that number.
    if (!(version() < 3.3f)) return;
    // This acts on the line types held by the TemplateType class, not on this template's own
    // items, so it affects more than this object. The version is raised only once that list reads
    // back empty.
    TemplateType::setLineTypes({});
    if (TemplateType::lineTypes().empty()) setVersion(currentVersion);
}

// ---- Stored form ------------------------------------------------------------------------------

void SpectrumTemplate::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    encodeRecord(c, "uuid");
    c.encode("identifier", identifier());
    c.encode("nameIDL", nameIDL());
    c.encode("notes", notes());
    c.encode("catalogItems", catalogItems());
}

// Only uuid, nameIDL, createdOn, notes and the two flags may be absent. The flags then read as
// false, and the constructor supplies a new UUID and this machine's identifier. The item list may
// be empty, but its key is required.
std::shared_ptr<SpectrumTemplate> SpectrumTemplate::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto name = c.decode<std::string>("name");
    auto identifier = c.decode<std::string>("identifier");
    const auto version = c.decode<float>("version");
    const auto revision = c.decode<std::int64_t>("revision");
    const auto lastSaved = c.decode<platform::Date>("lastSaved");
    auto lastRevisedBy = c.decode<std::string>("lastRevisedBy");
    auto nameIDL = c.decodeIfPresent<std::string>("nameIDL");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    const auto privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const auto isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    auto notes = c.decodeIfPresent<std::string>("notes");
    auto items = c.decode<std::vector<TemplateType>>("catalogItems");
    return std::make_shared<SpectrumTemplate>(uuid, std::move(name), std::move(identifier), version, revision,
                                              lastSaved, std::move(lastRevisedBy), std::move(nameIDL),
                                              std::move(createdOn), privateAccess, isDefault, std::move(notes),
                                              std::move(items));
}

} // namespace chemistry
