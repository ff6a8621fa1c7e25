/*
 * Checks a locked box through its different forms of access: whole-value copies, bodies run on the
 * stored value, change functions, and members reached by pointer or callable. A change made
 * through one form is read back through another, so one that stayed in a copy would show. Failing
 * bodies throw after their change, and the later read proves both that the change was kept and
 * that the lock can be taken again. The threaded tests join their threads before the final read.
 */
#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/Locking/Locked.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace primitives {
namespace {

TEST(LockedTest, ConcurrentIncrementsThroughWithLockAreNotLost) {
    Locked<long> box(0);
    auto add = [&box] {
        for (int i = 0; i < 100000; ++i) {
            // The increment is a read, an add and a write. Were two threads inside at once, one
            // result could overwrite the other and the total would fall below 2 * 100000 = 200000.
            box.withLock([](long& value) { value += 1; });
        }
    };
    std::thread first(add);
    std::thread second(add);
    first.join();
    second.join();
    EXPECT_EQ(box.wrappedValue(), 200000);
}

TEST(LockedTest, WithLockIsGenericOverTheResultAndWorksOnConstBoxes) {
    Locked<std::vector<int>> box(std::vector<int>{1, 2, 3});
    const std::string text = box.withLock([](std::vector<int>& values) {
        values.push_back(4);
        return std::to_string(values.size());
    });
    EXPECT_EQ(text, "4");
    const auto& constBox = box;
    EXPECT_EQ(constBox.withLock([](const std::vector<int>& values) { return values.back(); }), 4);
}

TEST(LockedTest, FailingBodyLeavesTheValueAsItWasLeftAndTheLockFree) {
    Locked<std::vector<int>> box;
    EXPECT_THROW(box.withLock([](std::vector<int>& values) {
        values.push_back(1);
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    // The lock is free again: these would block for ever otherwise.
    EXPECT_EQ(box.wrappedValue(), std::vector<int>{1});
    box.setWrappedValue({5, 6});
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{5, 6}));
}

struct NoDefault {
    explicit NoDefault(int v) : value(v) {}
    int value;
};

TEST(LockedTest, HoldsTypesWithoutDefaultConstructor) {
    // A box of a type without a default constructor cannot be built without a value either, so the
    // next line passes one in.
    static_assert(!std::is_default_constructible_v<Locked<NoDefault>>);
    Locked<NoDefault> box(NoDefault(3));
    box.setMember(&NoDefault::value, 4);
    EXPECT_EQ(box.wrappedValue().value, 4);
}

TEST(LockedTest, ReadGivesAnIndependentCopy) {
    Locked<std::vector<int>> box(std::vector<int>{1, 2});
    std::vector<int> copy = box.wrappedValue();
    copy.push_back(3);
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{1, 2}));
}

TEST(LockedTest, InPlaceUpdateStoresTheChangeAlsoWhenItFails) {
    Locked<std::vector<int>> box(std::vector<int>{1});
    box.modifyWrappedValue([](std::vector<int>& values) { values.push_back(2); });
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{1, 2}));

    EXPECT_THROW(box.modifyWrappedValue([](std::vector<int>& values) {
        values.push_back(3);
        throw std::runtime_error("change failed");
    }),
                 std::runtime_error);
    // The 3 was pushed before the throw and is still stored, so a caller that fails half-way finds
    // its partial change in the box.
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{1, 2, 3}));

    // The change may read the same box: the lock is not held while it runs.
    box.modifyWrappedValue([&box](std::vector<int>& values) { values.push_back(static_cast<int>(box.wrappedValue().size())); });
    // While the change runs the box still holds its three old elements, so the size read inside is
    // 3, and that 3 is pushed behind the existing one.
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{1, 2, 3, 3}));
}

// A read-change-write whose result depends on what it read: with the two-step copy and store of
// `modifyWrappedValue` concurrent changes overwrite each other; `modify` must lose none.
template <class LockType>
void expectNoLostChanges() {
    // Each change appends the balance it read and stores that balance plus one. Run one after the
    // other, the changes leave the history 0, 1, 2 and so on; a lost or overlapping change leaves
    // a gap or a repeat.
    struct Ledger {
        long balance = 0;
        std::vector<long> history;
    };
    Locked<Ledger, LockType> box;
    constexpr int threadCount = 4;
    constexpr int changesPerThread = 2000;
    Latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            // Each thread counts down and waits, so the changes begin only once all four threads
            // are running and really compete.
            start.countDownAndWait();
            for (int i = 0; i < changesPerThread; ++i) {
                box.modify([](Ledger& ledger) {
                    const long read = ledger.balance;
                    ledger.history.push_back(read);
                    ledger.balance = read + 1;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const Ledger ledger = box.wrappedValue();
    ASSERT_EQ(ledger.balance, threadCount * changesPerThread);
    // Every change saw the result of the one before it.
    for (std::size_t i = 0; i < ledger.history.size(); ++i) EXPECT_EQ(ledger.history[i], static_cast<long>(i));
}

TEST(LockedTest, ModifyLosesNoConcurrentChange) {
    expectNoLostChanges<DarwinLock>();
    expectNoLostChanges<SpinLock>();
}

TEST(LockedTest, ModifyGivesTheResultAndKeepsAFailedChange) {
    Locked<std::vector<int>> box(std::vector<int>{1});
    EXPECT_EQ(box.modify([](std::vector<int>& values) {
        values.push_back(2);
        return values.size();
    }),
              2u);
    EXPECT_THROW(box.modify([](std::vector<int>& values) {
        values.push_back(3);
        throw std::runtime_error("change failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(box.wrappedValue(), (std::vector<int>{1, 2, 3}));
}

struct Settings {
    std::string name;
    int count = 0;
    std::shared_ptr<Settings> child;
};

TEST(LockedTest, MemberAccessThroughKeyPaths) {
    Locked<Settings> box(Settings{"first", 1, std::make_shared<Settings>()});

    EXPECT_EQ(box.member(&Settings::name), "first");
    box.setMember(&Settings::count, 5);
    EXPECT_EQ(box.member(&Settings::count), 5);
    box.modifyMember(&Settings::name, [](std::string& name) { name += "!"; });
    EXPECT_EQ(box.member(&Settings::name), "first!");
    EXPECT_THROW(box.modifyMember(&Settings::count,
                                  [](int& count) {
                                      count = 9;
                                      throw std::runtime_error("change failed");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(box.member(&Settings::count), 9);

    // A key path that writes through a reference held in the value, and a read-only one.
    auto childName = [](const Settings& settings) -> std::string& { return settings.child->name; };
    box.setMember(childName, std::string("child"));
    EXPECT_EQ(box.member(childName), "child");
    // This callable returns a number by value, so it can only be read; "first!" has six
    // characters.
    EXPECT_EQ(box.member([](const Settings& settings) { return settings.name.size(); }), 6u);
}

} // namespace
} // namespace primitives
