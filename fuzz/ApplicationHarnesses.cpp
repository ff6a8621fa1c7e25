// The harnesses of instrument data, HDF5 data sets and project documents.

#include "Harnesses.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "HarnessSupport.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "CompoundDatasets/IsolatedReader.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Tables/FloatArray.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "Velorametrics/Core/Application/CommandLine.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Core/CommandLine/ProgramMessage.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/FetchResourcesError.hpp"
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace fuzz {

using namespace detail;

bool instrumentColumns(const std::uint8_t* data, std::size_t size) {
    const platform::Data bytes = bytesOf(data, size);
    bool decoded = false;
    const auto read = [&](auto reader) {
        try {
            (void)reader(bytes);
            decoded = true;
        } catch (const platform::Error&) {
        }
    };
    read([](const platform::Data& b) { return instruments::UUIDArray::fromColumnValue(b); });
    read([](const platform::Data& b) { return instruments::detail::FloatArray::fromColumnValue(b); });
    return decoded;
}

bool spectrometerArchive(const std::uint8_t* data, std::size_t size) {
    try {
        const auto spectrometer = instruments::Spectrometer::unarchiveData(bytesOf(data, size));
        // What was read must be writable again.
        if (spectrometer) (void)platform::PropertyListEncoder().encode(*spectrometer);
        return spectrometer != nullptr;
    } catch (const instruments::SpectrometerError&) {
        return false;
    }
}

bool hdf5DataSet(const std::uint8_t* data, std::size_t size) {
    // The HDF5 library resolves a file's real path, which an in-memory file has not: the input
    // goes to a file in shared memory (or the temporary folder) instead.
    static const std::filesystem::path path = scratchPath("hdf5", ".h5");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    velorametrics::H5Import importer(path);
    importer.setSpectrometerFamilyLookup([](const platform::UUID&) { return std::optional<std::string>(); });
    // Seeds and mutations are small: half a second is plenty for any that does not hang.
    importer.setTreeReader([](const std::filesystem::path& file, const compounddatasets::GroupPlan& plan,
                              const std::stop_token& stop, const compounddatasets::ReadProgress& progress) {
        auto limits = compounddatasets::IsolatedReadLimits::forSize(0, 0.5);
        return compounddatasets::readGroupTreeIsolated(file, plan, limits, stop, progress);
    });
    // The importer reports every failure, a damaged file included, as its result.
    const bool decoded = std::holds_alternative<velorametrics::H5ImportData>(importer.read());
    quietLogs();
    return decoded;
}

bool h5ReaderOutput(const std::uint8_t* data, std::size_t size) {
    std::optional<velorametrics::H5File> file;
    try {
        file = velorametrics::H5File::fromTree(compounddatasets::decodeReaderOutput(data, size, std::size_t{1} << 24));
    } catch (const compounddatasets::ReaderRefusal&) {
        return false;
    }
    if (!file) return false;
    // The tree is read as the importer reads it (without the reference database).
    velorametrics::H5Import importer("reader-output");
    importer.setSpectrometerFamilyLookup([](const platform::UUID&) { return std::optional<std::string>(); });
    try {
        if (const auto info = file->group("/Info")) (void)info->readInteger("version");
        if (const auto setup = file->group("/Data Set")) (void)importer.readProjectSetup(*setup, {});
        for (const char* name : {"/Spectra", "/Sum Spectra"})
            if (const auto group = file->group(name)) (void)importer.readSpectra(*group, {});
    } catch (const velorametrics::HDF5Error&) {
        quietLogs();
        return false;
    }
    quietLogs();
    return true;
}

bool programMessage(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // The answer a later start reads: what it decodes writes again as the same answer.
    try {
        const auto answer = velorametrics::decodeProgramAnswer(line);
        const auto again = velorametrics::encodeProgramAnswer(answer);
        if (velorametrics::decodeProgramAnswer(std::string_view(again).substr(0, again.size() - 1)) != answer)
            throw std::logic_error("an answer does not read back as itself");
    } catch (const velorametrics::ProgramMessageError&) {
    }
    // The request the running program reads, then the road it takes there: the program's own
    // parser, the frontmost project for an intent that names none, and the intent built against
    // the open projects (one project with one spectrum, whose ids the seeds name).
    std::vector<std::string> arguments;
    try {
        arguments = velorametrics::decodeProgramRequest(line);
    } catch (const velorametrics::ProgramMessageError&) {
        return false;
    }
    const auto again = velorametrics::encodeProgramRequest(arguments);
    if (velorametrics::decodeProgramRequest(std::string_view(again).substr(0, again.size() - 1)) != arguments)
        throw std::logic_error("a request does not read back as its own bytes");
    static const auto project = [] {
        auto made = std::make_shared<velorametrics::Project>();
        made->id = *platform::UUID::fromString("8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D");
        made->setSpectra({std::make_shared<velorametrics::Spectrum>(
            *platform::UUID::fromString("5E0A2C4B-7D1F-4E3A-9B8C-6D5E4F3A2B1C"), std::vector<velorametrics::Line>{}, "S",
            4.71e-7, std::nullopt)});
        return made;
    }();
    try {
        (void)velorametrics::parseCommandLine(arguments);
        const auto forwarded = velorametrics::withFrontmostProject(arguments, project->id);
        (void)velorametrics::intentFromCommandLine(
            forwarded, [](const platform::UUID& id) { return id == project->id ? project : nullptr; });
    } catch (const velorametrics::IntentCommandLineError&) {
        return false;
    }
    return true;
}

namespace {

/// An empty reference database in shared memory (or the temporary folder): the program always
/// has one when it opens a document.
class ScratchReferenceDatabase final : public referencedatabase::ReferenceDatabase {
public:
    ScratchReferenceDatabase() : path_(scratchPath("reference", ".sqlite")) {
        std::filesystem::remove(path_);
        connection_ = referencedatabase::openConnection(path_);
    }
    std::optional<std::filesystem::path> databaseURL() const override { return path_; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }

private:
    std::filesystem::path path_;
    referencedatabase::ConnectionPointer connection_;
};

/// The scratch database as the chemistry module's while a document is read; none afterwards,
/// so that the other harnesses run as before.
class DocumentDatabase {
public:
    DocumentDatabase() {
        static const auto database = std::make_shared<ScratchReferenceDatabase>();
        chemistry::setUpReferenceDatabase(database);
    }
    ~DocumentDatabase() { chemistry::setUpReferenceDatabase(nullptr); }
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;
};

} // namespace

bool projectDocument(const std::uint8_t* data, std::size_t size) {
    const DocumentDatabase database;
    // The road of the program: the project shows first, its spectra are decoded and refreshed
    // a run at a time on the worker and join on the main queue. One executor on this thread
    // plays both, so that a finding replays alike.
    const auto executor = platform::TestExecutor::install();
    std::shared_ptr<const velorametrics::Project> snapshot;
    try {
        const auto document = velorametrics::VelorametricsDocument::open(bytesOf(data, size));
        document->loading()->start();
        executor->runUntilIdle();
        // A spectrum that could not be decoded stopped the loading; saving throws its error.
        snapshot = document->snapshot();
    } catch (const velorametrics::DocumentFileError&) {
    } catch (const platform::ArchiveError&) {
    } catch (const platform::DecodingError&) {
    } catch (const velorametrics::ProjectError&) {
    }
    quietLogs();
    if (!snapshot) return false;
    // What was read must be writable again.
    (void)velorametrics::VelorametricsDocument::fileData(*snapshot);
    return true;
}

} // namespace fuzz

namespace fuzz {

bool resourceAnswers(const std::uint8_t* data, std::size_t size) {
    // Two bytes of status code (big-endian), then the body the server sent with it.
    if (size < 2) return false;
    const int status = (data[0] << 8) | data[1];
    const platform::Data body = bytesOf(data + 2, size - 2);
    const auto checked =
        velorametrics::checkFetchResponse(zorvikquery::HTTPURLResponse{status}, std::optional<platform::Data>(body));
    quietLogs();
    if (std::holds_alternative<velorametrics::FetchResourcesError>(checked)) {
        (void)std::get<velorametrics::FetchResourcesError>(checked).errorDescription();
        return false;
    }
    using Model = velorametrics::FetchResourcesViewModel;
    bool decoded = false;
    try {
        for (const auto& name : Model::decodeFileList(body))
            if (Model::isSafeFileName(name)) (void)Model::fileURL("https://host/VelorametricsResources", name);
        decoded = true;
    } catch (const velorametrics::FetchResourcesError& error) {
        (void)error.errorDescription();
    }
    try {
        for (const auto& [name, digest] : Model::decodeHashManifest(body)) (void)Model::isSafeFileName(name);
        decoded = true;
    } catch (const velorametrics::FetchResourcesError& error) {
        (void)error.errorDescription();
    }
    return decoded;
}

bool downloadedDatabase(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = scratchPath("download", ".sqlite");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Small limits: a mutation that makes work or memory grow is refused soon.
    referencedatabase::UntrustedLimits limits;
    limits.maximumRows = 20'000;
    limits.maximumValueSize = 1 << 20;
    limits.maximumSteps = 50'000'000;
    bool decoded = false;
    try {
        (void)velorametrics::AppDatabase::readDownloadedDatabase(path, limits);
        decoded = true;
    } catch (const referencedatabase::ReferenceDatabaseError&) {
    }
    quietLogs();
    return decoded;
}

} // namespace fuzz
