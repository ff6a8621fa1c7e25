#pragma once

// A complete reference database (every table) in a temporary file, set up as the chemistry
// database and the line types' application database while the fixture lives.

#include <memory>
#include <string>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "FileReferenceDatabase.hpp"
#include "TemporaryFolder.hpp"

namespace velorametrics::testing {

/// A reference database in a temporary file, connected for the test's lifetime.
class ReferenceDatabaseFixture {
public:
    ReferenceDatabaseFixture()
        : database(std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite")) {
        chemistry::setUpReferenceDatabase(database);
        chemistry::LineType::clearReferenceTypes();
    }
    ~ReferenceDatabaseFixture() {
        chemistry::setUpReferenceDatabase(nullptr);
        chemistry::LineType::clearReferenceTypes();
    }
    chemistry::LineType store(chemistry::LineType type) const {
        chemistry::insertLineType(*database, type);
        return *chemistry::LineType::fromReferenceDatabase(type.uuid);
    }
    /// Stores a cluster type of this name and a cation line type of the formula in it.
    chemistry::LineType storeClusterLineType(const std::string& formula, const std::string& clusterName) const {
        chemistry::ClusterType cluster;
        cluster.name = clusterName;
        chemistry::ClusterTypeTable::insert(cluster, *database->database());
        auto type = chemistry::LineType::fromDescriptiveString(formula, std::nullopt, customunits::IonType::cation);
        type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, 1);
        return store(type);
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FileReferenceDatabase> database;
};

} // namespace velorametrics::testing
