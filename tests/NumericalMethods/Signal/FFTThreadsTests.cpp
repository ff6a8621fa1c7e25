#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "NormalNoise.hpp"
#include "NumericalMethods/Signal/FFT.hpp"
#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "ThreadExecutor.hpp"

using numericalmethods::FFT;

namespace {

template <typename T>
using Transforms = std::vector<numericalmethods::SignalVector<T>>;

// Forward and back, complex and packed real, for one length.
template <typename T>
Transforms<T> transforms(std::size_t n, unsigned seed) {
    Transforms<T> out;
    const auto complexNoise = normalNoise<T>(2 * n, seed);
    numericalmethods::SignalVector<T> c(complexNoise.begin(), complexNoise.end());
    FFT::complexFFT(c, true);
    out.push_back(c);
    FFT::complexFFT(c, false);
    out.push_back(c);
    const auto realNoise = normalNoise<T>(n, seed);
    numericalmethods::SignalVector<T> r(realNoise.begin(), realNoise.end());
    FFT::realft(r, true);
    out.push_back(r);
    FFT::realft(r, false);
    out.push_back(r);
    return out;
}

// The transforms of every length by `threads` threads at once, each walking the lengths in
// another order.
template <typename T>
std::vector<std::vector<Transforms<T>>> concurrently(const std::vector<std::size_t>& lengths, unsigned threads) {
    std::vector<std::vector<Transforms<T>>> results(threads);
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&results, &lengths, t] {
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                const std::size_t n = lengths[(i + t) % lengths.size()];
                results[t].push_back(transforms<T>(n, static_cast<unsigned>(n)));
            }
        });
    workers.clear();
    return results;
}

// Threads that reach new lengths at the same moment share the transforms' setup, which is sought
// once per length in the background: until it is found they may run on either route, and agree to
// rounding with a single thread; once it is found, every thread gets the results a single thread
// gets, bit for bit.
template <typename T>
void checkConcurrentFirstUse(const std::vector<std::size_t>& lengths, double tolerance) {
    constexpr unsigned threads = 6;
    const auto first = concurrently<T>(lengths, threads);
    for (unsigned t = 0; t < threads; ++t)
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::size_t n = lengths[(i + t) % lengths.size()];
            const auto single = transforms<T>(n, static_cast<unsigned>(n));
            for (std::size_t k = 0; k < single.size(); ++k)
                for (std::size_t j = 0; j < single[k].size(); ++j)
                    ASSERT_NEAR(first[t][i][k][j], single[k][j], tolerance * double(n))
                        << "thread " << t << ", n " << n << ", transform " << k << ", value " << j;
        }
    numericalmethods::fftdetail::finishPlanning();
    const auto planned = concurrently<T>(lengths, threads);
    for (unsigned t = 0; t < threads; ++t)
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::size_t n = lengths[(i + t) % lengths.size()];
            EXPECT_EQ(planned[t][i], transforms<T>(n, static_cast<unsigned>(n))) << "thread " << t << ", n " << n;
        }
}

TEST(FFTThreadsTests, ConcurrentFirstUseGivesTheSameResults) {
    checkConcurrentFirstUse<double>({8, 32, 128, 512, 2048}, 1e-14);
    checkConcurrentFirstUse<float>({16, 64, 256, 1024, 4096}, 1e-5);
}

// The program quits while FFTW searches the plans of a long transform, which took it up to a
// minute per plan: the application's task group, whose stop reaches the planning, is joined
// within the quit's bound all the same, soon after the stop.
TEST(FFTThreadsTests, AQuitDuringAPlanSearchIsJoinedWithinItsBound) {
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / ("fft-quit-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path previousFolder = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(folder); // nothing kept yet: every plan is searched
    auto threads = std::make_shared<testsupport::ThreadExecutor>(2);
    // The group does not own the threads, which end here, on this thread: its last share may go
    // on one of them.
    auto group = std::make_shared<platform::OwningExecutor>(std::shared_ptr<platform::Executor>(std::shared_ptr<void>(), threads.get()));
    const auto previous = platform::installExecutors({nullptr, group});

    const std::size_t m = std::size_t{1} << 20;
    const auto noise = normalNoise<double>(2 * m, 3);
    numericalmethods::SignalVector<double> values(noise.begin(), noise.end());
    const auto searches = numericalmethods::fftdetail::planSearchesBegun();
    FFT::complexFFT(values, true); // starts the planning
    const auto asked = std::chrono::steady_clock::now();
    while (numericalmethods::fftdetail::planSearchesBegun() == searches &&
           std::chrono::steady_clock::now() - asked < 120s)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(numericalmethods::fftdetail::planSearchesBegun(), searches) << "no search began";
    std::this_thread::sleep_for(500ms); // well inside the search

    const auto quit = std::chrono::steady_clock::now();
    EXPECT_TRUE(group->join(30s));
    const auto joined = std::chrono::steady_clock::now() - quit;
    EXPECT_LT(joined, 10s) << "the stop cut the search short";
    std::cout << "joined " << std::chrono::duration<double>(joined).count() << " s after the quit\n";
    EXPECT_TRUE(numericalmethods::fftdetail::planningFinished());
    EXPECT_FALSE(fs::exists(folder / "fft-routes")) << "no route is kept from a search cut short";

    platform::installExecutors(previous);
    platform::setCacheDirectoryOverride(previousFolder);
    fs::remove_all(folder);
}

} // namespace
