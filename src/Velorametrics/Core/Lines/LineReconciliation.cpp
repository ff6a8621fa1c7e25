#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"

#include <cmath>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Line");
    return instance;
}

/// A carried type complete enough to be stored: three mass-range values and a degree ≥ 1.
bool isStorable(const chemistry::LineType& type) { return type.massRange.size() == 3 && type.degreeOfIonisation >= 1; }

} // namespace

void Line::resolveLineType(const std::optional<std::vector<chemistry::LineType>>& usedLineTypes) {
    LineTypeResolution resolution;
    resolveLineType(usedLineTypes, resolution);
}

void Line::resolveLineType(const std::optional<std::vector<chemistry::LineType>>& usedLineTypes,
                           LineTypeResolution& resolution) {
    if (lineTypeUUID) lineTypeUUID = reconciledLineTypeID(*lineTypeUUID, molecule, usedLineTypes, resolution);
}

platform::UUID reconciledLineTypeID(const platform::UUID& id, std::string_view molecule,
                                    const std::optional<std::vector<chemistry::LineType>>& usedLineTypes,
                                    LineTypeResolution& resolution) {
    if (resolution.storedType(id)) return id;

    const auto connectedDatabase = [] {
        const auto database = chemistry::LineType::appDatabase();
        if (!database || !database->database()) throw LineError::failedReferenceDbAccess();
        return database;
    };
    // The database an opening has listed is taken as connected for the opening: its look-ups
    // answer from what was listed (each unidentified line would ask for the connection again).
    if (!resolution.hasListedDatabase()) connectedDatabase();
    if (const auto compatible = resolution.compatibleType(id)) return *compatible;

    const chemistry::LineType* carried = nullptr;
    if (usedLineTypes)
        for (const auto& type : *usedLineTypes)
            if (type.uuid == id) {
                carried = &type;
                break;
            }
    // A carried record that could not have been written completely is not stored.
    if (!carried || !isStorable(*carried)) {
        // An unidentified line (no molecule: the import gives such lines ids of their own) is
        // normal data; an identified line whose type is lost is an error worth seeing. Either is
        // told once, however many lines name the type.
        const auto level = molecule.empty() ? platform::Logger::Level::debug : platform::Logger::Level::error;
        if (logger().isEnabled(level) && resolution.firstReport(id)) {
            if (molecule.empty())
                logger().debug("unknown line type id {} <- {}", id.uuidString(), molecule);
            else
                logger().error("unknown line type id {} <- {}", id.uuidString(), molecule);
        }
        return id;
    }

    // Spectra are migrated side by side: the first to meet a carried type stores it or finds its
    // replacement, the others then find it stored or replaced.
    const auto database = connectedDatabase();
    const auto adding = resolution.addingCarriedTypes();
    if (resolution.storedType(id)) return id;
    if (const auto replaced = resolution.resolvedBefore(id)) return *replaced;
    std::optional<std::vector<chemistry::LineType>> found;
    try {
        found = chemistry::lineTypes(*database, carried->molecule, carried->ionType, carried->degreeOfIonisation);
    } catch (const std::exception& error) {
        throw LineError::failedReferenceDbAccess(error);
    }
    if (found && !found->empty()) {
        const auto& replacement = found->front();
        resolution.noteResolved(id, replacement.uuid);
        logger().notice("replaced type id {} for {} with id {} {}", id.uuidString(), carried->ionName(),
                        replacement.uuid.uuidString(), replacement.ionName());
        return replacement.uuid;
    }
    try {
        chemistry::insertLineType(*database, *carried);
    } catch (const std::exception& error) {
        throw LineError::failedReferenceDbAccess(error);
    }
    resolution.noteStored(*carried);
    logger().notice("added type {} to reference database", carried->ionName());
    return id;
}

std::optional<chemistry::LineType> Line::referenceDatabaseType(const chemistry::LineType& lineType) {
    const auto database = chemistry::LineType::appDatabase();
    if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
    const auto firstOther = [&](const std::vector<chemistry::LineType>& types) -> std::optional<chemistry::LineType> {
        for (const auto& type : types)
            if (type.uuid != lineType.uuid) return type;
        return std::nullopt;
    };
    if (auto byMolecule =
            chemistry::lineTypes(*database, lineType.molecule, lineType.ionType, lineType.degreeOfIonisation))
        return firstOther(*byMolecule);
    if (auto byMass = chemistry::lineTypesMass(*database, lineType.mass(), lineType.ionType)) return firstOther(*byMass);
    return std::nullopt;
}

std::optional<chemistry::LineType> Line::referenceIsotopologueType(const chemistry::LineType& isotopologue) const {
    const auto parent = storedLineType(lineTypeUUID);
    if (!parent) return std::nullopt;
    std::optional<chemistry::LineType> existing;
    // The revision before the look-up: the write below names it, so that a cluster ion set in
    // a window after the look-up is not written over.
    std::uint64_t readRevision = 0;
    try {
        if (const auto database = chemistry::LineType::appDatabase())
            readRevision = chemistry::lineTypeRevision(*database);
        existing = referenceDatabaseType(isotopologue);
    } catch (const std::exception& error) {
        throw LineError::failedReferenceDbAccess(error);
    }
    if (existing) {
        // A stored isotopologue of a cluster ion that was kept without the cluster ion (as earlier
        // builds made them) gets it now, as the new ones are made with it: that field alone.
        if (parent->clusterIon && !existing->clusterIon && !existing->unknownStructure &&
            existing->molecule == isotopologue.molecule) {
            existing->clusterIon = parent->clusterIon;
            try {
                const auto database = chemistry::LineType::appDatabase();
                if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
                chemistry::writeClusterIon(*database, *existing, readRevision);
            } catch (const std::exception& error) {
                throw LineError::failedReferenceDbAccess(error);
            }
            logger().debug("gave {} the cluster ion of {}", existing->formula(), parent->formula());
        }
        return existing;
    }

    chemistry::LineType added = isotopologue;
    if (added.clusterIon)
        added.clusterIon->clusterTypeUUID = parent->clusterIon ? parent->clusterIon->clusterTypeUUID : std::nullopt;
    // A type the database lacks: the whole value is new, and nobody has read it.
    try {
        const auto database = chemistry::LineType::appDatabase();
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
        chemistry::saveLineType(*database, added, chemistry::LineTypeWriter::program);
    } catch (const std::exception& error) {
        throw LineError::failedReferenceDbAccess(error);
    }
    logger().debug("added new type: {}", added.formula());
    return added;
}

std::vector<Line> Line::isotopologueLines(double minimumAbundance) const {
    const auto parent = storedLineType(lineTypeUUID);
    if (!parent) return {};
    // A type of average mass (K, H₂O) is all its isotopologues at once, none of them another one
    // of it: their lines would count its line's area a second time.
    if (chemistry::hasAverageMass(*parent)) return {};
    const auto isotopologues = chemistry::isotopologueLineTypes(*parent, minimumAbundance);
    if (!isotopologues) return {};
    const std::string text = parent->shortName.empty() ? parent->orderedFormula() : parent->shortName;

    std::vector<Line> lines;
    for (const auto& isotopologue : *isotopologues) {
        if (std::abs(isotopologue.mass() - parent->mass()) <= 1e-7) continue;
        // The only isotopologue of a species of one isotope (²⁷Al of Al) is the species itself:
        // one line, counted once, whatever the last digits of the two tables' masses.
        if (isotopologue.abundance >= 1.0 - 1e-9) continue;
        const auto reference = referenceIsotopologueType(isotopologue);
        if (!reference) continue;
        Line line;
        line.lineTypeUUID = reference->uuid;
        line.molecule = text;
        // The shape is the parent's; its parameters are computed for the isotopologue's own mass.
        line.takeShape(*this);
        line.shapeParameter.clear();
        line.sensitivity = sensitivity;
        line.ionType = ionType;
        line.abundance = reference->abundance;
        line.area = isotopologue.abundance;
        line.massAtPeak = reference->mass();
        line.source = LineDataSource::predicted;
        lines.push_back(std::move(line));
    }
    std::vector<platform::UUID> group;
    for (const auto& line : lines) group.push_back(line.id);
    group.push_back(id);
    for (auto& line : lines) line.isotopologues = group;
    return lines;
}

} // namespace velorametrics
