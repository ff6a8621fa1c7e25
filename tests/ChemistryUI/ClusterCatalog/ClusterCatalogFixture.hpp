/*
 * Fills a database once per test and hands out view models over it, together with helpers to read
 * a model's rows and to run SQL directly. It has no test framework base, so a test class inherits
 * it next to ::testing::Test. Its line types, cluster types and catalogs stay available as
 * members, whose UUIDs tests use to find the stored rows again.
 */
#pragma once

// A reference database with a few line types, cluster types over them and two stored cluster
// catalogs, for the cluster catalog window's tests.

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"

namespace chemistryui::testing {

class ClusterCatalogFixture {
public:
    // Stores from the bottom up: cluster types refer to line types by UUID, and the catalog lists
    // cluster types, so each layer is in the database before the next one names it.
    ClusterCatalogFixture() {
        for (auto* type : {&hydrogen, &sodium, &water, &ammonia, &methanol})
            chemistry::saveLineType(*db.database, *type);
        waterH = make("WxH", hydrogen, water);
        ammoniaNa = make("AxNa", sodium, ammonia);
        methanolH = make("MxH", hydrogen, methanol, water);
        for (const auto* type : {&waterH, &ammoniaNa, &methanolH}) chemistry::saveClusterType(*db.database, *type);
        ions = db.store<chemistry::ClusterTypeLibrary>("Ions");
        ions->setCatalogItems({waterH, ammoniaNa, methanolH});
        // store() has already saved the catalog without items, so the list set above needs a save
        // of its own.
        ions->save(std::nullopt, false);
        empty = db.store<chemistry::ClusterTypeLibrary>("Empty");
    }

    // The three types differ in their name and line types alone, so tests tell them apart by name
    // or UUID. Without a molecule, its UUID stays empty.
    static chemistry::ClusterType make(const std::string& name, const chemistry::LineType& ion,
                                       const chemistry::LineType& cluster,
                                       const std::optional<chemistry::LineType>& molecule = std::nullopt) {
        return chemistry::ClusterType(std::nullopt, -1, ion.uuid, molecule ? std::optional(molecule->uuid) : std::nullopt,
                                      cluster.uuid, "W", name, platform::PlatformColor::sRGB(0.2, 0.4, 0.8, 1), "",
                                      false, false);
    }

    // Returns a model that has not been told to load; a test calls loadClusterCatalog() itself. An
    // empty database pointer means the fixture's own database.
    std::shared_ptr<ClusterCatalogViewModel> model(const std::optional<platform::UUID>& catalog,
                                                   std::shared_ptr<referencedatabase::ReferenceDatabase> database = {},
                                                   bool canEditDefault = false, bool developer = false) const {
        return std::make_shared<ClusterCatalogViewModel>(catalog, std::nullopt, 0.02, false,
                                                         database ? database : db.database, canEditDefault, developer);
    }

    /// The names of the rows, in order.
    static std::vector<std::string> names(const ClusterCatalogViewModel& model) {
        std::vector<std::string> result;
        for (const auto& row : model.rows.value()) result.push_back(row->name());
        return result;
    }

    // Changes rows without going through the store functions, so a test can stage an edit made
    // elsewhere.
    void execute(const std::string& sql) const {
        db.database->perform([&](referencedatabase::Connection& c) { c.exec(sql); });
    }

    // Declared first, so it exists before the other members and is destroyed after them.
    CatalogDatabase db;
    chemistry::LineType hydrogen = chemistry::LineType::hydrogen();
    chemistry::LineType sodium = chemistry::LineType::fromDescriptiveString("!U23!NNa", std::nullopt, customunits::IonType::cation);
    chemistry::LineType water = chemistry::LineType::water();
    chemistry::LineType ammonia =
        chemistry::LineType::fromDescriptiveString("!U14!NN!U1!NH!L3!N", std::nullopt, customunits::IonType::cation);
    chemistry::LineType methanol = chemistry::LineType::fromDescriptiveString(
        "!U12!NC!U1!NH!L3!N!U16!NO!U1!NH", std::nullopt, customunits::IonType::cation);
    // Assigned in the constructor body. These are copies: a later change in the database does not
    // reach them, so they keep the values from the start of the test.
    chemistry::ClusterType waterH, ammoniaNa, methanolH;
    std::shared_ptr<chemistry::ClusterTypeLibrary> ions;
    std::shared_ptr<chemistry::ClusterTypeLibrary> empty;
};

} // namespace chemistryui::testing
