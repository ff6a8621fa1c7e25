/*
 * Builds the starting state for the tests: the types are saved to the database, a catalog listing
 * them is stored, and a second catalog stays in memory only. Helpers then make a view model on
 * that database, read a catalog back by its uuid, list the names a model shows and run plain SQL.
 * Tests share the type objects with the stored data through their uuids, so a row or record can be
 * looked up with the member it came from.
 */
#pragma once

// A reference database with three composition types and two stored composition type catalogs,
// for the composition type catalog window's tests.

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogViewModel.hpp"

namespace chemistryui::testing {

class CompositionCatalogFixture {
public:
    // The member initializers have already run here, so the database and the three types exist.
    // The types are saved before the catalog that lists them.
    CompositionCatalogFixture() {
        for (auto* type : {&ice, &silicate, &organic}) chemistry::saveCompositionType(*db.database, *type);
        rocks = db.store<chemistry::CompositionTypeLibrary>("Rocks");
        rocks->setCatalogItems({ice, silicate, organic});
        rocks->setPrivateAccess(true);
        rocks->save(std::nullopt, false);
        // A catalog as read always holds a type of number 0 ("Unidentified"): Ice is that one
        // here. One without any types is only made in memory.
        empty = std::make_shared<chemistry::CompositionTypeLibrary>();
        empty->setCatalogItems({});
    }

    static chemistry::CompositionType make(const std::string& name, float density) {
        chemistry::CompositionType type;
        type.name = name;
        type.density = density;
        return type;
    }

    // Without a database argument the model works on the fixture's own one. No catalog is loaded
    // yet; the caller does that.
    std::shared_ptr<CompositionTypeCatalogViewModel> model(std::shared_ptr<referencedatabase::ReferenceDatabase> database = {},
                                                           bool canEditDefault = false) const {
        return std::make_shared<CompositionTypeCatalogViewModel>(std::nullopt, database ? database : db.database, false,
                                                                 canEditDefault);
    }
    // Fetches the catalog anew by uuid from the database source, so a test works with what was
    // saved and not with changes still held in memory.
    static std::shared_ptr<chemistry::CompositionTypeLibrary> stored(const chemistry::CompositionTypeLibrary& catalog) {
        return chemistry::CompositionTypeLibrary::withUUID(catalog.uuid(), chemistry::CatalogSource::dataBase);
    }
    // Names come in the order of the model's rows, so a test that doesn't care about order has to
    // sort them first.
    static std::vector<std::string> names(const CompositionTypeCatalogViewModel& model) {
        std::vector<std::string> result;
        for (const auto& row : model.rows.value()) result.push_back(row->compositionType.name);
        return result;
    }
    // Goes straight to the database connection, past the models and catalogs, which lets a test
    // change stored data without telling them.
    void execute(const std::string& sql) const {
        db.database->perform([&](referencedatabase::Connection& c) { c.exec(sql); });
    }

    // Declared first so that it is constructed before the catalogs below and destroyed after them.
    CatalogDatabase db;
    chemistry::CompositionType ice = [] {
        auto type = make("Ice", 0.92f);
        type.typeId = 0;
        return type;
    }();
    chemistry::CompositionType silicate = make("Silicate", 3.2f);
    chemistry::CompositionType organic = make("Organic", 1.4f);
    std::shared_ptr<chemistry::CompositionTypeLibrary> rocks;
    std::shared_ptr<chemistry::CompositionTypeLibrary> empty;
};

} // namespace chemistryui::testing
