#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Chemistry/Formulas/Atom.hpp"

namespace chemistry {

/// The atoms of a molecule: a list of shared atom tokens that reads and edits like `Atoms`.
///
/// A list may also stand for atoms not made yet: an isotopologue enumeration hands out thousands
/// of molecules of which most are only weighed, so each refers to a shared `Source` and its
/// atoms are made on the first read, once, whichever thread reads first. Copies of such a list
/// refer to the same source and give the same atom objects. Const reads are safe from several
/// threads at once; edits (the non-const accessors) need the list to themselves, as a vector
/// would, and turn it into a list of its own.
class AtomList {
public:
    /// Makes the atoms of the lists that refer to it; shared by those lists, released with the last.
    class Source {
    public:
        explicit Source(std::size_t references) noexcept : references_(references) {}
        virtual ~Source() = default;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

        /// Appends the atoms of list `index` to `atoms`; called from several threads at once.
        virtual void make(std::size_t index, Atoms& atoms) const = 0;

    private:
        friend class AtomList;
        void retain() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
        void release() const noexcept {
            if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        }
        mutable std::atomic<std::size_t> references_;
    };

    using value_type = AtomPointer;
    using size_type = Atoms::size_type;
    using iterator = Atoms::iterator;
    using const_iterator = Atoms::const_iterator;

    AtomList() noexcept = default;
    AtomList(Atoms atoms) noexcept : atoms_(std::move(atoms)) {} // NOLINT: reads and edits as Atoms
    AtomList(std::initializer_list<AtomPointer> atoms) : atoms_(atoms) {}
    /// List `index` of `source`, taking over one of the references the source was made with.
    AtomList(const Source* source, std::size_t index) noexcept
        : source_(source), index_(index), state_(State::pending) {}
    AtomList(const AtomList& other);
    // A list being moved from is the mover's alone, as a vector would be: its state needs no
    // atomic hand-over, which matters where thousands of lists are made at once.
    AtomList(AtomList&& other) noexcept
        : atoms_(std::move(other.atoms_)), source_(std::exchange(other.source_, nullptr)), index_(other.index_),
          state_(other.state_.load(std::memory_order_relaxed)) {
        other.state_.store(State::ready, std::memory_order_relaxed);
    }
    AtomList& operator=(const AtomList& other);
    AtomList& operator=(AtomList&& other) noexcept {
        if (this == &other) return *this;
        releaseSource();
        atoms_ = std::move(other.atoms_);
        source_ = std::exchange(other.source_, nullptr);
        index_ = other.index_;
        state_.store(other.state_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.state_.store(State::ready, std::memory_order_relaxed);
        return *this;
    }
    AtomList& operator=(Atoms atoms) noexcept;
    AtomList& operator=(std::initializer_list<AtomPointer> atoms) { return *this = Atoms(atoms); }
    ~AtomList() { releaseSource(); }

    /// The atoms, made first when they are not yet.
    const Atoms& list() const {
        return state_.load(std::memory_order_acquire) == State::ready ? atoms_ : made();
    }
    operator const Atoms&() const { return list(); } // NOLINT: passes wherever Atoms are read
    /// The atoms to change in place: from now on the list's own.
    Atoms& edit();

    bool empty() const { return list().empty(); }
    size_type size() const { return list().size(); }
    const AtomPointer& front() const { return list().front(); }
    const AtomPointer& back() const { return list().back(); }
    const AtomPointer& operator[](size_type i) const { return list()[i]; }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    AtomPointer& front() { return edit().front(); }
    AtomPointer& back() { return edit().back(); }
    AtomPointer& operator[](size_type i) { return edit()[i]; }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }

    void push_back(AtomPointer atom) { edit().push_back(std::move(atom)); }
    void reserve(size_type size) { edit().reserve(size); }
    void clear() { *this = Atoms(); }
    iterator insert(const_iterator position, AtomPointer atom) { return edit().insert(position, std::move(atom)); }
    template <typename Input>
    iterator insert(const_iterator position, Input first, Input last) {
        return edit().insert(position, first, last);
    }
    iterator erase(const_iterator position) { return edit().erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return edit().erase(first, last); }

    /// The same atom objects in the same order.
    friend bool operator==(const AtomList& a, const AtomList& b) { return a.list() == b.list(); }
    friend bool operator==(const AtomList& a, const Atoms& b) { return a.list() == b; }

private:
    // ready: `atoms_` holds the atoms (made already, or the list's own when there is no source);
    // pending: not made yet; making: one thread is making them.
    enum class State : std::uint8_t { ready, pending, making };

    const Atoms& made() const;
    void releaseSource() noexcept {
        if (source_) source_->release();
        source_ = nullptr;
    }

    mutable Atoms atoms_;
    const Source* source_ = nullptr;
    std::size_t index_ = 0;
    mutable std::atomic<State> state_{State::ready};
};

} // namespace chemistry
