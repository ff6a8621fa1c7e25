#pragma once

// The reference database as the builds before the lasting identities of the shipped line types
// installed it, for the tests of an upgrade: its Default line catalog (revision 1) held only the
// types of average mass, each build under identities of its own, none marked default or decided
// main isotopologue; the built-in types that the cluster types name (¹H, ¹H₂¹⁶O, ²³Na, ³⁹K) were
// stored beside it under their fixed identities; nothing else isotope-specific; no record of
// what was installed. Opening its line type maintenance once then marked the single atoms
// default and every type of average mass main isotopologue, with new stamps.

#include <filesystem>
#include <set>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/DefaultAtomTypes.hpp"
#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace velorametrics::testing {

/// Writes that database to `path` from the shipped one and gives the earlier Default catalog's
/// types as stored (after the maintenance's repairs).
inline std::vector<chemistry::LineType> writeEarlierBuildsDatabase(const std::filesystem::path& shipped,
                                                                    const std::filesystem::path& path) {
    using chemistry::LineType;
    std::filesystem::copy_file(shipped, path, std::filesystem::copy_options::overwrite_existing);
    const auto connection = referencedatabase::openConnection(path, false, false);
    auto& c = *connection;
    auto catalog = *chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
    const std::set<platform::UUID> builtIns{LineType::hydrogenUUID(), LineType::waterUUID(), LineType::sodiumUUID(),
                                            LineType::potassiumUUID()};
    std::vector<LineType> earlier;
    for (const auto& item : catalog.catalogItems) {
        chemistry::LineTypeTable::deleteUUIDs({item.uuid}, c);
        if (builtIns.contains(item.uuid)) continue;
        if (!chemistry::hasAverageMass(item) || item.clusterIon) continue;
        auto old = item;
        old.uuid = platform::UUID::random();
        old.createdOn = "02:fc:00:00:00:07";
        old.isDefault = false;
        old.isMainIsotopologue = std::nullopt;
        chemistry::LineTypeTable::insert(old, c);
        earlier.push_back(old);
    }
    chemistry::LineTypeTable::saveAll({LineType::hydrogen(), LineType::water(), LineType::sodium(), LineType::potassium()},
                                      c);
    catalog.catalogItems = earlier;
    chemistry::LineTypeLibraryTable::update(catalog, c);
    referencedatabase::Statement revision(c, "UPDATE \"LineTypeLibrary\" SET \"revision\" = 1 WHERE \"uuid\" = ?");
    revision.bindAll(catalog.uuid);
    revision.run();
    referencedatabase::execute(c, "UPDATE \"LineType\" SET \"updatedAt\" = '2026-11-02T10:00:00.000'");

    // The earlier maintenance's repairs, on every type it listed.
    for (const auto index : chemistry::defaultAtomTypesToMark(earlier, nullptr)) earlier[index].isDefault = true;
    for (auto& type : earlier) {
        type.isMainIsotopologue = true;
        chemistry::LineTypeTable::update(type, c);
    }
    return earlier;
}

} // namespace velorametrics::testing
