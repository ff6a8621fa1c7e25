#pragma once

// The settings of the structure drawer: geometry, layout and text, the force layout's bounds,
// the atom visualisation and the theme. A plain value; the SMILES view hands it to the drawer
// model, which keeps its own copy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "SmilesDrawer/Options/Theme.hpp"

namespace smilesdrawer {

struct DrawerOptions {
    enum class AtomVisualization : std::uint8_t { default_, balls, allballs };

    struct Weights {
        std::optional<std::string> colormap;
        double additionalPadding = 20.0;
        double sigma = 10.0;
        double interval = 0.0;
        double opacity = 1.0;
        friend bool operator==(const Weights&, const Weights&) = default;
    };

    /// The standard and small system font sizes, in points.
    static constexpr double systemFontSize = 13.0;
    static constexpr double smallSystemFontSize = 11.0;

    std::int64_t width = 500;
    std::int64_t height = 500;
    double scale = 0.0;
    double bondThickness = 1.0;
    double bondLength = 30.0;
    double shortBondLength = 0.8;
    double bondSpacing = 0.17 * 30.0;
    AtomVisualization atomVisualization = AtomVisualization::default_;
    /// Gives the graph its isomeric setting and switches on the stereochemistry.
    bool isomeric = true;
    bool debug = false;
    bool terminalCarbons = false;
    bool explicitHydrogens = true;
    /// The threshold of a subtree's overlap score.
    double overlapSensitivity = 0.42;
    std::int64_t overlapResolutionIterations = 1;
    /// Condenses groups into labels when atoms are drawn as labels.
    bool compactDrawing = true;
    std::string fontFamily = "Arial, Helvetica, sans-serif";
    double fontSizeLarge = systemFontSize;
    double fontSizeSmall = smallSystemFontSize;
    double padding = 10.0;
    /// Ring perception walks all candidates instead of stopping at the expected ring count.
    bool experimentalSSSR = false;
    // Bounds of the force-directed layout of bridged ring systems.
    double kkThreshold = 0.1;
    double kkInnerThreshold = 0.1;
    std::int64_t kkMaxIteration = 20000;
    std::int64_t kkMaxInnerIteration = 50;
    double kkMaxEnergy = 1e9;
    Weights weights;
    Theme theme = Theme::dark;

    /// Every field but `weights`.
    friend bool operator==(const DrawerOptions& a, const DrawerOptions& b);
};

/// "Default", "Balls", "All Balls".
std::string_view description(DrawerOptions::AtomVisualization visualization) noexcept;

} // namespace smilesdrawer

template <> struct platform::EnumerationTraits<smilesdrawer::DrawerOptions::AtomVisualization> {
    using E = smilesdrawer::DrawerOptions::AtomVisualization;
    static constexpr std::string_view name = "AtomVisualization";
    static constexpr EnumerationCase<E> cases[]{{E::default_, "Default"}, {E::balls, "Balls"}, {E::allballs, "All Balls"}};
};
