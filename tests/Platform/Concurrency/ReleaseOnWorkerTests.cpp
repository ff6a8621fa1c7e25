#include "Platform/Concurrency/ReleaseOnWorker.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "ThreadExecutor.hpp"

namespace platform {
namespace {

/// Counts its destructions and where they happened.
struct Watched {
    std::shared_ptr<std::vector<std::thread::id>> endedOn;
    ~Watched() {
        if (endedOn) endedOn->push_back(std::this_thread::get_id());
    }
};

TEST(ReleaseOnWorker, TheValueEndsOnTheWorkerFromTheMainThreadOnlyElseHere) {
    auto endedOn = std::make_shared<std::vector<std::thread::id>>();
    {
        // No worker: the value stays with the caller, which lets go of it as usual.
        std::vector<Watched> kept(1);
        kept[0].endedOn = endedOn;
        const auto previous = installExecutors({nullptr, nullptr});
        releaseOnWorker(std::move(kept));
        installExecutors(previous);
        EXPECT_TRUE(endedOn->empty());
    }
    ASSERT_EQ(endedOn->size(), 1u);
    EXPECT_EQ(endedOn->front(), std::this_thread::get_id());

    endedOn->clear();
    auto threads = std::make_shared<testsupport::ThreadExecutor>(1);
    const auto main = std::make_shared<testsupport::ThreadMainQueue>();
    const auto previous = installExecutors({main, threads});
    // From another thread than the main one: here and now.
    std::thread([endedOn] {
        std::vector<Watched> elsewhere(1);
        elsewhere[0].endedOn = endedOn;
        releaseOnWorker(std::move(elsewhere));
        EXPECT_TRUE(endedOn->empty());
    }).join();
    ASSERT_EQ(endedOn->size(), 1u);
    endedOn->clear();
    std::vector<Watched> list(3);
    for (auto& w : list) w.endedOn = endedOn;
    releaseOnWorker(std::move(list));
    installExecutors(previous);
    threads.reset(); // joins the thread, after its queue
    ASSERT_EQ(endedOn->size(), 3u);
    for (const auto& id : *endedOn) EXPECT_NE(id, std::this_thread::get_id());
}

} // namespace
} // namespace platform
