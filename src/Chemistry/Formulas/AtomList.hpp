#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "Chemistry/Formulas/Atom.hpp"

namespace chemistry {

/// The atoms of a molecule: a list of shared atom tokens that reads and edits like `Atoms`.
///
/// A list may also stand for atoms not made yet: an isotopologue enumeration hands out thousands
/// of molecules of which most are only weighed, so each refers to one of the lists of a shared
/// `Source`, which makes that list's atoms on its first read, once, whichever thread reads first,
/// and keeps them. Copies of such a list refer to the same list of the source and give the same
/// atom objects. A list may also borrow its source from a holder of a reference, for as long as
/// that holder lives, so that reading many molecules of a list counts no references. Const reads
/// are safe from several threads at once; edits (the non-const accessors) need the list to
/// themselves, as a vector would, and turn it into a list of its own.
class AtomList {
public:
    /// Makes and keeps the atoms of the lists that refer to it; shared by those lists, released
    /// with the last.
    class Source {
    public:
        /// A source of `count` lists, each handed out once: it starts with `count` references.
        explicit Source(std::size_t count) noexcept : count_(count), references_(count) {}
        /// A source of `count` lists starting with `references` references, for holders that
        /// hand out its lists later.
        Source(std::size_t count, std::size_t references) noexcept : count_(count), references_(references) {}
        virtual ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

        /// The atoms of list `index`, made on the first call and the same object from then on.
        /// Safe from several threads at once; a `make` that throws leaves them to a later call.
        const Atoms& atoms(std::size_t index) const {
            if (const auto* table = made_.load(std::memory_order_acquire))
                if (const auto* atoms = table[index].load(std::memory_order_acquire)) return *atoms;
            return makeAtoms(index);
        }

        /// One more reference, for a list about to be made of it or a holder of the source.
        void retain() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
        /// Lets go of one reference: freed with the last, on whichever thread lets that go.
        void release() const noexcept {
            if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        }

    protected:
        /// Appends the atoms of list `index` to `atoms`; called once per list, one call at a time.
        virtual void make(std::size_t index, Atoms& atoms) const = 0;

    private:
        const Atoms& makeAtoms(std::size_t index) const;

        std::size_t count_;
        mutable std::atomic<std::size_t> references_;
        mutable std::mutex making_;
        // per list, its atoms once made; the table itself only once a list is read
        mutable std::atomic<std::atomic<const Atoms*>*> made_{nullptr};
    };

    using value_type = AtomPointer;
    using size_type = Atoms::size_type;
    using iterator = Atoms::iterator;
    using const_iterator = Atoms::const_iterator;

    AtomList() noexcept : atoms_() {}
    AtomList(Atoms atoms) noexcept : atoms_(std::move(atoms)) {} // NOLINT: reads and edits as Atoms
    AtomList(std::initializer_list<AtomPointer> atoms) : atoms_(atoms) {}
    /// List `index` of `source`, taking over one of the references the source was made with.
    AtomList(const Source* source, std::size_t index) noexcept : source_(source), index_(index) {}
    /// Marks a list that borrows its source: it holds no reference of its own and must not outlive
    /// the holder of one (a molecule list reading its molecules).
    struct Borrowed {
        explicit Borrowed() = default;
    };
    /// List `index` of `source`, without a reference; its copies and moves hold one of their own.
    AtomList(Borrowed, const Source* source, std::size_t index) noexcept
        : source_(source), index_(index | borrowedBit) {}
    AtomList(const AtomList& other) : source_(other.source_) {
        if (source_) {
            source_->retain();
            index_ = other.index_ & ~borrowedBit;
        } else {
            new (&atoms_) Atoms(other.atoms_);
        }
    }
    // A list being moved from is the mover's alone, as a vector would be, and is left empty; a
    // borrowed one stays, and the mover takes a reference of its own: it may outlive the lender.
    AtomList(AtomList&& other) noexcept : source_(other.source_) {
        if (!source_) {
            new (&atoms_) Atoms(std::move(other.atoms_));
            return;
        }
        index_ = other.index_ & ~borrowedBit;
        if (other.borrowed()) {
            source_->retain(); // the lender's list stays as it is
            return;
        }
        other.source_ = nullptr;
        new (&other.atoms_) Atoms();
    }
    AtomList& operator=(const AtomList& other) {
        if (this != &other) *this = AtomList(other);
        return *this;
    }
    AtomList& operator=(AtomList&& other) noexcept {
        if (this == &other) return *this;
        this->~AtomList();
        new (this) AtomList(std::move(other));
        return *this;
    }
    AtomList& operator=(Atoms atoms) noexcept;
    AtomList& operator=(std::initializer_list<AtomPointer> atoms) { return *this = Atoms(atoms); }
    ~AtomList() {
        if (!source_) atoms_.~Atoms();
        else if (!borrowed()) source_->release();
    }

    /// The atoms, made first when they are not yet.
    const Atoms& list() const { return source_ ? source_->atoms(index_ & ~borrowedBit) : atoms_; }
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
    // set in `index_` of a list that holds no reference of its source
    static constexpr std::size_t borrowedBit = std::size_t{1} << (8 * sizeof(std::size_t) - 1);
    bool borrowed() const noexcept { return (index_ & borrowedBit) != 0; }

    // A list of a source keeps only where its atoms are: the source keeps the atoms themselves.
    // So the lists of a molecule list stay small, which is what most of their cost is.
    const Source* source_ = nullptr;
    union {
        Atoms atoms_;        // the list's own atoms, without a source
        std::size_t index_;  // which of the source's lists (and `borrowedBit`), with one
    };
};

} // namespace chemistry
