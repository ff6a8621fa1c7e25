/*
 * Pairs the numeric limits of each quantity with the words that describe them. Most ranges admit 0
 * as a separate value beside an interval, the others are a single interval or have only a lower
 * limit. Limits and words are mostly written out separately, so a change to one needs the same
 * change in the other. The numbers are in the unit of the field, even where the words use a larger
 * one.
 */
#include "ChemistryUI/Kit/FieldRanges.hpp"

#include <string>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistryui::fieldranges {

using uiextensions::NumberRange;

NumberRange substanceDensity() {
    return NumberRange::zeroOrBetween(0.01, 1e5, "a density of 0 (not known) or from 0.01 kg/m\u00B3 to 100,000 kg/m\u00B3");
}
NumberRange materialDensity() {
    // The interval starts a hundred times higher than a substance's: 0.5 fits there but not here.
    return NumberRange::zeroOrBetween(1, 1e5, "a density of 0 (not given) or from 1 kg/m\u00B3 to 100,000 kg/m\u00B3");
}
NumberRange speedOfSound() {
    // The upper limit is in m/s like the lower one: 1e5 m/s is the 100 km/s of the words.
    return NumberRange::zeroOrBetween(1, 1e5, "a speed of 0 (not known) or from 1 m/s to 100 km/s");
}
NumberRange mohsHardness() {
    return NumberRange::zeroOrBetween(0.1, 10, "a hardness of 0 (not known) or from 0.1 to 10");
}
NumberRange transitionTemperature() {
    return NumberRange::zeroOrBetween(0.1, 1e4, "a temperature of 0 (not known) or from 0.1 K to 10,000 K");
}
NumberRange heatCapacity() {
    return NumberRange::zeroOrBetween(0.1, 1e6,
                                      "a heat capacity of 0 (not known) or from 0.1 J/mol\u00B7K to 10\u2076 J/mol\u00B7K");
}
NumberRange ionMass() {
    return NumberRange::zeroOrBetween(1e-4, 1e4, "a mass of 0 or from 0.0001 u to 10000 u");
}
NumberRange massMargin() {
    // Reaches a hundred times lower than the ion mass: 0.00005 u fits as a margin but not as a
    // mass.
    return NumberRange::zeroOrBetween(1e-6, 1e4, "a mass margin of 0 or from 0.000001 u to 10000 u");
}
NumberRange degreeOfIonisation() {
    // The limit and its words come from the same constant and so change together. 0 has no
    // exception here and lies outside the range.
    return NumberRange::between(1, double(chemistry::maximumDegreeOfIonisation),
                                "a degree of ionisation from 1 to " + std::to_string(chemistry::maximumDegreeOfIonisation));
}
// 0 is the lower end of the interval itself and needs no exception.
NumberRange clusterLength() { return NumberRange::between(0, 1e4, "a cluster length from 0 to 10000"); }
NumberRange coatingThickness() {
    // The limits are in nanometres, so 1e6 is the millimetre of the words.
    return NumberRange::zeroOrBetween(0.1, 1e6, "a thickness of 0 (not given) or from 0.1 nm to 1 mm");
}
NumberRange molarity() {
    return NumberRange::zeroOrBetween(1e-12, 100, "a molarity of 0 or from 10\u207B\u00B9\u00B2 M to 100 M");
}
NumberRange probability() { return NumberRange::between(0, 1, "a probability from 0 to 1"); }

NumberRange threshold(chemistry::ControlParameter parameter) {
    using chemistry::ControlParameter;
    // Each case has the unit of its own quantity: the speeds are in km/s, so 1e-3 means 1 m/s,
    // unlike the speed of sound above, which is in m/s.
    switch (parameter) {
    // From a water beam's metres per second to far beyond the fastest meteoroid's 72 km/s.
    case ControlParameter::speed:
        return NumberRange::zeroOrBetween(1e-3, 1e3, "a speed of 0 or from 0.001 km/s to 1000 km/s");
    // From a single molecule's impact at a metre per second to a millimetre grain's at 100 km/s.
    case ControlParameter::energy:
        return NumberRange::zeroOrBetween(1e-24, 1e6, "an energy of 0 or from 10\u207B\u00B2\u2074 J to 10\u2076 J");
    // Those energies over the cross-section of the grain that brings them.
    case ControlParameter::energyDensity:
        return NumberRange::zeroOrBetween(1e-6, 1e15,
                                          "an energy density of 0 or from 10\u207B\u2076 J/m\u00B2 to 10\u00B9\u2075 J/m\u00B2");
    case ControlParameter::none: break;
    }
    // Reached for a parameter of none, which gets the default range with no limits or words set
    // here.
    return {};
}

// Has no upper limit, since the size of an uncertainty depends on the parameter it belongs to.
NumberRange uncertainty() { return NumberRange::notNegative(); }

} // namespace chemistryui::fieldranges
