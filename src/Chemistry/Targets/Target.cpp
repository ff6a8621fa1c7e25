/*
 * Builds, copies, searches, describes and codes a target, which is either a metal with
 * contaminations or an ice with a solvent and up to three solutes. New targets are assembled in a
 * Values record that the constructor spreads over the setters; the metal and ice factories first
 * clear what does not belong to their kind. The searches over contaminations compare UUIDs or
 * masses. The code for older formats works together with the line types held by Contamination,
 * which are shared by all targets and not owned by one.
 */
#include "Chemistry/Targets/Target.hpp"

#include <cmath>

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace chemistry {

// Stops the build here if the class no longer meets the two concepts that shared catalog code
// relies on.
static_assert(TypeCatalog<Target> && Copy<Target>);

namespace {

using K = TargetCodingKeys;
// Holds 23 rows, one for each integer from 0 to 23 except 13, so looking up 13 gives no key. The
// row order does not matter to lookups by text or integer, but the first row is also the answer
// for a key without a row.
constexpr std::array<CodingKeyEntry<K>, 23> keyTable{{
    {K::id, "id", 9},
    {K::name, "name", 0},
    {K::identifier, "identifier", 1},
    {K::version, "version", 2},
    {K::revision, "revision", 3},
    {K::lastSaved, "lastSaved", 4},
    {K::lastRevisedBy, "lastRevisedBy", 5},
    {K::contaminations, "contaminations", 6},
    {K::material, "material", 7},
    {K::info, "info", 8},
    {K::privateAccess, "privateAccess", 10},
    {K::isDefault, "isDefault", 23},
    {K::createdOn, "createdOn", 11},
    {K::serial, "serial", 12},
    {K::type, "type", 14},
    {K::solventID, "solventID", 15},
    {K::solute1ID, "solute1ID", 16},
    {K::solute1Molarity, "solute1Molarity", 17},
    {K::solute2ID, "solute2ID", 18},
    {K::solute2Molarity, "solute2Molarity", 19},
    {K::solute3ID, "solute3ID", 20},
    {K::solute3Molarity, "solute3Molarity", 21},
    {K::references, "references", 22},
}};

// Dereferences the unit, so the concentration must have one.
std::string molarityText(const MolarConcentration& molarity) {
    return platform::numberText(molarity.value()) + " " + molarity.unit()->symbol();
}

} // namespace

std::string_view stringValue(TargetCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).text; }
std::int64_t intValue(TargetCodingKeys key) noexcept { return codingKeyEntry(keyTable, key).value; }
std::optional<TargetCodingKeys> targetCodingKey(std::string_view text) noexcept {
    return codingKeyNamed(keyTable, text);
}
std::optional<TargetCodingKeys> targetCodingKey(std::int64_t value) noexcept {
    return codingKeyValued(keyTable, value);
}

// The same fixed id in each run, unlike the random ids given to copies. The static lives to the
// end of the program, so callers may keep the reference.
const platform::UUID& Target::defaultUUID() {
    static const platform::UUID uuid = *platform::UUID::fromString("ACC7BDF2-9EBF-4137-A0A2-CDED91359B55");
    return uuid;
}

Target::Target() : CatalogRecord(std::string(defaultCatalogName), currentVersion, 0) {}

Target::Target(Values values) : CatalogRecord(std::move(values.name), values.version, values.revision) {
    setUUID(values.id);
    setIdentifier(std::move(values.identifier));
    setSource(values.source);
    setLastSaved(values.lastSaved);
    setLastRevisedBy(std::move(values.lastRevisedBy));
    // Only a missing createdOn is replaced by this machine's identifier; a present text is kept,
    // whatever it holds.
    setCreatedOn(values.createdOn ? std::move(*values.createdOn) : ChemistryInfo::machineIdentifier());
    setPrivateAccess(values.privateAccess);
    setIsDefault(values.isDefault);
    setType(values.type);
    setMaterial(std::move(values.material));
    setSerial(std::move(values.serial));
    setSolventID(values.solventID);
    setSolute1ID(values.solute1ID);
    setSolute1Molarity(std::move(values.solute1Molarity));
    setSolute2ID(values.solute2ID);
    setSolute2Molarity(std::move(values.solute2Molarity));
    setSolute3ID(values.solute3ID);
    setSolute3Molarity(std::move(values.solute3Molarity));
    setReferences(std::move(values.references));
    setInfo(std::move(values.info));
    setContaminations(std::move(values.contaminations));
}

// Forces the type and drops the solvent, solutes and molarities, so a record filled for an ice can
// be passed without leaving traces in a metal. The record is taken by value, so a caller's own
// copy is not changed by the clearing.
std::shared_ptr<Target> Target::metal(Values values) {
    values.type = TargetType::metal;
    values.solventID = values.solute1ID = values.solute2ID = values.solute3ID = std::nullopt;
    values.solute1Molarity = values.solute2Molarity = values.solute3Molarity = std::nullopt;
    return std::make_shared<Target>(std::move(values));
}

// The counterpart of metal: the solvent comes from the separate argument and overrides one in the
// record, while material, serial and contaminations are cleared. Solutes and their molarities stay
// as given.
std::shared_ptr<Target> Target::ice(Values values, platform::UUID solventID) {
    values.type = TargetType::ice;
    values.solventID = solventID;
    values.material = values.serial = std::nullopt;
    values.contaminations.clear();
    return std::make_shared<Target>(std::move(values));
}

// Makes a separate target from the other's values. With keepingID false it gets a random UUID, so
// both can exist side by side as different catalogs. The source, the two flags and createdOn are
// not taken from the other target.
std::shared_ptr<Target> Target::copying(const Target& other, bool keepingID) {
    Values values;
    values.id = keepingID ? other.uuid() : platform::UUID::random();
    values.name = other.name();
    values.identifier = other.identifier();
    values.version = other.version();
    values.revision = other.revision();
    values.lastSaved = other.lastSaved();
    values.lastRevisedBy = other.lastRevisedBy();
    values.type = other.type();
    values.material = other.material();
    values.serial = other.serial();
    values.solventID = other.solventID();
    values.solute1ID = other.solute1ID();
    values.solute1Molarity = other.solute1Molarity();
    values.solute2ID = other.solute2ID();
    values.solute2Molarity = other.solute2Molarity();
    values.solute3ID = other.solute3ID();
    values.solute3Molarity = other.solute3Molarity();
    values.references = other.references();
    values.info = other.info();
    values.contaminations = other.contaminations();
    return std::make_shared<Target>(std::move(values));
}

void Target::copy(const Target& other) {
    if (&other == this) return;
    setSource(other.source());
    // A target has no second name of its own to take over.
    const auto ownNameIDL = nameIDL();
    // The own second name has to be read before this call and set again after it, or a value
    // brought in by the record copy would remain.
    copyRecord(other);
    setNameIDL(ownNameIDL);
    setStoredRead(other.storedRead());
    setType(other.type());
    setContaminations(other.contaminations());
    setMaterial(other.material());
    setSerial(other.serial());
    setSolventID(other.solventID());
    setSolute1ID(other.solute1ID());
    setSolute1Molarity(other.solute1Molarity());
    setSolute2ID(other.solute2ID());
    setSolute2Molarity(other.solute2Molarity());
    setSolute3ID(other.solute3ID());
    setSolute3Molarity(other.solute3Molarity());
    setReferences(other.references());
    setInfo(other.info());
}

std::shared_ptr<Target> Target::copy() const { return makeCopy(*this); }

std::string Target::debugDescription() const {
    std::string text = name() + " (" + uuid().uuidString() + ") v" + platform::numberText(version()) + " r" +
                       std::to_string(revision()) + " - " + std::string(platform::description(type())) + ": ";
    // A metal ends in this branch. With material "Cu", no serial and two contaminations it adds
    // "material: Cu  2 contaminations", where the two spaces come from the end of one part and the
    // start of the next.
    if (type() == TargetType::metal) {
        if (const auto m = material()) text += "material: " + *m + " ";
        if (const auto s = serial()) text += "serial: " + *s + " ";
        text += " " + std::to_string(contaminations().size()) + " contaminations";
        return text;
    }
    if (const auto solvent = solventID()) text += "solvent: " + solvent->uuidString() + " ";
    const auto solute = [&](const char* label, const std::optional<platform::UUID>& id,
                            const std::optional<MolarConcentration>& molarity) {
        // A solute is shown only when both its id and its molarity are present; one without the
        // other adds nothing to the text.
        if (id && molarity) text += std::string(label) + id->uuidString() + " " + molarityText(*molarity) + " ";
    };
    solute("solute1: ", solute1ID(), solute1Molarity());
    solute("solute2: ", solute2ID(), solute2Molarity());
    solute("solute3: ", solute3ID(), solute3Molarity());
    return text;
}

// ---- Contaminations ---------------------------------------------------------------------------

bool Target::hasContamination(const std::optional<LineType>& specie) const { return contamination(specie).has_value(); }

bool Target::hasContaminationWithReferenceSpecie(const std::optional<LineType>& referenceSpecie) const {
    // Presence alone is enough to test, because contaminations(referenceSpecie) answers with no
    // value where its list would be empty.
    return contaminations(referenceSpecie).has_value();
}

std::optional<Contamination> Target::contamination(const std::optional<LineType>& specie) const {
    if (!specie) return std::nullopt;
    // The first match in list order wins, so a second contamination with the same specie is not
    // reached.
    for (const auto& c : contaminations())
        if (c.specieUUID == specie->uuid) return c;
    return std::nullopt;
}

// Collects all matches in list order. No line type and no match both give no value, so a returned
// list has at least one element.
std::optional<std::vector<Contamination>> Target::contaminations(
    const std::optional<LineType>& referenceSpecie) const {
    if (!referenceSpecie) return std::nullopt;
    std::vector<Contamination> found;
    for (const auto& c : contaminations())
        if (c.referenceSpecieUUID == referenceSpecie->uuid) found.push_back(c);
    if (found.empty()) return std::nullopt;
    return found;
}

// Returns the first contamination less than 0.15 away from the mass, which need not be the
// nearest. Asked for 16.0 with 16.1 listed before 16.0, it gives 16.1, since 0.1 is below the
// limit; an entry at 16.2 alone would give none.
std::optional<Contamination> Target::contaminationWithMass(double mass) const {
    for (const auto& c : contaminations())
        if (std::abs(c.mass - mass) < 0.15) return c;
    return std::nullopt;
}

bool Target::hasContaminationWithMassOf(const std::optional<LineType>& lineType) const {
    // The presence test comes first, so mass() is not called without a line type and the answer is
    // then false.
    return lineType && hasContaminationWithMass(lineType->mass());
}

// ---- Older formats ----------------------------------------------------------------------------

void Target::clearSpecieCacheIfLegacy() const {
    // Empties the line types shared by all targets, which is why a const method can do it: nothing
    // in this object changes. Version 2.9 clears them, 3.0 leaves them.
    if (version() < 3.0f) Contamination::setLineTypes({});
}

void Target::upgrade() {
    const auto v = version();
    // The lower bound keeps a negative version from touching the shared line types, although the
    // called method would clear them for it.
    if (v >= 0.0f && v < 3.0f) clearSpecieCacheIfLegacy();
}

void Target::resaveLegacyArchives(bool archive) {
    for (const auto& entry : archiveURLs()) {
        // A fresh target for each archive, so values from the one before cannot remain in it.
        Target target;
        target.load(entry.second);
        // Both conditions must hold after the load: an archive that reads as version 3.0 is
        // skipped, and so is an older one while the shared line types hold an entry. The result of
        // save is dropped, so a false answer does not stop the loop.
        if (target.version() < 3.0f && Contamination::lineTypes().empty()) target.save(std::nullopt, archive);
    }
}

// ---- Stored form ------------------------------------------------------------------------------

void Target::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The key text passed here must stay the one under which decode looks for the UUID.
    encodeRecord(c, "id");
    c.encode("identifier", identifier());
    c.encode("contaminations", contaminations());
    c.encode("material", material());
    c.encode("serial", serial());
    c.encode("info", info());
    c.encode("type", type());
    c.encode("solventID", solventID());
    c.encode("solute1ID", solute1ID());
    c.encode("solute1Molarity", solute1Molarity());
    c.encode("solute2ID", solute2ID());
    c.encode("solute2Molarity", solute2Molarity());
    c.encode("solute3ID", solute3ID());
    c.encode("solute3Molarity", solute3Molarity());
    c.encode("references", references());
}

// Fills a Values record key by key and builds the target from it. It does not go through metal or
// ice, so the stored values are taken as they are: an ice stored with a serial keeps that serial.
// The source is not among the keys read, so it stays at what Values starts with.
std::shared_ptr<Target> Target::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    Values v;
    // Without a stored id the one that Values starts with remains.
    if (auto id = c.decodeIfPresent<platform::UUID>("id")) v.id = *id;
    v.name = c.decode<std::string>("name");
    v.identifier = c.decode<std::string>("identifier");
    v.version = c.decode<float>("version");
    v.revision = c.decode<std::int64_t>("revision");
    v.lastSaved = c.decode<platform::Date>("lastSaved");
    v.lastRevisedBy = c.decode<std::string>("lastRevisedBy");
    v.createdOn = c.decodeIfPresent<std::string>("createdOn");
    v.privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    v.isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    // A form without a type reads as a metal, and its solvent and solutes are simply absent if
    // their keys are missing too.
    v.type = c.decodeIfPresent<TargetType>("type").value_or(TargetType::metal);
    v.material = c.decodeIfPresent<std::string>("material");
    v.serial = c.decodeIfPresent<std::string>("serial");
    v.solventID = c.decodeIfPresent<platform::UUID>("solventID");
    v.solute1ID = c.decodeIfPresent<platform::UUID>("solute1ID");
    v.solute1Molarity = c.decodeIfPresent<MolarConcentration>("solute1Molarity");
    v.solute2ID = c.decodeIfPresent<platform::UUID>("solute2ID");
    v.solute2Molarity = c.decodeIfPresent<MolarConcentration>("solute2Molarity");
    v.solute3ID = c.decodeIfPresent<platform::UUID>("solute3ID");
    v.solute3Molarity = c.decodeIfPresent<MolarConcentration>("solute3Molarity");
    // A missing list reads as empty, whereas the contaminations below are read with decode and so
    // must be present, for an ice as well.
    v.references = c.decodeIfPresent<std::vector<platform::UUID>>("references").value_or(std::vector<platform::UUID>{});
    v.info = c.decodeIfPresent<std::string>("info");
    v.contaminations = c.decode<std::vector<Contamination>>("contaminations");
    return std::make_shared<Target>(std::move(v));
}

} // namespace chemistry
