#pragma once

// A temporary reference database holding one line catalog of five line types, lightest first:
// C⁺ "Carbon" (12), O⁻ "Oxide" (16, the only anion), OH⁺ "Hydroxyl" (17), H₂O⁺ "Water" (18)
// and Na⁺ "Na" (23).

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"

namespace chemistryui::testing {

inline chemistry::LineType namedType(const std::string& markup, const std::string& shortName,
                                     customunits::IonType ionType = customunits::IonType::cation) {
    auto type = chemistry::LineType::fromDescriptiveString(markup, std::nullopt, ionType);
    type.shortName = shortName;
    return type;
}

class LineCatalog {
public:
    LineCatalog()
        : carbon(namedType("C", "Carbon")), oxide(namedType("O", "Oxide", customunits::IonType::anion)),
          hydroxyl(namedType("OH", "Hydroxyl")), water(namedType("H!L2!NO", "Water")), sodium(namedType("Na", "Na")) {
        catalog = database.store<chemistry::LineTypeLibrary>("Dust lines");
        // Catalog order differs from mass order on purpose.
        catalog->setCatalogItems({water, sodium, carbon, hydroxyl, oxide});
        catalog->save(std::nullopt, false);
    }

    /// The short names of rows, in order.
    static std::vector<std::string> names(const std::vector<LineTypeSelectionViewModel::Item>& rows) {
        std::vector<std::string> found;
        for (const auto& row : rows) found.push_back(row.name);
        return found;
    }
    static std::vector<std::string> names(const std::vector<chemistry::LineType>& types) {
        std::vector<std::string> found;
        for (const auto& type : types) found.push_back(type.shortName);
        return found;
    }

    CatalogDatabase database;
    chemistry::LineType carbon, oxide, hydroxyl, water, sodium;
    std::shared_ptr<chemistry::LineTypeLibrary> catalog;
};

} // namespace chemistryui::testing
