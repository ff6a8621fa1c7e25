#pragma once

// Small spectra of cluster lines against a real reference database: a molecule, a cluster type
// built on it and line types of that cluster type by length.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "../ReferenceDatabaseFixture.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics::testing {

class SequenceFixture : public ::testing::Test {
protected:
    SequenceFixture() {
        molecule = database.store(chemistry::LineType::water());
        cluster.name = "Water";
        cluster.clusterUUID = molecule.uuid;
        chemistry::ClusterTypeTable::insert(cluster, *database.database->database());
    }

    /// A stored line type of the cluster type with this length (a new one per call).
    chemistry::LineType memberType(std::int64_t length) {
        auto type = chemistry::LineType::water();
        type.uuid = platform::UUID::random();
        type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, length);
        return database.store(type);
    }

    static Line line(const chemistry::LineType& type, double area, double mass, double deltaArea = 0.0,
                     double abundance = 1.0) {
        Line result;
        result.lineTypeUUID = type.uuid;
        result.area = area;
        result.deltaArea = deltaArea;
        result.abundance = abundance;
        result.typeMass = mass;
        result.massAtPeak = mass;
        return result;
    }

    static std::shared_ptr<Spectrum> spectrumOf(std::vector<Line> lines, const std::string& name = "S1") {
        return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), name, 4.71e-7, std::nullopt);
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    ReferenceDatabaseFixture database;
    chemistry::LineType molecule;
    chemistry::ClusterType cluster;
};

} // namespace velorametrics::testing
