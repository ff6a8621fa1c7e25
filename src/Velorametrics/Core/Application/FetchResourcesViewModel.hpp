#pragma once

// The download of the application's resources from the resource host: the file list (given, or
// "files.json"), the digest manifest "manifest.json", every file streamed into a fresh temporary
// folder and checked against its SHA-256 digest, then the downloaded "reference.sqlite" merged
// into the user's reference database (or installed as it) and the program restarted.
//
// Only a complete, verified download touches the user's database: every file needs a matching
// digest, every name must stay inside the temporary folder, and the database file must open
// read-only and pass SQLite's quick check before it is used. Whatever the outcome, the temporary
// folder is removed.
//
// Threads: the operations are called on the main thread. The transfers, moves, hashing and the
// installation run in one task on the worker executor; every change of `phase`, `action`,
// `progress` and `fetchedRessources` is posted to the main queue in the order it happens, and
// the restarter is called there. `cancel()` may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ReferenceDatabase/UntrustedDatabase.hpp"
#include "Velorametrics/Core/Application/FetchResourcesError.hpp"
#include "Velorametrics/Core/Settings/AppResources.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"

namespace velorametrics {

class FetchResourcesViewModel : public std::enable_shared_from_this<FetchResourcesViewModel> {
public:
    enum class Phase { preparing, fetching, installing, finishing, failing };

    /// The rows an update kept as the user left them: changed, deleted, and taken out of the
    /// list of a catalog.
    struct KeptRows {
        std::vector<std::string> changed;
        std::vector<std::string> deleted;
        std::vector<std::string> removed;
        KeptRows() = default;
        KeptRows(std::vector<std::string> changedRows, std::vector<std::string> deletedRows = {},
                 std::vector<std::string> removedMembers = {})
            : changed(std::move(changedRows)), deleted(std::move(deletedRows)), removed(std::move(removedMembers)) {}
        bool empty() const { return changed.empty() && deleted.empty() && removed.empty(); }
    };

    /// What the installation does to the user's reference database.
    struct UserDatabase {
        std::function<bool()> exists;
        /// Brings the existing database up to date from the file and names the rows it kept as
        /// the user changed or deleted them; throws on failure.
        std::function<KeptRows(const std::filesystem::path&)> update;
        /// Installs the file as the user's database; throws on failure.
        std::function<void(const std::filesystem::path&)> create;
        /// The application database's operations.
        static UserDatabase application();
    };

    /// What the model works with; tests replace any of it.
    struct Environment {
        /// Sends the requests; by default libcurl with answers capped at `maximumAnswerSize`.
        std::shared_ptr<zorvikquery::HTTPTransport> transport;
        /// The two JSON answers are capped at this size.
        std::uint64_t maximumAnswerSize = 1u << 20;
        /// Each downloaded file is capped at this size: the transfer ends as soon as it passes
        /// it, so that nothing larger than the database that would be accepted is received.
        std::uint64_t maximumDownloadSize = referencedatabase::maximumUntrustedFileSize;
        /// Where the temporary folder is made; the system's temporary directory when empty.
        std::filesystem::path temporaryDirectory;
        UserDatabase userDatabase;
        /// Starts the program anew and quits this one; by default nothing (the shell sets it).
        std::function<void()> restarter;
    };

    static std::shared_ptr<FetchResourcesViewModel> make(AppResources appResources, Environment environment);
    /// With the application's own transport, database and no restarter.
    static std::shared_ptr<FetchResourcesViewModel> make(AppResources appResources);

    // Published for the window, on the main thread.
    platform::Published<bool> fetchedRessources{false};
    platform::Published<Phase> phase{Phase::preparing};
    platform::Published<std::string> action{std::string()};
    platform::Published<double> progress{0.0};

    /// Starts the download and installation in a worker task unless one runs; the outcome comes
    /// through the published values. The task's handle, for those who wait for it.
    platform::Task<void> fetchAndInstall();
    /// Ends a running download at its next check (before each file and inside a transfer); it
    /// ends with "Fetch cancelled". Any thread.
    void cancel();
    /// Whether a download runs.
    bool isRunning() const noexcept { return running_; }
    /// Starts the program anew and quits this one.
    void restart();

    /// The model's copy of the resources description (the remote list lands here). Read it
    /// while no download runs.
    const AppResources& appResources() const noexcept { return appResources_; }
    /// The temporary folder handed from the download to the installation, or none.
    const std::optional<std::filesystem::path>& resources() const noexcept { return resources_; }

    // The steps, run in the worker; each throws FetchResourcesError.
    std::filesystem::path fetchResources(std::stop_token stop);
    std::vector<std::string> fetchRemoteFileList(const std::string& host, std::stop_token stop);
    std::map<std::string, std::string> fetchHashManifest(const std::string& host, std::stop_token stop);
    platform::Data fetchData(const std::string& url, std::stop_token stop);
    /// Streams the file to `destination`; gives its SHA-256 digest (lower-case hexadecimal).
    std::string download(const std::string& url, const std::filesystem::path& destination, std::stop_token stop);
    /// True when the reference database was installed; else the reason is in `action`.
    bool install();
    void cleanUpTemporaryResources(const std::filesystem::path& folder);

    /// The bodies of "files.json" (an array of texts) and "manifest.json" (an object of texts);
    /// anything else throws FetchResourcesError (decodingError).
    static std::vector<std::string> decodeFileList(const platform::Data& body);
    static std::map<std::string, std::string> decodeHashManifest(const platform::Data& body);

    /// Whether a file name may be fetched: a relative path of non-empty segments without ".",
    /// "..", backslashes or NUL characters.
    static bool isSafeFileName(const std::string& name);
    /// The host with the name's segments appended, each percent-encoded.
    static std::string fileURL(const std::string& host, const std::string& name);

private:
    FetchResourcesViewModel(AppResources appResources, Environment environment);
    void run(std::stop_token stop);
    /// Posts a change of the published values to the main queue.
    template <class F> void post(F change);
    void setAction(std::string text);
    void setPhase(Phase value);
    void setProgress(double value);

    AppResources appResources_;
    Environment environment_;
    /// The rows the update kept as the user changed them (worker only until the run ends).
    KeptRows keptUserRows_;
    std::optional<std::filesystem::path> resources_;
    std::stop_source stop_;
    bool running_ = false;
};

} // namespace velorametrics
