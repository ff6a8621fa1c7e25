/*
 * Measures lock-guarded access to a value, alone and from up to four threads, and a send and
 * receive through a channel on one thread.
 */
#include "Primitives/Channels/UnboundedChannel.hpp"
#include "Primitives/Locking/Locked.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_LockedRead(benchmark::State& state) {
    // Local to the call, so each thread locks its own box and the threads don't contend.
    primitives::Locked<long> box(42);
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.wrappedValue());
    }
}
BENCHMARK(BM_LockedRead)->ThreadRange(1, 4);

void BM_LockedWithLockIncrement(benchmark::State& state) {
    // Static, so the threads share one lock and the time includes their contention.
    static primitives::Locked<long> box(0);
    for (auto _ : state) {
        box.withLock([](long& value) { ++value; });
    }
}
BENCHMARK(BM_LockedWithLockIncrement)->ThreadRange(1, 4);

void BM_LockedAppendThroughWithLock(benchmark::State& state) {
    primitives::Locked<std::vector<int>> box;
    for (auto _ : state) {
        box.withLock([](std::vector<int>& values) {
            values.push_back(1);
            // Clearing at 4097 elements bounds the memory; the capacity stays, so later appends
            // don't reallocate.
            if (values.size() > 4096) {
                values.clear();
            }
        });
    }
}
BENCHMARK(BM_LockedAppendThroughWithLock);

void BM_UnboundedChannelSendReceive(benchmark::State& state) {
    primitives::UnboundedChannel<int> channel;
    for (auto _ : state) {
        channel.send(1);
        benchmark::DoNotOptimize(channel.receive());
    }
}
BENCHMARK(BM_UnboundedChannelSendReceive);

} // namespace
