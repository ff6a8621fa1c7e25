#pragma once

// The export request: the line data of a project as CSV, or a copy of the user's reference
// database. Performing the intent only publishes it; the document window of the intent's
// project carries it out (handleExportDataIntent).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEntities.hpp"

namespace velorametrics {

enum class ExportDataType : std::int64_t { exportCSV, exportReferenceDatabase };

/// "CSV", "Reference Database".
std::string_view displayTitle(ExportDataType type) noexcept;
/// The export button's title: "CSV...", "Reference Database ...".
std::string_view exportDataButtonTitle(ExportDataType type) noexcept;

class ExportDataIntent : public AppIntentBase<ExportDataIntent> {
public:
    static constexpr std::string_view staticTitle = "Export Data";

    /// "Type": required; empty only while the intent system fills the parameters.
    std::optional<ExportDataType> dataType;
    /// "File": the destination of the database copy.
    std::optional<URLEntity> file;
    /// "Project": the window that carries the request out.
    std::optional<ProjectEntity> project;

    ExportDataIntent() = default;
    ExportDataIntent(ExportDataType dataType, const std::optional<std::filesystem::path>& file,
                     const std::shared_ptr<const Project>& project)
        : dataType(dataType), file(URLEntity::of(file)), project(ProjectEntity::of(project)) {}

    std::optional<platform::UUID> projectID() const override { return projectIDOf(project); }
    bool isForDocumentWindow() const override { return true; }

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// The export command: "CSV..." or "Reference Database ...", for a project.
struct ExportDataButton {
    ExportDataType dataType;
    std::shared_ptr<const Project> project;

    std::string_view title() const noexcept { return exportDataButtonTitle(dataType); }
    /// Asks where the database copy goes; none when the user cancels.
    using FileChooser = std::function<std::optional<std::filesystem::path>()>;
    /// For the reference database first asks for the file (a cancel performs nothing), then
    /// performs the export intent for the button's project.
    void click(const FileChooser& chooseDatabaseFile, AppIntentService& service = AppIntentService::shared()) const;
};

/// Copies the user's reference database to a file; provided by the application core (online
/// backup into a temporary file, then an atomic replace; nothing when there is no database).
/// Throws on failure.
using DatabaseExporter = std::function<void(const std::filesystem::path& destination)>;

/// What a document window offers an export request (its document model).
class ExportDataWindow {
public:
    virtual ~ExportDataWindow() = default;
    /// True when the entity names this window's project.
    virtual bool isProject(const std::optional<ProjectEntity>& project) const = 0;
    /// Raises the flag that shows the CSV export sheet.
    virtual void presentExportCSVDialog() = 0;
    /// Shows an alert over the window.
    virtual void presentAlert(platform::Alert alert) = 0;
};

/// Carries out an export request in the window of its project: CSV opens the export sheet;
/// the reference database is copied to the request's file (nothing without a file), a failure
/// ends in the alert "Failed to copy reference database!". Never throws.
void handleExportDataIntent(const ExportDataIntent& intent, ExportDataWindow& window, const DatabaseExporter& exporter);

/// Subscribes a window to the intent service: every export request that names the window's
/// project is carried out at once. The window must outlive the subscription.
[[nodiscard]] platform::Cancellable observeExportDataIntents(AppIntentService& service, ExportDataWindow& window,
                                                             DatabaseExporter exporter);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ExportDataType> {
    using E = velorametrics::ExportDataType;
    static constexpr std::string_view name = "ExportDataType";
    static constexpr EnumerationCase<E> cases[]{{E::exportCSV, "exportCSV"},
                                                {E::exportReferenceDatabase, "exportReferenceDatabase"}};
    static constexpr bool failableTextInitialiser = true;
};
