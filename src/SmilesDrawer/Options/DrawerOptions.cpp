/*
 * Compares two option sets through tuples of references and gets an atom visualisation's text from
 * the platform's enumeration lookup. Two sets that differ only in `weights` compare equal.
 */
#include "SmilesDrawer/Options/DrawerOptions.hpp"

#include <tuple>

namespace smilesdrawer {

namespace {

// Every field but the weights, in declaration order.
auto comparedFields(const DrawerOptions& o) {
    // std::tie holds references, so no string is copied and the tuple is usable only while `o`
    // lives.
    return std::tie(o.width, o.height, o.scale, o.bondThickness, o.bondLength, o.shortBondLength, o.bondSpacing,
                    o.atomVisualization, o.isomeric, o.debug, o.terminalCarbons, o.explicitHydrogens,
                    o.overlapSensitivity, o.overlapResolutionIterations, o.compactDrawing, o.fontFamily,
                    o.fontSizeLarge, o.fontSizeSmall, o.padding, o.experimentalSSSR, o.kkThreshold,
                    o.kkInnerThreshold, o.kkMaxIteration, o.kkMaxInnerIteration, o.kkMaxEnergy, o.theme);
}

} // namespace

bool operator==(const DrawerOptions& a, const DrawerOptions& b) { return comparedFields(a) == comparedFields(b); }

std::string_view description(DrawerOptions::AtomVisualization visualization) noexcept {
    return platform::description(visualization);
}

} // namespace smilesdrawer
