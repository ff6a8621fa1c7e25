#include "Chemistry/Isotopologues/Isotopologue.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "Isotopologue+Isotope");
    return log;
}

void partition(std::vector<std::int64_t>& slots, std::size_t index, std::int64_t remaining,
               std::vector<std::vector<std::int64_t>>& result) {
    if (index + 1 == slots.size()) {
        slots[index] = remaining;
        result.push_back(slots);
        return;
    }
    slots[index] = remaining;
    partition(slots, index + 1, 0, result);
    for (std::int64_t m = remaining - 1; m >= 0; --m) {
        slots[index] = m;
        partition(slots, index + 1, remaining - m, result);
    }
}

/// The values of an atom that the pattern needs, each read once through its box.
struct Token {
    AtomPointer atom;
    ElementPointer element;
    AtomType type = AtomType::unknown;
    std::int64_t massNumber = 0;
    std::int64_t multiplicity = 1;

    static Token of(const AtomPointer& atom) {
        return {atom, atom->element(), atom->type(), atom->massNumber(), atom->multiplicity()};
    }
};

/// One entry of the pattern: an element's atoms to expand, or a labelled isotope kept fixed.
struct Slot {
    Token token;
    bool fixed = false;
};

// An isotope label names a particular isotope unless it is the element's most abundant one,
// which is how the markup writes the main species of a formula.
bool isLabelled(const Token& token) {
    if (token.type != AtomType::isotope || token.massNumber == 0) return false;
    const auto main = token.element->mostAbundantIsotope();
    return main && main->massNumber() != token.massNumber;
}

// One entry per element of the atoms to expand, as `Atom::mergeIsotopes` makes it: elements in
// order of first appearance, the total count and the mass number of the first atom.
void mergedElements(const std::vector<const Token*>& natural, std::vector<const Element*>& elements,
                    std::vector<Token>& result) {
    result.clear();
    elements.clear();
    for (const auto* token : natural)
        if (std::none_of(elements.begin(), elements.end(), [&](const Element* e) { return *e == *token->element; }))
            elements.push_back(token->element.get());
    for (const auto* e : elements) {
        std::int64_t total = 0;
        std::optional<std::int64_t> massNumber;
        for (const auto* token : natural) {
            if (!(*token->element == *e)) continue;
            total += token->multiplicity;
            if (!massNumber) massNumber = token->massNumber;
        }
        // The element as the lookup of its symbol finds it; the entry's atom is made only where
        // it stands for itself (`atomOf`), as that lookup would have made it.
        auto element = Element::element(std::string_view(e->symbol));
        const auto type = element ? AtomType::isotope : AtomType::unknown;
        result.push_back({nullptr, std::move(element), type, massNumber.value_or(0), total});
    }
}

/// The token's atom; that of a merged element entry is made on first need.
AtomPointer atomOf(const Token& token) {
    if (token.atom) return token.atom;
    return Atom::make(token.element->symbol, token.element, token.massNumber, token.multiplicity, token.type);
}

/// The working lists of `slots`: a thread's, reused by its next pattern.
struct SlotLists {
    struct Key {
        std::int64_t atomicNumber;
        std::int64_t massNumber; // 0 for the atoms to expand
    };
    std::vector<Token> tokens;
    std::vector<Key> keys;
    std::vector<const Token*> natural;
    std::vector<const Element*> elements;
    std::vector<Token> merged;
    std::vector<Slot> result;

    static SlotLists& ofThread() {
        thread_local SlotLists lists;
        return lists;
    }
    /// Empties the lists, letting go of the atoms and elements they hold.
    void clear() {
        tokens.clear();
        keys.clear();
        natural.clear();
        elements.clear();
        merged.clear();
        result.clear();
    }
};

/// The pattern entries of the atoms, valid until the thread's lists are cleared.
const std::vector<Slot>& slots(const Atoms& atoms) {
    auto& lists = SlotLists::ofThread();
    lists.clear();
    auto& [tokens, keys, natural, elements, merged, result] = lists;
    for (const auto& atom : atoms) {
        auto token = Token::of(atom);
        if (token.element) tokens.push_back(std::move(token));
    }
    for (const auto& token : tokens) {
        const auto mass = isLabelled(token) ? token.massNumber : 0;
        if (mass == 0) natural.push_back(&token);
        const auto z = token.element->atomicNumber;
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const SlotLists::Key& k) {
            return k.atomicNumber == z && k.massNumber == mass;
        });
        if (!known) keys.push_back({z, mass});
    }
    mergedElements(natural, elements, merged);
    for (const auto& key : keys) {
        if (key.massNumber == 0) {
            for (const auto& entry : merged)
                if (entry.element && entry.element->atomicNumber == key.atomicNumber) result.push_back({entry, false});
            continue;
        }
        std::int64_t total = 0;
        ElementPointer element;
        for (const auto& token : tokens) {
            if (token.element->atomicNumber == key.atomicNumber && token.massNumber == key.massNumber &&
                isLabelled(token)) {
                total += token.multiplicity;
                element = token.element;
            }
        }
        const auto atom = Atom::make(element->symbol, element, key.massNumber, total, AtomType::isotope);
        result.push_back({{atom, element, AtomType::isotope, key.massNumber, total}, true});
    }
    return result;
}

const numericalmethods::Multinomial& multinomial() {
    // Only the floating-point form is used, whose cache is module-wide: one instance serves all.
    static const numericalmethods::Multinomial instance;
    return instance;
}

/// The kept isotopic compositions of one pattern entry, in the order of the compositions of
/// n over its isotopes (reverse lexicographic), as compact records. An entry that is not
/// expanded holds one record: its atom, abundance 1.
struct Expansion {
    ElementPointer element;
    std::vector<Isotope> isotopes;     // the isotopes above the minimum
    std::size_t width = 0;             // isotopes.size(), or 0 when not expanded
    std::vector<std::int64_t> counts;  // `width` counts per record
    std::vector<double> abundance;     // per record
    std::vector<double> logAbundance;  // per record
    std::vector<Atoms> atoms;          // per record, made when first needed
    std::vector<std::optional<platform::UUID>> ids; // per record, made when first needed
    std::int64_t multiplicity = 1;     // of a molecule made from this entry alone

    std::size_t size() const noexcept { return abundance.size(); }

    /// The atoms of a record, made when first asked for and shared by every isotopologue
    /// that uses the record.
    const Atoms& atomsOf(std::size_t record) {
        auto& list = atoms[record];
        if (list.empty()) makeAtoms(list, record);
        return list;
    }
    [[gnu::noinline]] void makeAtoms(Atoms& list, std::size_t record) const {
        const auto* c = &counts[record * width];
        list.reserve(static_cast<std::size_t>(std::count_if(c, c + width, [](std::int64_t x) { return x > 0; })));
        for (std::size_t i = 0; i < width; ++i)
            if (c[i] > 0) list.push_back(Atom::ofIsotope(element, isotopes[i], c[i]));
    }
    const platform::UUID& idOf(std::size_t record) {
        if (!ids[record]) ids[record].emplace();
        return *ids[record];
    }
    void resize() {
        atoms.resize(size());
        ids.resize(size());
    }
    /// Empty, keeping the room of its lists for the next entry it holds.
    void reset() {
        element.reset();
        isotopes.clear();
        width = 0;
        counts.clear();
        abundance.clear();
        logAbundance.clear();
        atoms.clear();
        ids.clear();
        multiplicity = 1;
    }
};

void unexpanded(const AtomPointer& atom, std::int64_t multiplicity, Expansion& result) {
    result.reset();
    result.abundance.push_back(1.0);
    result.logAbundance.push_back(0.0);
    result.atoms.emplace_back(Atoms{atom});
    result.ids.resize(1);
    result.multiplicity = multiplicity;
}

/// Walks the compositions of n over the isotopes in their generated order, entering only the
/// branches whose best completion reaches the bound: with the best log-probability of every
/// remainder over the isotopes still to place, the compositions kept are found without
/// listing the others. log P(c) = ln n! + Σ (cᵢ ln aᵢ − ln cᵢ!). Every table is filled on
/// demand, so the cost follows the compositions near the kept ones, not n.
class CompositionWalk {
public:
    /// The tables of a walk. A thread's walks run one after the other and reuse one set, so
    /// that repeated patterns stop allocating after the first.
    struct Tables {
        std::vector<double> logFactorial;
        std::vector<double> abundance;
        std::vector<double> logAbundance;
        std::vector<double> best;       // by isotope i < k − 1 and remainder
        std::vector<std::size_t> first; // its maximiser
        std::vector<std::int64_t> counts;
    };

    CompositionWalk(const std::vector<Isotope>& isotopes, std::int64_t n, double minimumAbundance)
        : k_(isotopes.size()), n_(static_cast<std::size_t>(n)), tables_(threadTables()),
          logFactorial_(tables_.logFactorial), abundance_(tables_.abundance), logAbundance_(tables_.logAbundance),
          best_(tables_.best), first_(tables_.first), counts_(tables_.counts) {
        abundance_.assign(k_, 0.0);
        logAbundance_.assign(k_, 0.0);
        best_.assign((k_ - 1) * (n_ + 1), unknown);
        first_.assign((k_ - 1) * (n_ + 1), 0);
        counts_.assign(k_, 0);
        logFactorial_.clear();
        if (n_ >= smallCounts) logFactorial_.assign(n_ + 1 - smallCounts, unknown);
        for (std::size_t i = 0; i < k_; ++i) {
            abundance_[i] = isotopes[i].abundance;
            logAbundance_[i] = std::log(abundance_[i]);
        }
        // Bounds in log space only choose candidates; every decision is taken on the
        // abundances themselves, so the margin just has to exceed the error of the logarithms.
        prune_ = minimumAbundance > 0;
        if (prune_) bound_ = std::log(minimumAbundance) - 1e-6 - 1e-12 * logFactorial(n_);
    }

    ~CompositionWalk() {
        // the tables of an unusually large count are not kept for the thread
        constexpr std::size_t keptEntries = std::size_t{1} << 16;
        if (best_.capacity() > keptEntries || logFactorial_.capacity() > keptEntries) tables_ = Tables();
    }
    CompositionWalk(const CompositionWalk&) = delete;
    CompositionWalk& operator=(const CompositionWalk&) = delete;

    /// Calls visit(counts) for every composition whose log-probability is not below the
    /// bound, in generated order.
    template <typename Visit>
    void run(Visit&& visit) {
        walk(0, n_, logFactorial(n_), visit);
    }

private:
    static constexpr double unknown = -HUGE_VAL;
    static constexpr std::size_t smallCounts = 512;

    static Tables& threadTables() {
        thread_local Tables tables;
        return tables;
    }

    double logFactorial(std::size_t c) {
        // ln c! of the counts most formulas have, worked out once
        static const auto small = [] {
            std::array<double, smallCounts> table{};
            for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::lgamma(static_cast<double>(i) + 1.0);
            return table;
        }();
        if (c < smallCounts) return small[c];
        auto& value = logFactorial_[c - smallCounts];
        if (value == unknown) value = std::lgamma(static_cast<double>(c) + 1.0);
        return value;
    }
    double term(std::size_t i, std::size_t c) {
        return c == 0 ? 0.0 : static_cast<double>(c) * logAbundance_[i] - logFactorial(c);
    }
    // isotope i takes c of the remainder r, the isotopes after it the rest at their best
    double value(std::size_t i, std::size_t r, std::size_t c) { return term(i, c) + best(i + 1, r - c); }

    // The largest Σ over isotopes i… of a remainder r. The terms are concave in the counts, so
    // climbing from the expected share finds the maximiser.
    double best(std::size_t i, std::size_t r) {
        if (i + 1 == k_) return term(i, r);
        auto& known = best_[i * (n_ + 1) + r];
        if (known != unknown) return known;
        double rest = 0;
        for (std::size_t j = i; j < k_; ++j) rest += abundance_[j];
        const double share = rest > 0 ? static_cast<double>(r) * abundance_[i] / rest : 0.0;
        auto c = std::min(r, static_cast<std::size_t>(std::max(0.0, share)));
        double v = value(i, r, c);
        while (c < r && value(i, r, c + 1) > v) v = value(i, r, ++c);
        while (c > 0 && value(i, r, c - 1) > v) v = value(i, r, --c);
        first_[i * (n_ + 1) + r] = c;
        known = v;
        return v;
    }

    template <typename Visit>
    void walk(std::size_t i, std::size_t remaining, double partial, Visit& visit) {
        if (i + 1 == k_) {
            counts_[i] = static_cast<std::int64_t>(remaining);
            if (!prune_ || partial + term(i, remaining) >= bound_) visit(counts_);
            return;
        }
        std::size_t low = 0;
        std::size_t high = remaining;
        if (prune_) {
            if (partial + best(i, remaining) < bound_) return;
            low = high = first_[i * (n_ + 1) + remaining];
            while (low > 0 && partial + value(i, remaining, low - 1) >= bound_) --low;
            while (high < remaining && partial + value(i, remaining, high + 1) >= bound_) ++high;
        }
        for (std::size_t c = high + 1; c-- > low;) {
            counts_[i] = static_cast<std::int64_t>(c);
            walk(i + 1, remaining - c, partial + term(i, c), visit);
        }
    }

    std::size_t k_;
    std::size_t n_;
    bool prune_ = false;
    double bound_ = unknown;
    Tables& tables_;
    std::vector<double>& logFactorial_;
    std::vector<double>& abundance_;
    std::vector<double>& logAbundance_;
    std::vector<double>& best_;
    std::vector<std::size_t>& first_;
    std::vector<std::int64_t>& counts_;
};

/// C(a + b, b) for the usual two-part split, computed as the shared multinomial computes it, while
/// every way of computing it is exact and cannot overflow (n ≤ 1000, values below 2⁵⁰); none
/// beyond, where the shared one decides. Most compositions of the common two-isotope elements take
/// this path, which spares them the locked lookup in the shared cache.
std::optional<double> smallBinomial(std::int64_t a, std::int64_t b) {
    const auto n = static_cast<std::uint64_t>(a + b);
    if (n > 1000) return std::nullopt;
    const auto m = static_cast<std::uint64_t>(std::min(a, b));
    std::uint64_t r = 1;
    for (std::uint64_t i = 0; i < m; ++i) {
        r = r * (n - i) / (i + 1);
        if (r >= (std::uint64_t{1} << 50)) return std::nullopt;
    }
    return static_cast<double>(r);
}

/// The probability of one composition: the multinomial coefficient times every aᵢ^cᵢ.
double compositionAbundance(const std::vector<Isotope>& isotopes, const std::vector<std::int64_t>& counts,
                            std::vector<std::int64_t>& parts) {
    parts.clear();
    for (const auto c : counts)
        if (c > 0) parts.push_back(c);
    std::optional<double> coefficient;
    if (parts.size() == 1) coefficient = 1.0;
    if (parts.size() == 2) coefficient = smallBinomial(parts[0], parts[1]);
    double p = coefficient ? *coefficient
                           : multinomial().multinomial(parts, numericalmethods::Multinomial::Method::recursive);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > 0) p *= std::pow(isotopes[i].abundance, static_cast<double>(counts[i]));
    return p;
}

/// The isotopologues of one atom as records, into `result`; false for an atom without element.
bool expand(const Token& token, double minimumAbundance, bool verbose, Expansion& result) {
    const auto& element = token.element;
    if (!element) return false;
    result.reset();
    auto& selected = result.isotopes;
    for (const auto& isotope : element->isotopes)
        if (isotope.abundance > minimumAbundance) selected.push_back(isotope);
    const auto n = token.multiplicity;
    // Nothing to split: the atom stands for itself. An element entry merged from plain atoms
    // carries no valid mass number; it is given the one isotope left (or its atomic weight), so
    // that its mass is right.
    if (selected.size() < 2 || n <= 0) {
        if (token.type != AtomType::isotope || element->hasIsotope(token.massNumber - element->atomicNumber)) {
            unexpanded(atomOf(token), n, result);
            return true;
        }
        const auto replacement =
            selected.size() == 1 ? Atom::ofIsotope(element, selected.front(), n) : atomOf(token)->atomic();
        unexpanded(replacement, replacement->multiplicity(), result);
        return true;
    }

    result.element = element;
    result.width = selected.size();
    CompositionWalk walk(selected, n, minimumAbundance);
    thread_local std::vector<std::int64_t> parts;
    // room for the records of a usual pattern, so that they are not copied as the lists grow
    constexpr std::size_t usualRecords = 32;
    result.counts.reserve(usualRecords * selected.size());
    result.abundance.reserve(usualRecords);
    result.logAbundance.reserve(usualRecords);
    walk.run([&](const std::vector<std::int64_t>& counts) {
        const double p = compositionAbundance(selected, counts, parts);
        if (p < minimumAbundance) return;
        result.counts.insert(result.counts.end(), counts.begin(), counts.end());
        result.abundance.push_back(p);
        result.logAbundance.push_back(std::log(p));
    });
    result.resize();
    if (verbose) {
        for (std::size_t r = 0; r < result.size(); ++r) {
            double mass = 0;
            for (std::size_t i = 0; i < result.width; ++i)
                mass += static_cast<double>(result.counts[r * result.width + i]) * result.isotopes[i].isotopicMass;
            logger().debug("added {} abundance: {:f} mass: {:f}", formulaText(result.atomsOf(r)), result.abundance[r],
                           mass);
        }
    }
    return true;
}

void expandEntry(const Slot& slot, bool ignoreAtoms, double minimumAbundance, bool verbose, Expansion& result) {
    const auto& token = slot.token;
    if (slot.fixed || (ignoreAtoms && token.type != AtomType::isotope)) {
        unexpanded(atomOf(token), token.multiplicity, result);
        return;
    }
    // every entry of the pattern has an element
    expand(token, minimumAbundance, verbose, result);
}

/// The isotopologues of a whole pattern as records: for each, the record of every entry and
/// the abundance, in the order of the nested combination (the last entry varying slowest).
struct Combination {
    std::size_t width = 0;            // entries per isotopologue
    std::vector<std::uint32_t> choice; // `width` record indices per isotopologue
    std::vector<double> abundance;
    // working lists of the search
    std::vector<double> inner;
    std::vector<std::uint32_t> current;

    std::size_t size() const noexcept { return abundance.size(); }

    /// The lists of a thread's last pattern, emptied: the next one reuses their room.
    static Combination& ofThread() {
        thread_local Combination combination;
        combination.choice.clear();
        combination.abundance.clear();
        return combination;
    }
    /// Gives back the room of an unusually large pattern rather than keep it for the thread.
    void trim() {
        if (abundance.capacity() <= keptRecords) return;
        choice = {};
        abundance = {};
    }
    static constexpr std::size_t keptRecords = std::size_t{1} << 14;
};

/// Every choice of one record per entry whose running product of abundances (taken from the
/// first entry on) stays above the minimum; a single entry keeps all its records. A branch is
/// left as soon as its log-abundances, completed by the best of the entries inside it, fall
/// below the bound.
Combination& combination(std::span<const Expansion> entries, double minimumAbundance) {
    Combination& result = Combination::ofThread();
    const std::size_t m = entries.size();
    result.width = m;
    if (m == 0 || std::any_of(entries.begin(), entries.end(), [](const Expansion& e) { return e.size() == 0; }))
        return result;
    if (m == 1) {
        for (std::size_t r = 0; r < entries[0].size(); ++r) {
            result.choice.push_back(static_cast<std::uint32_t>(r));
            result.abundance.push_back(entries[0].abundance[r]);
        }
        return result;
    }
    // a margin far above the error of the logarithms: the products decide
    const bool prune = minimumAbundance > 0;
    const double bound = prune ? std::log(minimumAbundance) - 1e-6 : -HUGE_VAL;
    // inner[j]: the largest log-abundance the entries before j can add
    auto& inner = result.inner;
    inner.assign(m, 0.0);
    for (std::size_t j = 1; j < m; ++j) {
        double best = -HUGE_VAL;
        for (const double v : entries[j - 1].logAbundance) best = std::max(best, v);
        inner[j] = inner[j - 1] + best;
    }
    auto& choice = result.current;
    choice.assign(m, 0);
    auto leaf = [&] {
        double product = entries[0].abundance[choice[0]];
        for (std::size_t j = 1; j < m; ++j) {
            product *= entries[j].abundance[choice[j]];
            if (!(product > minimumAbundance)) return;
        }
        for (const auto r : choice) result.choice.push_back(r);
        result.abundance.push_back(product);
    };
    auto walk = [&](auto& self, std::size_t j, double outer) -> void {
        const auto& logs = entries[j].logAbundance;
        for (std::size_t r = 0; r < logs.size(); ++r) {
            const double sum = outer + logs[r];
            if (prune && sum + inner[j] < bound) continue;
            choice[j] = static_cast<std::uint32_t>(r);
            if (j == 0) {
                leaf();
            } else {
                self(self, j - 1, sum);
            }
        }
    };
    walk(walk, m - 1, 0.0);
    return result;
}

/// Isotopologue q as a molecule: the atoms of its records copied into one list of the exact
/// size. With several entries it carries the id and count of its first entry's record, as the
/// copies of that record's molecule would.
void appendMolecule(std::vector<Molecule>& result, std::span<Expansion> entries, const Combination& combined,
                    std::size_t q) {
    const std::size_t m = combined.width;
    const auto* choice = &combined.choice[q * m];
    std::size_t size = 0;
    for (std::size_t j = 0; j < m; ++j) size += entries[j].atomsOf(choice[j]).size();
    Atoms atoms;
    atoms.reserve(size);
    for (std::size_t j = 0; j < m; ++j) {
        const auto& part = entries[j].atoms[choice[j]];
        atoms.insert(atoms.end(), part.begin(), part.end());
    }
    result.emplace_back(entries[0].idOf(choice[0]), std::move(atoms), combined.abundance[q], entries[0].multiplicity,
                        std::string());
}

/// The entries of a thread's patterns: each pattern reuses the room of the lists of the last.
class Entries {
public:
    static Entries& ofThread() {
        thread_local Entries entries;
        return entries;
    }
    /// The pattern's entries, expanded up to the first that keeps nothing.
    std::span<Expansion> expand(const Atoms& brother, bool ignoreAtoms, double minimumAbundance, bool verbose) {
        used_ = 0;
        for (const auto& slot : slots(brother)) {
            if (used_ == pool_.size()) pool_.emplace_back();
            auto& entry = pool_[used_++];
            expandEntry(slot, ignoreAtoms, minimumAbundance, verbose, entry);
            if (entry.size() == 0) break; // nothing left above the minimum
        }
        SlotLists::ofThread().clear();
        return {pool_.data(), used_};
    }
    /// Lets go of the atoms, which belong to the molecules made from them, and of the room of an
    /// unusually large pattern.
    void release() {
        SlotLists::ofThread().clear();
        constexpr std::size_t keptRecords = std::size_t{1} << 14;
        for (std::size_t j = 0; j < used_; ++j) {
            pool_[j].reset();
            if (pool_[j].atoms.capacity() > keptRecords) pool_[j] = Expansion();
        }
        used_ = 0;
    }

private:
    std::vector<Expansion> pool_;
    std::size_t used_ = 0;
};

std::vector<Molecule> molecules(std::span<Expansion> entries, double minimumAbundance) {
    auto& combined = combination(entries, minimumAbundance);
    std::vector<Molecule> result;
    result.reserve(combined.size());
    for (std::size_t q = 0; q < combined.size(); ++q) appendMolecule(result, entries, combined, q);
    combined.trim();
    return result;
}

} // namespace

Isotopologue::Isotopologue(const Molecule& molecule) : brother(Atom::decompose(molecule.atoms)) {}

Isotopologue::Isotopologue(const std::optional<Atoms>& atoms) {
    if (atoms) brother = Atom::decompose(*atoms);
}

std::vector<std::vector<std::int64_t>> Isotopologue::getPartition(std::int64_t k, std::int64_t n) {
    std::vector<std::vector<std::int64_t>> result;
    if (k <= 0) return result;
    std::vector<std::int64_t> table(static_cast<std::size_t>(k), 0);
    partition(table, 0, n, result);
    return result;
}

std::optional<std::vector<Molecule>> Isotopologue::isotopologues(const AtomPointer& atom, double minimumAbundance,
                                                                 bool verbose) {
    std::optional<Expansion> expansion(std::in_place);
    if (!expand(Token::of(atom), minimumAbundance, verbose, *expansion)) return std::nullopt;
    std::vector<Molecule> result;
    result.reserve(expansion->size());
    for (std::size_t r = 0; r < expansion->size(); ++r)
        result.emplace_back(expansion->idOf(r), expansion->atomsOf(r), expansion->abundance[r],
                            expansion->multiplicity, std::string());
    return result;
}

std::vector<Molecule> Isotopologue::combine(const std::vector<Molecule>& newList,
                                            const std::vector<Molecule>& accumulated, double minimumAbundance) {
    if (accumulated.empty()) return newList;
    std::vector<Molecule> result;
    for (const auto& b : newList) {
        for (const auto& c : accumulated) {
            const double product = c.abundance * b.abundance;
            if (!(product > minimumAbundance)) continue;
            // c's molecule with b's atoms appended, its atom list allocated once
            Atoms atoms;
            atoms.reserve(c.atoms.size() + b.atoms.size());
            atoms.insert(atoms.end(), c.atoms.begin(), c.atoms.end());
            atoms.insert(atoms.end(), b.atoms.begin(), b.atoms.end());
            result.emplace_back(c.id(), std::move(atoms), product, c.multiplicity, c.string);
        }
    }
    return result;
}

std::vector<Molecule> Isotopologue::append(const Molecule& molecule, const std::vector<Molecule>& accumulated,
                                           double minimumAbundance) {
    if (accumulated.empty()) return {molecule};
    return combine({molecule}, accumulated, minimumAbundance);
}

std::optional<std::vector<Molecule>> Isotopologue::getMolecules(bool ignoreAtoms, double minimumAbundance,
                                                                bool verbose) const {
    if (!brother) return std::nullopt;
    auto& entries = Entries::ofThread();
    struct Release {
        Entries& entries;
        ~Release() { entries.release(); }
    } release{entries};
    return molecules(entries.expand(*brother, ignoreAtoms, minimumAbundance, verbose), minimumAbundance);
}

std::optional<std::vector<Molecule>> Isotopologue::getMoleculesConcurrently(bool ignoreAtoms, double minimumAbundance,
                                                                            bool verbose) const {
    // Measured with the pool: an element's search takes microseconds, less than waking a
    // worker, and molecules made on several threads contend for the reference counts of the
    // atoms they share, so either split runs slower than this thread alone.
    return getMolecules(ignoreAtoms, minimumAbundance, verbose);
}

} // namespace chemistry
