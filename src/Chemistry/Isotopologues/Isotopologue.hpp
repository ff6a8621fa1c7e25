#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Chemistry/Formulas/Atom.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "CustomUnits/IonType.hpp"

namespace chemistry {

/// What the isotopologue line types need of a line type: a default (new id), its molecule,
/// the structure flag, the mass updates and the fields copied from a parent.
template <typename T>
concept IsotopologueLineType = std::default_initializable<T> && requires(T& t, const T& parent, Molecule m) {
    t.molecule = m;
    t.unknownStructure = true;
    t.update(false, 0.0);
    t.updateMassRange(0.5);
    t.ionType = customunits::IonType::cation;
    t.iuapacName = parent.iuapacName;
    t.pubChem = parent.pubChem;
    t.shortName = parent.shortName;
    t.note = parent.note;
    t.source = parent.source;
    t.degreeOfIonisation = parent.degreeOfIonisation;
    { parent.molecule } -> std::convertible_to<Molecule>;
};

/// The isotopologues of an atom list as flat arrays of values, without molecule or atom objects:
/// the configurations (isotope counts per element), masses and abundances that the molecule
/// lists of `Isotopologue` are made from, in the same order.
///
/// The sum formula falls into parts, one per element whose atoms are split over its isotopes
/// and one per atom kept whole (a labelled isotope, an element with fewer than two isotopes
/// above the minimum, or an atom left unexpanded). Each part lists its own compositions; an
/// isotopologue picks one composition of every part. A pattern that is filled again reuses the
/// room of its arrays.
struct IsotopologuePattern {
    struct Part {
        ElementPointer element;
        /// The isotopes the element's atoms are split over (those above the minimum, in the order
        /// of the element's list); empty for an atom kept whole.
        std::vector<Isotope> isotopes;
        /// The atom kept whole; none for a split element.
        AtomPointer atom;
        /// The count of a molecule made of this part alone: 1 for a split element, the atom's
        /// multiplicity for an atom kept whole.
        std::int64_t multiplicity = 1;
        /// Counts per composition: one per isotope, or the one multiplicity of an atom kept whole.
        std::size_t width = 0;
        std::vector<std::int64_t> counts;
        /// Per composition, in generated order (reverse lexicographic in the counts): its
        /// probability (1 for an atom kept whole) and mass.
        std::vector<double> abundance;
        std::vector<double> mass;

        std::size_t size() const noexcept { return abundance.size(); }
        std::span<const std::int64_t> countsOf(std::size_t composition) const {
            return {counts.data() + composition * width, width};
        }
        bool isSplit() const noexcept { return !isotopes.empty(); }
    };

    /// The parts in the order of the formula's elements (absent elements left out).
    std::vector<Part> parts;
    /// Per isotopologue, one composition index per part.
    std::vector<std::uint32_t> compositions;
    /// Per isotopologue: the product of its parts' abundances and the sum of their masses.
    std::vector<double> abundance;
    std::vector<double> mass;

    std::size_t size() const noexcept { return abundance.size(); }
    std::span<const std::uint32_t> compositionsOf(std::size_t isotopologue) const {
        return {compositions.data() + isotopologue * parts.size(), parts.size()};
    }
    /// The configuration of an isotopologue: the counts of every part, one after the other.
    void configuration(std::size_t isotopologue, std::vector<std::int64_t>& counts) const;
    /// No parts and no isotopologues, keeping the room of the arrays.
    void clear();
};

/// The isotopologues of an atom list, enumerated down to a minimum abundance. The abundance of
/// an isotopologue is, per element, the multinomial probability of its isotopic split; the
/// elements' abundances multiply.
///
/// Atoms without a mass number (and isotopes written with the element's most abundant isotope,
/// as the markup writes the main species) are expanded with the natural abundances. An atom
/// labelled with another isotope (¹³C, ²H) names that isotope on purpose: it stays fixed in
/// every isotopologue and contributes a factor 1.
struct Isotopologue {
    std::optional<Atoms> brother;

    /// The molecule's atoms condensed to a sum formula.
    explicit Isotopologue(const Molecule& molecule);
    /// The atoms condensed to a sum formula; none stays none.
    explicit Isotopologue(const std::optional<Atoms>& atoms);

    /// Compositions of n over k slots in reverse lexicographic order:
    /// n = 2, k = 3 gives (2,0,0), (1,1,0), (1,0,1), (0,2,0), (0,1,1), (0,0,2).
    static std::vector<std::vector<std::int64_t>> getPartition(std::int64_t k, std::int64_t n);

    /// The isotopologues of one atom (all its count over the element's isotopes above the
    /// minimum); none for an atom without element; one molecule of the atom itself when fewer
    /// than two isotopes lie above the minimum.
    static std::optional<std::vector<Molecule>> isotopologues(const AtomPointer& atom, double minimumAbundance,
                                                              bool verbose);
    /// Every molecule of `accumulated` (inner) joined with every molecule of `newList` (outer),
    /// kept when the product of abundances exceeds the minimum; `newList` itself when nothing
    /// has been accumulated.
    static std::vector<Molecule> combine(const std::vector<Molecule>& newList, const std::vector<Molecule>& accumulated,
                                         double minimumAbundance);
    static std::vector<Molecule> append(const Molecule& molecule, const std::vector<Molecule>& accumulated,
                                        double minimumAbundance);

    /// The abundance of the isotopic composition of `atoms` among the isotopologues of its sum
    /// formula, where every atom of an element is spread over the element's isotopes above the
    /// minimum and the elements' products are kept while above it: what a search of those
    /// isotopologue molecules for one equal to `atoms` finds, worked out on the compact pattern.
    /// None when no isotopologue equals it. `verbose` logs every element's isotopologues. Throws
    /// FormulaError for a malformed formula.
    static std::optional<double> sumFormulaAbundance(const Atoms& atoms, double minimumAbundance, bool verbose);

    /// The isotopologues of `brother` as flat arrays, the same set and order as `getMolecules`;
    /// none when `brother` is none.
    std::optional<IsotopologuePattern> getPattern(bool ignoreAtoms, double minimumAbundance) const;
    /// The same into `pattern`, reusing its room; false, with `pattern` emptied, when `brother` is
    /// none.
    bool getPattern(bool ignoreAtoms, double minimumAbundance, IsotopologuePattern& pattern) const;

    /// The isotopologue molecules of `brother`; none when it is none.
    std::optional<std::vector<Molecule>> getMolecules(bool ignoreAtoms, double minimumAbundance, bool verbose) const;
    /// The same list, in the same order, for callers that may run work concurrently; it is
    /// computed on the calling thread, which is faster here than sharing it with workers.
    std::optional<std::vector<Molecule>> getMoleculesConcurrently(bool ignoreAtoms, double minimumAbundance,
                                                                  bool verbose) const;

    /// One line type per isotopologue molecule; with a parent, its names, source, charge and ion
    /// type are copied in after the masses were computed.
    template <IsotopologueLineType LineType>
    std::optional<std::vector<LineType>> getLineTypes(const LineType* parent, bool ignoreAtoms,
                                                      double minimumAbundance, bool verbose) const {
        return lineTypes(getMolecules(ignoreAtoms, minimumAbundance, verbose), parent);
    }
    template <IsotopologueLineType LineType>
    std::optional<std::vector<LineType>> getLineTypesConcurrently(const LineType* parent, bool ignoreAtoms,
                                                                  double minimumAbundance, bool verbose) const {
        return lineTypes(getMoleculesConcurrently(ignoreAtoms, minimumAbundance, verbose), parent);
    }

private:
    template <IsotopologueLineType LineType>
    static std::optional<std::vector<LineType>> lineTypes(std::optional<std::vector<Molecule>> molecules,
                                                          const LineType* parent) {
        if (!molecules) return std::nullopt;
        std::vector<LineType> result;
        result.reserve(molecules->size());
        for (auto& molecule : *molecules) {
            LineType lineType;
            const bool noAtoms = molecule.atoms.empty();
            lineType.molecule = std::move(molecule);
            if (noAtoms) {
                lineType.unknownStructure = true;
            } else {
                lineType.update(false, 0.0);
                lineType.updateMassRange(0.5);
            }
            lineType.ionType = customunits::IonType::cation;
            lineType.update(false, 0.0);
            result.push_back(std::move(lineType));
        }
        if (parent) {
            for (auto& lineType : result) {
                lineType.iuapacName = parent->iuapacName;
                lineType.pubChem = parent->pubChem;
                lineType.shortName = parent->shortName;
                lineType.note = parent->note;
                lineType.source = parent->source;
                lineType.degreeOfIonisation = parent->degreeOfIonisation;
                lineType.ionType = parent->ionType;
            }
        }
        return result;
    }
};

/// The isotopologue line types of a line type, itself the parent.
template <IsotopologueLineType LineType>
std::optional<std::vector<LineType>> isotopologues(const LineType& lineType, double minimumAbundance) {
    return Isotopologue(lineType.molecule).getLineTypes(&lineType, false, minimumAbundance, false);
}

} // namespace chemistry
