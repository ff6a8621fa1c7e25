/*
 * Makes a source's atom lists on first read and frees them with the source; also turns a list that
 * refers to a source into one owning its atoms.
 */
#include "Chemistry/Formulas/AtomList.hpp"

namespace chemistry {

AtomList::Source::~Source() {
    if (auto* table = made_.load(std::memory_order_acquire)) {
        // Lists never read are still null here, which delete ignores.
        for (std::size_t i = 0; i < count_; ++i) delete table[i].load(std::memory_order_relaxed);
        delete[] table;
    }
}

const Atoms& AtomList::Source::makeAtoms(std::size_t index) const {
    std::lock_guard lock(making_);
    auto* table = made_.load(std::memory_order_relaxed);
    if (!table) {
        table = new std::atomic<const Atoms*>[count_]();
        made_.store(table, std::memory_order_release);
    }
    // Another thread may have made this list between the unlocked check in `atoms` and taking the
    // lock.
    if (const auto* atoms = table[index].load(std::memory_order_relaxed)) return *atoms;
    auto atoms = std::make_unique<Atoms>();
    make(index, *atoms); // on a throw, nothing is kept and a later read tries again
    const auto* made = atoms.release();
    // Pairs with the acquire load in `atoms`, so lock-free readers see a filled vector.
    table[index].store(made, std::memory_order_release);
    return *made;
}

AtomList& AtomList::operator=(Atoms atoms) noexcept {
    this->~AtomList();
    source_ = nullptr;
    new (&atoms_) Atoms(std::move(atoms));
    return *this;
}

Atoms& AtomList::edit() {
    if (source_) {
        // Copied before the release, which may free the source and its vector; the atom objects
        // stay shared.
        Atoms atoms = list();
        // `borrowed` reads `index_`, which shares storage with `atoms_`, so it must come before
        // the construction below.
        if (!borrowed()) source_->release();
        source_ = nullptr;
        new (&atoms_) Atoms(std::move(atoms));
    }
    return atoms_;
}

} // namespace chemistry
