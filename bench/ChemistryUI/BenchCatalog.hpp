#pragma once

// The line types of the picker and catalog benchmarks: formulas of ten elements with growing
// counts, named after the element and the count.

#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistryui::bench {

/// `count` line types; the `anionEvery`-th of each run is an anion (0: none), the names of the
/// elements taken in steps of `nameStep`.
inline std::vector<chemistry::LineType> benchLineTypes(int count, int anionEvery, int nameStep) {
    const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    const char* names[] = {"Hydrogen", "Carbon", "Nitrogen", "Oxygen", "Sodium",
                           "Magnesium", "Silicon", "Potassium", "Calcium", "Iron"};
    std::vector<chemistry::LineType> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 10 + 1) + "!N";
        const bool anion = anionEvery > 0 && i % anionEvery == anionEvery - 1;
        auto type = chemistry::LineType::fromDescriptiveString(
            markup, std::nullopt, anion ? customunits::IonType::anion : customunits::IonType::cation);
        type.shortName = std::string(names[(i * nameStep) % 10]) + " " + std::to_string(i / 10 + 1);
        items.push_back(std::move(type));
    }
    return items;
}

} // namespace chemistryui::bench
