/*
 * Builds, copies, encodes and searches catalogs of composition types. The default constructor
 * fills itself through loadDefault, while decode and copying pass their values to the long
 * constructor, which ends by making sure that an item with typeId 0 is listed. That check belongs
 * to construction: setCatalogItems and copy into an existing catalog take the list as it comes.
 * The look-ups scan the list from the front and return copies, so changing a result doesn't change
 * the catalog.
 */
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

// Stops the build here if the class loses something that the two concepts require, instead of
// failing later inside the shared templates.
static_assert(TypeCatalog<CompositionTypeLibrary> && Copy<CompositionTypeLibrary>);

// The parsed value is dereferenced without a test, so the literal must remain a well-formed UUID.
// It is parsed once, on the first call.
const platform::UUID& CompositionTypeLibrary::defaultLibraryUUID() {
    static const platform::UUID uuid = *platform::UUID::fromString("6F10C81F-E6CF-4D50-83D6-20E832EB7104");
    return uuid;
}

// The revision 0 given to the base doesn't last: loadDefault sets it to 1. The UUID is not set to
// defaultLibraryUUID() here.
CompositionTypeLibrary::CompositionTypeLibrary() : CatalogRecord("Default", currentVersion, 0) {
    loadDefault();
    setName(std::string(defaultCatalogName));
    setVersion(currentVersion);
}

CompositionTypeLibrary::CompositionTypeLibrary(std::optional<platform::UUID> uuid, std::string name,
                                               std::string identifier, std::optional<std::string> nameIDL,
                                               float version, std::int64_t revision, platform::Date lastSaved,
                                               std::string lastRevisedBy, std::optional<std::string> createdOn,
                                               bool privateAccess, bool isDefault,
                                               std::vector<CompositionType> catalogItems)
    : CatalogRecord(std::move(name), version, revision) {
    // Without a UUID, the one that the base class gave the record stays in place; copying relies
    // on this to make a copy with an identity of its own.
    if (uuid) setUUID(*uuid);
    // A catalog that doesn't say where it was created is attributed to the machine running this
    // code.
    setCreatedOn(createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier());
    setIdentifier(std::move(identifier));
    setNameIDL(std::move(nameIDL));
    setLastSaved(lastSaved);
    setLastRevisedBy(std::move(lastRevisedBy));
    setPrivateAccess(privateAccess);
    setIsDefault(isDefault);
    setCatalogItems(std::move(catalogItems));
    // Has to follow setCatalogItems, which replaces the whole list and would drop an item appended
    // earlier.
    ensureUnidentifiedType();
}

// Goes through the long constructor, so a source without a typeId 0 item yields a copy with one
// item more. The types left out of the source's last save are not carried over.
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::copying(const CompositionTypeLibrary& other,
                                                                        bool keepUUID) {
    auto made = std::make_shared<CompositionTypeLibrary>(
        keepUUID ? std::optional(other.uuid()) : std::nullopt, other.name(), other.identifier(), other.nameIDL(),
        other.version(), other.revision(), other.lastSaved(), other.lastRevisedBy(), other.createdOn(),
        other.privateAccess(), other.isDefault(), other.catalogItems());
    // The copy lists what the other read: a type deleted since is not stored with it.
    made->setStoredRead(other.storedRead());
    return made;
}

// Takes over the record, the items and the stored read, which must match the items for the next
// database save. leftOutOfSave keeps this catalog's own value.
void CompositionTypeLibrary::copy(const CompositionTypeLibrary& other) {
    if (&other == this) return;
    copyRecord(other);
    setCatalogItems(other.catalogItems());
    setStoredRead(other.storedRead());
}

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::copy() const { return makeCopy(*this); }

// The stored read and the left-out types are not written, so a decoded catalog starts without
// them, like one never read from the database. The keys here must stay the same as those in
// decode.
void CompositionTypeLibrary::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    encodeRecord(c, "uuid");
    c.encode("identifier", identifier());
    c.encode("nameIDL", nameIDL()); // an absent name is written as the coder's null
    c.encode("catalogItems", catalogItems());
}

// uuid, nameIDL, createdOn, privateAccess and isDefault may be absent; the two flags then count as
// false, and the constructor deals with a missing uuid or createdOn. The remaining keys are
// required.
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto name = c.decode<std::string>("name");
    auto identifier = c.decode<std::string>("identifier");
    auto nameIDL = c.decodeIfPresent<std::string>("nameIDL");
    const auto version = c.decode<float>("version");
    const auto revision = c.decode<std::int64_t>("revision");
    const auto lastSaved = c.decode<platform::Date>("lastSaved");
    auto lastRevisedBy = c.decode<std::string>("lastRevisedBy");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    const auto privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const auto isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    auto items = c.decode<std::vector<CompositionType>>("catalogItems");
    return std::make_shared<CompositionTypeLibrary>(uuid, std::move(name), std::move(identifier), std::move(nameIDL),
                                                    version, revision, lastSaved, std::move(lastRevisedBy),
                                                    std::move(createdOn), privateAccess, isDefault, std::move(items));
}

// Each call draws a new random UUID, so this type is recognised by its typeId 0 and not by its
// UUID.
CompositionType CompositionTypeLibrary::unidentifiedDefaultType() {
    return CompositionType(platform::UUID::random(), "Unidentified", 0, std::nullopt, 0, 0, "", 0, std::nullopt,
                           std::nullopt, systemBlueColor(), false, false);
}

CompositionType CompositionTypeLibrary::unidentifiedType() {
    auto type = unidentifiedDefaultType();
    type.color = redColor();
    return type;
}

// Works on a copy of the list that takes effect only when it is set again. Items with typeIds 3
// and 5 become 3, 5, 0; a list that already has a 0 is not touched.
void CompositionTypeLibrary::ensureUnidentifiedType() {
    auto items = catalogItems();
    for (const auto& item : items)
        if (item.typeId == 0) return;
    items.push_back(unidentifiedType());
    setCatalogItems(std::move(items));
}

void CompositionTypeLibrary::loadDefault() {
    setCatalogItems({unidentifiedDefaultType(), CompositionType::iceType1Type(), CompositionType::iceType2Type(),
                     CompositionType::iceType3Type(), CompositionType::silicateType1Type(),
                     CompositionType::silicateType2Type(), CompositionType::silicateType3Type()});
    setName(std::string(defaultCatalogName));
    setIdentifier(newCatalogIdentifier());
    setVersion(currentVersion);
    setRevision(1);
}

// ---- Item look-ups ----------------------------------------------------------------------------

std::vector<std::string> CompositionTypeLibrary::itemNames() const {
    std::vector<std::string> names;
    for (const auto& item : catalogItems()) names.push_back(item.name);
    return names;
}

// 0 means unassigned and finds nothing, although the list normally holds an item with that typeId.
// So colorForTypeId(0) is white, not the blue or red of the unidentified item.
std::optional<CompositionType> CompositionTypeLibrary::itemForTypeId(std::int64_t typeId) const {
    if (typeId == 0) return std::nullopt;
    for (const auto& item : catalogItems())
        if (item.typeId == typeId) return item;
    return std::nullopt;
}

// Unlike typeId, a dbID of 0 is not excluded: it gives the first item that carries it.
std::optional<CompositionType> CompositionTypeLibrary::itemForDBID(std::int64_t dbID) const {
    for (const auto& item : catalogItems())
        if (item.dbID == dbID) return item;
    return std::nullopt;
}

// May return 0 when the match is the unidentified item; passing that on to itemForTypeId then
// finds nothing.
std::optional<std::int64_t> CompositionTypeLibrary::typeIdForDBID(std::int64_t dbID) const {
    if (const auto item = itemForDBID(dbID)) return item->typeId;
    return std::nullopt;
}

std::string CompositionTypeLibrary::nameForTypeId(std::int64_t typeId) const {
    if (const auto item = itemForTypeId(typeId)) return item->name;
    return "Unidentified";
}

platform::PlatformColor CompositionTypeLibrary::colorForTypeId(std::int64_t typeId) const {
    if (const auto item = itemForTypeId(typeId)) return item->color;
    return whiteColor();
}

std::string CompositionTypeLibrary::typeDescriptionForTypeId(std::int64_t typeId) const {
    if (const auto item = itemForTypeId(typeId)) return item->typeDescription;
    return "No Composition Type has been assigned yet";
}

std::optional<CompositionType> CompositionTypeLibrary::itemNamed(const std::string& name) const {
    for (const auto& item : catalogItems())
        if (item.name == name) return item;
    return std::nullopt;
}

// -1 keeps an unknown name apart from the unidentified type: in the default content "Unidentified"
// gives 0, and a name not in the list gives -1.
std::int64_t CompositionTypeLibrary::typeIdNamed(const std::string& name) const {
    if (const auto item = itemNamed(name)) return item->typeId;
    return -1;
}

} // namespace chemistry
