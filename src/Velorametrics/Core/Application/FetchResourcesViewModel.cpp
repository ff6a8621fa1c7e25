/*
 * Downloads a set of files, checks them, and hands the database among them to the user's reference
 * database. fetchAndInstall() starts run() on the worker executor; run() calls fetchResources(),
 * keeps the resulting folder in resources_, then calls install(), which consumes that folder and
 * clears the member. Lower-level failures are turned into FetchResourcesError on the way up, and
 * run() converts them into a phase and an action text. The worker reaches the published values
 * through post(), so running_ and the subjects change on the main queue, in the order the steps
 * were posted.
 */
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/UntrustedDatabase.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "ZorvikQuery/CurlTransport.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace velorametrics {

namespace fs = std::filesystem;
using Case = FetchResourcesError::Case;

namespace {

const platform::Logger& logger() {
    // A function-local static is built on first use, and C++ makes that construction thread-safe,
    // which matters because the worker task logs too.
    static const platform::Logger log(std::string(applicationIdentifier), "FetchResourcesViewModel");
    return log;
}

/// The failure of a JSON answer that is not of the expected shape.
class JSONShapeError : public platform::Error {
public:
    JSONShapeError() : platform::Error("The data couldn’t be read because it isn’t in the correct format.") {}
};

// Why the user's database was not written, in words: SQLite's text and statement go to the log.
std::string notWritten(const std::exception& error, bool updating) {
    using referencedatabase::ReferenceDatabaseError;
    // Two unrelated types can carry an SQLite failure, so both casts are tried. Another exception
    // type keeps its own alert text, without the sentence about the database being unchanged.
    const auto* database = dynamic_cast<const ReferenceDatabaseError*>(&error);
    const bool bySQLite = (database && database->kind() == ReferenceDatabaseError::Kind::sqliteError) ||
                          dynamic_cast<const referencedatabase::SQLiteResultError*>(&error);
    if (!bySQLite) return platform::alertMessage(error);
    const auto where = AppInfo::referenceDatabaseURL();
    return std::string(updating ? "The update was not written to " : "The reference database was not written to ") +
           (where ? "\"" + where->string() + "\"" : std::string("the user's reference database")) + ": " +
           platform::alertMessage(error) + ". The database is as it was.";
}

// Gives local failures, such as a bad name, a missing digest or a file system error, the same
// outer case, so that run() needs a single handler for them.
template <class E> FetchResourcesError failedWrite(const E& error) {
    return FetchResourcesError::wrapping(Case::failedWrite, error);
}

std::string lowercased(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Formats names for the log: {"a", "b"} becomes ["a", "b"], and an empty vector becomes []. Quotes
// inside a name are not escaped, so the text is for reading and not for parsing.
std::string listText(const std::vector<std::string>& names) {
    std::string text = "[";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
    return text + "]";
}

} // namespace

FetchResourcesViewModel::UserDatabase FetchResourcesViewModel::UserDatabase::application() {
    // The lambdas look up AppDatabase::shared() when they are called, so building this value does
    // not touch the application database yet.
    return {[] { return AppDatabase::shared()->databaseExists(); },
            [](const fs::path& source) {
                const auto report = AppDatabase::shared()->update(source);
                return KeptRows{report.keptUserRows, report.keptDeletedRows, report.keptRemovedMembers};
            },
            [](const fs::path& source) { AppDatabase::shared()->createDefaultDatabase(source); }};
}

FetchResourcesViewModel::FetchResourcesViewModel(AppResources appResources, Environment environment)
    : appResources_(std::move(appResources)), environment_(std::move(environment)) {
    // The default transport takes its answer limit from the same environment, so a caller who
    // changes maximumAnswerSize without giving a transport gets a matching cap.
    if (!environment_.transport)
        environment_.transport = std::make_shared<zorvikquery::CurlTransport>(environment_.maximumAnswerSize);
    // The test on exists stands for the whole group. An environment that sets exists must
    // therefore set update and create as well, since they are not filled in one by one.
    if (!environment_.userDatabase.exists) environment_.userDatabase = UserDatabase::application();
}

std::shared_ptr<FetchResourcesViewModel> FetchResourcesViewModel::make(AppResources appResources, Environment environment) {
    // The constructor is private, which rules out std::make_shared here. The object must be owned
    // by a shared_ptr because post() and fetchAndInstall() take weak and shared pointers from it.
    return std::shared_ptr<FetchResourcesViewModel>(
        new FetchResourcesViewModel(std::move(appResources), std::move(environment)));
}

std::shared_ptr<FetchResourcesViewModel> FetchResourcesViewModel::make(AppResources appResources) {
    return make(std::move(appResources), Environment{});
}

template <class F> void FetchResourcesViewModel::post(F change) {
    // The queued change holds the model weakly: if the last owner lets go before the main queue
    // gets to it, the change is dropped and the model's life is not prolonged. The reference
    // passed to the change is valid just for that call.
    platform::mainQueue()->execute([weak = weak_from_this(), change = std::move(change)]() mutable {
        if (auto self = weak.lock()) change(*self);
    });
}

void FetchResourcesViewModel::setAction(std::string text) {
    post([text = std::move(text)](FetchResourcesViewModel& model) { model.action.send(text); });
}
void FetchResourcesViewModel::setPhase(Phase value) {
    post([value](FetchResourcesViewModel& model) { model.phase.send(value); });
}
void FetchResourcesViewModel::setProgress(double value) {
    post([value](FetchResourcesViewModel& model) { model.progress.send(value); });
}

platform::Task<void> FetchResourcesViewModel::fetchAndInstall() {
    // running_ is read and set here on the main thread and cleared by a change posted there, so
    // the flag needs no lock. A second call during a run returns an empty task and leaves the
    // running one alone.
    platform::assertMainThread();
    if (running_) return {};
    running_ = true;
    // A stop source cannot be reset once a stop was requested, so each run gets a new one. Without
    // it, a run after a cancelled one would stop at its first check.
    stop_ = std::stop_source();
    phase.send(Phase::fetching);
    progress.send(0.0);
    // The task does not look at its own stop: `cancel()` ends the run through the model's
    // token, so that a cancelled run still reports "Fetch cancelled" and cleans up.
    return platform::startTask(platform::workerExecutor(),
                               [self = shared_from_this(), token = stop_.get_token()] { self->run(token); });
}

// This only raises the request. The token is passed to fetchResources() and not to install(), so a
// stop requested during the installation does not interrupt it. A request made before a run starts
// is lost, because fetchAndInstall() replaces the source.
void FetchResourcesViewModel::cancel() { stop_.request_stop(); }

void FetchResourcesViewModel::restart() {
    if (environment_.restarter) environment_.restarter();
}

void FetchResourcesViewModel::run(std::stop_token stop) {
    // The last step of every path through run(). running_ is cleared by a posted change, behind
    // the phase and action changes posted before it, so a new run cannot start until those have
    // been delivered.
    const auto finish = [this](bool succeeded, bool waitForRestart = false) {
        post([succeeded, waitForRestart](FetchResourcesViewModel& model) {
            model.running_ = false;
            if (!succeeded) return;
            model.fetchedRessources.send(true);
            // The rows kept as the user's are named before the program restarts: the user
            // restarts it once they are read.
            if (waitForRestart)
                model.phase.send(Phase::finishing);
            else
                model.restart();
        });
    };
    try {
        // If this throws, resources_ keeps its former value, and fetchResources() has already
        // removed the folder it made, so the handler has nothing to delete.
        resources_ = fetchResources(stop);
    } catch (const FetchResourcesError& error) {
        // A cancellation travels as an error like the rest, wrapped around a CancellationError
        // when the loop notices it. It is told apart here so that it is logged as information and
        // not as a failure.
        if (error.isCancellation()) {
            setAction("Fetch cancelled");
            logger().info("Fetch cancelled");
        } else {
            setAction("Failed to fetch resources: " + error.errorDescription());
            logger().error("Failed to fetch resources: {}", error.errorDescription());
        }
        setPhase(Phase::failing);
        finish(false);
        return;
    }
    if (!install()) {
        // The text is tested inside the posted change because install() posts its reason as well.
        // That change was queued earlier, so the reason is in place by now and the general text is
        // just a fallback.
        post([](FetchResourcesViewModel& model) {
            if (model.action.value().empty()) model.action.send("Failed to install resources");
            model.phase.send(Phase::failing);
        });
        finish(false);
        return;
    }
    // Emptying the list makes a later run ask the host for files.json again. After a failure this
    // line is not reached, so a retry on the same model reuses the list it already has.
    appResources_.setResourcesToFetch({});
    if (!keptUserRows_.empty()) {
        const auto list = [](const std::vector<std::string>& rows) {
            std::string text;
            for (const auto& row : rows) text += (text.empty() ? "" : ", ") + row;
            return text;
        };
        // Groups without rows are left out of the sentence. With changed rows A and B and nothing
        // else the text reads "Resources installed. Kept as you changed them: A, B."
        std::string kept = "Resources installed.";
        if (!keptUserRows_.changed.empty()) kept += " Kept as you changed them: " + list(keptUserRows_.changed) + ".";
        if (!keptUserRows_.deleted.empty()) kept += " Kept as you deleted them: " + list(keptUserRows_.deleted) + ".";
        if (!keptUserRows_.removed.empty())
            kept += " Kept out of the catalogs you removed them from: " + list(keptUserRows_.removed) + ".";
        setAction(kept);
        // The second argument selects the finishing phase instead of an immediate restart, which
        // would close the window before the list could be read.
        finish(true, true);
        return;
    }
    setAction("Resources installed. Restarting...");
    finish(true);
}

std::filesystem::path FetchResourcesViewModel::fetchResources(std::stop_token stop) {
    logger().info("Need to fetch app resources");
    const std::string host = appResources_.resourcesHost();
    // The address is examined before the first request goes out, and a problem is reported as a
    // session error, like a failed transfer.
    if (const auto problem = AppResources::addressProblem(host))
        throw FetchResourcesError::wrapping(Case::urlSessionError, platform::Error(*problem));
    if (appResources_.resourcesToFetch().empty()) {
        auto list = fetchRemoteFileList(host, stop);
        // An empty remote list counts as a failure. Otherwise the run would go on to the
        // installation with an empty folder.
        if (list.empty()) throw failedWrite(DomainError("No remote files found", 0));
        appResources_.setResourcesToFetch(list);
        logger().info("Updated resourcesToFetch from remote manifest: {}", listText(list));
    }
    const auto names = appResources_.resourcesToFetch();
    // A name must stay inside the temporary folder, whoever wrote it.
    for (const auto& name : names)
        if (!isSafeFileName(name)) throw failedWrite(DomainError("Invalid file name " + name, 0));
    // Fetching the digests first means that an unreachable or malformed manifest fails the run
    // before a folder exists that would need removing.
    const auto manifest = fetchHashManifest(host, stop);

    fs::path base = environment_.temporaryDirectory;
    if (base.empty()) {
        // $TMPDIR may name something that is no folder: the download says so, and ends.
        std::error_code error;
        base = fs::temp_directory_path(error);
        if (error) throw failedWrite(platform::Error("No temporary folder to download into: " + error.message()));
    }
    // A random part in the name gives each run a folder of its own, so removing it cannot affect
    // another run's files.
    const fs::path folder = base / ("resources-" + platform::UUID::random().uuidString());
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) throw failedWrite(platform::Error(made.message()));

    // From here on the folder exists. Whatever leaves this block as an exception passes the
    // handler at the end, which deletes the folder and rethrows; on success the folder passes to
    // run() and later to install().
    try {
        if (names.empty()) {
            setProgress(1.0);
            return folder;
        }
        // The count is a double so that the fraction is not cut to an integer: after the third of
        // four files the progress is 3 / 4 = 0.75.
        const double n = static_cast<double>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto& name = names[i];
            if (stop.stop_requested())
                throw FetchResourcesError::wrapping(Case::urlSessionError, platform::CancellationError());
            setAction("Fetching " + name + "...");
            // The bytes go to a random hidden name first, and the final name appears once the
            // transfer is complete. Both lie under the same folder, so the rename does not have to
            // cross file systems.
            const fs::path partial = folder / (".download-" + platform::UUID::random().uuidString());
            std::string digest;
            try {
                digest = download(fileURL(host, name), partial, stop);
            } catch (...) {
                // The error_code overload keeps a failing removal from throwing, which would
                // replace the transfer error that is about to be passed on.
                std::error_code ignored;
                fs::remove(partial, ignored);
                throw;
            }
            // The transfer sits in the try block before this one on purpose: its session errors,
            // cancellation among them, must reach run() without being wrapped as failed writes.
            try {
                const fs::path destination = folder / fs::path(name);
                // Names may contain folders. For "a/b.bin" the folder "a" has to exist before the
                // rename.
                fs::create_directories(destination.parent_path());
                std::error_code ignored;
                // A name listed twice meets its first copy here; the older file is removed and the
                // later download takes its place.
                if (fs::exists(destination, ignored)) fs::remove_all(destination, ignored);
                fs::rename(partial, destination);
                // Every file needs its digest: an unlisted file is not accepted unchecked.
                const auto expected = manifest.find(name);
                if (expected == manifest.end()) {
                    fs::remove(destination, ignored);
                    throw failedWrite(DomainError("Missing hash for " + name, 0));
                }
                // The computed digest is lower-case, so the manifest's text is lowered as well: a
                // listed "AB12" must match a computed "ab12".
                if (digest != lowercased(expected->second)) {
                    fs::remove(destination, ignored);
                    throw failedWrite(DomainError("Hash mismatch for " + name, 0));
                }
            } catch (const FetchResourcesError& error) {
                throw failedWrite(error);
            } catch (const fs::filesystem_error& error) {
                // Only the system's message is passed on; the exception's own text would also name
                // the temporary paths.
                throw failedWrite(platform::Error(error.code().message()));
            }
            setProgress(static_cast<double>(i + 1) / n);
        }
        setProgress(1.0);
        return folder;
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
}

platform::Data FetchResourcesViewModel::fetchData(const std::string& url, std::stop_token stop) {
    zorvikquery::URLRequest request;
    request.url = url;
    zorvikquery::HTTPAnswer answer;
    try {
        answer = environment_.transport->send(request, stop);
    } catch (const FetchResourcesError&) {
        // An error that already has the right type is rethrown as it is, so that it is not wrapped
        // a second time.
        throw;
    } catch (const std::exception&) {
        throw FetchResourcesError(Case::urlSessionError, std::current_exception());
    }
    // The limit is applied again because a transport supplied by the environment need not enforce
    // it. A body of exactly the maximum size is accepted, and the check comes before the body is
    // parsed.
    if (answer.body.size() > environment_.maximumAnswerSize)
        throw FetchResourcesError::wrapping(Case::urlSessionError,
                                            zorvikquery::URLError(zorvikquery::URLError::dataLengthExceedsMaximum));
    auto checked = checkFetchResponse(answer.response, answer.body);
    // The check gives either an error or the body, so once the error is ruled out std::get cannot
    // fail, and the data is moved out instead of copied.
    if (auto* error = std::get_if<FetchResourcesError>(&checked)) throw *error;
    return std::get<platform::Data>(std::move(checked));
}

std::vector<std::string> FetchResourcesViewModel::decodeFileList(const platform::Data& body) {
    std::vector<std::string> list;
    try {
        // Syntax errors from the parser and the shape errors thrown below end in the same handler,
        // with the original kept as the cause. The result is all or nothing: ["a", 1] throws and
        // does not yield "a" alone. An empty array is valid here and is refused by
        // fetchResources().
        const auto json = nlohmann::json::parse(body.begin(), body.end());
        if (!json.is_array()) throw JSONShapeError();
        for (const auto& entry : json) {
            if (!entry.is_string()) throw JSONShapeError();
            list.push_back(entry.get<std::string>());
        }
    } catch (const std::exception&) {
        throw FetchResourcesError(Case::decodingError, std::current_exception());
    }
    return list;
}

std::map<std::string, std::string> FetchResourcesViewModel::decodeHashManifest(const platform::Data& body) {
    std::map<std::string, std::string> manifest;
    try {
        const auto json = nlohmann::json::parse(body.begin(), body.end());
        if (!json.is_object()) throw JSONShapeError();
        for (const auto& [name, digest] : json.items()) {
            if (!digest.is_string()) throw JSONShapeError();
            // The digest's length and characters are not examined here. A text that is no SHA-256
            // digest shows up later as a mismatch for its file.
            manifest[name] = digest.get<std::string>();
        }
    } catch (const std::exception&) {
        throw FetchResourcesError(Case::decodingError, std::current_exception());
    }
    return manifest;
}

std::vector<std::string> FetchResourcesViewModel::fetchRemoteFileList(const std::string& host, std::stop_token stop) {
    const std::string url = fileURL(host, "files.json");
    logger().info("Fetching remote file list from {}", url);
    auto list = decodeFileList(fetchData(url, stop));
    logger().info("Remote file list: {}", listText(list));
    return list;
}

std::map<std::string, std::string> FetchResourcesViewModel::fetchHashManifest(const std::string& host,
                                                                              std::stop_token stop) {
    const std::string url = fileURL(host, "manifest.json");
    logger().info("Fetching hash manifest from {}", url);
    auto manifest = decodeHashManifest(fetchData(url, stop));
    // With the replace handler, invalid UTF-8 is written as a replacement character; the default
    // handler would throw, and a log line could then end the run. The indent of -1 keeps the text
    // on one line.
    logger().info("Hash manifest: {}", nlohmann::json(manifest).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return manifest;
}

std::string FetchResourcesViewModel::download(const std::string& url, const fs::path& destination, std::stop_token stop) {
    zorvikquery::URLRequest request;
    request.url = url;
    platform::SHA256 digest;
    zorvikquery::HTTPURLResponse response;
    try {
        // The callback feeds the hash with the bytes as they arrive, so the finished file need not
        // be read again. The size limit is handed to the transport, because a check after the call
        // would come too late to save the space.
        response = environment_.transport->download(
            request, destination, environment_.maximumDownloadSize,
            [&digest](std::span<const std::uint8_t> bytes) { digest.update(bytes); }, stop);
    } catch (const std::exception&) {
        throw FetchResourcesError(Case::urlSessionError, std::current_exception());
    }
    // Only a complete answer counts: 204, 206 and the other 2xx answers are refused.
    if (response.statusCode != 200)
        throw FetchResourcesError::wrapping(Case::urlSessionError, FetchResourcesError(Case::badResponse));
    return digest.hexDigest();
}

bool FetchResourcesViewModel::install() {
    if (!resources_) {
        logger().info("No resources to install");
        setAction("No resources to install");
        return false;
    }
    // This is a copy because cleanUpTemporaryResources() resets resources_. A reference into the
    // optional would dangle while the clean-up is still using the path.
    const fs::path folder = *resources_;
    logger().info("Installing app resources from {}", folder.string());
    setPhase(Phase::installing);
    // This one file is used for the installation; whatever else was downloaded is deleted with the
    // folder.
    const fs::path source = folder / "reference.sqlite";
    // The answer is taken once and used for the choice below and for the wording of a failure, so
    // the two cannot disagree.
    const bool updating = environment_.userDatabase.exists();
    const std::string failure =
        updating ? "Failed to update user's reference database: " : "Failed to install reference database: ";
    const auto fail = [&](const std::string& text) {
        logger().info("{}", text);
        setAction(text);
        cleanUpTemporaryResources(folder);
    };
    try {
        // The download must be a sound database before the user's database is touched.
        referencedatabase::openUntrustedConnection(source);
        // Cleared first, because create returns no rows and the ones from an earlier run would
        // otherwise be reported again.
        keptUserRows_ = {};
        if (updating)
            keptUserRows_ = environment_.userDatabase.update(source);
        else
            environment_.userDatabase.create(source);
    } catch (const referencedatabase::UntrustedDatabaseError& error) {
        fail(failure + "The reference database reference.sqlite was refused: " + error.what());
        return false;
    } catch (const ProjectError& error) {
        // Its description names only its kind; the details and the error under it say what failed.
        std::string text = error.details.empty() ? std::string(error.what()) : error.details;
        // Details that begin with these words are taken as a complete sentence, so the cause is
        // not added. Otherwise the cause follows after a colon: the failure prefix, the details,
        // then the text from notWritten().
        if (error.underlyingError && !text.starts_with("The reference database ")) {
            try {
                std::rethrow_exception(error.underlyingError);
            } catch (const std::exception& underlying) {
                logger().error("{}: {}", text, underlying.what());
                text += ": " + notWritten(underlying, updating);
            } catch (...) {
            }
        }
        fail(failure + text);
        return false;
    } catch (const std::exception& error) {
        logger().error("{}{}", failure, error.what());
        fail(failure + notWritten(error, updating));
        return false;
    }
    // Reached after a successful update or creation; the failing paths clean up through fail().
    cleanUpTemporaryResources(folder);
    return true;
}

void FetchResourcesViewModel::cleanUpTemporaryResources(const fs::path& folder) {
    // Errors go into the code and then to the log, since a leftover folder must not turn a
    // finished installation into a failure.
    std::error_code error;
    if (fs::exists(folder, error)) {
        fs::remove_all(folder, error);
        if (error)
            logger().error("Failed to clean up temporary resources at {}: {}", folder.string(), error.message());
        else
            logger().info("Cleaned up temporary resources at {}", folder.string());
    }
    // The handover ends even when the removal failed, so a further install() reports that there is
    // nothing to install and does not use a half-deleted folder.
    resources_.reset();
}

bool FetchResourcesViewModel::isSafeFileName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const auto end = name.find('/', start);
        const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "a/b.bin" passes as the segments "a" and "b.bin". "a//b" and "a/" are refused for an
        // empty segment and "a/../b" for its "..". Whole segments are compared, so a name such as
        // "..a" is allowed.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string FetchResourcesViewModel::fileURL(const std::string& host, const std::string& name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string url = host;
    // The host may come with or without a trailing slash; exactly one is added when it is missing.
    if (url.empty() || url.back() != '/') url += '/';
    for (const char c : name) {
        // The unsigned value is needed for isalnum and for the shift, as a negative char would
        // give an invalid table index below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            url += '%';
            // The high half of the byte comes first, then the low half: a space is 0x20, so "my
            // file" becomes "my%20file". A slash is left as it is, which keeps the segments of the
            // name apart.
            url += digits[byte >> 4];
            url += digits[byte & 0x0f];
        }
    }
    return url;
}

} // namespace velorametrics
