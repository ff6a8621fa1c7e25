// The built-in line types, the process-wide lookups by identifier and molecule, the registry
// of line types stamped by line catalogs, the reference-database operations and the resolution
// of a catalog label to a line type.

#include <algorithm>
#include <cmath>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Formulas/StructFormula.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

// Created on the first call, so it can be used during static initialisation of other code.
const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "LineType+LineTypeLibrary");
    return log;
}

// The one process-wide map of types stamped by catalogs. Being local to the function, it exists
// before its first use, whatever the order in which static objects are set up.
GlobalLockBox<std::map<platform::UUID, LineType>>& libraryTypeBox() {
    static GlobalLockBox<std::map<platform::UUID, LineType>> box;
    return box;
}

// The parse result is dereferenced without a test, so the text must be a well-formed UUID. Pass
// literals only, not input.
platform::UUID constantUUID(const char* text) { return *platform::UUID::fromString(text); }

/// A built-in line type given as formula markup: its own main isotopologue.
LineType fromMarkup(const platform::UUID& uuid, const std::string& markup, customunits::IonType ionType) {
    return LineType::fromMolecule(Molecule::fromDescriptiveString(markup, 0.0), ionType, uuid, uuid, true, 0.5);
}

/// A line type known by a label the way a user types it.
LineType fromLabelText(std::optional<platform::UUID> uuid, const std::string& label, std::optional<double> mass) {
    // The label is stored before updateStructure() runs, because that call receives only the mass
    // and settings, not the text. The ion type is set afterwards, so the result is a cation in
    // every case.
    LineType lineType(uuid);
    lineType.isotopologue = false;
    lineType.unknownStructure = false;
    lineType.descriptiveString = label;
    lineType.updateStructure(false, mass, 0.5);
    lineType.ionType = customunits::IonType::cation;
    return lineType;
}

// The molecule comes from the parsed formula, while the label is kept as the descriptive text, so
// the type still shows what the catalog wrote.
LineType fromStructFormula(const StructFormula& formula, const std::string& label) {
    auto lineType = LineType::fromMolecule(Molecule::fromStructFormula(formula, 0.0), customunits::IonType::cation);
    lineType.descriptiveString = label;
    return lineType;
}

// The word passed in completes the sentence "was not ...", so it must be a participle such as
// "saved" or "deleted".
void warnWithoutDatabase(const char* what, const LineType& lineType) {
    logger().warning("No reference database: the line type {} was not {}.", lineType.uuid.uuidString(), what);
}

} // namespace

// ---- Built-in line types --------------------------------------------------------------------

#define VELO_BUILT_IN_UUID(name, text)                                \
    const platform::UUID& LineType::name() {                          \
        static const platform::UUID uuid = constantUUID(text);        \
        return uuid;                                                  \
    }
// Each row defines a function that parses its text once and then returns a reference to the same
// object. The built-in types below take their identifiers from these functions, so a type and its
// identifier cannot drift apart.
VELO_BUILT_IN_UUID(hydrogenUUID, "C88B62E2-D0EC-4714-83E4-FDE4D05B6611")
VELO_BUILT_IN_UUID(hydrogenAnionUUID, "8BB29E60-CE1C-4E8B-ABB6-94DD9501A296")
VELO_BUILT_IN_UUID(waterUUID, "6A3E2450-645E-4746-B6C2-E7E0AA7A9D14")
VELO_BUILT_IN_UUID(hydroxideUUID, "EBF9850F-5109-4DBE-9847-1EDF96EBC843")
VELO_BUILT_IN_UUID(carbonUUID, "5F016FED-3863-4551-BD24-1AD458A34A61")
VELO_BUILT_IN_UUID(oxygenUUID, "A1C1A736-7101-4151-ADAE-C4ED7369CD41")
VELO_BUILT_IN_UUID(sodiumUUID, "E02B40F0-46CE-44FC-A601-EF72698ECCFF")
VELO_BUILT_IN_UUID(potassiumUUID, "7A0DA327-C9C3-4FAF-A858-949B18838F0B")
VELO_BUILT_IN_UUID(rhodiumUUID, "5DE11A46-F235-4D65-B236-AB4C6E83AA0F")
#undef VELO_BUILT_IN_UUID

#define VELO_BUILT_IN(name, uuidName, markup, ion)                                                  \
    LineType LineType::name() {                                                                     \
        static const LineType lineType = fromMarkup(uuidName(), markup, customunits::IonType::ion); \
        return lineType;                                                                            \
    }
VELO_BUILT_IN(hydrogen, hydrogenUUID, "!U1!NH", cation)
VELO_BUILT_IN(hydrogenAnion, hydrogenAnionUUID, "!U1!NH", anion)
VELO_BUILT_IN(water, waterUUID, "!U1!NH!L2!N!U16!NO", cation)
VELO_BUILT_IN(carbon, carbonUUID, "!U12!NC", cation)
VELO_BUILT_IN(oxygen, oxygenUUID, "!U16!NO", cation)
VELO_BUILT_IN(sodium, sodiumUUID, "!U23!NNa", cation)
VELO_BUILT_IN(potassium, potassiumUUID, "!U39!NK", cation)
VELO_BUILT_IN(rhodium, rhodiumUUID, "!U103!NRh", cation)
#undef VELO_BUILT_IN

LineType LineType::sodiumHydroxide() {
    // No identifier is given, but the type is built only once, so repeated calls within a process
    // return copies of the same type with the same identifier.
    static const LineType lineType = fromLabelText(std::nullopt, "NaOH", std::nullopt);
    return lineType;
}

// Unlike the markup types above, this one is built from label text, with a fixed identifier
// supplied.
LineType LineType::hydroxide() {
    static const LineType lineType = fromLabelText(hydroxideUUID(), "OH", std::nullopt);
    return lineType;
}

// ---- Lookups --------------------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> LineType::appDatabase() { return programDatabase(); }

// The loader tries the type's own row first and the compatibility record only when that row is
// missing. The type returned may therefore be the successor, with a uuid other than the one asked
// for.
std::optional<LineType> LineType::referenceType(const platform::UUID& uuid) {
    return cachedItem<LineType>(uuid, [](const auto& database, const auto& id) -> std::optional<LineType> {
        if (auto stored = LineTypeRows::item(database, id)) return stored;
        // A type merged into another (by an update or Merge Types) leaves a compatibility record
        // that leads whoever still names it, a cluster type among them, to the type it became.
        std::optional<platform::UUID> successor;
        try {
            // A failure to read the compatibility record counts as having no successor. Only this
            // lookup is guarded; errors from reading the rows themselves are not caught here.
            successor = compatibleType(database, id);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // A record that leads back to the same identifier would only repeat the row lookup that
        // has just found nothing.
        if (!successor || *successor == id) return std::nullopt;
        return LineTypeRows::item(database, *successor);
    });
}

// Reads the row directly. Unlike referenceType(), it uses neither the item cache nor the
// compatibility records, so a merged type is not found under its old identifier.
std::optional<LineType> LineType::fromReferenceDatabase(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    return withProgramDatabase(std::nullopt, [&](const auto& database) { return LineTypeRows::item(database, *uuid); });
}

// Compares condensed formulas in two passes: first the types' own molecules, then their
// alternatives. A type that is itself the molecule thus wins over one that merely lists it, even
// if the latter comes earlier in the map. Within a pass the first match in uuid order is returned.
std::optional<LineType> LineType::referenceType(const Molecule& molecule, customunits::IonType ionType,
                                                bool ignoringIonType) {
    const auto condensed = [](const Molecule& m) -> std::optional<std::string> {
        try {
            return m.condensedFormula();
        } catch (const FormulaError&) {
            return std::nullopt; // malformed: matches nothing
        }
    };
    const auto target = condensed(molecule);
    // Without this return an empty target would equal the empty result of any malformed stored
    // molecule, and an unrelated type would be returned.
    if (!target) return std::nullopt;
    // A copy of the cached types, so the loops are unaffected by later changes to the cache. Types
    // that are not in the cache are not searched for in the database.
    const auto types = referenceTypes();
    const auto candidate = [&](const LineType& t) { return ignoringIonType || t.ionType == ionType; };
    for (const auto& [uuid, type] : types)
        if (candidate(type) && condensed(type.molecule) == target) return type;
    for (const auto& [uuid, type] : types) {
        if (!candidate(type) || !type.alternatives) continue;
        for (const auto& alternative : *type.alternatives)
            if (condensed(alternative) == target) return type;
    }
    return std::nullopt;
}

std::map<platform::UUID, LineType> LineType::referenceTypes() { return programItemStore<LineType>().items->cache(); }
void LineType::setReferenceTypes(std::map<platform::UUID, LineType> types) {
    const auto store = programItemStore<LineType>().items;
    // Clearing first makes this a replacement; otherwise types absent from the new map would stay.
    // Entries are stored under the map's keys.
    store->clearCache();
    for (auto& [uuid, type] : types) store->store(uuid, type);
}
void LineType::clearReferenceTypes() { programItemStore<LineType>().items->clearCache(); }

std::map<platform::UUID, LineType> LineType::libraryTypes() { return libraryTypeBox().get(); }
void LineType::setLibraryTypes(std::map<platform::UUID, LineType> types) { libraryTypeBox().set(std::move(types)); }
// For changes that depend on the present contents. Reading with libraryTypes() and writing back
// with setLibraryTypes() would drop types stamped in between.
void LineType::modifyLibraryTypesImpl(const std::function<void(std::map<platform::UUID, LineType>&)>& change) {
    libraryTypeBox().modify(change);
}

// Works on a copy, so the catalog's item keeps its own info. The copy's info is replaced as a
// whole and names this one library.
LineType LineType::fromCatalogItem(const LineType& item, const std::string& libraryName,
                                   const std::string& libraryIdentifier) {
    LineType stamped = item;
    stamped.info = LineTypeInfo{platform::Date::now(), 1, {libraryName}, {libraryIdentifier}, {}, {}};
    // An existing entry with the same uuid is overwritten, so the registry shows the latest stamp.
    // A plain insert would keep the older one.
    libraryTypeBox().modify([&](auto& types) { types.insert_or_assign(stamped.uuid, stamped); });
    return stamped;
}

// ---- Reference database ---------------------------------------------------------------------

std::string LineTypeInfo::joinColumn(const std::vector<std::string>& list) {
    // Commas go only between entries: "A" and "B" give "A,B", and an empty list gives an empty
    // string. Names must not contain a comma, since splitColumn() separates at each one.
    std::string column;
    for (std::size_t i = 0; i < list.size(); ++i) column += (i ? "," : "") + list[i];
    return column;
}

// Empty pieces are dropped, so "A,,B," gives "A" and "B", and an empty column gives an empty list.
std::vector<std::string> LineTypeInfo::splitColumn(std::string_view column) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= column.size()) {
        // Clamping turns "no further comma" into the end of the text, so the last piece needs no
        // special case. For "ab,c" the pieces span 0 to 2 and 3 to 4; start then becomes 5, past
        // the length of 4, and the loop ends.
        const auto end = std::min(column.find(',', start), column.size());
        if (end > start) pieces.emplace_back(column.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Compares whole names, so "Lib" is not found in "Library,Other" as a substring search would find
// it. Case and spaces count, and an empty name never matches.
bool LineTypeInfo::columnContains(std::string_view column, std::string_view name) {
    const auto pieces = splitColumn(column);
    return std::find(pieces.begin(), pieces.end(), name) != pieces.end();
}

bool LineType::existsInReferenceDatabase(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return false;
    return withProgramDatabase(false, [&](const auto& database) { return LineTypeRows::contains(database, *uuid); });
}

void LineType::saveToReferenceDatabase() const {
    const auto database = programDatabase();
    if (!database) return warnWithoutDatabase("saved", *this);
    LineTypeRows::save(*database, *this);
}

// Saves the row and also updates the item store that referenceType() reads, which
// saveToReferenceDatabase() does not do itself.
void LineType::saveReferenceType() const {
    const auto [database, store] = programItemStore<LineType>();
    if (database)
        LineTypeRows::save(*database, *this);
    else
        warnWithoutDatabase("saved", *this);
    // Runs with or without a database, so the type is available in this process even when it could
    // not be saved. It comes after the save, so an exception there leaves the store unchanged.
    store->store(uuid, *this);
}

void LineType::deleteFromReferenceDatabase() const {
    const auto database = programDatabase();
    if (!database) return warnWithoutDatabase("deleted", *this);
    LineTypeRows::remove(*database, uuid);
}

std::optional<std::vector<LineType>> LineType::lineTypes(const std::string& inLibrary) {
    return withProgramDatabase(std::nullopt, [&](const auto& database) {
        // Wrapped so that an empty list, meaning no types in this library, stays distinct from
        // none, the fallback given above.
        return std::optional(LineTypeRows::inLibrary(database, inLibrary));
    });
}

// ---- Labels of line catalogs ----------------------------------------------------------------

std::optional<LineType> LineType::fromLabel(const std::string& label, std::int64_t atomicNumber,
                                            std::int64_t massNumber, const std::vector<LineType>* catalogItems,
                                            double mass) {
    // A null list yields nothing even when the atomic number is known. An empty list does not stop
    // the lookup; it only leaves no candidates below.
    if (!catalogItems || label == "?") return std::nullopt;
    // The formula is built from proton and neutron counts: mass number 23 with z = 11 gives 12
    // neutrons.
    const auto fromIsotope = [&](std::int64_t z) {
        StructFormula formula;
        std::int64_t charge = 1;
        formula.build(label, z, massNumber - z, true, charge);
        return fromStructFormula(formula, label);
    };
    // The cases run from most to least certain: a given atomic number, then no mass number, where
    // only the text and mass remain, then a label known as an element. Only what is left is
    // matched against the catalog.
    if (atomicNumber > 0) return fromIsotope(atomicNumber);
    if (massNumber < 1) return fromLabelText(std::nullopt, label, mass);
    if (const auto z = Element::atomicNumberFor(label)) return fromIsotope(*z);

    // The result when no catalog item fits: the label read as text, with the given mass.
    LineType result = fromLabelText(std::nullopt, label, mass);
    // Points into the caller's list, which must stay unchanged while these pointers are in use.
    std::vector<const LineType*> candidates;
    // Items without a structure are skipped, as their molecule says nothing about the mass. The
    // nominal mass must match exactly.
    for (const auto& item : *catalogItems)
        if (!item.unknownStructure && item.molecule.nominalMass() == massNumber) candidates.push_back(&item);
    std::string message = label + " a: " + std::to_string(massNumber) + " found: ";
    for (const auto* candidate : candidates)
        message += candidate->molecule.formula() + candidate->chargeSuffix() + "(" +
                   std::to_string(candidate->molecule.nominalMass()) + ") ";
    logger().debug(message);
    if (!candidates.empty()) {
        // The mass closest to the given one wins. For 28.010, a candidate at 28.006 (off by 0.004)
        // beats one at 27.995 (off by 0.015). The strict comparison keeps the earlier catalog item
        // on a tie.
        const LineType* nearest = candidates.front();
        for (const auto* candidate : candidates)
            if (std::fabs(candidate->mass() - mass) < std::fabs(nearest->mass() - mass)) nearest = candidate;
        result = *nearest;
    }
    // The chosen item was copied with its own text, so the label is set again here. The catalog's
    // item is not changed.
    result.descriptiveString = label;
    return result;
}

} // namespace chemistry
