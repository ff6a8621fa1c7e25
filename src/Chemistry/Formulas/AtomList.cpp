#include "Chemistry/Formulas/AtomList.hpp"

namespace chemistry {

AtomList::AtomList(const AtomList& other) : source_(other.source_), index_(other.index_) {
    // A list that still has its source was never edited: the source alone tells its atoms, and
    // the other list's own copy, which another thread may be making, is not touched.
    if (source_) {
        source_->retain();
        state_.store(State::pending, std::memory_order_relaxed);
    } else {
        atoms_ = other.atoms_;
    }
}

AtomList& AtomList::operator=(const AtomList& other) {
    if (this != &other) *this = AtomList(other);
    return *this;
}

AtomList& AtomList::operator=(Atoms atoms) noexcept {
    releaseSource();
    atoms_ = std::move(atoms);
    state_.store(State::ready, std::memory_order_release);
    return *this;
}

const Atoms& AtomList::made() const {
    auto state = State::pending;
    if (state_.compare_exchange_strong(state, State::making, std::memory_order_acquire)) {
        Atoms atoms;
        try {
            source_->make(index_, atoms);
        } catch (...) {
            // a later read tries again
            state_.store(State::pending, std::memory_order_release);
            state_.notify_all();
            throw;
        }
        atoms_ = std::move(atoms);
        state_.store(State::ready, std::memory_order_release);
        state_.notify_all();
        return atoms_;
    }
    while (state != State::ready) {
        if (state == State::pending) return made(); // the thread making them failed
        state_.wait(state, std::memory_order_acquire);
        state = state_.load(std::memory_order_acquire);
    }
    return atoms_;
}

Atoms& AtomList::edit() {
    if (source_) {
        if (state_.load(std::memory_order_acquire) != State::ready) (void)made();
        releaseSource();
    }
    return atoms_;
}

} // namespace chemistry
