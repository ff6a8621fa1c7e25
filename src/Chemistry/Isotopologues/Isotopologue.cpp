#include "Chemistry/Isotopologues/Isotopologue.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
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
        auto [type, element, massNumber, multiplicity] = atom->species();
        return {atom, std::move(element), type, massNumber, multiplicity};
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
        std::vector<std::uint32_t> stamp; // the walk that worked out `best` and `first`
        std::uint32_t walk = 0;
        std::vector<std::int64_t> counts;
    };

    CompositionWalk(const std::vector<Isotope>& isotopes, std::int64_t n, double minimumAbundance)
        : k_(isotopes.size()), n_(static_cast<std::size_t>(n)), tables_(threadTables()),
          logFactorial_(tables_.logFactorial), abundance_(tables_.abundance), logAbundance_(tables_.logAbundance),
          best_(tables_.best), first_(tables_.first), stamp_(tables_.stamp), counts_(tables_.counts) {
        abundance_.assign(k_, 0.0);
        logAbundance_.assign(k_, 0.0);
        // The best values of this walk are those stamped with its number: the tables need no
        // clearing, only room.
        const std::size_t entries = (k_ - 1) * (n_ + 1);
        if (best_.size() < entries) {
            best_.resize(entries);
            first_.resize(entries);
            stamp_.resize(entries, 0);
        }
        if (++tables_.walk == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            tables_.walk = 1;
        }
        walk_ = tables_.walk;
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

    /// Calls visit(counts, log-probability) for every composition whose log-probability is not
    /// below the bound, in generated order.
    template <typename Visit>
    void run(Visit&& visit) {
        walk(0, n_, logFactorial(n_), visit);
    }

    /// A bound on the error of the log-probabilities the walk hands out.
    double slack() {
        double largest = 0;
        for (const double v : logAbundance_) largest = std::max(largest, -v);
        return 1e-12 * (logFactorial(n_) + static_cast<double>(n_) * largest);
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
        const std::size_t entry = i * (n_ + 1) + r;
        if (stamp_[entry] == walk_) return best_[entry];
        double rest = 0;
        for (std::size_t j = i; j < k_; ++j) rest += abundance_[j];
        const double share = rest > 0 ? static_cast<double>(r) * abundance_[i] / rest : 0.0;
        auto c = std::min(r, static_cast<std::size_t>(std::max(0.0, share)));
        double v = value(i, r, c);
        while (c < r && value(i, r, c + 1) > v) v = value(i, r, ++c);
        while (c > 0 && value(i, r, c - 1) > v) v = value(i, r, --c);
        first_[entry] = c;
        best_[entry] = v;
        stamp_[entry] = walk_;
        return v;
    }

    template <typename Visit>
    void walk(std::size_t i, std::size_t remaining, double partial, Visit& visit) {
        if (i + 1 == k_) {
            counts_[i] = static_cast<std::int64_t>(remaining);
            const double logProbability = partial + term(i, remaining);
            if (!prune_ || logProbability >= bound_) visit(counts_, logProbability);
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
    std::vector<std::uint32_t>& stamp_;
    std::uint32_t walk_ = 0;
    std::vector<std::int64_t>& counts_;
};

/// C(n, m) for the usual two-part split of one walk's count n, computed as the shared multinomial
/// computes it, while every way of computing it is exact and cannot overflow (n ≤ 1000, values
/// below 2⁵⁰); none beyond, where the shared one decides. Most compositions of the common
/// two-isotope elements take this path, which spares them the locked lookup in the shared
/// cache. The row C(n, 0), C(n, 1), … is worked out once per walk, as far as its compositions
/// need it.
class BinomialRow {
public:
    void reset(std::int64_t n) {
        n_ = static_cast<std::uint64_t>(n);
        values_.assign(1, 1);
        ended_ = n_ > 1000;
    }
    /// C(a + b, min(a, b)) for a + b = n, a and b above 0.
    std::optional<double> operator()(std::int64_t a, std::int64_t b) {
        if (n_ > 1000) return std::nullopt;
        const auto m = static_cast<std::size_t>(std::min(a, b));
        while (values_.size() <= m && !ended_) {
            const std::uint64_t i = values_.size() - 1;
            const std::uint64_t r = values_.back() * (n_ - i) / (i + 1);
            if (r >= (std::uint64_t{1} << 50)) {
                ended_ = true;
                break;
            }
            values_.push_back(r);
        }
        if (m < values_.size()) return static_cast<double>(values_[m]);
        return std::nullopt;
    }

private:
    std::uint64_t n_ = 0;
    std::vector<std::uint64_t> values_;
    bool ended_ = false;
};

/// aᶜ as `std::pow` gives it, remembered per thread: the same elements and counts come back with
/// every formula, and a look-up costs a tenth of the power.
double power(double a, std::int64_t c) {
    struct Entry {
        double a = 0;
        std::int64_t c = -1; // no power is asked for a negative count
        double value = 0;
    };
    constexpr std::size_t entries = 1024;
    thread_local std::array<Entry, entries> cache;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const auto hash = (bits ^ (bits >> 29) ^ (static_cast<std::uint64_t>(c) * 0x9E3779B97F4A7C15u)) >> 20;
    auto& entry = cache[hash % entries];
    if (entry.c != c || std::bit_cast<std::uint64_t>(entry.a) != bits)
        entry = {a, c, std::pow(a, static_cast<double>(c))};
    return entry.value;
}

/// The shared multinomial coefficient of up to four non-zero counts, remembered per thread: the
/// same splits come back with every formula, and the shared cache's look-up (hashing the counts
/// under its lock) costs many times this one. More counts go to the shared cache directly.
double sharedMultinomial(const std::vector<std::int64_t>& parts) {
    constexpr std::size_t width = 4;
    struct Entry {
        std::array<std::int64_t, width> counts{};
        std::size_t size = 0; // no entry has no counts
        double value = 0;
    };
    const auto shared = [&] { return multinomial().multinomial(parts, numericalmethods::Multinomial::Method::recursive); };
    if (parts.size() > width) return shared();
    constexpr std::size_t entries = 1024;
    thread_local std::array<Entry, entries> cache;
    std::uint64_t hash = parts.size();
    for (const auto c : parts) hash = (hash ^ static_cast<std::uint64_t>(c)) * 0x9E3779B97F4A7C15u;
    auto& entry = cache[(hash >> 40) % entries];
    if (entry.size == parts.size() && std::equal(parts.begin(), parts.end(), entry.counts.begin())) return entry.value;
    const double value = shared();
    entry.size = parts.size();
    std::copy(parts.begin(), parts.end(), entry.counts.begin());
    entry.value = value;
    return value;
}

/// The probability of one composition: the multinomial coefficient times every aᵢ^cᵢ.
double compositionAbundance(const std::vector<Isotope>& isotopes, const std::vector<std::int64_t>& counts,
                            std::vector<std::int64_t>& parts, BinomialRow& binomial) {
    parts.clear();
    for (const auto c : counts)
        if (c > 0) parts.push_back(c);
    std::optional<double> coefficient;
    if (parts.size() == 1) coefficient = 1.0;
    if (parts.size() == 2) coefficient = binomial(parts[0], parts[1]);
    double p = coefficient ? *coefficient : sharedMultinomial(parts);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > 0) p *= power(isotopes[i].abundance, counts[i]);
    return p;
}


using Part = IsotopologuePattern::Part;

/// What the search keeps of a part besides its values: the log-probabilities of its compositions
/// and, to reach only the compositions a branch can keep, their ranking. masks[K] holds the K most
/// probable compositions as bits in generated order, so that they are visited in that order.
struct Ranking {
    std::vector<double> logs; // per composition
    double slack = 0;         // a bound on their error
    double best = -HUGE_VAL;
    bool ranked = false;
    std::vector<double> sortedLogs; // descending
    std::size_t words = 0;          // per mask
    std::vector<std::uint64_t> masks;

    // Beyond this many compositions the masks would cost more than they save.
    static constexpr std::size_t rankedLimit = 512;

    void rank(bool ranking, std::vector<std::uint32_t>& order) {
        best = logs.empty() ? -HUGE_VAL : *std::max_element(logs.begin(), logs.end());
        const std::size_t size = logs.size();
        ranked = ranking && size > 1 && size <= rankedLimit;
        if (!ranked) return;
        order.resize(size);
        for (std::size_t r = 0; r < size; ++r) order[r] = static_cast<std::uint32_t>(r);
        std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return logs[a] > logs[b]; });
        sortedLogs.resize(size);
        for (std::size_t k = 0; k < size; ++k) sortedLogs[k] = logs[order[k]];
        words = (size + 63) / 64;
        masks.assign((size + 1) * words, 0);
        for (std::size_t k = 1; k <= size; ++k) {
            std::copy_n(&masks[(k - 1) * words], words, &masks[k * words]);
            masks[k * words + order[k - 1] / 64] |= std::uint64_t{1} << (order[k - 1] % 64);
        }
    }

    /// Calls visit(r) for every composition whose log-probability reaches the threshold, in
    /// generated order.
    template <typename Visit>
    void forEachReaching(double threshold, Visit&& visit) const {
        const std::size_t size = logs.size();
        if (!ranked) {
            for (std::size_t r = 0; r < size; ++r)
                if (logs[r] >= threshold) visit(static_cast<std::uint32_t>(r));
            return;
        }
        const auto count = static_cast<std::size_t>(
            std::partition_point(sortedLogs.begin(), sortedLogs.end(), [threshold](double v) { return v >= threshold; }) -
            sortedLogs.begin());
        if (count == size) {
            for (std::size_t r = 0; r < size; ++r) visit(static_cast<std::uint32_t>(r));
            return;
        }
        const auto* mask = &masks[count * words];
        for (std::size_t w = 0; w < words; ++w)
            for (auto bits = mask[w]; bits != 0; bits &= bits - 1)
                visit(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    }
};

/// Empty, keeping the room of its lists for the next part it holds.
void reset(Part& part) {
    part.element.reset();
    part.isotopes.clear();
    part.atom.reset();
    part.multiplicity = 1;
    part.width = 0;
    part.counts.clear();
    part.abundance.clear();
    part.mass.clear();
}

/// A part of one atom kept whole: one composition of abundance 1.
void keepWhole(ElementPointer element, AtomPointer atom, std::int64_t multiplicity, Part& part,
               Ranking& ranking) {
    reset(part);
    part.element = std::move(element);
    part.multiplicity = multiplicity;
    part.width = 1;
    part.counts.push_back(multiplicity);
    part.abundance.push_back(1.0);
    part.mass.push_back(atom->mass());
    part.atom = std::move(atom);
    ranking.logs.assign(1, 0.0);
    ranking.slack = 0;
}

/// The kept compositions of one atom's element into `part`, their log-probabilities into
/// `ranking`; false for an atom without element.
bool split(const Token& token, double minimumAbundance, Part& part, Ranking& ranking) {
    const auto& element = token.element;
    if (!element) return false;
    reset(part);
    auto& logs = ranking.logs;
    logs.clear();
    auto& selected = part.isotopes;
    for (const auto& isotope : element->isotopes)
        if (isotope.abundance > minimumAbundance) selected.push_back(isotope);
    const auto n = token.multiplicity;
    // Nothing to split: the atom stands for itself. An element entry merged from plain atoms
    // carries no valid mass number; it is given the one isotope left (or its atomic weight), so
    // that its mass is right.
    if (selected.size() < 2 || n <= 0) {
        if (token.type != AtomType::isotope || element->hasIsotope(token.massNumber - element->atomicNumber)) {
            keepWhole(element, atomOf(token), n, part, ranking);
            return true;
        }
        auto replacement =
            selected.size() == 1 ? Atom::ofIsotope(element, selected.front(), n) : atomOf(token)->atomic();
        const auto count = replacement->multiplicity();
        keepWhole(element, std::move(replacement), count, part, ranking);
        return true;
    }

    part.element = element;
    part.width = selected.size();
    CompositionWalk walk(selected, n, minimumAbundance);
    thread_local std::vector<std::int64_t> nonZero;
    thread_local BinomialRow binomial;
    binomial.reset(n);
    ranking.slack = walk.slack();
    // room for the compositions of a usual element, so that the lists are not copied as they grow
    constexpr std::size_t usualCompositions = 32;
    part.counts.reserve(usualCompositions * part.width);
    part.abundance.reserve(usualCompositions);
    part.mass.reserve(usualCompositions);
    logs.reserve(usualCompositions);
    walk.run([&](const std::vector<std::int64_t>& counts, double logProbability) {
        const double p = compositionAbundance(selected, counts, nonZero, binomial);
        if (p < minimumAbundance) return;
        double mass = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            mass += static_cast<double>(counts[i]) * selected[i].isotopicMass;
        part.counts.insert(part.counts.end(), counts.begin(), counts.end());
        part.abundance.push_back(p);
        part.mass.push_back(mass);
        logs.push_back(logProbability);
    });
    return true;
}

/// The search lists of a thread, reused by its next pattern.
struct SearchLists {
    std::vector<Ranking> rankings; // per part
    std::vector<double> inner;
    std::vector<std::uint32_t> choice;
    std::vector<std::uint32_t> order;
    // per part, the abundance and mass of the composition chosen of it
    std::vector<double> factor;
    std::vector<double> weight;
    std::vector<std::uint32_t> reached; // compositions of the first part reaching a threshold
    // The records of a search as it finds them, copied into its pattern at the end: room that
    // only grows, so that it is not cleared for every search.
    std::vector<std::uint32_t> compositions;
    std::vector<double> abundance;
    std::vector<double> mass;

    /// Lets go of the room of an unusually large search.
    void releaseRecords() {
        constexpr std::size_t keptRecords = std::size_t{1} << 14;
        if (abundance.size() <= keptRecords) return;
        compositions = {};
        abundance = {};
        mass = {};
    }

    static SearchLists& ofThread() {
        thread_local SearchLists lists;
        return lists;
    }
    Ranking& ranking(std::size_t part) {
        if (part == rankings.size()) rankings.emplace_back();
        return rankings[part];
    }
};

/// Every choice of one composition per part whose running product of abundances (taken from
/// the first part on) stays above the minimum, the last part varying slowest; a single part
/// keeps all its compositions. Log-probabilities only choose the candidates: a branch is
/// entered when its log-probabilities, completed by the best of the parts inside it, reach the
/// bound; the products decide.
class Search {
public:
    /// Without `masses` the isotopologues' masses are left out (the molecule lists weigh their
    /// molecules themselves).
    Search(IsotopologuePattern& pattern, SearchLists& lists, double minimumAbundance, bool masses = true)
        : pattern_(pattern), parts_(pattern.parts), lists_(lists), minimum_(minimumAbundance), masses_(masses) {}

    void run() {
        const std::size_t m = parts_.size();
        if (m == 0 || std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.size() == 0; })) return;
        auto& records = pattern_;
        if (m == 1) {
            const auto& part = parts_[0];
            records.compositions.resize(part.size());
            for (std::size_t r = 0; r < part.size(); ++r) records.compositions[r] = static_cast<std::uint32_t>(r);
            records.abundance.assign(part.abundance.begin(), part.abundance.end());
            if (masses_) records.mass.assign(part.mass.begin(), part.mass.end());
            return;
        }
        // a margin far above the error of the logarithms: the products decide
        prune_ = minimum_ > 0;
        double slack = 1e-6;
        for (std::size_t j = 0; j < m; ++j) slack += lists_.rankings[j].slack;
        bound_ = prune_ ? std::log(minimum_) - slack : -HUGE_VAL;
        // the outermost part is entered once: its ranking would not pay
        for (std::size_t j = 0; j < m; ++j) lists_.rankings[j].rank(prune_ && j + 1 < m, lists_.order);
        auto& inner = lists_.inner;
        inner.assign(m, 0.0);
        for (std::size_t j = 1; j < m; ++j) inner[j] = inner[j - 1] + lists_.rankings[j - 1].best;
        lists_.choice.assign(m, 0);
        lists_.factor.assign(m, 1.0);
        lists_.weight.assign(m, 0.0);
        falling_ = std::all_of(parts_.begin() + 1, parts_.end(), [](const Part& part) {
            return std::all_of(part.abundance.begin(), part.abundance.end(), [](double a) { return a <= 1.0; });
        });
        records_ = 0;
        visit(m - 1, 0.0);
        pattern_.compositions.assign(lists_.compositions.data(), lists_.compositions.data() + records_ * m);
        pattern_.abundance.assign(lists_.abundance.data(), lists_.abundance.data() + records_);
        if (masses_) pattern_.mass.assign(lists_.mass.data(), lists_.mass.data() + records_);
        lists_.releaseRecords();
    }

private:
    void visit(std::size_t j, double outer) {
        const auto& ranking = lists_.rankings[j];
        const double threshold = prune_ ? bound_ - outer - lists_.inner[j] : -HUGE_VAL;
        auto* choice = lists_.choice.data();
        if (j == 0) {
            keepAll(ranking, threshold);
            return;
        }
        const auto& part = parts_[j];
        ranking.forEachReaching(threshold, [&](std::uint32_t r) {
            choice[j] = r;
            lists_.factor[j] = part.abundance[r];
            if (masses_) lists_.weight[j] = part.mass[r];
            visit(j - 1, outer + ranking.logs[r]);
        });
    }

    // The compositions of the first part reaching the threshold, joined with those chosen of the
    // others. A product is taken from the first part on, as the molecule lists accumulate it, and
    // dropped once a step is not above the minimum. Where every factor is at most 1 a partial
    // product never grows back (rounding is monotonic), so the test of the last step alone
    // decides as the test of every step does. The usual numbers of parts run on loops of a fixed
    // length.
    void keepAll(const Ranking& ranking, double threshold) {
        auto& reached = lists_.reached;
        reached.clear();
        ranking.forEachReaching(threshold, [&](std::uint32_t r) { reached.push_back(r); });
        if (reached.empty()) return;
        switch (parts_.size()) {
        case 2: return keepReached<2>();
        case 3: return keepReached<3>();
        case 4: return keepReached<4>();
        case 5: return keepReached<5>();
        case 6: return keepReached<6>();
        default: return keepReached<0>();
        }
    }

    // `M` is the number of parts, 0 for any.
    template <std::size_t M>
    void keepReached() {
        const std::size_t m = M != 0 ? M : parts_.size();
        const auto& reached = lists_.reached;
        const auto* choice = lists_.choice.data();
        const double* factor = lists_.factor.data();
        const double* weight = lists_.weight.data();
        const double* abundance = parts_[0].abundance.data();
        const double* mass = parts_[0].mass.data();
        const std::size_t records = records_;
        makeRoom(records + reached.size());
        std::uint32_t* compositions = lists_.compositions.data() + records * m;
        double* abundances = lists_.abundance.data() + records;
        double* masses = masses_ ? lists_.mass.data() + records : nullptr;
        std::size_t kept = 0;
        for (const auto r : reached) {
            double p = abundance[r];
            if (falling_) {
                for (std::size_t j = 1; j < m; ++j) p *= factor[j];
                if (!(p > minimum_)) continue;
            } else {
                bool above = true;
                for (std::size_t j = 1; j < m && above; ++j) above = (p *= factor[j]) > minimum_;
                if (!above) continue;
            }
            compositions[0] = r;
            std::memcpy(compositions + 1, choice + 1, (m - 1) * sizeof(std::uint32_t));
            compositions += m;
            abundances[kept] = p;
            if (masses) {
                double sum = mass[r];
                for (std::size_t j = 1; j < m; ++j) sum += weight[j];
                masses[kept] = sum;
            }
            ++kept;
        }
        records_ += kept;
    }

    // Room for `records` records in the search's lists, made in steps that double it.
    void makeRoom(std::size_t records) {
        auto grow = [](auto& list, std::size_t size) {
            if (list.size() < size) list.resize(std::max({size, 2 * list.size(), std::size_t{256}}));
        };
        grow(lists_.compositions, records * parts_.size());
        grow(lists_.abundance, records);
        if (masses_) grow(lists_.mass, records);
    }

    IsotopologuePattern& pattern_;
    const std::vector<Part>& parts_;
    SearchLists& lists_;
    double minimum_;
    bool masses_;
    bool prune_ = false;
    bool falling_ = true;     // no factor above 1
    std::size_t records_ = 0; // kept so far
    double bound_ = -HUGE_VAL;
};

/// The pattern of an atom list into `pattern`, whose room is reused; without `masses`, the
/// isotopologues' masses are left out.
void fill(const Atoms& atoms, bool ignoreAtoms, double minimumAbundance, IsotopologuePattern& pattern,
          bool masses = true) {
    pattern.compositions.clear();
    pattern.abundance.clear();
    pattern.mass.clear();
    // (the records are found in the search's room and copied in at their final size)
    pattern.parts.reserve(atoms.size());
    auto& lists = SearchLists::ofThread();
    std::size_t used = 0;
    for (const auto& slot : slots(atoms)) {
        if (used == pattern.parts.size()) pattern.parts.emplace_back();
        auto& part = pattern.parts[used];
        auto& ranking = lists.ranking(used);
        ++used;
        const auto& token = slot.token;
        // every entry of the formula has an element
        if (slot.fixed || (ignoreAtoms && token.type != AtomType::isotope))
            keepWhole(token.element, atomOf(token), token.multiplicity, part, ranking);
        else
            split(token, minimumAbundance, part, ranking);
        if (part.size() == 0) break; // nothing left above the minimum
    }
    SlotLists::ofThread().clear();
    pattern.parts.resize(used);
    Search(pattern, lists, minimumAbundance, masses).run();
}

/// The molecules of a pattern and their atoms, made when a molecule is first read: each
/// composition's atoms once, shared by every molecule built on that composition. Molecules that
/// are only weighed never make any. Keeps what the atoms are made from in flat lists.
class PatternAtoms final : public MoleculeList::Source {
public:
    /// The molecules of `pattern`, whose compositions and abundances per isotopologue are handed
    /// over (the pattern's own, or none where no molecule is read), with the ids of the first
    /// part's compositions.
    PatternAtoms(const IsotopologuePattern& pattern, std::vector<std::uint32_t> compositions,
                 std::vector<double> abundance, std::vector<platform::UUID> ids, double minimumAbundance)
        : Source(std::move(compositions), pattern.parts.size(), std::move(abundance), std::move(ids),
                 pattern.parts.empty() ? 1 : pattern.parts.front().multiplicity),
          minimum_(minimumAbundance) {
        // every part's counts in two 32-bit halves, one block for all
        std::size_t counts = 0;
        for (const auto& part : pattern.parts) counts += part.counts.size();
        counts_.reserve(2 * counts);
        partAtoms_.reserve(pattern.parts.size());
        for (const auto& part : pattern.parts) {
            partAtoms_.push_back({part.element, part.atom, part.width, counts_.size(), part.size(), part.isSplit()});
            for (const auto c : part.counts) {
                const auto bits = static_cast<std::uint64_t>(c);
                counts_.push_back(static_cast<std::uint32_t>(bits));
                counts_.push_back(static_cast<std::uint32_t>(bits >> 32));
            }
        }
    }

    // Called one call at a time (AtomList::Source), which keeps `made_` to one thread at a time.
    void make(std::size_t isotopologue, Atoms& atoms) const override {
        const std::size_t m = partAtoms_.size();
        const auto* choice = &compositions_[isotopologue * m];
        std::size_t size = 0;
        for (std::size_t j = 0; j < m; ++j) size += atomsOf(j, choice[j]).size();
        atoms.reserve(atoms.size() + size);
        for (std::size_t j = 0; j < m; ++j) {
            const auto& made = atomsOf(j, choice[j]);
            atoms.insert(atoms.end(), made.begin(), made.end());
        }
    }

    /// One debug line per composition kept of every split element; only on a source no list
    /// reads yet.
    void logCompositions(const IsotopologuePattern& pattern) const {
        for (std::size_t j = 0; j < partAtoms_.size(); ++j) {
            if (!partAtoms_[j].split) continue;
            const auto& part = pattern.parts[j];
            for (std::size_t c = 0; c < part.size(); ++c)
                logger().debug("added {} abundance: {:f} mass: {:f}", formulaText(atomsOf(j, c)), part.abundance[c],
                               part.mass[c]);
        }
    }

private:
    struct PartAtoms {
        ElementPointer element;
        AtomPointer atom; // of a part kept whole
        std::size_t width;
        std::size_t counts; // where its counts start in `counts_`
        std::size_t compositions;
        bool split;
    };

    // Called by one thread at a time.
    const Atoms& atomsOf(std::size_t j, std::size_t composition) const {
        if (made_.empty()) {
            made_.resize(partAtoms_.size());
            for (std::size_t k = 0; k < partAtoms_.size(); ++k) made_[k].resize(partAtoms_[k].compositions);
        }
        auto& list = made_[j][composition];
        if (!list.empty()) return list;
        const auto& part = partAtoms_[j];
        if (!part.split) {
            list.push_back(part.atom);
            return list;
        }
        // the isotopes the part is split over, chosen again as `split` chose them
        const auto* counts = &counts_[part.counts + 2 * composition * part.width];
        std::size_t i = 0;
        for (const auto& isotope : part.element->isotopes) {
            if (!(isotope.abundance > minimum_)) continue;
            const auto count = static_cast<std::int64_t>(std::uint64_t{counts[2 * i]} |
                                                         std::uint64_t{counts[2 * i + 1]} << 32);
            if (count > 0) list.push_back(Atom::ofIsotope(part.element, isotope, count));
            if (++i == part.width) break;
        }
        return list;
    }

    double minimum_;
    std::vector<PartAtoms> partAtoms_;
    std::vector<std::uint32_t> counts_;
    mutable std::vector<std::vector<Atoms>> made_; // per part, per composition
};

/// The pattern a thread's molecule lists are built on; the room of an unusually large pattern is
/// let go after each list.
IsotopologuePattern& threadPattern() {
    thread_local IsotopologuePattern pattern;
    return pattern;
}

void releaseThreadPattern() {
    auto& pattern = threadPattern();
    for (auto& part : pattern.parts) part.atom.reset();
    constexpr std::size_t keptRecords = std::size_t{1} << 14;
    if (pattern.abundance.capacity() > keptRecords) pattern = IsotopologuePattern();
}

/// The molecule list of a filled pattern, which takes over the pattern's compositions and
/// abundances. Molecules grown from one composition of the first part carry one id, as the
/// copies of that composition's molecule would, and the count of the first part.
MoleculeList moleculesOf(IsotopologuePattern& pattern, double minimumAbundance, bool verbose) {
    if (verbose) PatternAtoms(pattern, {}, {}, {}, minimumAbundance).logCompositions(pattern);
    const std::size_t count = pattern.size();
    if (count == 0) return {};
    // An id for each composition of the first part that some molecule holds. Drawing one costs
    // about as much as a dozen steps of the walk over the molecules that finds those; where the
    // first part has few compositions beside the molecules, each gets one without the walk.
    const std::size_t m = pattern.parts.size();
    const std::size_t compositions = pattern.parts.front().size();
    std::vector<platform::UUID> ids;
    if (16 * compositions <= count) {
        ids.reserve(compositions);
        for (std::size_t c = 0; c < compositions; ++c) ids.push_back(platform::UUID::random());
    } else {
        ids.assign(compositions, platform::UUID(platform::UUID::Bytes{}));
        std::vector<std::uint8_t> drawn(compositions, 0);
        for (std::size_t q = 0; q < count; ++q)
            if (const auto c = pattern.compositions[q * m]; !drawn[c]) {
                ids[c] = platform::UUID::random();
                drawn[c] = 1;
            }
    }
    return MoleculeList(new PatternAtoms(pattern, std::move(pattern.compositions), std::move(pattern.abundance),
                                         std::move(ids), minimumAbundance));
}

} // namespace

void IsotopologuePattern::configuration(std::size_t isotopologue, std::vector<std::int64_t>& counts) const {
    counts.clear();
    const auto choice = compositionsOf(isotopologue);
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const auto part = parts[j].countsOf(choice[j]);
        counts.insert(counts.end(), part.begin(), part.end());
    }
}

void IsotopologuePattern::clear() {
    parts.clear();
    compositions.clear();
    abundance.clear();
    mass.clear();
}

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
    IsotopologuePattern pattern;
    pattern.parts.resize(1);
    SearchLists lists;
    if (!split(Token::of(atom), minimumAbundance, pattern.parts[0], lists.ranking(0))) return std::nullopt;
    Search(pattern, lists, minimumAbundance).run();
    return moleculesOf(pattern, minimumAbundance, verbose).vector();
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
            result.emplace_back(c.id(), AtomList(std::move(atoms)), product, c.multiplicity).string = c.string;
        }
    }
    return result;
}

std::vector<Molecule> Isotopologue::append(const Molecule& molecule, const std::vector<Molecule>& accumulated,
                                           double minimumAbundance) {
    if (accumulated.empty()) return {molecule};
    return combine({molecule}, accumulated, minimumAbundance);
}

namespace {

/// What the sum formula compares of an atom: kind, mass number, count and element.
struct SpeciesKey {
    AtomType type;
    std::int64_t massNumber;
    std::int64_t multiplicity;
    ElementPointer element;

    static SpeciesKey of(const Atom& atom) {
        return {atom.type(), atom.massNumber(), atom.multiplicity(), atom.element()};
    }
    bool operator==(const SpeciesKey& other) const {
        const bool sameElement = element && other.element ? *element == *other.element : !element && !other.element;
        return type == other.type && massNumber == other.massNumber && multiplicity == other.multiplicity &&
               sameElement;
    }
};

} // namespace

std::optional<double> Isotopologue::sumFormulaAbundance(const Atoms& atoms, double minimumAbundance, bool verbose) {
    // The sum formula, ordered by mass number as its isotopologues are compared with it.
    const auto formula = Atom::decompose(atoms);
    std::vector<SpeciesKey> wanted;
    wanted.reserve(formula.size());
    for (const auto& atom : formula) wanted.push_back(SpeciesKey::of(*atom));
    std::vector<SpeciesKey> found;
    std::optional<double> product;
    Part whole;
    Ranking ranking;
    std::vector<Isotope> selected;
    std::vector<std::int64_t> counts;
    std::vector<std::int64_t> nonZero;
    BinomialRow binomial;
    const auto groups = Atom::mergeIsotopes(formula);
    for (const auto& group : *groups) {
        if (verbose) (void)isotopologues(group, minimumAbundance, true);
        const auto token = Token::of(group);
        if (!token.element) continue;
        const auto& element = *token.element;
        selected.clear();
        for (const auto& isotope : element.isotopes)
            if (isotope.abundance > minimumAbundance) selected.push_back(isotope);
        double p = 1.0;
        if (selected.size() < 2 || token.multiplicity <= 0) {
            // kept whole: the one composition, of abundance 1
            split(token, minimumAbundance, whole, ranking);
            found.push_back(SpeciesKey::of(*whole.atom));
        } else {
            // The composition the formula holds: its counts of the element's isotopes. A species
            // of the element that is no isotope spread over is in no composition.
            counts.assign(selected.size(), 0);
            for (const auto& key : wanted) {
                if (!key.element || !(*key.element == element)) continue;
                const auto isotope = std::find_if(selected.begin(), selected.end(), [&](const Isotope& i) {
                    return i.massNumber() == key.massNumber;
                });
                if (key.type != AtomType::isotope || isotope == selected.end()) return std::nullopt;
                counts[static_cast<std::size_t>(isotope - selected.begin())] = key.multiplicity;
            }
            // Its probability as the element's enumeration works it out, which keeps it when not
            // below the minimum.
            binomial.reset(token.multiplicity);
            p = compositionAbundance(selected, counts, nonZero, binomial);
            if (p < minimumAbundance) return std::nullopt;
            for (std::size_t i = 0; i < selected.size(); ++i)
                if (counts[i] > 0) found.push_back({AtomType::isotope, selected[i].massNumber(), counts[i], token.element});
        }
        // Products of several elements are kept only above the minimum; the first element's
        // compositions are all kept.
        if (product) {
            *product *= p;
            if (!(*product > minimumAbundance)) return std::nullopt;
        } else {
            product = p;
        }
    }
    if (!product) return std::nullopt;
    std::stable_sort(found.begin(), found.end(),
                     [](const SpeciesKey& a, const SpeciesKey& b) { return a.massNumber < b.massNumber; });
    if (found != wanted) return std::nullopt;
    return product;
}

std::optional<IsotopologuePattern> Isotopologue::getPattern(bool ignoreAtoms, double minimumAbundance) const {
    if (!brother) return std::nullopt;
    std::optional<IsotopologuePattern> pattern(std::in_place);
    fill(*brother, ignoreAtoms, minimumAbundance, *pattern);
    return pattern;
}

bool Isotopologue::getPattern(bool ignoreAtoms, double minimumAbundance, IsotopologuePattern& pattern) const {
    if (!brother) {
        pattern.clear();
        return false;
    }
    fill(*brother, ignoreAtoms, minimumAbundance, pattern);
    return true;
}

std::optional<MoleculeList> Isotopologue::getMolecules(bool ignoreAtoms, double minimumAbundance, bool verbose) const {
    if (!brother) return std::nullopt;
    auto& pattern = threadPattern();
    struct Release {
        ~Release() { releaseThreadPattern(); }
    } release;
    fill(*brother, ignoreAtoms, minimumAbundance, pattern, false);
    return moleculesOf(pattern, minimumAbundance, verbose);
}

std::optional<MoleculeList> Isotopologue::getMoleculesConcurrently(bool ignoreAtoms, double minimumAbundance,
                                                                   bool verbose) const {
    // Measured with the pool: an element's search takes microseconds, less than waking a
    // worker, and molecules made on several threads contend for the reference counts of the
    // atoms they share, so either split runs slower than this thread alone.
    return getMolecules(ignoreAtoms, minimumAbundance, verbose);
}

} // namespace chemistry
