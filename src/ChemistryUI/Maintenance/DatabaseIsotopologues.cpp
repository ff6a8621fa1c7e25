/*
 * Finds the stored line types of a molecule's other isotopologues and uses their abundances to
 * decide whether a given line type is the main one. The decision settles the clear cases from the
 * type's own abundance and only then asks for the list, which comes from the cache or from
 * enumeration followed by database queries. The cache and the enumeration limit are shared by the
 * whole process, each behind its own mutex. No cache lock is held during the queries, so two
 * threads may compute the same entry, and the later insert replaces the earlier.
 */
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Isotopologues/Isotopologue.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"

namespace chemistryui {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<platform::UUID, std::vector<chemistry::LineType>> entries;
};

// Created on first use, which the language makes thread-safe. The mutex guards `entries` only if
// the caller locks it before touching them.
Cache& cache() {
    static Cache instance;
    return instance;
}

/// Raises the multiplicity limit to 30 for its lifetime; the last of several running at once
/// sets it back to 20.
class EnumerationLimit {
public:
    EnumerationLimit() {
        std::lock_guard lock(mutex());
        // The count and the limit change under one lock, so they cannot disagree. With two
        // overlapping lookups the count goes 0, 1, 2, 1, 0: the limit is raised at the first step
        // and set back at the last.
        if (running()++ == 0) chemistry::Molecule::setMaximumMultiplicity(30);
    }
    ~EnumerationLimit() {
        std::lock_guard lock(mutex());
        if (--running() == 0) chemistry::Molecule::setMaximumMultiplicity(20);
    }
    EnumerationLimit(const EnumerationLimit&) = delete;
    EnumerationLimit& operator=(const EnumerationLimit&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::int64_t& running() {
        static std::int64_t count = 0;
        return count;
    }
};

} // namespace

std::map<platform::UUID, std::vector<chemistry::LineType>> IsotopologueCache::snapshot() {
    std::lock_guard lock(cache().mutex);
    return cache().entries;
}

std::optional<std::vector<chemistry::LineType>> IsotopologueCache::entry(const platform::UUID& uuid) {
    std::lock_guard lock(cache().mutex);
    const auto found = cache().entries.find(uuid);
    if (found == cache().entries.end()) return std::nullopt;
    // Returns a copy, made before the lock is released, so a later insert or remove cannot
    // invalidate what the caller holds.
    return found->second;
}

void IsotopologueCache::insert(const platform::UUID& uuid, std::vector<chemistry::LineType> lineTypes) {
    std::lock_guard lock(cache().mutex);
    cache().entries.insert_or_assign(uuid, std::move(lineTypes));
}

void IsotopologueCache::remove(const platform::UUID& uuid) {
    std::lock_guard lock(cache().mutex);
    cache().entries.erase(uuid);
}

std::optional<std::vector<chemistry::LineType>> isotopologueLineTypes(const chemistry::LineType& lineType,
                                                                      double minimumAbundance) {
    // From the elemental form: the enumeration keeps an atom labelled with a rarer isotope fixed,
    // and ¹³C would then have no isotopologue but itself and always count as main.
    const auto molecules =
        chemistry::Isotopologue(lineType.molecule.elemental()).getMolecules(false, minimumAbundance, false);
    if (!molecules) return std::nullopt;
    std::vector<chemistry::LineType> types;
    types.reserve(molecules->size());
    for (const auto& molecule : *molecules) {
        types.push_back(chemistry::LineType::fromIsotopologue(molecule, lineType));
    }
    return types;
}

std::vector<chemistry::LineType> databaseIsotopologues(const chemistry::LineType& lineType, double minimumAbundance,
                                                       const referencedatabase::ReferenceDatabase& database) {
    // An empty cached list counts as a hit too, so a molecule without stored isotopologues is not
    // looked up again.
    if (auto cached = IsotopologueCache::entry(lineType.uuid)) return std::move(*cached);

    // Must live until the enumeration is done; being scoped, it also gives up its share of the
    // limit when a query throws.
    const EnumerationLimit limit;
    const auto isotopologues = chemistryui::isotopologueLineTypes(lineType, minimumAbundance);
    std::vector<chemistry::LineType> found;
    if (isotopologues) {
        for (const auto& isotopologue : *isotopologues) {
            // Leaves out the line type's own isotopologue. Written as a negation so that a NaN
            // difference is skipped as well.
            if (!(std::fabs(isotopologue.mass() - lineType.mass()) > 1e-7)) continue;
            auto candidates = chemistry::lineTypes(database, isotopologue.molecule, isotopologue.ionType,
                                                   isotopologue.degreeOfIonisation);
            // The mass query runs only when the molecule query gives no list; a list holding
            // nothing but the isotopologue's own `uuid` adds nothing and does not lead here.
            if (!candidates) candidates = chemistry::lineTypesMass(database, isotopologue.mass(), isotopologue.ionType);
            if (!candidates) continue;
            const auto other = std::find_if(candidates->begin(), candidates->end(),
                                            [&](const chemistry::LineType& c) { return c.uuid != isotopologue.uuid; });
            if (other != candidates->end()) found.push_back(std::move(*other));
        }
    }
    // Reached only when no query has thrown, so a partial list is not cached. The list is copied
    // in because it is also returned.
    IsotopologueCache::insert(lineType.uuid, found);
    return found;
}

bool checkMainIsotopologue(const chemistry::LineType& lineType, bool refreshingCache,
                           const referencedatabase::ReferenceDatabase& database, double minimumAbundance) {
    // Comes before the early returns, so a refresh drops the entry even when the answer needs no
    // lookup.
    if (refreshingCache) IsotopologueCache::remove(lineType.uuid);
    // A type of average mass (K, H₂O) is all of its isotopologues at once, none of them: its
    // abundance of one would make it the main one beside ³⁹K.
    if (chemistry::hasAverageMass(lineType)) return false;
    const double abundance = lineType.abundance;
    // The abundances of a molecule's isotopologues add up to at most 1, so nothing can exceed one
    // above 0.5 and the database need not be read.
    if (abundance > 0.5) return true;
    if (abundance < minimumAbundance) return false;
    const auto others = databaseIsotopologues(lineType, minimumAbundance, database);
    if (others.empty()) return true;
    const auto largest = std::max_element(
        others.begin(), others.end(),
        [](const chemistry::LineType& a, const chemistry::LineType& b) { return a.abundance < b.abundance; });
    // For an abundance of 0.3, others of 0.1 and 0.3 give true, while others of 0.1 and 0.4 give
    // false. The list is known to be non-empty here, so `largest` can be dereferenced.
    return largest->abundance <= abundance;
}

} // namespace chemistryui
