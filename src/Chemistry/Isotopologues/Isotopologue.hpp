#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Chemistry/Formulas/Atom.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/LineTypes/LineTypeFields.hpp"
#include "CustomUnits/IonType.hpp"

namespace chemistry {

/// What the isotopologue line types need of a line type: a default (new id), its molecule,
/// the structure flag, the mass updates, its ion type and the fields an isotopologue takes from
/// its parent (LineTypeFields.hpp).
template <typename T>
concept IsotopologueLineType = std::default_initializable<T> && requires(T& t, const T& parent, Molecule m) {
    t.molecule = m;
    t.unknownStructure = true;
    t.update(false, 0.0);
    t.updateMassRange(0.5);
    t.ionType = parent.ionType;
    { parent.molecule } -> std::convertible_to<Molecule>;
} && requires(T& to, const T& from) {
    CHEMISTRY_LINE_TYPE_ISOTOPOLOGUE_FIELDS(CHEMISTRY_LINE_TYPE_TAKE)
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

/// The isotopologue molecules of an atom list, in the order of the enumeration. The list keeps
/// what the enumeration found in flat arrays (per molecule, its choice of composition of every
/// element and its abundance) and makes a `Molecule` each time one is read: every read of an
/// index gives the same id, abundance, count and atom objects (made on the first read of any
/// molecule of the list), as a stored list would. Most molecules of a list are never read, or
/// read once; a caller that reads them often keeps the molecules it reads, or takes `vector()`.
/// Copies share the arrays; const reads are safe from several threads at once.
class MoleculeList {
public:
    /// The arrays the molecules are made of; makes their atoms.
    class Source : public AtomList::Source {
    public:
        /// `compositions` holds `parts` entries per molecule; `ids` the id of the molecules of each
        /// composition of the first part. Starts with one reference, the list's.
        Source(std::vector<std::uint32_t> compositions, std::size_t parts, std::vector<double> abundance,
               std::vector<platform::UUID> ids, std::int64_t multiplicity)
            : AtomList::Source(abundance.size(), 1), compositions_(std::move(compositions)), parts_(parts),
              abundance_(std::move(abundance)), ids_(std::move(ids)), multiplicity_(multiplicity) {}

        std::size_t size() const noexcept { return abundance_.size(); }
        /// Molecule `index`, holding a reference of its own.
        Molecule molecule(std::size_t index) const noexcept {
            retain();
            return Molecule(ids_[compositions_[index * parts_]], this, index, abundance_[index], multiplicity_);
        }
        /// Molecule `index` into `molecule`, borrowing the source from the list's reference.
        void borrow(std::size_t index, std::optional<Molecule>& molecule) const noexcept {
            molecule.emplace(ids_[compositions_[index * parts_]], AtomList::Borrowed(), this, index, abundance_[index],
                             multiplicity_);
        }

    protected:
        std::vector<std::uint32_t> compositions_; // per molecule, one per part
        std::size_t parts_;
        std::vector<double> abundance_; // per molecule
        std::vector<platform::UUID> ids_;
        std::int64_t multiplicity_;
    };

    /// Reads the molecules in order, each made as it is read. The molecule read lives in the
    /// iterator, until the iterator is read again or goes, and borrows the list, which must outlive
    /// it: reading counts no references, and a copy of the molecule is a molecule of its own. (So
    /// a reverse iterator, which reads a copy of the iterator, does not fit it.)
    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag; // its molecules live in the iterator
        using value_type = Molecule;
        using difference_type = std::ptrdiff_t;
        using reference = const Molecule&;
        using pointer = const Molecule*;

        const_iterator() noexcept = default;
        const_iterator(const Source* source, std::size_t index) noexcept : source_(source), index_(index) {}
        // a copy reads its own molecules
        const_iterator(const const_iterator& other) noexcept : source_(other.source_), index_(other.index_) {}
        const_iterator& operator=(const const_iterator& other) noexcept {
            source_ = other.source_;
            index_ = other.index_;
            return *this;
        }

        const Molecule& operator*() const noexcept { return read(index_); }
        const Molecule* operator->() const noexcept { return &read(index_); }
        const Molecule& operator[](difference_type n) const noexcept {
            return read(static_cast<std::size_t>(static_cast<difference_type>(index_) + n));
        }
        const_iterator& operator++() noexcept { ++index_; return *this; }
        const_iterator operator++(int) noexcept { auto old = *this; ++index_; return old; }
        const_iterator& operator--() noexcept { --index_; return *this; }
        const_iterator operator--(int) noexcept { auto old = *this; --index_; return old; }
        const_iterator& operator+=(difference_type n) noexcept {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) noexcept { return *this += -n; }
        friend const_iterator operator+(const_iterator i, difference_type n) noexcept { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) noexcept { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) noexcept { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) noexcept {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.index_ == b.index_; }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) noexcept {
            return a.index_ <=> b.index_;
        }

    private:
        const Molecule& read(std::size_t index) const noexcept {
            source_->borrow(index, molecule_);
            return *molecule_;
        }

        const Source* source_ = nullptr;
        std::size_t index_ = 0;
        mutable std::optional<Molecule> molecule_; // the one read last
    };
    using iterator = const_iterator;
    using value_type = Molecule;
    using size_type = std::size_t;

    MoleculeList() noexcept = default;
    /// The molecules of `source`, taking over its reference.
    explicit MoleculeList(const Source* source) noexcept : source_(source) {}
    MoleculeList(const MoleculeList& other) noexcept : source_(other.source_) {
        if (source_) source_->retain();
    }
    MoleculeList(MoleculeList&& other) noexcept : source_(std::exchange(other.source_, nullptr)) {}
    MoleculeList& operator=(const MoleculeList& other) noexcept {
        MoleculeList copy(other);
        std::swap(source_, copy.source_);
        return *this;
    }
    MoleculeList& operator=(MoleculeList&& other) noexcept {
        std::swap(source_, other.source_);
        return *this;
    }
    ~MoleculeList() {
        if (source_) source_->release();
    }

    std::size_t size() const noexcept { return source_ ? source_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    /// Molecule `index`, which must lie below `size()`.
    Molecule operator[](std::size_t index) const noexcept { return source_->molecule(index); }
    Molecule front() const noexcept { return (*this)[0]; }
    Molecule back() const noexcept { return (*this)[size() - 1]; }
    const_iterator begin() const noexcept { return {source_, 0}; }
    const_iterator end() const noexcept { return {source_, size()}; }
    /// Every molecule, made at once.
    std::vector<Molecule> vector() const {
        std::vector<Molecule> molecules;
        molecules.reserve(size());
        for (std::size_t i = 0; i < size(); ++i) molecules.push_back((*this)[i]);
        return molecules;
    }

private:
    const Source* source_ = nullptr;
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
    std::optional<MoleculeList> getMolecules(bool ignoreAtoms, double minimumAbundance, bool verbose) const;
    /// The same list, in the same order, for callers that may run work concurrently; it is
    /// computed on the calling thread, which is faster here than sharing it with workers.
    std::optional<MoleculeList> getMoleculesConcurrently(bool ignoreAtoms, double minimumAbundance,
                                                         bool verbose) const;

    /// One line type per isotopologue molecule; with a parent, the fields an isotopologue takes
    /// from it and its ion type are copied in after the masses were computed.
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
    static std::optional<std::vector<LineType>> lineTypes(const std::optional<MoleculeList>& molecules,
                                                          const LineType* parent) {
        if (!molecules) return std::nullopt;
        std::vector<LineType> result;
        result.reserve(molecules->size());
        for (Molecule molecule : *molecules) {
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
            const LineType& from = *parent;
            for (auto& to : result) {
                CHEMISTRY_LINE_TYPE_ISOTOPOLOGUE_FIELDS(CHEMISTRY_LINE_TYPE_TAKE)
                to.ionType = from.ionType;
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
