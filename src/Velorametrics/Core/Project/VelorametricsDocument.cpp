#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

#include <fmt/format.h>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Project/ModelLogging.hpp"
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
    if (!history_ || history_->project() != project) history_ = std::make_shared<ProjectEditHistory>(project);
    return history_;
}

const std::vector<std::string>& VelorametricsDocument::readableContentTypes() {
    static const std::vector<std::string> types{DocumentType::projectData().identifier};
    return types;
}
const std::vector<std::string>& VelorametricsDocument::writableContentTypes() { return readableContentTypes(); }

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw DocumentFileError(fmt::format("\"{}\" is not a regular file", path.string()));
    return read(platform::readWholeFile(path));
}

std::shared_ptr<VelorametricsDocument> VelorametricsDocument::read(const platform::Data& bytes) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
    const platform::Data* data = root.data();
    if (!data) throw DocumentFileError("the archive holds no project data");
    auto project = platform::decodePropertyList<std::shared_ptr<Project>>(*data);
    if (!project) throw DocumentFileError("the archive holds no project");

    project->setUpCatalogs();
    project->migrateIfNeeded();
    // The spectra are refreshed side by side: each refresh touches only its own spectrum (and ends
    // with its update()).
    const auto spectra = project->spectra();
    platform::concurrentPerform(spectra.size(), [&](std::size_t i) { spectra[i]->refreshLineTypes(); });
    project->logSummary();

    auto document = std::make_shared<VelorametricsDocument>();
    document->project = std::move(project);
    document->isNew_ = false;
    return document;
}

std::shared_ptr<Project> VelorametricsDocument::snapshot() const { return project->copy(true); }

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
    project->projectName = extracted.projectName;
    project->projectDescription = extracted.projectDescription;
    if (extracted.lineCatalogUUID) {
        project->lineCatalogUUID = extracted.lineCatalogUUID;
        project->lineTypeLibrary = extracted.lineTypeLibrary;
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
