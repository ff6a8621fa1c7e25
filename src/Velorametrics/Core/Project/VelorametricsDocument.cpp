#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/DocumentType.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsDocument");
    return instance;
}
} // namespace

namespace {

/// What a decoding error says without its coding path.
std::string withoutCodingPath(const platform::DecodingError& error) {
    std::string text = error.what();
    const std::string path = " Coding path: " + platform::codingPathText(error.codingPath());
    if (!error.codingPath().empty() && text.ends_with(path)) text.resize(text.size() - path.size());
    return text;
}

std::string damagedSpectrumText(const platform::DecodingError& cause, std::size_t index, std::size_t count,
                                const std::optional<std::string>& name) {
    const std::string place = fmt::format("number {} of {} in the file", index + 1, count);
    const std::string spectrum =
        name && !name->empty() ? fmt::format("The spectrum \"{}\", {},", *name, place) : "The spectrum " + place;
    return fmt::format("{} cannot be read. {}", spectrum, withoutCodingPath(cause));
}

/// Only the name of a stored spectrum: what the user knows it by when the rest cannot be read.
struct StoredSpectrumName {
    std::optional<std::string> name;
    static StoredSpectrumName decode(platform::Decoder& decoder) {
        return {decoder.container().decodeIfPresent<std::string>("name")};
    }
};

} // namespace

DamagedSpectrumError::DamagedSpectrumError(const platform::DecodingError& cause, std::size_t index, std::size_t count,
                                           const std::optional<std::string>& name)
    : platform::DecodingError(cause), index_(index) {
    setDescription(damagedSpectrumText(cause, index, count, name));
}

VelorametricsDocument::VelorametricsDocument() : VelorametricsDocument(Project::makeNew()) {}

VelorametricsDocument::VelorametricsDocument(std::shared_ptr<Project> project)
    : project(project ? std::move(project) : Project::makeNew()), id_(platform::UUID::random()) {}

const std::shared_ptr<ProjectEditHistory>& VelorametricsDocument::history() const {
    if (!history_) history_ = std::make_shared<ProjectEditHistory>(writableProject());
    return history_;
}

const std::vector<std::string>& VelorametricsDocument::readableContentTypes() {
    static const std::vector<std::string> types{DocumentType::projectData().identifier};
    return types;
}
const std::vector<std::string>& VelorametricsDocument::writableContentTypes() { return readableContentTypes(); }

namespace {

void requireRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw platform::FileError(fmt::format("The file \"{}\" does not exist.", path.string()),
                                      std::strerror(error));
        throw platform::FileError(fmt::format("The file \"{}\" cannot be read: {}", path.string(), std::strerror(error)),
                                  std::strerror(error));
    }
    if (!S_ISREG(status.st_mode))
        throw DocumentFileError(fmt::format("\"{}\" is not a regular file", path.string()));
}

/// A file's bytes, read in parts side by side into memory of the system's large pages: a file
/// of a campaign holds some hundred megabytes, which one thread would copy and fault in page by
/// page for longer than a window may take to show.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            throw platform::FileError(fmt::format("The file \"{}\" cannot be read: {}", path.string(), std::strerror(error)),
                                      std::strerror(error));
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            throw platform::FileError(fmt::format("The file \"{}\" could not be read.", path.string()));
        }
        size_ = static_cast<std::size_t>(status.st_size);
        mapped_ = std::max<std::size_t>(size_, 1);
        void* memory = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw platform::FileError(
                fmt::format("The file \"{}\" could not be read: {}", path.string(), std::strerror(error)));
        }
        bytes_ = static_cast<char*>(memory);
        // Large pages where the system has them: a fault per 2 MB, not per 4 KB (a hint only).
        ::madvise(memory, mapped_, MADV_HUGEPAGE);
        constexpr std::size_t part = std::size_t{8} << 20;
        std::atomic<bool> failed{false};
        platform::concurrentPerform((size_ + part - 1) / part, [&](std::size_t i) {
            std::size_t at = i * part;
            const std::size_t end = std::min(size_, at + part);
            while (at < end && !failed.load(std::memory_order_relaxed)) {
                const ssize_t read = ::pread(fd, bytes_ + at, end - at, static_cast<off_t>(at));
                if (read < 0 && errno == EINTR) continue;
                // An error, or a file cut short while it is read.
                if (read <= 0) failed = true;
                else at += static_cast<std::size_t>(read);
            }
        });
        ::close(fd);
        if (failed) {
            ::munmap(bytes_, mapped_);
            throw platform::FileError(fmt::format("The file \"{}\" could not be read.", path.string()));
        }
    }
    ~FileBytes() { ::munmap(bytes_, mapped_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    std::string_view view() const { return {bytes_, size_}; }

private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};

std::string_view viewOf(const platform::Data& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

} // namespace

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const std::filesystem::path& path) {
    auto document = open(path);
    document->loading_->finish();
    document->loading_.reset();
    return document;
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const platform::Data& bytes) {
    auto document = open(bytes);
    document->loading_->finish();
    document->loading_.reset();
    return document;
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::open(const std::filesystem::path& path) {
    requireRegularFile(path);
    auto file = std::make_shared<const FileBytes>(path);
    const auto bytes = file->view();
    return openArchive(std::move(file), bytes, nullptr);
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::open(const platform::Data& bytes) {
    auto file = std::make_shared<const platform::Data>(bytes);
    const auto view = viewOf(*file);
    const platform::Data* data = file.get();
    return openArchive(std::move(file), view, data);
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::openArchive(std::shared_ptr<const void> file,
                                                                          std::string_view bytes,
                                                                          const platform::Data* asData) {
    // The project's bytes are read where they lie in the file's; only an archive of another
    // form than the one this program writes goes the whole unarchiver's way.
    std::shared_ptr<const void> owner = file;
    auto projectBytes = platform::KeyedUnarchiver::rootDataView(bytes);
    if (!projectBytes) {
        const auto root = asData ? platform::KeyedUnarchiver::unarchivedObject(*asData, {"NSData"})
                                 : platform::KeyedUnarchiver::unarchivedObject(platform::Data(bytes.begin(), bytes.end()),
                                                                             {"NSData"});
        const platform::Data* data = root.data();
        if (!data) throw DocumentFileError("the archive holds no project data");
        auto copy = std::make_shared<const platform::Data>(*data);
        projectBytes = viewOf(*copy);
        owner = std::move(copy);
        file.reset();
    }
    // The project is read without its spectra, which are decoded as they are refreshed: the
    // window shows before the spectra are read.
    auto list = std::make_shared<const platform::DeferredPropertyList>(std::move(owner), *projectBytes, "spectra");
    const auto stored = list->decodeRoot<Project::Stored>();
    auto project = stored.project;
    if (!project) throw DocumentFileError("the archive holds no project");

    project->setUpCatalogs();
    project->migrateIfNeeded();
    // The spectra join the project as they are refreshed (each refresh touches only its own
    // spectrum); the loading writes the project's summary to the log once all have joined.
    auto spectra = project->writableSpectra();
    project->setSpectra({});

    auto document = std::make_shared<VelorametricsDocument>(project);
    if (stored.listsSpectra && list->deferredCount() > 0) {
        // Each spectrum is brought up to date with the settings the project was read with (a
        // copy: the user may change the project's own while the spectra load).
        std::shared_ptr<const Project> settings = project->copy(false);
        auto fixUps = stored;
        fixUps.project.reset();
        SpectraLoading::Stored spectraOfFile{
            list->deferredCount(),
            [list, fixUps](std::size_t i) {
                try {
                    auto spectrum = list->decodeElement<std::shared_ptr<Spectrum>>(
                        i, [](platform::PlistObjectReader& reader, std::uint64_t element) {
                            return Spectrum::decode(reader, element);
                        });
                    if (spectrum) fixUps.fixUp(*spectrum);
                    return spectrum;
                } catch (const platform::DecodingError& error) {
                    // Named as the user knows the spectrum: its name, when that much still reads.
                    std::optional<std::string> name;
                    try {
                        name = list->decodeElement<StoredSpectrumName>(i).name;
                    } catch (const std::exception&) {
                    }
                    throw DamagedSpectrumError(error, i, list->deferredCount(), name);
                }
            },
            [settings](Spectrum& spectrum, LineTypeResolution& resolution) {
                settings->migrateSpectrum(spectrum, resolution);
            }};
        document->loading_ = SpectraLoading::make(project, std::move(spectraOfFile));
    } else {
        document->loading_ = SpectraLoading::make(project, std::move(spectra));
    }
    document->isNew_ = false;
    return document;
}

std::shared_ptr<const Project> VelorametricsDocument::snapshot() const {
    if (loading_ && loading_->project() == project) loading_->finish();
    return joinedSnapshot();
}

std::shared_ptr<const Project> VelorametricsDocument::joinedSnapshot() const {
    // The settings duplicated, the spectra as they are now: the project's shared snapshots, of
    // which only those of spectra written since their last reading are taken again, so that a
    // save of a large campaign copies little on this thread. An edit made while the snapshot is
    // written reaches neither. The copy is read-only: nothing writes the shared snapshots.
    auto copy = project->settingsCopy(true);
    const auto snapshots = project->spectrumSnapshots();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    spectra.reserve(snapshots->size());
    for (const auto& spectrum : *snapshots) spectra.push_back(std::const_pointer_cast<Spectrum>(spectrum));
    copy->setSpectra(std::move(spectra));
    return copy;
}

void VelorametricsDocument::EncodedFile::forEachPart(const std::function<void(std::string_view)>& part) const {
    part(viewOf(prefix));
    project.forEachPart(part);
    part(viewOf(suffix));
}

namespace {

/// The project without its spectra, which are encoded and written a batch at a time.
platform::detail::Node projectWithoutSpectra(const Project& snapshot) {
    platform::detail::Node root;
    platform::detail::EncodingContext context{platform::detail::Format::propertyList, {}};
    context.userInfo[Project::spectraLeftOutKey] = true;
    platform::detail::encodeInto(root, nullptr, context, snapshot);
    return root;
}

platform::BinaryPlistObjects::Ref encodeSpectrum(const std::vector<std::shared_ptr<const Spectrum>>& spectra, std::size_t i,
                                                 platform::BinaryPlistObjects& objects) {
    return spectra[i] ? spectra[i]->encode(objects) : objects.null();
}

} // namespace

VelorametricsDocument::EncodedFile VelorametricsDocument::encodedFile(const Project& snapshot) {
    const auto root = projectWithoutSpectra(snapshot);
    const auto spectra = snapshot.spectra();
    EncodedFile file;
    file.project = platform::streamedBinaryPlist(root, "spectra", spectra.size(),
                                                 [&](std::size_t i, platform::BinaryPlistObjects& objects) {
                                                     return encodeSpectrum(spectra, i, objects);
                                                 });
    std::tie(file.prefix, file.suffix) = platform::KeyedArchiver::dataArchiveFrame(file.project.size());
    return file;
}

VelorametricsDocument::SaveSnapshot VelorametricsDocument::saveSnapshot() const {
    SaveSnapshot save{nullptr, history()->lastStep(), {}};
    // The spectra still loading are not waited for here: they are the file's, unedited (an
    // edit reaches a spectrum only once it has joined), and the save takes them as they join.
    if (loading_ && loading_->project() == project) save.rest = loading_->rest();
    // A loading that failed: what is not whole is never saved.
    if (!save.rest && loading_ && loading_->project() == project) loading_->finish();
    save.project = joinedSnapshot();
    return save;
}

std::shared_ptr<const Project> VelorametricsDocument::SaveSnapshot::whole(const std::stop_token& stop) {
    if (!rest) return project;
    auto spectra = rest.wait(stop);
    // The snapshot's own project, which nothing else reads yet.
    auto completed = std::const_pointer_cast<Project>(project);
    std::vector<std::shared_ptr<Spectrum>> all;
    const auto joined = completed->spectra();
    all.reserve(joined.size() + spectra.size());
    for (const auto& spectrum : joined) all.push_back(std::const_pointer_cast<Spectrum>(spectrum));
    for (const auto& spectrum : spectra) all.push_back(std::const_pointer_cast<Spectrum>(spectrum));
    completed->setSpectra(std::move(all));
    rest = {};
    return project;
}

platform::Data VelorametricsDocument::fileData(const Project& snapshot) {
    const auto file = encodedFile(snapshot);
    platform::Data bytes;
    bytes.reserve(file.size());
    file.forEachPart([&](std::string_view part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
    return bytes;
}

namespace {

/// The project's list written into the file as its parts are finished, after the room of the
/// archive's start: its length is not known before the end, only (nearly always) how many bytes
/// it takes to write.
class ListInFile final : public platform::BinaryPlistOutput {
public:
    ListInFile(platform::AtomicFile& file, std::uint64_t start) : file_(file), start_(start) {}
    void write(std::uint64_t position, std::string_view bytes) override { file_.write(start_ + position, bytes); }

private:
    platform::AtomicFile& file_;
    std::uint64_t start_;
};

} // namespace

void VelorametricsDocument::save(const std::filesystem::path& path) {
    write(*snapshot(), path);
    markSaved();
}

void VelorametricsDocument::write(const Project& snapshot, const std::filesystem::path& path) {
    struct Release {
        ~Release() { releaseFreedMemory(); }
    } release;
    const auto root = projectWithoutSpectra(snapshot);
    const auto spectra = snapshot.spectra();
    platform::AtomicFile file(path);
    // The start of the archive for a list of 64 KiB to 4 GiB; when the list's length takes
    // fewer or more bytes, the list moves to where it belongs.
    const std::uint64_t guessed = platform::KeyedArchiver::dataArchiveFrame(std::size_t{1} << 16).first.size();
    ListInFile list(file, guessed);
    const std::uint64_t length = platform::streamBinaryPlist(
        root, "spectra", spectra.size(),
        [&](std::size_t i, platform::BinaryPlistObjects& objects) { return encodeSpectrum(spectra, i, objects); }, list);
    const auto [prefix, suffix] = platform::KeyedArchiver::dataArchiveFrame(static_cast<std::size_t>(length));
    // (Moved towards the start, the list leaves none of its old bytes past the end: the archive's
    // end is longer than any change of the start.)
    file.move(guessed, length, prefix.size());
    file.write(0, viewOf(prefix));
    file.write(prefix.size() + length, viewOf(suffix));
    file.commit();
}

void VelorametricsDocument::releaseFreedMemory() {
    // The coded trees of the spectra are many small blocks, freed by the workers that made
    // them: the allocator would keep their pages for the next save.
    ::malloc_trim(0);
}

void VelorametricsDocument::assignExtractedProject(const Project& extracted) {
    if (!isNew_) {
        logger().error("The project associated with document {} has already been extracted.", id_.uuidString());
        return;
    }
    // A change of the document like any other: one step of its history, with its notice, so that
    // it can be undone and the document counts as edited.
    apply({"Create Project", ProjectStatus::Kind::projectDidChange, {},
           [&extracted](const ProjectWriter& w) { w.project().takeOverImported(extracted); }});
    logger().info("Assigned extracted project to document");
}

} // namespace velorametrics
