#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

#include <fmt/format.h>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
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

platform::Data regularFileContents(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw DocumentFileError(fmt::format("\"{}\" is not a regular file", path.string()));
    return platform::readWholeFile(path);
}

} // namespace

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const std::filesystem::path& path) {
    return read(regularFileContents(path));
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const platform::Data& bytes) {
    auto document = open(bytes);
    document->loading_->finish();
    document->loading_.reset();
    return document;
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::open(const std::filesystem::path& path) {
    return open(regularFileContents(path));
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::open(const platform::Data& bytes) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
    const platform::Data* data = root.data();
    if (!data) throw DocumentFileError("the archive holds no project data");
    // The project is read without its spectra, which are decoded as they are refreshed: the
    // window shows before the spectra are read.
    auto list = std::make_shared<const platform::DeferredPropertyList>(std::make_shared<const platform::Data>(*data),
                                                                       "spectra");
    auto project = list->decodeRoot<std::shared_ptr<Project>>();
    if (!project) throw DocumentFileError("the archive holds no project");

    project->setUpCatalogs();
    project->migrateIfNeeded();
    // The spectra join the project as they are refreshed (each refresh touches only its own
    // spectrum); the loading writes the project's summary to the log once all have joined.
    auto spectra = project->writableSpectra();
    project->setSpectra({});

    auto document = std::make_shared<VelorametricsDocument>(project);
    const auto* stored = std::get_if<platform::detail::Node::Object>(&list->root().value);
    if (stored && list->deferredCount() > 0 && !stored->contains("lines")) {
        // Files of one spectrum ("lines") have no list. Older files name one cluster sequence for
        // all spectra, which the project's decoding gives each of them. Each spectrum is brought
        // up to date with the settings the project was read with (a copy: the user may change
        // the project's own while the spectra load).
        platform::detail::DecodingContext context;
        std::optional<platform::UUID> clusterSequence;
        if (const auto found = stored->find("clusterSequence"); found != stored->end())
            clusterSequence = platform::detail::decodeFrom<std::optional<platform::UUID>>(
                found->second, platform::detail::appendPath(nullptr, "clusterSequence"), context);
        std::shared_ptr<const Project> settings = project->copy(false);
        SpectraLoading::Stored spectraOfFile{
            list->deferredCount(), [list, clusterSequence, settings](std::size_t i) {
                auto spectrum = list->decodeElement<std::shared_ptr<Spectrum>>(i);
                if (!spectrum) return spectrum;
                if (clusterSequence) spectrum->clusterSequence = *clusterSequence;
                settings->migrateSpectrum(*spectrum);
                return spectrum;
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
    return project->copy(true);
}

platform::Data VelorametricsDocument::fileData(const Project& snapshot) {
    return platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::binaryPropertyList(snapshot)));
}

void VelorametricsDocument::save(const std::filesystem::path& path) {
    platform::writeFileAtomically(path, fileData(*snapshot()));
    markSaved();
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
