#pragma once

// The maintenance tests' ground: a temporary reference database handed to the chemistry module,
// the test executor as main queue and workers, line types made from formula markup, refused
// writes for chosen line types, and a model with a recorder of its scroll requests.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistryui::testing {

using customunits::IonType;

class MaintenanceTest : public ::testing::Test {
protected:
    MaintenanceTest() { chemistry::ClusterType::reset(); }
    ~MaintenanceTest() override { chemistry::ClusterType::reset(); }

    /// A line type of the markup ("H!L2!NO" is H₂O, "!U13!NC" is ¹³C).
    static chemistry::LineType type(const std::string& markup, IonType ionType = IonType::cation) {
        return chemistry::LineType::fromDescriptiveString(markup, std::nullopt, ionType);
    }
    static chemistry::LineType typeWithMass(const std::string& markup, double mass, IonType ionType = IonType::cation) {
        auto made = type(markup, ionType);
        made.setMass(mass);
        return made;
    }
    const chemistry::LineType& store(const chemistry::LineType& lineType) const {
        chemistry::saveLineType(*database.database, lineType);
        return lineType;
    }
    /// A default line catalog listing the types, as the shipped database has one.
    void ship(const std::vector<chemistry::LineType>& types) const {
        chemistry::LineTypeLibraryRecord catalog;
        catalog.uuid = platform::UUID::random();
        catalog.name = "Default";
        catalog.identifier = "Default";
        catalog.isDefault = true;
        catalog.catalogItems = types;
        chemistry::saveLineTypeLibrary(*database.database, catalog);
    }
    std::optional<chemistry::LineType> stored(const platform::UUID& uuid) const {
        return chemistry::lineType(*database.database, uuid);
    }
    /// The line type as committed: read through a connection of its own, which does not see
    /// writes of a savepoint still open.
    std::optional<chemistry::LineType> committed(const platform::UUID& uuid) const {
        const auto path = database.folder.path / "reference.sqlite";
        const testsupport::FileDatabase other(path, referencedatabase::openConnection(path));
        return chemistry::lineType(other, uuid);
    }
    /// Every later write of the line type's row fails with the database's error.
    void refuseWrites(const platform::UUID& uuid) {
        static int count = 0;
        const auto id = uuid.uuidString();
        for (const char* operation : {"UPDATE", "INSERT"})
            referencedatabase::execute(*database.database->database(),
                                       "CREATE TRIGGER refuse" + std::to_string(++count) + " BEFORE " + operation +
                                           " ON \"LineType\" WHEN NEW.uuid = '" + id +
                                           "' BEGIN SELECT RAISE(ABORT, 'write refused'); END");
    }

    std::shared_ptr<LineTypeMaintenanceViewModel> makeModel() {
        auto made = LineTypeMaintenanceViewModel::make(database.database);
        scrolls.clear();
        scrollSubscription = made->scrollToRowSubject.sink([this](const platform::UUID& id) { scrolls.push_back(id); });
        return made;
    }
    /// Rows of the line types, with the model's change callback, set as the model's rows.
    LineTypeMaintenanceViewModel::Rows setRows(LineTypeMaintenanceViewModel& model,
                                               const std::vector<chemistry::LineType>& types) {
        LineTypeMaintenanceViewModel::Rows rows;
        // The rows are read now, as the loading reads them.
        const auto revision = chemistry::lineTypeRevision(*model.appDatabase);
        for (const auto& t : types) {
            rows.push_back(std::make_shared<LineTypeTableRow>(t, [&model](LineTypeTableRow& row, const auto& change) {
                model.rowDidChange(row, change);
            }));
            rows.back()->revision = revision;
        }
        model.rows.send(rows);
        return rows;
    }
    static std::vector<platform::UUID> ids(const LineTypeMaintenanceViewModel::Rows& rows) {
        std::vector<platform::UUID> result;
        for (const auto& row : rows) result.push_back(row->id());
        return result;
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    CatalogDatabase database;
    std::vector<platform::UUID> scrolls;
    platform::Cancellable scrollSubscription;
};

} // namespace chemistryui::testing
