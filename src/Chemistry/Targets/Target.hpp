#pragma once

// A target of dust-impact experiments: a metal target (material and serial number) or an ice
// target (a solvent with up to three solutes at molar concentrations), with the contaminations
// expected on it, the references that document it and a free note. Every target is also a
// catalog: it lives as a row of the reference database's "TargetTable" or as an archive file in
// the project's target directory; the shared catalog operations come from
// TypeCatalogOperations. The default target "Clean" is never read from a store.
//
// Thread safety: every stored value sits in its own box of the chemistry model's serial queue;
// operations over several values (copy, save, encode, the queries) take one hop per value.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Database/Targets/TargetRecord.hpp"
#include "Chemistry/Storage/CodingKeyTable.hpp"
#include "Chemistry/Substances/Substance.hpp"
#include "Chemistry/Targets/TargetType.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Units/Measurement.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class Target;

using MolarConcentration = platform::Measurement<customunits::UnitMolarConcentration>;

/// The coding keys of the stored form, in declaration order; their integer values are not in
/// that order ("id" 9, "isDefault" 23; 13 names no key).
enum class TargetCodingKeys {
    id, name, identifier, version, revision, lastSaved, lastRevisedBy, contaminations, material, info,
    privateAccess, isDefault, createdOn, serial, type, solventID, solute1ID, solute1Molarity, solute2ID,
    solute2Molarity, solute3ID, solute3Molarity, references
};
std::string_view stringValue(TargetCodingKeys key) noexcept;
std::int64_t intValue(TargetCodingKeys key) noexcept;
std::optional<TargetCodingKeys> targetCodingKey(std::string_view text) noexcept;
std::optional<TargetCodingKeys> targetCodingKey(std::int64_t value) noexcept;

class Target : public CatalogRecord, public TypeCatalogOperations<Target> {
public:
    static constexpr std::string_view typeName = "Target";
    static constexpr std::string_view displayName = "Target";
    static constexpr std::string_view defaultCatalogName = "Clean";
    static constexpr float currentVersion = 3.0f;
    static constexpr std::string_view legacyClassName = "";
    static constexpr std::string_view readerFailureText = "Failed to unarchive target from ";
    static constexpr std::string_view writerFailureText = "Failed to archive data at ";
    /// ACC7BDF2-9EBF-4137-A0A2-CDED91359B55.
    static const platform::UUID& defaultUUID();
    static const platform::UUID& defaultLibraryUUID() { return defaultUUID(); }

    /// Every stored value of a target but `source` and `nameIDL`, with the defaults of a new target.
    struct Values {
        platform::UUID id = platform::UUID::random();
        std::string name = "Clean";
        std::string identifier;
        CatalogSource source = CatalogSource::dataBase;
        float version = currentVersion;
        std::int64_t revision = 0;
        platform::Date lastSaved = platform::Date::now();
        std::string lastRevisedBy;
        /// None: this machine's identifier.
        std::optional<std::string> createdOn;
        bool privateAccess = false;
        bool isDefault = false;
        TargetType type = TargetType::metal;
        std::optional<std::string> material;
        std::optional<std::string> serial;
        std::optional<platform::UUID> solventID;
        std::optional<platform::UUID> solute1ID;
        std::optional<MolarConcentration> solute1Molarity;
        std::optional<platform::UUID> solute2ID;
        std::optional<MolarConcentration> solute2Molarity;
        std::optional<platform::UUID> solute3ID;
        std::optional<MolarConcentration> solute3Molarity;
        std::vector<platform::UUID> references;
        std::optional<std::string> info;
        std::vector<Contamination> contaminations;
    };

    /// A new target: "Clean", version 3.0, revision 0, metal, no contaminations or references.
    Target();
    /// Every value as given (the memberwise form).
    explicit Target(Values values);
    /// A metal target: the solvent and solute values are dropped.
    static std::shared_ptr<Target> metal(Values values);
    /// An ice target of that solvent: material, serial and contaminations are dropped.
    static std::shared_ptr<Target> ice(Values values, platform::UUID solventID);
    /// The other target's values under its id (or a new one), with source `dataBase`, both flags
    /// false and this machine's identifier.
    static std::shared_ptr<Target> copying(const Target& other, bool keepingID);

    TargetType type() const { return type_.wrappedValue(); }
    void setType(TargetType value) { type_.setWrappedValue(value); }
    std::vector<Contamination> contaminations() const { return contaminations_.wrappedValue(); }
    void setContaminations(std::vector<Contamination> value) { contaminations_.setWrappedValue(std::move(value)); }
    std::optional<std::string> material() const { return material_.wrappedValue(); }
    void setMaterial(std::optional<std::string> value) { material_.setWrappedValue(std::move(value)); }
    std::optional<std::string> serial() const { return serial_.wrappedValue(); }
    void setSerial(std::optional<std::string> value) { serial_.setWrappedValue(std::move(value)); }
    std::optional<platform::UUID> solventID() const { return solventID_.wrappedValue(); }
    void setSolventID(std::optional<platform::UUID> value) { solventID_.setWrappedValue(value); }
    std::optional<platform::UUID> solute1ID() const { return solute1ID_.wrappedValue(); }
    void setSolute1ID(std::optional<platform::UUID> value) { solute1ID_.setWrappedValue(value); }
    std::optional<MolarConcentration> solute1Molarity() const { return solute1Molarity_.wrappedValue(); }
    void setSolute1Molarity(std::optional<MolarConcentration> value) { solute1Molarity_.setWrappedValue(std::move(value)); }
    std::optional<platform::UUID> solute2ID() const { return solute2ID_.wrappedValue(); }
    void setSolute2ID(std::optional<platform::UUID> value) { solute2ID_.setWrappedValue(value); }
    std::optional<MolarConcentration> solute2Molarity() const { return solute2Molarity_.wrappedValue(); }
    void setSolute2Molarity(std::optional<MolarConcentration> value) { solute2Molarity_.setWrappedValue(std::move(value)); }
    std::optional<platform::UUID> solute3ID() const { return solute3ID_.wrappedValue(); }
    void setSolute3ID(std::optional<platform::UUID> value) { solute3ID_.setWrappedValue(value); }
    std::optional<MolarConcentration> solute3Molarity() const { return solute3Molarity_.wrappedValue(); }
    void setSolute3Molarity(std::optional<MolarConcentration> value) { solute3Molarity_.setWrappedValue(std::move(value)); }
    /// The ids of the references that document the target.
    std::vector<platform::UUID> references() const { return references_.wrappedValue(); }
    void setReferences(std::vector<platform::UUID> value) { references_.setWrappedValue(std::move(value)); }
    std::optional<std::string> info() const { return info_.wrappedValue(); }
    void setInfo(std::optional<std::string> value) { info_.setWrappedValue(std::move(value)); }

    /// The built-in substances named by the ids; none for no id or an unknown one.
    std::optional<Substance> solvent() const { return Substance::withUUID(solventID()); }
    std::optional<Substance> solute1() const { return Substance::withUUID(solute1ID()); }
    std::optional<Substance> solute2() const { return Substance::withUUID(solute2ID()); }
    std::optional<Substance> solute3() const { return Substance::withUUID(solute3ID()); }
    bool hasSolute1() const { return solute1ID().has_value(); }
    bool hasSolute2() const { return solute2ID().has_value(); }

    /// Every stored value of `other` but `nameIDL`, its identity and source included.
    void copy(const Target& other);
    std::shared_ptr<Target> copy() const;

    /// Targets are equal when their ids are.
    friend bool operator==(const Target& a, const Target& b) { return a.uuid() == b.uuid(); }
    /// The name.
    std::string description() const { return name(); }
    /// One line: name, id, version, revision, type and the fields of that type.
    std::string debugDescription() const;

    // ---- Contaminations (each reads the list once) --------------------------------------------
    bool hasContamination(const std::optional<LineType>& specie) const;
    bool hasContaminationWithReferenceSpecie(const std::optional<LineType>& referenceSpecie) const;
    std::optional<Contamination> contamination(const std::optional<LineType>& specie) const;
    /// None, not an empty list, when none matches.
    std::optional<std::vector<Contamination>> contaminations(const std::optional<LineType>& referenceSpecie) const;
    /// The first contamination whose mass differs by less than 0.15.
    std::optional<Contamination> contaminationWithMass(double mass) const;
    bool hasContaminationWithMass(double mass) const { return contaminationWithMass(mass).has_value(); }
    bool hasContaminationWithMassOf(const std::optional<LineType>& lineType) const;

    // ---- Older formats ------------------------------------------------------------------------
    /// Below version 3.0 the process-wide contamination line types are emptied.
    void clearSpecieCacheIfLegacy() const;
    /// Versions in [0, 3.0) clear the contamination line types; the version is not stamped.
    void upgrade();
    /// Loads every indexed archive and saves again those below version 3.0 while the
    /// contamination line types are empty. The first failure stops the walk.
    static void resaveLegacyArchives(bool archive);

    // ---- Stored form --------------------------------------------------------------------------
    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<Target> decode(platform::Decoder& decoder);

    // ---- Loading, saving, deleting ------------------------------------------------------------
    /// "Clean", a new identifier, version 3.0, revision 1; nothing else changes.
    void resetToDefault();
    /// No UUID: the default target. Otherwise the database row or the archived target (the
    /// archived pair named "Clean" gives the default target).
    void load(const std::optional<platform::UUID>& uuid, CatalogSource source);
    using TypeCatalogOperations::load;
    void reload(CatalogSource source) { load(std::optional(uuid()), source); }
    /// "Clean" gives the default target in either mode.
    void load(const std::string& name, const std::optional<std::string>& producer, bool archive);
    /// The target with that identifier; legacy versions clear the contamination line types.
    void loadTargetID(const std::string& targetID, bool archive);
    static std::shared_ptr<Target> withUUID(const std::optional<platform::UUID>& uuid, CatalogSource source);
    static std::shared_ptr<Target> withName(const std::string& name, const std::optional<std::string>& producer,
                                            bool archive);
    static std::shared_ptr<Target> withTargetID(const std::string& targetID, bool archive);

    /// Stamps (version 3.0, revision + 1, now, producer, an identifier when empty), then writes
    /// the database row or the archive file named by the identifier.
    /// True once the catalog is written; false when nothing was written and no error says why
    /// (no reference database; for some kinds the built-in default catalog).
    bool save(const std::optional<std::string>& producer, bool archive);
    bool save() { return save(std::nullopt, false); }
    /// What this target read of its stored row (none for one not read from the database): a save
    /// into the database writes only the fields and contaminations changed against it.
    std::optional<TargetRecord> storedRead() const { return storedRead_.wrappedValue(); }
    void setStoredRead(std::optional<TargetRecord> read) { storedRead_.setWrappedValue(std::move(read)); }
    static void delete_(const std::shared_ptr<Target>& target, bool archive);

    /// Database: the stored (name, UUID) pairs in the table's order; archive: the sorted list.
    static CatalogList catalogList(CatalogSource source);
    static std::vector<std::string> catalogNames(CatalogSource source);

    // ---- Reference database -------------------------------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// False without a database. Throw ReferenceDatabaseError.
    static bool exists(const std::optional<platform::UUID>& uuid);
    /// None for no UUID; else a new target, overwritten with the stored one when there is one.
    static std::shared_ptr<Target> databaseCopy(const std::optional<platform::UUID>& uuid);
    /// Every stored target, in table order; each also enters targetCache().
    static std::vector<std::shared_ptr<Target>> allFromDatabase();
    static std::map<platform::UUID, std::shared_ptr<Target>> targetCache();
    static void resetTargetCache();

private:
    Synchronized<std::optional<TargetRecord>> storedRead_{std::nullopt};
    Synchronized<TargetType> type_{TargetType::metal};
    Synchronized<std::vector<Contamination>> contaminations_{std::vector<Contamination>{}};
    Synchronized<std::optional<std::string>> material_{std::nullopt};
    Synchronized<std::optional<std::string>> serial_{std::nullopt};
    Synchronized<std::optional<platform::UUID>> solventID_{std::nullopt};
    Synchronized<std::optional<platform::UUID>> solute1ID_{std::nullopt};
    Synchronized<std::optional<MolarConcentration>> solute1Molarity_{std::nullopt};
    Synchronized<std::optional<platform::UUID>> solute2ID_{std::nullopt};
    Synchronized<std::optional<MolarConcentration>> solute2Molarity_{std::nullopt};
    Synchronized<std::optional<platform::UUID>> solute3ID_{std::nullopt};
    Synchronized<std::optional<MolarConcentration>> solute3Molarity_{std::nullopt};
    Synchronized<std::vector<platform::UUID>> references_{std::vector<platform::UUID>{}};
    Synchronized<std::optional<std::string>> info_{std::nullopt};
};

} // namespace chemistry
