/*
 * Builds, copies and codes a catalog of line types, fills it from the bundled default library and
 * answers look-ups over its items. Decoding gathers the stored values in a Values struct, which
 * memberwise turns into a catalog. The look-ups work on a copy of the item list taken at the start
 * of the call, so a later change to the catalog does not disturb them; those that take an ion type
 * go through lineTypes, which filters but keeps the catalog's order, and that order settles ties.
 */
#include "Chemistry/Libraries/LineTypeLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

// Stops the build here when the class no longer meets the shared catalog or copy requirements,
// instead of deep inside the templates that use it.
static_assert(TypeCatalog<LineTypeLibrary> && Copy<LineTypeLibrary>);

using customunits::IonType;

const platform::UUID& LineTypeLibrary::defaultLibraryUUID() {
    // Parsed once, on the first call. The result of fromString is dereferenced unchecked, so the
    // literal must stay a well-formed UUID; the same goes for the list below.
    static const platform::UUID uuid = *platform::UUID::fromString("A2DC8871-28E6-489D-BB38-9B74DBC13671");
    return uuid;
}

const std::vector<platform::UUID>& LineTypeLibrary::fixedCatalogUUIDs() {
    static const std::vector<platform::UUID> uuids = [] {
        std::vector<platform::UUID> result;
        for (const auto* text : {"35DBBF64-6914-4F05-824B-547F606AC2F4", "3D24C6EE-285B-4284-85DD-AC616D9A5902",
                                 "45428DB6-3C3A-4CC8-A5B2-07568B75A7A7", "C931338F-B295-45FF-95AC-296E339263E3"})
            result.push_back(*platform::UUID::fromString(text));
        return result;
    }();
    return uuids;
}

LineTypeLibrary::LineTypeLibrary() : CatalogRecord("Untitled", currentVersion, 0) {}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::withDefault(bool loadDefault) {
    auto library = std::make_shared<LineTypeLibrary>();
    // With false the library stays as constructed: "Untitled" and without items.
    if (loadDefault) library->resetToDefault();
    return library;
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::withDefaultLibraryNamed(const std::string&) {
    auto library = std::make_shared<LineTypeLibrary>();
    library->loadDefaultLibrary();
    return library;
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::memberwise(Values v) {
    auto library = std::make_shared<LineTypeLibrary>();
    // The constructor has already given the library a UUID, so one is set only when the values
    // bring it.
    if (v.uuid) library->setUUID(*v.uuid);
    library->setName(std::move(v.name));
    library->setIdentifier(std::move(v.identifier));
    library->setNameIDL(std::move(v.nameIDL));
    library->setVersion(v.version);
    library->setRevision(v.revision);
    library->setLastSaved(v.lastSaved);
    library->setLastRevisedBy(std::move(v.lastRevisedBy));
    library->setCatalogIsotopes(v.catalogIsotopes);
    library->setClusterCatalogUUID(v.clusterCatalogUUID);
    library->setClusterCatalogName(std::move(v.clusterCatalogName));
    library->setClusterCatalogNameIDL(std::move(v.clusterCatalogNameIDL));
    library->setClusterCatalogIdentifier(std::move(v.clusterCatalogIdentifier));
    library->setClusterCatalogRevision(v.clusterCatalogRevision);
    // An unset createdOn means the catalog counts as made on this machine.
    library->setCreatedOn(v.createdOn ? std::move(*v.createdOn) : ChemistryInfo::machineIdentifier());
    library->setPrivateAccess(v.privateAccess);
    library->setIsDefault(v.isDefault);
    library->setCatalogItems(std::move(v.catalogItems));
    // The source, the stored row and the resolved cluster library are not part of Values and keep
    // their constructed state. A decoded catalog therefore names no database row.
    return library;
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::copying(const LineTypeLibrary& other, bool keepUUID) {
    auto library = std::make_shared<LineTypeLibrary>();
    // Remembered before copy, which overwrites it with the other catalog's UUID; it is put back
    // below unless keepUUID is set.
    const auto uuid = library->uuid();
    library->copy(other);
    // Must follow copy, which takes over the other catalog's source: a copy of an archived catalog
    // counts as a database catalog from here on.
    library->setSource(CatalogSource::dataBase);
    if (!keepUUID) library->setUUID(uuid);
    return library;
}

void LineTypeLibrary::copy(const LineTypeLibrary& other) {
    if (&other == this) return;
    // The source is taken over as well; copying relies on setting its own afterwards.
    setSource(other.source());
    copyRecord(other);
    setCatalogIsotopes(other.catalogIsotopes());
    // Only the five fields describing the cluster link are copied, not the resolved
    // clusterTypeLibrary, which keeps its earlier value until it is loaded again.
    setClusterCatalogUUID(other.clusterCatalogUUID());
    setClusterCatalogName(other.clusterCatalogName());
    setClusterCatalogNameIDL(other.clusterCatalogNameIDL());
    setClusterCatalogIdentifier(other.clusterCatalogIdentifier());
    setClusterCatalogRevision(other.clusterCatalogRevision());
    setCatalogItems(other.catalogItems());
    // The copy then names the same database row as the one it was made from, which matters when it
    // is saved.
    setStoredRow(other.storedRow());
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::copy() const { return makeCopy(*this); }

// The keys must match those in decode. Those that decode reads and that are not written here, such
// as "name", "version" and "createdOn", have to come from encodeRecord. The source, the stored row
// and the resolved cluster library are not written.
void LineTypeLibrary::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    encodeRecord(c, "uuid");
    c.encode("identifier", identifier());
    c.encode("catalogIsotopes", catalogIsotopes());
    c.encode("nameIDL", nameIDL()); // absent values are written as the coder's null
    c.encode("clusterCatalogUUID", clusterCatalogUUID());
    c.encode("clusterCatalogName", clusterCatalogName());
    c.encode("clusterCatalogNameIDL", clusterCatalogNameIDL());
    c.encode("clusterCatalogIdentifier", clusterCatalogIdentifier());
    c.encode("clusterCatalogRevision", clusterCatalogRevision());
    c.encode("catalogItems", catalogItems());
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    Values v;
    // Keys read with decodeIfPresent may be absent. Without "uuid" the catalog gets a new UUID,
    // without "createdOn" this machine's identifier, and without "privateAccess" or "isDefault"
    // the value false.
    v.uuid = c.decodeIfPresent<platform::UUID>("uuid");
    v.name = c.decode<std::string>("name");
    v.identifier = c.decode<std::string>("identifier");
    v.nameIDL = c.decodeIfPresent<std::string>("nameIDL");
    v.version = c.decode<float>("version");
    v.revision = c.decode<std::int64_t>("revision");
    v.lastSaved = c.decode<platform::Date>("lastSaved");
    v.lastRevisedBy = c.decode<std::string>("lastRevisedBy");
    v.catalogIsotopes = c.decode<bool>("catalogIsotopes");
    v.clusterCatalogUUID = c.decodeIfPresent<platform::UUID>("clusterCatalogUUID");
    v.clusterCatalogName = c.decode<std::string>("clusterCatalogName");
    v.clusterCatalogNameIDL = c.decodeIfPresent<std::string>("clusterCatalogNameIDL");
    v.clusterCatalogIdentifier = c.decode<std::string>("clusterCatalogIdentifier");
    v.clusterCatalogRevision = c.decode<std::int64_t>("clusterCatalogRevision");
    v.createdOn = c.decodeIfPresent<std::string>("createdOn");
    v.privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    v.isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    v.catalogItems = c.decode<std::vector<LineType>>("catalogItems");
    // Handed over only after every key was read, so a failed decode yields no partly filled
    // catalog.
    return memberwise(std::move(v));
}

// ---- Default library ------------------------------------------------------------------------

void LineTypeLibrary::loadDefaultLibrary() {
    const auto url = ChemistryInfo::defaultLibraryURL();
    if (!url) platform::fatalError("Could not locate the default library plist!");
    platform::PlistValue root;
    try {
        root = platform::PlistValue::readFile(*url);
    } catch (const std::exception&) {
        platform::fatalError("Failed to cast plist to array!");
    }
    if (!root.isArray()) platform::fatalError("Failed to cast plist to array!");
    // The whole array is checked before any entry is converted, because asDictionary below is
    // called on each entry without a further test.
    for (const auto& entry : root.asArray())
        if (!entry.isDictionary()) platform::fatalError("Failed to cast plist to array!");
    std::vector<LineType> items;
    for (const auto& entry : root.asArray())
        if (auto lineType = LineType::fromDefaultLibraryEntry(entry.asDictionary(), 0.5))
            items.push_back(std::move(*lineType));
    // The UUID, identifier, revision and cluster link are left alone, so calling this on a catalog
    // in use replaces its contents but not its identity.
    setCatalogItems(std::move(items));
    setName(std::string(defaultCatalogName));
    setVersion(currentVersion);
    setCatalogIsotopes(true);
}

void LineTypeLibrary::resetToDefault() {
    loadDefaultLibrary();
    // This new identifier is all that sets the result apart from a plain loadDefaultLibrary.
    setIdentifier(newCatalogIdentifier());
}

// ---- Look-ups over the items ----------------------------------------------------------------

namespace {

bool takesPart(const LineType& lineType, IonType ionType, bool allIonTypes) {
    return allIonTypes || lineType.ionType == ionType;
}

bool holdsMass(const LineType& lineType, double mass) {
    if (lineType.massRange.size() != 3) return mass == 0.0;
    return lineType.massRange[0] <= mass && mass <= lineType.massRange[2];
}

// Gives the pattern that isotopeLineTypes compares with: one atom of the isotope, as a cation.
LineType singleIsotopeLineType(const ElementPointer& element, const Isotope& isotope) {
    return LineType::fromAtoms({Atom::ofIsotope(element, isotope, 1)}, IonType::cation);
}

} // namespace

bool LineTypeLibrary::containsClusterIons() const {
    const auto items = catalogItems();
    return std::any_of(items.begin(), items.end(), [](const LineType& t) { return t.clusterIon.has_value(); });
}

std::vector<LineType> LineTypeLibrary::isotopeLineTypes(const Element& element) const {
    // The element is copied into shared ownership because atoms are built from an ElementPointer,
    // while the caller passes only a reference.
    const auto shared = std::make_shared<const Element>(element);
    std::vector<LineType> built;
    for (const auto& isotope : element.isotopes) built.push_back(singleIsotopeLineType(shared, isotope));
    const auto items = catalogItems();
    std::vector<LineType> result;
    // The outer loop runs over the isotopes, so the result follows the element's isotope order,
    // not the catalog's. What is returned are the catalog's own items, not the patterns built
    // above, and an item entered twice appears twice.
    for (const auto& single : built)
        for (const auto& item : items)
            if (item == single) result.push_back(item);
    return result;
}

// First collects candidate elements in the order of their first appearance, then keeps those for
// which isotopeLineTypes finds at least two items. With copper 63 and 65 both in the catalog, one
// line type for copper results; with 63 alone, none.
std::vector<LineType> LineTypeLibrary::elementLineTypes() const {
    std::vector<ElementPointer> elements;
    std::set<platform::UUID> seen;
    for (const auto& item : catalogItems()) {
        // Exactly one atom is required, which also makes the call of front() below valid.
        if (item.unknownStructure || item.molecule.atoms.size() != 1) continue;
        const auto element = item.molecule.atoms.front()->element();
        // An element with fewer than two isotopes is dropped early, as it offers only one pattern
        // to match.
        if (!element || element->isotopes.size() < 2) continue;
        // The insert reports false for a UUID already seen, so an element with several items in
        // the catalog is examined once.
        if (!seen.insert(element->uuid).second) continue;
        elements.push_back(element);
    }
    std::vector<LineType> result;
    for (const auto& element : elements) {
        if (isotopeLineTypes(*element).size() < 2) continue;
        result.push_back(LineType::fromMolecule(Molecule::fromElement(element), IonType::cation));
    }
    return result;
}

std::vector<LineType> LineTypeLibrary::lineTypes(IonType ionType, bool allIonTypes) const {
    // This is a copy, so erasing from it leaves the catalog unchanged. The remaining items keep
    // their order, on which the "first match" and tie rules of the look-ups below rest.
    auto items = catalogItems();
    std::erase_if(items, [&](const LineType& t) { return !takesPart(t, ionType, allIonTypes); });
    return items;
}

std::vector<std::string> LineTypeLibrary::names(IonType ionType, bool allIonTypes) const {
    std::vector<std::string> result;
    for (const auto& t : lineTypes(ionType, allIonTypes)) result.push_back(t.name());
    return result;
}

std::vector<std::string> LineTypeLibrary::ionNames(IonType ionType, bool allIonTypes) const {
    std::vector<std::string> result;
    for (const auto& t : lineTypes(ionType, allIonTypes)) result.push_back(t.ionName());
    return result;
}

bool LineTypeLibrary::contains(const std::optional<LineType>& lineType) const { return index(lineType).has_value(); }

// The position is that of the first item with the UUID and holds only until the list is next
// changed. An edited line type is still found as long as its UUID is the same.
std::optional<std::size_t> LineTypeLibrary::index(const std::optional<LineType>& lineType) const {
    if (!lineType) return std::nullopt;
    const auto items = catalogItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].uuid == lineType->uuid) return i;
    return std::nullopt;
}

std::optional<LineType> LineTypeLibrary::lineTypeMatching(const std::string& text, IonType ionType,
                                                          bool allIonTypes) const {
    // Kept in one local so that both passes see the same items.
    const auto candidates = lineTypes(ionType, allIonTypes);
    for (const auto& t : candidates)
        if (t.formula() == text) return t;
    // Starts only after no formula matched, so a later item with the formula itself wins over an
    // earlier one that has it as an alternative. The match returned is the item, not the
    // alternative.
    for (const auto& t : candidates)
        if (t.alternatives)
            for (const auto& alternative : *t.alternatives)
                if (alternative.formula() == text) return t;
    return std::nullopt;
}

// Compares the main formula only; a text that occurs just among the alternatives gives nothing
// here.
std::optional<LineType> LineTypeLibrary::lineTypeFormula(const std::string& formula, IonType ionType,
                                                         bool allIonTypes) const {
    for (const auto& t : lineTypes(ionType, allIonTypes))
        if (t.formula() == formula) return t;
    return std::nullopt;
}

// The comparison is strict, so an equal weight does not replace the best so far: of weights 0.5,
// 0.8 and 0.8 the second item is returned.
std::optional<LineType> LineTypeLibrary::lineTypeMass(double mass, IonType ionType, bool allIonTypes) const {
    std::optional<LineType> best;
    for (const auto& t : lineTypes(ionType, allIonTypes))
        if (holdsMass(t, mass) && (!best || t.weight > best->weight)) best = t;
    return best;
}

// Distance counts on either side of the mass: for 56.00, a candidate at 56.02 (0.02 away) beats
// one at 55.95 (0.05 away). A nearer line type whose range does not hold the mass is not
// considered, and without candidates the result is empty.
std::optional<LineType> LineTypeLibrary::closestLineType(double mass, IonType ionType, bool allIonTypes) const {
    std::optional<LineType> best;
    for (const auto& t : lineTypes(ionType, allIonTypes))
        if (holdsMass(t, mass) && (!best || std::abs(t.mass() - mass) < std::abs(best->mass() - mass))) best = t;
    return best;
}

} // namespace chemistry
