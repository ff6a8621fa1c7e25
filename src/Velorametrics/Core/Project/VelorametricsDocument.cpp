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

VelorametricsDocument::VelorametricsDocument() : project(Project::makeNew()), id_(platform::UUID::random()) {}

const std::shared_ptr<ProjectEditHistory>& VelorametricsDocument::history() const {
    if (!history_ || history_->project() != project) history_ = std::make_shared<ProjectEditHistory>(writableProject());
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
    auto project = platform::decodePropertyList<std::shared_ptr<Project>>(*data);
    if (!project) throw DocumentFileError("the archive holds no project");

    project->setUpCatalogs();
    project->migrateIfNeeded();
    // The spectra join the project as they are refreshed (each refresh touches only its own
    // spectrum); the loading writes the project's summary to the log once all have joined.
    auto spectra = project->writableSpectra();
    project->setSpectra({});

    auto document = std::make_shared<VelorametricsDocument>();
    document->loading_ = SpectraLoading::make(project, std::move(spectra));
    document->project = std::move(project);
    document->isNew_ = false;
    return document;
}

std::shared_ptr<Project> VelorametricsDocument::snapshot() const {
    if (loading_ && loading_->project() == project) loading_->finish();
    return project->copy(true);
}

platform::Data VelorametricsDocument::fileData(const Project& snapshot) {
    return platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::binaryPropertyList(snapshot)));
}

void VelorametricsDocument::save(const std::filesystem::path& path) const {
    platform::writeFileAtomically(path, fileData(*snapshot()));
}

void VelorametricsDocument::assignExtractedProject(const Project& extracted) {
    if (!isNew_) {
        logger().error("The project associated with document {} has already been extracted.", id_.uuidString());
        return;
    }
    // A new document's project being made from the import, before anything was edited or saved.
    const auto project = writableProject();
    project->projectName = extracted.projectName;
    project->projectDescription = extracted.projectDescription;
    if (extracted.lineCatalogUUID) {
        project->lineCatalogUUID = extracted.lineCatalogUUID;
        project->setLineTypeLibrary(extracted.lineTypeLibrary());
        project->lineCatalogName = extracted.lineCatalogName;
        project->lineCatalogRevision = extracted.lineCatalogRevision;
    }
    project->ionType = extracted.ionType;
    project->accelerationVoltage = extracted.accelerationVoltage;
    project->reflectronVoltage = extracted.reflectronVoltage;
    project->instrument = extracted.instrument;
    project->recordedWith = extracted.recordedWith;
    logger().info("Assigned extracted project to document");
}

} // namespace velorametrics
