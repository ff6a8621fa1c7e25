/*
 * Builds the fixed lists of polarities once, on first call, and returns references to them in the
 * order positive, negative, dual.
 */
#include "CustomUnits/Polarity.hpp"

namespace customunits {

const std::vector<Polarity>& polarityAllCases() {
    static const std::vector<Polarity> cases{Polarity::positive, Polarity::negative, Polarity::dual};
    return cases;
}

const std::vector<Polarity>& polarityCasesList() {
    static const std::vector<Polarity> cases{Polarity::positive, Polarity::negative, Polarity::dual};
    return cases;
}

} // namespace customunits
