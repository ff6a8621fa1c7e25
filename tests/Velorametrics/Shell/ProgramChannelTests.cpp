#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QCoreApplication>

#include "../Views/QtTestApplication.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Shell/ProgramChannel.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

/// A runtime folder of the test's own, so that no running program is reached.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved_ = value;
        ::setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    testsupport::TemporaryFolder folder;

private:
    std::optional<std::string> saved_;
};

TEST(ProgramChannel, ALaterStartHandsItsArgumentsToTheRunningProgramAndHearsItsAnswer) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    EXPECT_EQ(fs::path(ProgramChannel::socketPath()).parent_path(), runtime.folder.path);
    EXPECT_FALSE(ProgramChannel::handOver({"velorametrics", "--open-about"}, 500)) << "no program runs";

    std::vector<Arguments> received;
    auto running = std::make_unique<ProgramChannel>();
    ASSERT_TRUE(running->listen([&](const Arguments& arguments) {
        received.push_back(arguments);
        return arguments.size() > 1 && arguments[1] == "--bad" ? std::string("--bad is unknown") : std::string();
    }));
    const auto ask = [](Arguments arguments) {
        std::optional<std::string> answer;
        std::atomic<bool> done = false; // read by the main thread while it serves the socket
        std::thread later([&] {
            answer = ProgramChannel::handOver(arguments, 5000);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        later.join();
        return answer;
    };
    EXPECT_EQ(ask({"velorametrics", "--open-about"}), std::optional<std::string>(""));
    EXPECT_EQ(ask({"velorametrics", "--bad"}), std::optional<std::string>("--bad is unknown"));
    EXPECT_EQ(received, (std::vector<Arguments>{{"velorametrics", "--open-about"}, {"velorametrics", "--bad"}}));

    // A second program finds the socket taken and leaves it to the first.
    ProgramChannel second;
    EXPECT_FALSE(second.listen([](const Arguments&) { return std::string(); }));
    EXPECT_EQ(ask({"velorametrics", "--open-about"}), std::optional<std::string>(""));
    EXPECT_EQ(received.size(), 3u) << "the first program still answers";

    // A socket file that nobody answers on (a program that ended without closing it) is taken over.
    running.reset();
    { std::ofstream stale(ProgramChannel::socketPath()); }
    ProgramChannel next;
    EXPECT_TRUE(next.listen([](const Arguments&) { return std::string("next"); }));
    EXPECT_EQ(ask({"velorametrics"}), std::optional<std::string>("next"));
}

TEST(ProgramChannel, FilesBecomeAbsoluteAndAnIntentWithoutProjectActsOnTheFrontmostOne) {
    const auto here = fs::current_path();
    EXPECT_EQ(ProgramChannel::withAbsoluteFiles({"velorametrics", "a.vlr", "--export-data", "exportCSV", "--file",
                                                 "out.csv", "--open-window", "settings", "--", "-odd.vlr"}),
              (Arguments{"velorametrics", (here / "a.vlr").string(), "--export-data", "exportCSV", "--file",
                         (here / "out.csv").string(), "--open-window", "settings", "--", (here / "-odd.vlr").string()}));

    const auto id = platform::UUID::random();
    const struct {
        Arguments given;
        Arguments handed;
    } cases[]{
        {{"v", "--import-data", "addH5Data", "--file", "/d.h5"},
         {"v", "--import-data", "addH5Data", "--file", "/d.h5", "--project", id.uuidString()}},
        {{"v", "--open-catalog", "compositionTypesCatalog"},
         {"v", "--open-catalog", "compositionTypesCatalog", "--project", id.uuidString()}},
        {{"v", "--open-project-dialog", "--project", "X"}, {"v", "--open-project-dialog", "--project", "X"}},
        {{"v", "--import-data", "referenceDatabase"}, {"v", "--import-data", "referenceDatabase"}},
        {{"v", "--open-about"}, {"v", "--open-about"}},
        {{"v", "p.vlr"}, {"v", "p.vlr"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramChannel::withFrontmostProject(c.given, id), c.handed);
    try {
        ProgramChannel::withFrontmostProject({"v", "--export-data", "exportCSV"}, std::nullopt);
        FAIL() << "no project is open";
    } catch (const IntentCommandLineError& error) {
        EXPECT_STREQ(error.what(), "--export-data acts on a project, and no project window is open: open one first, "
                                   "or name it with --project UUID (its project settings show the UUID)");
    }
}

} // namespace
} // namespace velorametrics
