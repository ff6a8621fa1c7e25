/*
 * Keeps one shared list of the ion types in raw value order, cation first, whereas the cases in
 * EnumerationTraits begin with anion.
 */
#include "CustomUnits/IonType.hpp"

namespace customunits {

const std::vector<IonType>& ionTypeCasesList() {
    static const std::vector<IonType> cases{IonType::cation, IonType::anion, IonType::undefined};
    return cases;
}

} // namespace customunits
