#pragma once

// The text label of an atom: the element symbol with its isotope, charge and hydrogens, and the
// groups the drawer has condensed into the atom, as styled text runs in the theme's colour. The
// hydrogens and groups go on the side the vertex's label direction gives.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Collections/OrderedMap.hpp"
#include "SmilesDrawer/Graph/Vertex.hpp"
#include "SmilesDrawer/Options/Theme.hpp"
#include "SmilesDrawer/Rings/PseudoElement.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

/// The two fonts of a label.
enum class LabelFont : std::uint8_t { large, small };

/// One run of styled text.
struct TextRun {
    std::string text;
    LabelFont font = LabelFont::large;
    /// −w for isotopes and charges, +w for hydrogen counts, w being half the width of "H" in the
    /// large font; 0 otherwise.
    double baselineOffset = 0;
    ThemeColor color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// A line of label text: runs one after the other.
using AttributedText = std::vector<TextRun>;

/// Measures text in the drawer's fonts (the canvas implements it; tests use fixed widths).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double width(std::string_view text, LabelFont font) const = 0;
};

struct Label {
    /// The vertex's label with the drawer's terminal-carbon setting and the given direction.
    Label(const Vertex& vertex, bool terminalCarbons, Vertex::Direction direction);

    /// The bracket's element where the atom has a bracket, else the atom's.
    Element element;
    /// Written only when at least 1.
    std::int64_t hydrogens;
    /// Hydrogens with a mass number, by mass number ("²H₂" after the plain ones).
    std::map<std::int64_t, std::int64_t> isotopicHydrogens;
    Vertex::Direction direction;
    bool isTerminal;
    std::int64_t charge;
    /// Written only when at least 1.
    std::int64_t isotope;
    /// The condensed groups, ordered by key.
    platform::OrderedMap<std::string, PseudoElement> pseudoElements;
    /// The charge is that of the atom and its condensed oxygens together, written after them
    /// ("SO₄²⁻", "ClO₄⁻"; none at all for "NO₂"), or that of a complex ion of halogens ("BF₄⁻").
    bool chargeAfterGroups = false;
    /// No drawn bond leaves the atom: read left to right as a formula, its alkyl groups lead.
    bool standsAlone = false;
    /// The place (one of chargePlaces) in which the charge stands on its own, clear of the
    /// atom's bonds; none while it is written in the text after the symbol.
    std::optional<Vector2> chargeDirection;

    /// The element's text form in the font and the theme's colour for the element.
    TextRun elementText(LabelFont font, Theme theme) const;
    /// One line (right, left, or up and down without hydrogens) or two (up and down: the symbol
    /// line, then the hydrogens). Without the charge when it stands apart.
    std::vector<AttributedText> labelText(const TextMeasurer& measurer, Theme theme) const;
    /// The same, with leadingWidth() of the lines composed once.
    std::vector<AttributedText> labelText(const TextMeasurer& measurer, Theme theme, double& leading) const;
    /// The width of the first line before the symbol, on which the label is anchored: the
    /// groups that lead a formula and the mass number; 0 for a label to the left.
    double leadingWidth(const TextMeasurer& measurer) const;
    /// The width of the first line after the symbol of a label to the left: its charge; 0 for
    /// any other label.
    double trailingWidth(const TextMeasurer& measurer) const;
    /// The charge's run ("+", "2-"), in the mark font; none for a neutral label.
    std::optional<TextRun> chargeRun(const TextMeasurer& measurer, Theme theme) const;
    /// Whether the charge is written right after the symbol (no hydrogens or groups between),
    /// where a bond leaving the atom up and to the right would strike through it.
    bool chargeFollowsSymbol() const;
    /// The places a charge can stand apart from the symbol, in order of preference: the
    /// corners, then above, below and beside, then the corners a little farther out (given as
    /// twice the corner's direction), clear of the labels of neighbours one bond away.
    static constexpr double diagonal = 0.70710678118654752;
    static inline const Vector2 chargePlaces[12] = {
        {diagonal, -diagonal}, {-diagonal, -diagonal}, {diagonal, diagonal}, {-diagonal, diagonal},
        {0, -1}, {0, 1}, {1, 0}, {-1, 0},
        {2 * diagonal, -2 * diagonal}, {-2 * diagonal, -2 * diagonal}, {2 * diagonal, 2 * diagonal}, {-2 * diagonal, 2 * diagonal}};
    /// Whether a charge at `place` stands clear of the label's own hydrogens and groups: not on
    /// the side they are written on.
    bool chargePlaceIsFree(const Vector2& place) const;
    /// Where the middle of the charge stands from the atom: at `place` (a corner or side, as
    /// chargeDirection), or without one where the text sets it after the symbol.
    Vector2 chargeOffset(const TextMeasurer& measurer, double fontSizeLarge, double fontSizeSmall,
                         const std::optional<Vector2>& place) const;
    /// Moves the charge off the text to a corner or side of the symbol clear of the atom's bonds
    /// (unit directions from the atom, y down), when one runs through it where it is written.
    void placeChargeClearOf(const std::vector<Vector2>& bondDirections, const TextMeasurer& measurer,
                            double fontSizeLarge, double fontSizeSmall, double bondLength);
    /// How far the charge at `place` (none: in the text after the symbol) stands clear of the
    /// bonds beyond the room it needs; negative where a bond runs through it.
    double chargeFreedom(const std::optional<Vector2>& place, const std::vector<Vector2>& bondDirections,
                         const TextMeasurer& measurer, double fontSizeLarge, double fontSizeSmall,
                         double bondLength) const;

    /// The widths a charge's place follows from: the symbol's, the charge's and an "H"'s;
    /// measured once for the calls below that a label settling its charge makes in turn.
    struct ChargeWidths {
        double symbol, mark, hydrogen;
    };
    ChargeWidths chargeWidths(const TextMeasurer& measurer) const;
    void placeChargeClearOf(const std::vector<Vector2>& bondDirections, const ChargeWidths& widths,
                            double fontSizeLarge, double fontSizeSmall, double bondLength);
    double chargeFreedom(const ChargeWidths& widths, const std::optional<Vector2>& place,
                         const std::vector<Vector2>& bondDirections, double fontSizeLarge, double fontSizeSmall,
                         double bondLength) const;

private:
    Vector2 chargeOffset(const ChargeWidths& widths, double fontSizeLarge, double fontSizeSmall,
                         const std::optional<Vector2>& place) const;
    bool leadsFormula(const PseudoElement& group) const;
    /// labelText, and how many runs of the first line lead the symbol.
    std::vector<AttributedText> compose(const TextMeasurer& measurer, Theme theme, std::size_t* leadingRuns) const;
};

} // namespace smilesdrawer
