/*
 * Builds the fallback line type on the first call and hands out that same constant object from
 * then on.
 */
#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry {

const LineType& LineType::defaultLineType() {
    static const LineType lineType = [] {
        LineType fallback;
        fallback.molecule = Molecule::fromDescriptiveString("!U1!NH", 0.0);
        return fallback;
    }();
    return lineType;
}

} // namespace chemistry
