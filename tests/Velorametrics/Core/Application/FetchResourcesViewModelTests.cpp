/*
 * Runs the whole fetch of FetchResourcesViewModel against a real HTTP server on the loopback
 * address, from the list of files and the manifest of digests through download and check to the
 * database step and the restart. The fixture stands in for the rest of the program: its callbacks
 * record what would be installed and count the restarts, and a test executor runs the model's work
 * when the test asks for it. A test first puts answers on the server, then creates a model, runs
 * it to its end and looks at the phase, the text, the recorded calls and the temporary folder. The
 * last test checks the rules for file names and their addresses without a server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "LoopbackHTTPServer.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;
using Phase = FetchResourcesViewModel::Phase;
using testsupport::LoopbackHTTPServer;

// Binary mode keeps the bytes as they are, which matters for databases and digests. A file that
// cannot be opened gives an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string sha(const std::string& bytes) {
    return platform::SHA256::hexDigest(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The members are public because the set-up functions in the table of failures reach them through
// a FetchResources reference, which protected access would not allow from a derived test class.
class FetchResources : public ::testing::Test {
public:
    FetchResources() {
        // A small, sound SQLite database as the download.
        const auto file = folder.path / "made.sqlite";
        {
            // The inner scope closes the connection before the file is read back, so that the
            // bytes taken are those of a finished database.
            auto connection = referencedatabase::openConnection(file);
            // SQLite writes the file only when there is something to store, so a table is created
            // to get real content.
            referencedatabase::execute(*connection, "CREATE TABLE t(x)");
        }
        database = contents(file);
        fs::create_directories(temporary);
    }

    /// Serves the files with a manifest of their digests (upper case for the first).
    void serve(const std::map<std::string, std::string>& files, std::optional<std::string> list = std::nullopt) {
        // The JSON is put together by hand, and names go in without escaping, so they must not
        // contain quotes or backslashes. No files at all gives "{}".
        std::string manifest = "{";
        bool first = true;
        for (const auto& [name, bytes] : files) {
            auto digest = sha(bytes);
            // The map is sorted by name, so the first is the smallest name and not the first one
            // written in the test: with reference.sqlite and data/file.bin it is data/file.bin
            // that gets the upper-case digest. It must still match, so the check has to ignore
            // case.
            if (first) std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
            manifest += (first ? "\"" : ",\"") + name + "\":\"" + digest + "\"";
            first = false;
            server.set("/res/" + name, {200, bytes, {}});
        }
        server.set("/res/manifest.json", {200, manifest + "}", {}});
        // Without a list there is no files.json on the server, and the model has to be given its
        // names.
        if (list) server.set("/res/files.json", {200, *list, {}});
    }

    // The limits and the temporary folder are copied into the environment here, so a test must set
    // them before this call. userDatabaseExists and keptRows are read only when the callbacks run.
    // The callbacks and the sink hold the fixture's this pointer, so a model must not run on after
    // the fixture is gone.
    std::shared_ptr<FetchResourcesViewModel> model(std::vector<std::string> files = {}) {
        AppResources resources(server.url("/res"));
        resources.files = std::move(files);
        FetchResourcesViewModel::Environment environment;
        environment.maximumAnswerSize = maximumAnswerSize;
        environment.maximumDownloadSize = maximumDownloadSize;
        environment.temporaryDirectory = temporary;
        environment.userDatabase = {[this] { return userDatabaseExists; },
                                    [this](const fs::path& source) {
                                        // The bytes are read during the call, because the
                                        // downloaded file is deleted by the end of the run.
                                        installed.emplace_back("update", contents(source));
                                        return keptRows;
                                    },
                                    [this](const fs::path& source) { installed.emplace_back("create", contents(source)); }};
        environment.restarter = [this] { ++restarts; };
        auto made = FetchResourcesViewModel::make(std::move(resources), std::move(environment));
        subscriptions.push_back(made->progress.publisher().sink([this](double value) { progressSeen.push_back(value); }));
        return made;
    }

    void runToEnd(FetchResourcesViewModel& m) {
        // This only starts the run. The executor can fall idle while the run still waits for a
        // transfer, so the loop goes on until the model itself says it has stopped.
        m.fetchAndInstall();
        while (m.isRunning()) executor->runUntilIdle();
    }

    /// Nothing of a download is left behind.
    bool temporaryIsEmpty() const { return fs::is_empty(temporary); }

    // Declared first and so destroyed last, after the server, the subscriptions and whatever else
    // may still use the executor.
    platform::TestExecutor::Installation executor;
    testsupport::TemporaryFolder folder;
    fs::path temporary = folder.path / "tmp";
    LoopbackHTTPServer server;
    std::string database;
    std::uint64_t maximumAnswerSize = 1u << 20;
    // Taken from a default environment, so that tests run under the program's own limit unless
    // they lower it.
    std::uint64_t maximumDownloadSize = FetchResourcesViewModel::Environment{}.maximumDownloadSize;
    bool userDatabaseExists = true;
    /// What the update says it kept as the user changed or deleted it.
    FetchResourcesViewModel::KeptRows keptRows;
    // One entry per call to the user database: "update" or "create", with the content of the file
    // handed over.
    std::vector<std::pair<std::string, std::string>> installed;
    int restarts = 0;
    std::vector<double> progressSeen;
    // Declared after progressSeen, which the sinks write to, so the subscriptions are destroyed
    // before it.
    std::vector<platform::Cancellable> subscriptions;
};

TEST_F(FetchResources, RemoteListDownloadVerifyUpdateAndRestart) {
    serve({{"reference.sqlite", database}, {"data/file.bin", "payload"}}, R"(["reference.sqlite","data/file.bin"])");
    auto m = model();
    runToEnd(*m);
    EXPECT_EQ(m->action.value(), "Resources installed. Restarting...");
    EXPECT_EQ(m->phase.value(), Phase::installing) << "never finishing";
    EXPECT_TRUE(m->fetchedRessources.value());
    EXPECT_EQ(restarts, 1);
    ASSERT_EQ(installed.size(), 1u);
    // Both files are downloaded and checked, but only reference.sqlite goes to the user database.
    EXPECT_EQ(installed[0], (std::pair<std::string, std::string>{"update", database}));
    EXPECT_TRUE(m->appResources().resourcesToFetch().empty()) << "the model's copy is emptied";
    EXPECT_FALSE(m->resources());
    EXPECT_TRUE(temporaryIsEmpty());
    // The list comes first, then the manifest, then the files in the order of the list, which
    // differs here from the sorted order in the manifest.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/res/files.json", "/res/manifest.json",
                                                           "/res/reference.sqlite", "/res/data/file.bin"}));
    // Progress is the share of files done: with two files it passes through 0, 1/2 and 1.
    EXPECT_EQ(progressSeen, (std::vector<double>{0.0, 0.0, 0.5, 1.0, 1.0}));

    // Without a user database the download becomes it.
    userDatabaseExists = false;
    // The entry of the first run would otherwise still be at the front and hide the result of the
    // second.
    installed.clear();
    runToEnd(*model({"reference.sqlite"}));
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].first, "create");
}

// The rows an update kept as the user changed or deleted them are named in the window, which then
// waits for the user to restart.
TEST_F(FetchResources, TheRowsKeptAsTheUsersAreNamedBeforeTheRestart) {
    serve({{"reference.sqlite", database}}, R"(["reference.sqlite"])");
    // The three lists of KeptRows stand for rows changed, rows deleted and rows removed from a
    // catalog, in that order. Each list that is not empty adds a sentence with its names joined by
    // commas, so one changed and two deleted rows give two sentences, and an empty list adds
    // nothing.
    const std::vector<std::pair<FetchResourcesViewModel::KeptRows, std::string>> cases{
        {{{"line type Zr of Default", "cluster type Na/H2O of Clusters"}},
         "Resources installed. Kept as you changed them: line type Zr of Default, cluster type Na/H2O of Clusters."},
        {{{"line type Zr of Default"}, {"line type ²⁴Mg of Default", "line type ²⁵Mg of Default"}},
         "Resources installed. Kept as you changed them: line type Zr of Default. Kept as you deleted them: line type "
         "²⁴Mg of Default, line type ²⁵Mg of Default."},
        {{{}, {"line type ²⁴Mg of Default"}},
         "Resources installed. Kept as you deleted them: line type ²⁴Mg of Default."},
        {{{}, {}, {"cluster type WxK of Default"}},
         "Resources installed. Kept out of the catalogs you removed them from: cluster type WxK of Default."},
    };
    for (const auto& [kept, text] : cases) {
        keptRows = kept;
        auto named = model();
        runToEnd(*named);
        EXPECT_EQ(named->action.value(), text);
        EXPECT_EQ(named->phase.value(), Phase::finishing);
    }
    // keptRows still holds the last case of the loop, so this run also stops at finishing and
    // waits.
    auto m = model();
    runToEnd(*m);
    EXPECT_TRUE(m->fetchedRessources.value());
    // The count covers the runs of the loop above as well: none of them restarted by itself.
    EXPECT_EQ(restarts, 0) << "the user restarts once it is read";
    m->restart();
    EXPECT_EQ(restarts, 1);
}

TEST_F(FetchResources, GivenListNamesTwiceAndEscapes) {
    serve({{"reference.sqlite", database}, {"a b.bin", "x"}});
    // A name given twice is not merged: it is requested once for each time it appears, in the
    // given order.
    auto m = model({"a b.bin", "reference.sqlite", "a b.bin"});
    runToEnd(*m);
    EXPECT_TRUE(m->fetchedRessources.value());
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/res/manifest.json", "/res/a%20b.bin",
                                                           "/res/reference.sqlite", "/res/a%20b.bin"}))
        << "no files.json for a given list; the manifest on every run";
}

TEST_F(FetchResources, FailuresLeaveNothingBehindAndTouchNoDatabase) {
    const std::string lead = "Failed to fetch resources: ";
    // An error about the list or a name carries this lead once. A missing or wrong digest carries
    // it twice, since that error is wrapped on two levels.
    const std::string write = "Failed to write temporary files: ";
    struct Case {
        const char* what;
        std::function<void(FetchResources&)> setUp;
        std::vector<std::string> files;
        // Compared as the beginning of the text only, so a case may leave the end open, as the
        // last one does.
        std::string action;
    };
    // Each case changes one thing in an otherwise working set-up. "404 list" prepares nothing and
    // relies on the server having no answers left from the case before it.
    const std::vector<Case> cases{
        {"empty remote list", [](FetchResources& t) { t.serve({}, "[]"); }, {},
         lead + write + "The operation couldn’t be completed. (No remote files found error 0.)"},
        {"mismatch",
         [](FetchResources& t) {
             t.serve({{"reference.sqlite", t.database}});
             // Replaces the body after serve() has put the digest of the real database into the
             // manifest, so the two no longer agree.
             t.server.set("/res/reference.sqlite", {200, "tampered", {}});
         },
         {"reference.sqlite"},
         lead + write + write + "The operation couldn’t be completed. (Hash mismatch for reference.sqlite error 0.)"},
        {"no digest", [](FetchResources& t) { t.serve({}); t.server.set("/res/x.bin", {200, "x", {}}); }, {"x.bin"},
         lead + write + write + "The operation couldn’t be completed. (Missing hash for x.bin error 0.)"},
        {"unsafe name", [](FetchResources& t) { t.serve({}, R"(["../evil"])"); }, {},
         lead + write + "The operation couldn’t be completed. (Invalid file name ../evil error 0.)"},
        {"204 download", [](FetchResources& t) { t.serve({{"x.bin", ""}}); t.server.set("/res/x.bin", {204, "", {}}); },
         {"x.bin"}, lead + "Server returned an unsuccessful response."},
        {"206 download", [](FetchResources& t) { t.serve({{"x.bin", "x"}}); t.server.set("/res/x.bin", {206, "x", {}}); },
         {"x.bin"}, lead + "Server returned an unsuccessful response."},
        {"404 list", [](FetchResources&) {}, {}, lead + "Not found"},
        {"403 manifest", [](FetchResources& t) { t.server.set("/res/manifest.json", {403, R"({"reason":"Forbidden"})", {}}); },
         {"x.bin"}, lead + "Server error: Forbidden"},
        {"undecodable list", [](FetchResources& t) { t.serve({}, R"({"a":1})"); }, {},
         lead + "Failed to decode the data: The data couldn’t be read because it isn’t in the correct format."},
        {"oversize answer", [](FetchResources& t) { t.maximumAnswerSize = 8; t.serve({}, R"(["a-long-name.bin"])"); }, {},
         lead + "The resource exceeds the maximum size of 8 bytes."},
        {"oversize download", [](FetchResources& t) { t.maximumDownloadSize = 4; t.serve({{"x.bin", "0123456789"}}); },
         {"x.bin"}, lead + "The resource exceeds the maximum size of 4 bytes."},
        // By default a download stops at the size of the largest database that would be accepted:
        // an answer that announces more ends before its body is read.
        {"announced 2 GiB",
         [](FetchResources& t) {
             t.serve({{"reference.sqlite", t.database}});
             // The body is the small, valid database, and only the announced length is too large:
             // 2 << 30 is 2147483648 bytes against a limit of 512 << 20, which is 536870912. The
             // refusal can therefore come only from the announcement.
             t.server.set("/res/reference.sqlite", {200, t.database, {}, false, std::uint64_t{2} << 30});
         },
         {"reference.sqlite"},
         lead + "The resource exceeds the maximum size of " + std::to_string(std::uintmax_t{512} << 20) + " bytes."},
        {"invalid database", [](FetchResources& t) { t.serve({{"reference.sqlite", "not a database"}}); },
         {"reference.sqlite"},
         "Failed to update user's reference database: The reference database reference.sqlite was refused: it is no "
         "SQLite database"},
        {"missing database", [](FetchResources& t) { t.serve({{"x.bin", "x"}}); }, {"x.bin"},
         "Failed to update user's reference database: "},
    };
    for (const auto& c : cases) {
        // The order matters: the limits go back to their defaults because an earlier case may have
        // lowered them, then the case sets its own, and only then does model() copy them.
        maximumAnswerSize = 1u << 20;
        maximumDownloadSize = FetchResourcesViewModel::Environment{}.maximumDownloadSize;
        c.setUp(*this);
        auto m = model(c.files);
        runToEnd(*m);
        EXPECT_EQ(m->phase.value(), Phase::failing) << c.what;
        EXPECT_TRUE(m->action.value().starts_with(c.action)) << c.what << ": " << m->action.value();
        EXPECT_FALSE(m->fetchedRessources.value()) << c.what;
        // The list is not cleared between cases, so it has to stay empty through the whole table.
        EXPECT_TRUE(installed.empty()) << c.what;
        EXPECT_EQ(restarts, 0) << c.what;
        EXPECT_TRUE(temporaryIsEmpty()) << c.what;
        // Removes this case's answers, so that the next one does not find a list or manifest it
        // did not ask for.
        server.clear();
    }
}

// A temporary folder ($TMPDIR) that is none: the download says so, and nothing is installed.
TEST_F(FetchResources, ATemporaryFolderThatIsNoneIsSaid) {
    serve({{"x.bin", "x"}});
    const auto notAFolder = folder.path / "file";
    std::ofstream(notAFolder) << "no folder";
    const char* saved = std::getenv("TMPDIR");
    // The value is copied, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TMPDIR", notAFolder.c_str(), 1);
    // With no folder given, the model falls back on the one from the environment, which now names
    // a plain file. This has to happen before model() copies the path.
    temporary.clear();
    auto m = model({"x.bin"});
    runToEnd(*m);
    // The variable belongs to the whole process, so later tests would see the change. One that was
    // unset before is unset again, not left empty.
    if (previous)
        ::setenv("TMPDIR", previous->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(m->phase.value(), Phase::failing);
    EXPECT_TRUE(m->action.value().starts_with("Failed to fetch resources: Failed to write temporary files: "))
        << m->action.value();
    EXPECT_NE(m->action.value().find("No temporary folder to download into: Not a directory"), std::string::npos)
        << m->action.value();
    EXPECT_TRUE(installed.empty());
}

TEST_F(FetchResources, CreatingFromAnInvalidDownloadSaysSo) {
    userDatabaseExists = false;
    serve({{"reference.sqlite", "garbage"}});
    auto m = model({"reference.sqlite"});
    runToEnd(*m);
    // Creating has a lead of its own, unlike the "Failed to update user's reference database" of a
    // run that finds a user database.
    EXPECT_TRUE(m->action.value().starts_with("Failed to install reference database: ")) << m->action.value();
    EXPECT_TRUE(installed.empty());
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(FetchResources, CancellationBetweenFilesAndDuringATransfer) {
    serve({{"a.bin", "a"}, {"b.bin", std::string(1 << 20, 'b')}, {"reference.sqlite", database}});
    // Between files: the stop is asked for before the first file.
    auto before = model({"a.bin", "reference.sqlite"});
    before->fetchAndInstall();
    // The executor has not been run since the start, so the request to stop is already there when
    // the work begins.
    before->cancel();
    while (before->isRunning()) executor->runUntilIdle();
    // A cancellation ends in the failing phase like an error, but its text stands alone, without
    // the "Failed to fetch resources" lead.
    EXPECT_EQ(before->action.value(), "Fetch cancelled");
    EXPECT_EQ(before->phase.value(), Phase::failing);

    // During a transfer: the server asks for it halfway through the body.
    auto during = model({"a.bin", "b.bin", "reference.sqlite"});
    // The server keeps the callback with its answer, so a strong pointer there would keep the
    // model alive for as long as the answer exists.
    std::weak_ptr<FetchResourcesViewModel> weak = during;
    // The body is the same as the one serve() made the digest from, so nothing but the
    // cancellation can end this run early.
    server.set("/res/b.bin", {200, std::string(1 << 20, 'b'), [weak] {
                                  if (auto m = weak.lock()) m->cancel();
                              }});
    runToEnd(*during);
    EXPECT_EQ(during->action.value(), "Fetch cancelled");
    // Only a.bin of the three files was complete when the stop came, and the unfinished b.bin adds
    // nothing.
    EXPECT_DOUBLE_EQ(during->progress.value(), 1.0 / 3.0) << "the last value is kept";
    EXPECT_TRUE(installed.empty());
    EXPECT_TRUE(temporaryIsEmpty());
    EXPECT_EQ(restarts, 0);
}

TEST(FetchResourcesNames, SafeNamesAndTheirAddresses) {
    // Dots are refused only when they make up a whole path component, so "..x" and "x.." are
    // accepted.
    for (const char* name : {"reference.sqlite", "data/file.bin", "a b/c%d.txt", "..x", "x.."})
        EXPECT_TRUE(FetchResourcesViewModel::isSafeFileName(name)) << name;
    // The names are std::string so that the last one keeps its NUL byte: built with a length of 3,
    // it holds all three characters, where a C string would end after "a" and look harmless.
    for (const std::string& name : std::vector<std::string>{"", "/etc/passwd", "../x", "a/../b", "a/./b", "a//b", "a/", ".", "a\\b",
                                   std::string("a\0b", 3)})
        EXPECT_FALSE(FetchResourcesViewModel::isSafeFileName(name)) << name;
    // Slashes stay as separators while each part is escaped: the space becomes %20 and the percent
    // sign %25, so "c%d" turns into "c%25d". A base address that already ends in a slash does not
    // get a second one.
    EXPECT_EQ(FetchResourcesViewModel::fileURL("https://h/R", "a b/c%d.txt"), "https://h/R/a%20b/c%25d.txt");
    EXPECT_EQ(FetchResourcesViewModel::fileURL("https://h/R/", "files.json"), "https://h/R/files.json");
}

} // namespace
} // namespace velorametrics
