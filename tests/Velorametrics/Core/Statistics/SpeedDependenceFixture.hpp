/*
 * Stores the reference data that speed studies look up: a backbone line type and the Water cluster
 * on construction, then whatever clusters and line types a test adds. The objects refer to each
 * other by UUID: a cluster to its backbone, a type's cluster ion to its cluster, a line to its
 * type. Tests therefore build in that order, from cluster to type to line to spectrum.
 */
#pragma once

// Spectra at impact speeds against a real reference database: cluster types (the default one
// among them) and line types of them by length, ion type and mass.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "../ReferenceDatabaseFixture.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics::testing {

class SpeedDependenceFixture : public ::testing::Test {
protected:
    SpeedDependenceFixture() {
        // Cluster type state is static and would carry over between tests, so it is reset here
        // before anything is stored and again in the destructor.
        chemistry::ClusterType::reset();
        auto water = chemistry::LineType::water();
        water.shortName = "H2O";
        // Must come before the Water cluster, because storeCluster copies backbone.uuid into the
        // clusters it stores.
        backbone = database.store(water);
        waterCluster = storeCluster("Water", chemistry::ClusterType::wxH());
    }
    ~SpeedDependenceFixture() override { chemistry::ClusterType::reset(); }

    chemistry::ClusterType storeCluster(const std::string& name, std::optional<platform::UUID> uuid = std::nullopt,
                                        platform::PlatformColor color = platform::PlatformColor::sRGB(0.2, 0.4, 0.6, 1.0)) {
        chemistry::ClusterType cluster;
        if (uuid) cluster.uuid = *uuid;
        cluster.name = name;
        cluster.clusterUUID = backbone.uuid;
        cluster.color = color;
        chemistry::ClusterTypeTable::insert(cluster, *database.database->database());
        return cluster;
    }

    /// A stored line type named `name` of the given mass, a cluster ion of `cluster` when given.
    chemistry::LineType storeType(const std::string& name, double mass,
                                  const std::optional<chemistry::ClusterType>& cluster = std::nullopt,
                                  std::int64_t length = 0, customunits::IonType ionType = customunits::IonType::cation,
                                  std::optional<platform::UUID> uuid = std::nullopt) {
        // Starts from water, so whatever is not set below keeps water's value. The UUID is
        // replaced so that the new type does not take over the identity of the one it started
        // from.
        auto type = chemistry::LineType::water();
        type.ionType = ionType;
        type.uuid = uuid.value_or(platform::UUID::random());
        type.shortName = name;
        type.setMass(mass);
        // The length counts only together with a cluster; without one it is ignored and the
        // cluster ion stays as water has it.
        if (cluster) type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster->uuid, length);
        return database.store(type);
    }

    static Line line(const chemistry::LineType& type, double area, double deltaArea = 0.0, bool ignored = false) {
        Line result;
        result.lineTypeUUID = type.uuid;
        result.area = area;
        result.deltaArea = deltaArea;
        result.isIgnored = ignored;
        return result;
    }

    // A null speed gives a spectrum without an impact speed. A number is taken as kilometers per
    // second, so 4.0 means 4 km/s.
    static std::shared_ptr<Spectrum> spectrumAt(std::optional<double> speed, std::vector<Line> lines) {
        std::optional<Spectrum::Speed> impact;
        if (speed) impact = Spectrum::Speed(*speed, platform::UnitSpeed::kilometersPerSecond());
        return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, impact);
    }

    void execute(const std::string& sql) const { referencedatabase::execute(*database.database->database(), sql); }

    // Being declared first, the executor is installed before the database is made and removed only
    // after the database is destroyed.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    ReferenceDatabaseFixture database;
    chemistry::LineType backbone;
    chemistry::ClusterType waterCluster;
};

} // namespace velorametrics::testing
