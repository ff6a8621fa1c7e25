// Merging line types: the rules that decide whether a type may be folded into a target, the
// review copy they build, and the commit that records and redirects the merge.

#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistryui {

namespace {

using chemistry::LineType;
using chemistry::MoleculeCategory;

// The set is built once, on the first call. Undefined counts as a member, so a target whose
// category is still unknown has its solid properties compared as well.
bool inSolidGroup(MoleculeCategory c) {
    using enum MoleculeCategory;
    static const std::set<MoleculeCategory> group{undefined, carbonCluster, metalCluster, metal, metalOxide, alkaliMetal};
    return group.count(c) != 0;
}

// The two groups overlap: metal, metalOxide, alkaliMetal and undefined are in both, so such a
// target goes through both sets of comparisons. A peptide is checked here only, a carbonCluster
// only in the solid group.
bool inBulkGroup(MoleculeCategory c) {
    using enum MoleculeCategory;
    static const std::set<MoleculeCategory> group{undefined, carboxylicAcid, aminoAcid, fattyAcid, metal,
                                                  metalOxide, alkaliMetal, hydrocarbon, pah, peptide};
    return group.count(c) != 0;
}

// The lists are compared as vectors, so order and repeats count: {a, b} and {b, a} are different.
// commitMerge uses this to decide whether the provenance has to be written with the target.
bool sameProvenance(const chemistry::LineTypeInfo& a, const chemistry::LineTypeInfo& b) {
    return a.libraries == b.libraries && a.libraryIdentifiers == b.libraryIdentifiers && a.templates == b.templates &&
           a.templateIdentifiers == b.templateIdentifiers;
}

/// The two values in words, the target's first.
std::string differing(const std::string& target, const std::string& type) { return target + " and " + type; }

// M needs a value() and a unit() that can be dereferenced for its symbol. The text is used only in
// the message of a conflict.
template <typename M> std::string measurementText(const M& measurement) {
    return platform::numberText(measurement.value()) + " " + measurement.unit()->symbol();
}

/// Two measurements conflict when they differ and both are positive; nothing is copied.
template <typename M>
void compareMeasurement(const M& target, const M& type, const char* logText, const char* prefix, const LineType& merged) {
    // A value of zero or below counts as not given, and so does NaN, because the tests are negated
    // rather than written as <= 0. With a target of 7.8 and a type of 7.9 the merge is refused;
    // with a target of 0 and a type of 7.9 it goes on and the target stays 0.
    if (target == type || !(target.value() > 0) || !(type.value() > 0)) return;
    LineTypeMaintenanceViewModel::log().error(logText);
    throw LineTypeMaintenanceError::differentProperties(
        prefix + differing(measurementText(target), measurementText(type)), merged);
}

/// An undefined target value takes the type's; two defined values must agree.
template <typename E>
void mergeEnumeration(E& target, E type, const char* logText, const char* prefix, const LineType& merged) {
    // Because the target is filled in place, a value taken from one type binds the next: if the
    // first type sets it, a second type with another defined value is refused.
    if (target == E::undefined) {
        target = type;
        return;
    }
    if (type == E::undefined || target == type) return;
    LineTypeMaintenanceViewModel::log().error(logText);
    throw LineTypeMaintenanceError::differentProperties(
        prefix + differing(std::string(platform::description(target)), std::string(platform::description(type))),
        merged);
}

/// An empty target text takes the type's; two non-empty texts must be equal.
void mergeText(std::string& target, const std::string& type, const char* logText, LineTypeMaintenanceError::Kind kind,
               const LineType& merged) {
    // The comparison is exact, so "Water" and "water" are a conflict. As with the enumerations, a
    // text taken from an earlier type is what later types are compared with.
    if (target.empty()) {
        target = type;
        return;
    }
    if (type.empty() || type == target) return;
    LineTypeMaintenanceViewModel::log().error(logText);
    throw LineTypeMaintenanceError::comparison(kind, differing(target, type), merged);
}

} // namespace

// ---- The rules ----------------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::applyMergeRules(const std::vector<LineType>& types, LineType& target) {
    // This check covers the whole list before the target is touched, so one default type refuses
    // the merge whatever its position. The target itself may be default.
    if (std::any_of(types.begin(), types.end(), [](const LineType& t) { return t.isDefault; })) {
        log().error("At least one line type to merge is default");
        throw LineTypeMaintenanceError::defaultLineType("At least one line type to merge is default");
    }
    // The types are folded in one after the other into the same target, which accumulates their
    // values. A default target only collects alternative molecules; none of the comparisons in
    // checkAndMerge apply to it.
    for (const auto& type : types) {
        if (target.isDefault)
            mergeAlternatives(type, target);
        else
            checkAndMerge(type, target);
    }
}

// Changes the target in place and throws at the first conflict, so after an exception the target
// may be partly merged and has to be dropped, as mergeTypes does with its copy. The ion type,
// ionisation and mass are tested before anything is changed.
void LineTypeMaintenanceViewModel::checkAndMerge(const LineType& type, LineType& target) {
    using Kind = LineTypeMaintenanceError::Kind;
    if (target.ionType != type.ionType) {
        log().error("different ion types");
        throw LineTypeMaintenanceError::differentIonTypes();
    }
    if (target.degreeOfIonisation != type.degreeOfIonisation) {
        log().error("different degree of ionisation");
        throw LineTypeMaintenanceError::differentDegreeOfIonisation();
    }
    // The limit is absolute, in the unit of mass(), and does not grow with the mass: 18.00 and
    // 18.05 pass, 18.00 and 18.20 are refused.
    if (std::fabs(target.mass() - type.mass()) > 0.1) { // NaN passes
        log().error("Masses are too different");
        throw LineTypeMaintenanceError::massesTooDifferent(
            differing(platform::numberText(target.mass()), platform::numberText(type.mass())), type);
    }
    // Isotope notation: an isotope entry and no entry above the multiplicity limit. The mass and
    // abundance are the molecule's own: an average mass kept beside an isotope molecule would be
    // a wrong number, and the catalogs would list the type where the isotope's own belongs.
    if (!target.molecule.hasValidMultiplicities() && type.molecule.hasValidMultiplicities()) {
        // The order matters here: the abundance is computed from the molecule just taken over,
        // then mirrored into the line type, and the mass is set last from the changed target. The
        // mass comparison above has already run with the target's earlier mass.
        target.molecule = type.molecule;
        target.molecule.abundance = target.molecule.computeAbundance(false, 1e-6);
        target.abundance = target.molecule.abundance;
        target.setMass(target.computedMass());
    }

    mergeText(target.descriptiveName, type.descriptiveName, "different descriptiveName", Kind::differentDescriptiveNames, type);
    mergeText(target.shortName, type.shortName, "different short names", Kind::differentShortNames, type);
    mergeText(target.iuapacName, type.iuapacName, "different iuapacName", Kind::differentIuapacNames, type);
    mergeText(target.pubChem, type.pubChem, "different pubChem", Kind::differentPubChem, type);

    // A target without a cluster ion takes whatever the type has, even none. When both have one,
    // only the length and the cluster type UUID must agree; a type without one never conflicts.
    if (!target.clusterIon) {
        target.clusterIon = type.clusterIon;
    } else if (type.clusterIon && (target.clusterIon->length != type.clusterIon->length ||
                                   target.clusterIon->clusterTypeUUID != type.clusterIon->clusterTypeUUID)) {
        log().error("different clusterIons");
        throw LineTypeMaintenanceError::differentClusterIons(
            differing(target.clusterIon->description(), type.clusterIon->description()), type);
    }

    // The category has to be settled before the property checks below, since it selects them. An
    // undefined target merged with a peptide becomes a peptide here, and so skips the solid group.
    if (target.moleculeCategory == MoleculeCategory::undefined) {
        target.moleculeCategory = type.moleculeCategory;
    } else if (type.moleculeCategory != MoleculeCategory::undefined && type.moleculeCategory != target.moleculeCategory) {
        log().error("different moleculeCategory");
        throw LineTypeMaintenanceError::incompatibleMoleculeCategories(
            differing(std::string(platform::description(target.moleculeCategory)),
                      std::string(platform::description(type.moleculeCategory))),
            type);
    }

    const auto category = target.moleculeCategory;
    // The group is chosen by the target's category alone. At this point the type's category is
    // either the same or undefined, so its values are judged by the target's group too.
    if (inSolidGroup(category)) {
        compareMeasurement(target.density, type.density, "different density", "Density ", type);
        compareMeasurement(target.youngModulus, type.youngModulus, "different youngModulus", "Young Modulus ", type);
        compareMeasurement(target.bulkModulus, type.bulkModulus, "different bulkModulus", "Bulk Modulus ", type);
        compareMeasurement(target.shearModulus, type.shearModulus, "different shearModulus", "Shear Modulus ", type);
        compareMeasurement(target.poissonRatio, type.poissonRatio, "different poissonRatio", "Poisson Ratio ", type);
        compareMeasurement(target.mohsHardness, type.mohsHardness, "different mohsHardness", "Mohs Hardness ", type);
        mergeEnumeration(target.cristalStructure, type.cristalStructure, "different cristalStructure",
                         "Crystal Structure ", type);
    }
    // Resistivity stands outside the groups and is compared for every category.
    compareMeasurement(target.resistivity, type.resistivity, "different resistivity", "Resistivity ", type);
    if (inSolidGroup(category)) {
        compareMeasurement(target.susceptibility, type.susceptibility, "different susceptibility", "Susceptibility ",
                           type);
        mergeEnumeration(target.magneticOrdering, type.magneticOrdering, "different magneticOrdering",
                         "Magnetic Ordering ", type);
    }
    if (inBulkGroup(category)) {
        compareMeasurement(target.speedOfSound, type.speedOfSound, "different speedOfSound", "Speed of Sound ", type);
        compareMeasurement(target.meltingPoint, type.meltingPoint, "different meltingPoint", "Melting Point ", type);
        compareMeasurement(target.boilingPoint, type.boilingPoint, "different boilingPoint", "Boiling Point ", type);
        compareMeasurement(target.heatCapacity, type.heatCapacity, "different heatCapacity", "Heat Capacity ", type);
    }

    // The larger weight wins, so 2 and 5 give 5 whichever of them is the target's. The trigger
    // flag is likewise kept if either side has it.
    if (type.weight > target.weight) target.weight = type.weight;
    target.canTrigger = target.canTrigger || type.canTrigger;
    // This runs after the target may have taken over the type's molecule, so the comparison inside
    // is made with the molecule the target ends up with.
    mergeAlternatives(type, target);

    // Notes never refuse a merge: an equal note is kept once, and a different one is appended
    // directly to the target's.
    if (target.note.empty())
        target.note = type.note;
    else if (!type.note.empty() && type.note != target.note)
        target.note += type.note;

    // The type's entries go behind the target's own, and all four lists are extended together. Any
    // entry added makes the target differ from the value first read, which is how commitMerge
    // notices that provenance must be written.
    if (type.info && target.info) {
        const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        append(target.info->libraries, type.info->libraries);
        append(target.info->libraryIdentifiers, type.info->libraryIdentifiers);
        append(target.info->templates, type.info->templates);
        append(target.info->templateIdentifiers, type.info->templateIdentifiers);
    }
}

// Collects the type's molecule and its alternatives in the target without raising a conflict. For
// a target with molecule A and alternatives {B}, and a type with molecule C and alternatives {B,
// D}, the first step gives {B, C} and the second {B, C, D}.
void LineTypeMaintenanceViewModel::mergeAlternatives(const LineType& type, LineType& target) {
    const auto contains = [](const std::vector<chemistry::Molecule>& list, const chemistry::Molecule& m) {
        return std::find(list.begin(), list.end(), m) != list.end();
    };
    if (!(type.molecule == target.molecule)) {
        if (!target.alternatives)
            target.alternatives = std::vector{type.molecule};
        else if (!contains(*target.alternatives, type.molecule))
            target.alternatives->push_back(type.molecule);
    }
    // The joined list is rebuilt from the start so that the first occurrence of each molecule
    // keeps its place, the target's entries ahead of the type's. Without alternatives in the type,
    // the target's list is left as the first step made it.
    if (type.alternatives && !type.alternatives->empty()) {
        std::vector<chemistry::Molecule> joined;
        auto all = target.alternatives.value_or(std::vector<chemistry::Molecule>{});
        all.insert(all.end(), type.alternatives->begin(), type.alternatives->end());
        for (const auto& molecule : all)
            if (!contains(joined, molecule)) joined.push_back(molecule);
        target.alternatives = std::move(joined);
    }
}

// ---- Building the merged type -------------------------------------------------------------------

std::optional<LineType> LineTypeMaintenanceViewModel::mergeTypes(const std::optional<LineType>& target) {
    // A merge needs a target and at least two selected rows; otherwise the method ends without an
    // alert.
    if (selectedRowIDs.value().size() < 2 || !target) return std::nullopt;
    std::optional<chemistry::StoredLineType> read;
    try {
        // The target is read from the database rather than taken from the argument, of which only
        // the UUID is used. The read brings the value together with its revision, and both are
        // needed again at the commit.
        read = chemistry::readLineType(*appDatabase, target->uuid);
    } catch (const std::exception& error) {
        showAlert("Failed to merge types!", error);
        return std::nullopt;
    }
    if (!read) return std::nullopt;
    // The rules work on this copy while the value in the read stays as it was stored. The commit
    // compares the two to find the changed fields, so they must not share changes.
    std::optional<LineType> fresh = read->value;
    log().debug("merge into type {} ({:f}u):", fresh->formula(), fresh->mass());

    std::vector<platform::UUID> uuids;
    // The target is usually among the selected rows and must not be merged into itself.
    for (const auto& row : selectedRows())
        if (row->id() != fresh->uuid) uuids.push_back(row->id());
    std::optional<std::vector<LineType>> types;
    try {
        if (!uuids.empty()) types = chemistry::lineTypes(*appDatabase, uuids);
    } catch (const std::exception& error) {
        showAlert("Failed to merge types!", error);
        return std::nullopt;
    }
    if (!types || types->empty()) return std::nullopt;
    for (const auto& type : *types) log().debug(" type to merge {} ({:f}u)", type.formula(), type.mass());
    try {
        // If a rule throws, the partly merged copy is dropped with the return below, and no base
        // for a commit is recorded.
        applyMergeRules(*types, *fresh);
    } catch (const std::exception& error) {
        showAlert("Failed to merge types!", error);
        return std::nullopt;
    }
    // The commit writes what the merge and its editor changed of this read, and no more.
    mergeReads_.insert_or_assign(fresh->uuid, std::move(*read));
    // Nothing has been written to the database yet; the caller gets the merged copy, and
    // commitMerge stores it.
    return fresh;
}

// ---- Committing ---------------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::mergeSelectedTypes(const LineType& merged) {
    // The same commit as saveMerge, but a failure is shown here directly instead of being handed
    // to the caller.
    try {
        commitMerge(merged);
    } catch (const std::exception& error) {
        showAlert("Failed to merge types", error);
    }
}

// An empty result means the merge was committed. Otherwise the caller receives the alert and has
// to show it; this method only logs the error.
std::optional<platform::Alert> LineTypeMaintenanceViewModel::saveMerge(const LineType& merged) {
    try {
        commitMerge(merged);
        return std::nullopt;
    } catch (const std::exception& error) {
        log().error("Failed to merge types: {}", error.what());
        return platform::Alert("Failed to merge types", error);
    }
}

// Stores the merged target, records the types folded into it and then brings the table up to date.
// It throws on failure, and every way out after the busy flag is raised has to lower it again.
void LineTypeMaintenanceViewModel::commitMerge(const LineType& target) {
    isProcessing.send(true);
    // The types are taken from the selection at this moment, not from the earlier mergeTypes call,
    // so the selection must still be the one the merged target was built from.
    std::vector<LineType> merged;
    for (const auto& row : selectedRows())
        if (row->id() != target.uuid) merged.push_back(row->lineType());

    // All of it or nothing: a failed step rolls the records, the target and the references back.
    std::optional<LineTypeMaintenanceError> failure;
    // Runs one part of the transaction and gives a database error the message of that part. The
    // argument must fit the format: empty for a text with one placeholder, filled for one with
    // two, because fmt::runtime leaves that check to run time. Other exceptions pass through and
    // leave failure empty.
    const auto step = [&failure](const char* logFormat, const std::string& argument, const std::string& message,
                                 const auto& body) {
        try {
            body();
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            if (argument.empty())
                log().error(fmt::runtime(logFormat), error.what());
            else
                log().error(fmt::runtime(logFormat), argument, error.what());
            failure = LineTypeMaintenanceError::databaseError(message, error);
            // The original exception has to travel on so that the transaction is abandoned; the
            // worded error waits in failure until the outer handler picks it up.
            throw;
        }
    };
    const auto& database = *appDatabase;
    // The target as the merge read it; a merge not built here is taken against the stored value.
    chemistry::StoredLineType base;
    // The base is copied and its entry stays in the map, so a second attempt after a failed commit
    // is still compared with the same read.
    if (const auto found = mergeReads_.find(target.uuid); found != mergeReads_.end()) {
        base = found->second;
    } else {
        std::optional<chemistry::StoredLineType> now;
        try {
            now = chemistry::readLineType(database, target.uuid);
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            // This read comes before the outer try block, so its handler has to end the busy state
            // itself.
            isProcessing.send(false);
            throw LineTypeMaintenanceError::databaseError(
                "Failed to update " + target.formula() + " in reference database", error);
        }
        // If the target is not stored at all, it serves as its own base, with the current
        // revision.
        base = now ? std::move(*now) : chemistry::StoredLineType{target, chemistry::lineTypeRevision(database)};
    }
    const auto updateMessage = "Failed to update " + target.formula() + " in reference database";
    try {
        // One write transaction: it waits its turn while another connection (an update) writes,
        // and the line type write inside it is stamped and noticed only once it commits.
        referencedatabase::write(database, "the merge into " + target.formula(), [&](referencedatabase::Connection&) {
            {
                // For each type, the UUIDs already listed as compatible with it are pointed to the
                // target before its own record is added. If X was merged into A earlier and A now
                // goes into T, X is led straight to T instead of through A.
                for (const auto& type : merged) {
                    step("Failed to update compatible types in reference database: {}", {},
                         "Failed to update compatible types in reference database", [&] {
                             for (const auto& earlier : chemistry::compatibles(database, type.uuid).value_or(
                                      std::vector<platform::UUID>{}))
                                 chemistry::updateCompatible(database, earlier, target.uuid);
                         });
                    step("Failed to insert compatible types in reference database: {}", {},
                         "Failed to insert compatible types into reference database",
                         [&] { chemistry::setCompatible(database, type.uuid, target.uuid); });
                }
                step("Failed to update {} in reference database: {}", target.formula(), updateMessage, [&] {
                    // Only the fields the merge and its editor changed, from the revision the
                    // merge read: an edit made meanwhile in another window of another field
                    // stays, one of the same field refuses the merge with the reason.
                    chemistry::LineTypeWrite write{target, LineType::differingFields(base.value, target),
                                                   base.revision, chemistry::LineTypeWriter::user};
                    // The provenance is written only if the target has any and it is new or
                    // changed: a base without info gives true, equal lists give false, and a
                    // target without info gives false.
                    write.provenance = target.info && !(base.value.info && sameProvenance(*base.value.info, *target.info));
                    chemistry::writeLineType(database, write);
                    // The references to the merged types move to the target in the same
                    // transaction as the write, so they cannot change without it. A database error
                    // here is reported with the update message of this step.
                    chemistry::redirectLineTypes(database, merged, target.uuid);
                });
            }
        });
    } catch (const std::exception& error) {
        isProcessing.send(false);
        // The worded error of the step comes first, as it says which part failed. Only when no
        // step recorded one is the caught exception itself examined, and anything that is not a
        // database error goes on unchanged.
        if (failure) throw *failure;
        // The savepoint itself could not be opened or released.
        if (const auto* databaseError = dynamic_cast<const referencedatabase::ReferenceDatabaseError*>(&error))
            throw LineTypeMaintenanceError::databaseError(updateMessage, *databaseError);
        throw;
    }

    // Reached only after the commit. The kept read is now out of date, and a later merge into this
    // target has to start from a new one; after a failure the entry stays.
    mergeReads_.erase(target.uuid);
    auto remaining = rows.value();
    // The merged types are matched by UUID and leave the table; their compatibility records keep
    // them out when the rows are loaded again.
    std::erase_if(remaining, [&merged](const LineTypeRowPointer& row) {
        return std::any_of(merged.begin(), merged.end(), [&row](const LineType& t) { return t.uuid == row->id(); });
    });
    // The list is passed without being moved, since the target's row is looked up in it and its
    // uniqueness marks are renewed below.
    rows.send(remaining);
    objectWillChange.send({});
    // The target's row shows the target as it is stored now (the merge and whatever another
    // window wrote of its other fields), so the next write of that row keeps both.
    if (const auto row = findRow(remaining, target.uuid)) {
        try {
            if (auto stored = chemistry::readLineType(database, target.uuid)) {
                row->update(stored->value);
                // The revision must follow the value: the next write of this row is made from it,
                // and an older one would stand for a state before the merge.
                row->revision = stored->revision;
            }
        } catch (const std::exception& error) {
            // The merge is already committed here, so a failed read is only logged; throwing would
            // report the merge itself as failed. The row then keeps its earlier value and
            // revision.
            log().error("Failed to read {} back: {}", target.formula(), error.what());
        }
    }
    // This comes after the target's row was refreshed and the merged rows are gone, so the marks
    // rest on the rows that are left and their new values.
    markUniqueness(remaining);
    isProcessing.send(false);
}

} // namespace chemistryui
