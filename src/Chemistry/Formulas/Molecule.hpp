#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Formulas/Atom.hpp"
#include "Chemistry/Formulas/AtomList.hpp"
#include "Chemistry/Formulas/MarkupString.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

class StructFormula;

/// A chemical species: its formula as an ordered list of atom tokens (group brackets included),
/// the natural abundance of its isotopic composition, a count and the markup it was read from.
/// Copies share the atom objects. Equal molecules have equal sum formulas; the hash is the id.
class Molecule {
public:
    AtomList atoms;
    double abundance = 1.0;
    std::int64_t multiplicity = 1;
    MarkupString string;

    /// A new id, no atoms, abundance 1, multiplicity 1, empty markup.
    Molecule();
    Molecule(std::optional<platform::UUID> id, AtomList atoms, double abundance, std::int64_t multiplicity,
             std::string string);
    /// The same with the given id and empty markup, made in place: lists of thousands of
    /// molecules (the isotopologues of a formula) are built with it.
    Molecule(const platform::UUID& id, AtomList&& atoms, double abundance, std::int64_t multiplicity) noexcept
        : atoms(std::move(atoms)), abundance(abundance), multiplicity(multiplicity), id_(id) {}
    /// The same with list `index` of `source` as atoms, taking over one of the source's references.
    Molecule(const platform::UUID& id, const AtomList::Source* source, std::size_t index, double abundance,
             std::int64_t multiplicity) noexcept
        : atoms(source, index), abundance(abundance), multiplicity(multiplicity), id_(id) {}
    /// The same with list `index` of `source` borrowed (AtomList::Borrowed): the molecule must not
    /// outlive the holder of the source's reference; its copies hold their own.
    Molecule(const platform::UUID& id, AtomList::Borrowed borrowed, const AtomList::Source* source, std::size_t index,
             double abundance, std::int64_t multiplicity) noexcept
        : atoms(borrowed, source, index), abundance(abundance), multiplicity(multiplicity), id_(id) {}
    /// One `atom` token of the element.
    static Molecule fromElement(const ElementPointer& element);
    /// The atom object itself as the only atom; multiplicity the atom's.
    static Molecule fromAtom(const AtomPointer& atom);
    /// The atoms with their computed abundance.
    static Molecule fromAtoms(Atoms atoms, double threshold);
    /// The atoms read from the markup (none when it does not parse); the markup is kept.
    static Molecule fromDescriptiveString(const std::string& descriptiveString, double threshold);
    static Molecule fromStructFormula(const StructFormula& formula, double threshold);

    const platform::UUID& id() const noexcept { return id_; }

    // Editing.
    /// Reads the markup into the atoms and recomputes the abundance; gives the degree of
    /// ionisation, 1 when the markup does not parse.
    std::int64_t update(const std::string& descriptiveString, bool verbose, double threshold);
    void update(const StructFormula& formula, bool verbose, double threshold);
    void setAtoms(Atoms atoms, bool verbose, double threshold);
    void updateAbundance(bool verbose, double threshold);
    void append(const AtomPointer& atom);
    void append(const Atoms& atoms);
    /// Appends the other's atoms and multiplies the abundances.
    void append(const Molecule& molecule);
    /// `index` must lie in 0...atoms.size().
    void insert(const AtomPointer& atom, std::size_t index);
    void insert(const Atoms& atoms, std::size_t index);

    Molecule& operator+=(const AtomPointer& atom) { append(atom); return *this; }
    Molecule& operator+=(const Atoms& other) { append(other); return *this; }
    Molecule& operator+=(const Molecule& other) { append(other); return *this; }
    friend Molecule operator+(Molecule left, const AtomPointer& atom) { return left += atom; }
    friend Molecule operator+(Molecule left, const Atoms& other) { return left += other; }
    friend Molecule operator+(Molecule left, const Molecule& other) { return left += other; }

    // Text forms.
    std::string formula() const;
    std::string chemicalFormula() const { return formula(); }
    std::string descriptiveString() const;
    platform::RichText attributedString(const platform::PlatformColor& color, double fontSize) const;
    /// The coded molecule as JSON with dates in ISO-8601 form; none when it cannot be encoded.
    std::optional<std::string> jsonString() const;
    /// formula + " mass: %.7fu abundance: %.7f multiplicity: %i"
    std::string description() const;

    // Condensed and elemental forms (new atom objects).
    Atoms condensedAtoms() const;
    Molecule condensed() const;
    std::string condensedFormula() const;
    Molecule elemental() const;
    std::string elementalFormula() const;

    // Single-atom values.
    bool isSingleAtom() const noexcept { return atoms.size() == 1; }
    bool isCompound() const noexcept { return atoms.size() > 1; }
    bool isElement() const noexcept { return atoms.size() == 1 && multiplicity == 1; }
    ElementPointer element() const;
    std::int64_t massNumber() const;
    std::int64_t atomicNumber() const;
    std::int64_t neutronNumber() const;
    std::optional<Element::MolarEnergy> ionisationEnergy() const;

    // Mass and abundance.
    /// Sum of the masses of the condensed atoms; throws FormulaError for an unclosed group.
    double mass() const;
    /// Sum of mass numbers × counts over the written atoms, groups multiplied out.
    std::int64_t nominalMass() const;
    /// Number of atoms, groups multiplied out.
    std::int64_t atomCount() const;
    /// The electrons of the neutral species: atomic numbers × counts, groups multiplied out.
    std::int64_t electronCount() const;
    /// The natural abundance of this isotopic composition (1 when nothing is to be computed).
    double computeAbundance(bool verbose, double threshold) const;
    std::int64_t isotopologueCount() const;
    bool hasValidMultiplicities() const;

    /// The process-wide bound on counts for which abundances are computed (initially 20).
    static std::int64_t maximumMultiplicity();
    static void setMaximumMultiplicity(std::int64_t value);

    /// Reads formula markup into atom tokens: the atoms (none when it cannot be read) and the
    /// degree of ionisation (at least 1 on success, 0 on failure).
    static std::pair<std::optional<Atoms>, std::int64_t> parse(std::string_view descriptiveString);

    void encode(platform::Encoder& encoder) const;
    static Molecule decode(platform::Decoder& decoder);
    /// The transfer form: the coded molecule as JSON.
    std::string jsonData() const;
    static Molecule fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.molecule";

    friend bool operator==(const Molecule& a, const Molecule& b);
    friend std::partial_ordering operator<=>(const Molecule& a, const Molecule& b) { return a.mass() <=> b.mass(); }

private:
    platform::UUID id_;
};

} // namespace chemistry

template <>
struct std::hash<chemistry::Molecule> {
    std::size_t operator()(const chemistry::Molecule& molecule) const noexcept {
        return std::hash<platform::UUID>{}(molecule.id());
    }
};
