#include "Chemistry/Isotopologues/Isotopologue.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

/// One entry of the pattern: an element's atoms to expand, or a labelled isotope kept fixed.
struct Slot {
    AtomPointer atom;
    bool fixed = false;
};

// An isotope label names a particular isotope unless it is the element's most abundant one,
// which is how the markup writes the main species of a formula.
bool isLabelled(const Atom& atom, const Element& element) {
    if (atom.type() != AtomType::isotope || atom.massNumber() == 0) return false;
    const auto main = element.mostAbundantIsotope();
    return main && main->massNumber() != atom.massNumber();
}

std::vector<Slot> slots(const Atoms& atoms) {
    struct Key {
        std::int64_t atomicNumber;
        std::int64_t massNumber; // 0 for the atoms to expand
        std::size_t first;
    };
    std::vector<Key> keys;
    Atoms natural;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const auto element = atoms[i]->element();
        if (!element) continue;
        const auto mass = isLabelled(*atoms[i], *element) ? atoms[i]->massNumber() : 0;
        if (mass == 0) natural.push_back(atoms[i]);
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const Key& k) {
            return k.atomicNumber == element->atomicNumber && k.massNumber == mass;
        });
        if (!known) keys.push_back({element->atomicNumber, mass, i});
    }
    const auto merged = *Atom::mergeIsotopes(natural);
    std::vector<Slot> result;
    for (const auto& key : keys) {
        if (key.massNumber == 0) {
            for (const auto& atom : merged)
                if (atom->element() && atom->element()->atomicNumber == key.atomicNumber) result.push_back({atom, false});
            continue;
        }
        std::int64_t total = 0;
        ElementPointer element;
        for (const auto& atom : atoms) {
            const auto e = atom->element();
            if (e && e->atomicNumber == key.atomicNumber && atom->massNumber() == key.massNumber &&
                isLabelled(*atom, *e)) {
                total += atom->multiplicity();
                element = e;
            }
        }
        result.push_back({Atom::make(element->symbol, element, key.massNumber, total, AtomType::isotope), true});
    }
    return result;
}

std::optional<std::vector<Molecule>> slotMolecules(const Slot& slot, bool ignoreAtoms, double minimumAbundance,
                                                   bool verbose) {
    if (slot.fixed || (ignoreAtoms && slot.atom->type() != AtomType::isotope))
        return std::vector<Molecule>{Molecule::fromAtom(slot.atom)};
    return Isotopologue::isotopologues(slot.atom, minimumAbundance, verbose);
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
    const auto element = atom->element();
    if (!element) return std::nullopt;
    std::vector<Isotope> selected;
    for (const auto& isotope : element->isotopes)
        if (isotope.abundance > minimumAbundance) selected.push_back(isotope);
    const auto n = atom->multiplicity();
    // Nothing to split: the atom stands for itself. An element entry merged from plain atoms
    // carries no valid mass number; it is given the one isotope left (or its atomic weight), so
    // that its mass is right.
    if (selected.size() < 2 || n <= 0) {
        if (atom->type() != AtomType::isotope || element->hasIsotope(atom->massNumber() - element->atomicNumber))
            return std::vector<Molecule>{Molecule::fromAtom(atom)};
        const auto stand = selected.size() == 1 ? Atom::ofIsotope(element, selected.front(), n) : atom->atomic();
        return std::vector<Molecule>{Molecule::fromAtom(stand)};
    }

    const numericalmethods::Multinomial multinomial;
    std::vector<Molecule> result;
    for (const auto& composition : getPartition(static_cast<std::int64_t>(selected.size()), n)) {
        std::vector<std::int64_t> counts;
        for (const auto c : composition)
            if (c > 0) counts.push_back(c);
        double p = multinomial.multinomial(counts, numericalmethods::Multinomial::Method::recursive);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (composition[i] == 0) continue;
            if (!(p > minimumAbundance)) break;
            p *= std::pow(selected[i].abundance, static_cast<double>(composition[i]));
        }
        if (p < minimumAbundance) continue;
        Molecule molecule;
        double mass = 0;
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (composition[i] == 0) continue;
            molecule.atoms.push_back(Atom::ofIsotope(element, selected[i], composition[i]));
            mass += static_cast<double>(composition[i]) * selected[i].isotopicMass;
        }
        molecule.abundance = p;
        if (verbose) logger().debug("added {} abundance: {:f} mass: {:f}", molecule.chemicalFormula(), p, mass);
        result.push_back(std::move(molecule));
    }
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
            Molecule copy = c;
            copy.atoms.insert(copy.atoms.end(), b.atoms.begin(), b.atoms.end());
            copy.abundance = product;
            result.push_back(std::move(copy));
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
    bool started = false;
    std::vector<Molecule> accumulated;
    for (const auto& slot : slots(*brother)) {
        if (started && accumulated.empty()) break; // nothing left above the minimum
        const auto list = slotMolecules(slot, ignoreAtoms, minimumAbundance, verbose);
        if (!list) continue;
        accumulated = started ? combine(*list, accumulated, minimumAbundance) : *list;
        started = true;
    }
    return accumulated;
}

std::optional<std::vector<Molecule>> Isotopologue::getMoleculesConcurrently(bool ignoreAtoms, double minimumAbundance,
                                                                            bool verbose) const {
    if (!brother) return std::nullopt;
    const auto entries = slots(*brother);
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::vector<Molecule>> done;
    std::exception_ptr error;
    {
        std::vector<std::jthread> workers;
        workers.reserve(entries.size());
        for (const auto& slot : entries) {
            workers.emplace_back([&, slot] {
                std::vector<Molecule> list;
                std::exception_ptr failure;
                try {
                    list = slotMolecules(slot, ignoreAtoms, minimumAbundance, verbose).value_or(std::vector<Molecule>{});
                } catch (...) {
                    failure = std::current_exception();
                }
                std::lock_guard guard(mutex);
                if (failure && !error) error = failure;
                done.push_back(std::move(list));
                finished.notify_one();
            });
        }
        // Combine the lists in the order the workers finish them.
        bool started = false;
        std::vector<Molecule> accumulated;
        for (std::size_t received = 0; received < entries.size(); ++received) {
            std::vector<Molecule> list;
            {
                std::unique_lock lock(mutex);
                finished.wait(lock, [&] { return !done.empty(); });
                list = std::move(done.front());
                done.pop_front();
            }
            if (started && accumulated.empty()) continue;
            accumulated = started ? combine(list, accumulated, minimumAbundance) : std::move(list);
            started = true;
        }
        workers.clear();
        if (error) std::rethrow_exception(error);
        return accumulated;
    }
}

} // namespace chemistry
