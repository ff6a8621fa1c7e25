#include "Chemistry/Formulas/AtomList.hpp"

namespace chemistry {

// The releases of one source that a thread has not counted off yet. The lists of a molecule list
// are mostly freed together, on one thread, and one atomic count per list would be most of what
// freeing them costs: they are counted here and off the source at once, when the thread moves
// on to another source or ends. A source whose last lists were freed elsewhere while this thread
// holds releases of it stays until then: at most one source per thread.
struct AtomList::Source::PendingReleases {
    const Source* source = nullptr;
    std::size_t count = 0;

    ~PendingReleases() { flush(); }
    void flush() noexcept;
};


AtomList::Source::~Source() {
    if (auto* table = made_.load(std::memory_order_acquire)) {
        for (std::size_t i = 0; i < count_; ++i) delete table[i].load(std::memory_order_relaxed);
        delete[] table;
    }
}

void AtomList::Source::release() const noexcept {
    thread_local PendingReleases pending;
    if (pending.source != this) {
        pending.flush();
        pending.source = this;
    }
    ++pending.count;
    // When every reference not yet counted off is one of this thread's, no list refers to the
    // source any more, and none can come (a copy needs a list that refers to it). The acquire
    // orders the other threads' reads before their releases, which are all counted off by now.
    if (references_.load(std::memory_order_acquire) == pending.count) {
        pending.source = nullptr;
        pending.count = 0;
        delete this;
    }
}

void AtomList::Source::PendingReleases::flush() noexcept {
    if (source && count > 0) {
        const auto* counted = source;
        const auto released = count;
        source = nullptr;
        count = 0;
        if (counted->references_.fetch_sub(released, std::memory_order_acq_rel) == released) delete counted;
    }
    source = nullptr;
    count = 0;
}

const Atoms& AtomList::Source::makeAtoms(std::size_t index) const {
    std::lock_guard lock(making_);
    auto* table = made_.load(std::memory_order_relaxed);
    if (!table) {
        table = new std::atomic<const Atoms*>[count_]();
        made_.store(table, std::memory_order_release);
    }
    if (const auto* atoms = table[index].load(std::memory_order_relaxed)) return *atoms;
    auto atoms = std::make_unique<Atoms>();
    make(index, *atoms); // on a throw, nothing is kept and a later read tries again
    const auto* made = atoms.release();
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
        Atoms atoms = source_->atoms(index_);
        source_->release();
        source_ = nullptr;
        new (&atoms_) Atoms(std::move(atoms));
    }
    return atoms_;
}

} // namespace chemistry
