/*
 * Supplies ready-made cluster and composition records to tests that run against a database file,
 * and compares a record that was written with the one read back. The factories are static members,
 * so a derived test calls them by bare name, and inside such a test they hide free functions of
 * the same name. The comparisons use non-fatal expectations, so one run reports each listed field
 * that differs.
 */
#pragma once

// The database fixture of the chemistry tables' tests, with record factories and field-by-field
// comparisons.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"

namespace chemistry::testing {

using FileDatabase = testsupport::FileDatabase;

class DatabaseTest : public testsupport::DatabaseFileTest {
public:
    // Without a molecule the optional molecule UUID stays empty, so a test can cover a cluster
    // that has none.
    static ClusterType clusterType(std::string name, bool withMolecule = true) {
        return ClusterType(platform::UUID(), 7, platform::UUID(),
                           withMolecule ? std::optional(platform::UUID()) : std::nullopt, platform::UUID(), "G",
                           std::move(name), systemBlueColor(), "0a:1b:2c:3d:4e:5f", true, false);
    }
    // dbID is optional: nullopt means there is none, which expectSame tells apart from a zero.
    static CompositionType compositionType(std::string name, float density = 0.1f,
                                           std::optional<std::int64_t> dbID = std::nullopt) {
        return CompositionType(platform::UUID(), std::move(name), 3, dbID, 1, 2, "grains", density, std::nullopt, 0,
                               systemRedColor(), false, true);
    }
};

/// Field by field, colour and all (the types' own == is a looser identity).
inline void expectSame(const ClusterType& a, const ClusterType& b) {
    EXPECT_EQ(a.uuid, b.uuid);
    EXPECT_EQ(a.clusterId, b.clusterId);
    EXPECT_EQ(a.createdOn, b.createdOn);
    EXPECT_EQ(a.ionUUID, b.ionUUID);
    EXPECT_EQ(a.clusterUUID, b.clusterUUID);
    EXPECT_EQ(a.moleculeUUID, b.moleculeUUID);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.name, b.name);
    // Colours are compared in the form the colour column stores, so two colours that are written
    // alike count as the same.
    EXPECT_EQ(ColorColumn::value(a.color), ColorColumn::value(b.color));
    EXPECT_EQ(a.privateAccess, b.privateAccess);
    EXPECT_EQ(a.isDefault, b.isDefault);
}

inline void expectSame(const CompositionType& a, const CompositionType& b) {
    EXPECT_EQ(a.uuid, b.uuid);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.typeId, b.typeId);
    EXPECT_EQ(a.dbID, b.dbID);
    EXPECT_EQ(a.mainTypeID, b.mainTypeID);
    EXPECT_EQ(a.subTypeID, b.subTypeID);
    EXPECT_EQ(a.typeDescription, b.typeDescription);
    // Compared without a tolerance: a density such as 0.1f has to come back as the same float.
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.idlColorTable, b.idlColorTable);
    EXPECT_EQ(a.idlColor, b.idlColor);
    EXPECT_EQ(ColorColumn::value(a.color), ColorColumn::value(b.color));
    EXPECT_EQ(a.privateAccess, b.privateAccess);
    EXPECT_EQ(a.isDefault, b.isDefault);
}

} // namespace chemistry::testing
