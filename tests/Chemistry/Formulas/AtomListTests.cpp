#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Chemistry/Formulas/AtomList.hpp"

using namespace chemistry;

namespace {

// A source whose lists each hold one atom, counting the atoms it makes and telling when it goes.
class CountingSource final : public AtomList::Source {
public:
    CountingSource(std::size_t count, std::atomic<int>& made, std::atomic<int>& freed)
        : Source(count), made_(made), freed_(freed) {}
    ~CountingSource() override { freed_.fetch_add(1); }

protected:
    void make(std::size_t index, Atoms& atoms) const override {
        made_.fetch_add(1);
        auto atom = Atom::forToken("C");
        atom->setMultiplicity(static_cast<std::int64_t>(index) + 1);
        atoms.push_back(std::move(atom));
    }

private:
    std::atomic<int>& made_;
    std::atomic<int>& freed_;
};

std::vector<AtomList> listsOf(const AtomList::Source* source, std::size_t count) {
    std::vector<AtomList> lists;
    for (std::size_t i = 0; i < count; ++i) lists.emplace_back(source, i);
    return lists;
}

} // namespace

// Lists made on one thread and let go on others, with copies taken there: the source goes
// exactly once, with the last list, whichever thread holds it; a thread that ends while others
// still hold lists takes nothing with it, and what it read stays readable.
TEST(AtomListSource, GoesWithItsLastListOnWhicheverThread) {
    constexpr std::size_t count = 4000;
    constexpr std::size_t threads = 4;
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> made{0}, freed{0};
        auto lists = listsOf(new CountingSource(count, made, freed), count);
        std::vector<std::vector<AtomList>> shares(threads);
        for (std::size_t i = 0; i < count; ++i) shares[i % threads].push_back(std::move(lists[i]));
        lists.clear();
        AtomList kept = shares[0][7]; // list 7 * threads: a copy outlives every thread
        {
            std::vector<std::jthread> workers;
            for (auto& share : shares)
                workers.emplace_back([share = std::move(share)]() mutable {
                    // read some, copy some, free all, in an order of its own
                    std::vector<AtomList> copies;
                    for (std::size_t i = 0; i < share.size(); i += 3) {
                        EXPECT_EQ(share[i].size(), 1u);
                        copies.push_back(share[i]);
                    }
                    while (!share.empty()) share.pop_back();
                    copies.clear();
                });
        }
        EXPECT_EQ(freed.load(), 0) << "round " << round;
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front()->multiplicity(), static_cast<std::int64_t>(7 * threads + 1));
        kept = Atoms{};
        EXPECT_EQ(freed.load(), 1) << "round " << round;
        EXPECT_LE(made.load(), static_cast<int>(count));
    }
}

// The last lists let go on several threads at once: the source goes once, and before every
// thread has ended.
TEST(AtomListSource, LastListsFreedSideBySideFreeItOnce) {
    constexpr std::size_t count = 2000;
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> made{0}, freed{0};
        auto lists = listsOf(new CountingSource(count, made, freed), count);
        std::vector<AtomList> other(std::make_move_iterator(lists.begin() + count / 2),
                                    std::make_move_iterator(lists.end()));
        lists.resize(count / 2);
        std::atomic<bool> go{false};
        std::atomic<int> done{0};
        std::jthread first([&] {
            while (!go.load()) {}
            lists.clear();
            done.fetch_add(1);
            while (done.load() < 2) {} // still running when the source goes
        });
        std::jthread second([&] {
            while (!go.load()) {}
            other.clear();
            done.fetch_add(1);
            while (done.load() < 2) {}
        });
        go.store(true);
        while (done.load() < 2) {}
        EXPECT_EQ(freed.load(), 1) << "round " << round;
        EXPECT_EQ(made.load(), 0);
    }
}

// An edited list is its own: it keeps the atoms it was made with and lets go of the source.
TEST(AtomListSource, AnEditedListLetsGoOfItsSource) {
    std::atomic<int> made{0}, freed{0};
    AtomList list(new CountingSource(1, made, freed), 0);
    const auto atom = list.front();
    list.push_back(Atom::forToken("H"));
    EXPECT_EQ(freed.load(), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), atom);
    EXPECT_EQ(made.load(), 1);
}

// A borrowed list counts no reference: the source goes with the lender's list. What is made of a
// borrowed list (a copy, a move, an edit) is a list of its own that outlives the lender; the
// borrowed list moved from stays as it was.
TEST(AtomListSource, ABorrowedListLeavesTheSourceToItsLender) {
    std::atomic<int> made{0}, freed{0};
    const auto* source = new CountingSource(2, made, freed);
    std::optional<AtomList> lender(std::in_place, source, 1);
    { const AtomList other(source, 0); } // the source's other reference
    AtomList copy, moved, edited;
    {
        AtomList borrowed(AtomList::Borrowed(), source, 1);
        copy = borrowed;
        moved = std::move(borrowed);
        ASSERT_EQ(borrowed.size(), 1u);
        EXPECT_EQ(std::as_const(borrowed).front(), std::as_const(*lender).front()); // the same atom object
        AtomList toEdit(AtomList::Borrowed(), source, 0);
        toEdit.push_back(Atom::forToken("H"));
        edited = std::move(toEdit);
        const AtomList unread(AtomList::Borrowed(), source, 0);
    }
    EXPECT_EQ(freed.load(), 0);
    lender.reset();
    EXPECT_EQ(freed.load(), 0); // the copy and the move still hold it
    EXPECT_EQ(std::as_const(copy).front()->multiplicity(), 2);
    EXPECT_EQ(std::as_const(moved).front(), std::as_const(copy).front());
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(std::as_const(edited).front()->multiplicity(), 1);
    copy = Atoms{};
    EXPECT_EQ(freed.load(), 0);
    moved = Atoms{};
    EXPECT_EQ(freed.load(), 1);
    EXPECT_EQ(made.load(), 2);
}
