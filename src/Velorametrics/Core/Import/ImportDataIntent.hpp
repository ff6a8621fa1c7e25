#pragma once

// The import request: a spectrum of an HDF5 data-set file into a project, or a new reference
// database. Performing the intent only publishes it; the document window of the intent's
// project reads the file (VelorametricsDocumentModel::handleImportDataIntent), and the
// application scene answers every reference-database request with a resource update.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEntities.hpp"

namespace velorametrics {

enum class ImportDataSource : std::int64_t { addH5Data, referenceDatabase };

/// "Add H5 Data", "Import Reference Database".
std::string_view displayTitle(ImportDataSource source) noexcept;
/// The button's text: "Add...", "Reference Database...".
std::string_view importDataButtonTitle(ImportDataSource source) noexcept;
/// The file type the button asks for: "h5" or "sqlite".
std::string_view importFileExtension(ImportDataSource source) noexcept;

class ImportDataIntent : public AppIntentBase<ImportDataIntent> {
public:
    static constexpr std::string_view staticTitle = "Import Data";

    /// "Source": required; empty only while the intent system fills the parameters.
    std::optional<ImportDataSource> source;
    /// "File".
    std::optional<URLEntity> file;
    /// "Project": the window that carries the request out.
    std::optional<ProjectEntity> project;

    ImportDataIntent() = default;
    ImportDataIntent(ImportDataSource source, const std::optional<std::filesystem::path>& file,
                     const std::shared_ptr<const Project>& project)
        : source(source), file(URLEntity::of(file)), project(ProjectEntity::of(project)) {}

    /// Whether an import from `source` acts on a project: a reference database goes to the
    /// application, whatever project the request names.
    static constexpr bool actsOnProject(ImportDataSource source) noexcept {
        return source == ImportDataSource::addH5Data;
    }
    std::optional<platform::UUID> projectID() const override {
        return source && actsOnProject(*source) ? projectIDOf(project) : std::nullopt;
    }
    bool isForDocumentWindow() const override { return true; }

    /// Publishes a copy on the service. Main thread; never fails.
    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// The import command: "Add..." or "Reference Database...", for a project.
struct ImportDataButton {
    ImportDataSource source;
    std::shared_ptr<const Project> project;
    /// A symbol name (icon theme) or an image of the program's own; none for a text button.
    std::optional<std::string> icon;

    std::string_view title() const noexcept { return importDataButtonTitle(source); }
    /// Asks for one file of the given extension; none when the user cancels.
    using FileChooser = std::function<std::optional<std::filesystem::path>(std::string_view extension)>;
    /// Asks for the source's file (a cancel performs nothing), then performs the import intent
    /// with that file and the button's project.
    void click(const FileChooser& chooseFile, AppIntentService& service = AppIntentService::shared()) const;
};

/// Subscribes a document window to the intent service: every import request whose project
/// `isProject` accepts is handed to `handle` at once (an intent without a project reaches no
/// window).
[[nodiscard]] platform::Cancellable observeImportDataIntents(
    AppIntentService& service, std::function<bool(const std::optional<ProjectEntity>&)> isProject,
    std::function<void(const ImportDataIntent&)> handle);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ImportDataSource> {
    using E = velorametrics::ImportDataSource;
    static constexpr std::string_view name = "ImportDataSource";
    static constexpr EnumerationCase<E> cases[]{{E::addH5Data, "addH5Data"}, {E::referenceDatabase, "referenceDatabase"}};
    static constexpr bool failableTextInitialiser = true;
};
