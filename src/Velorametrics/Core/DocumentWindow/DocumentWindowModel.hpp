#pragma once

// The model of one document window. It owns the window's view models (the document model, the
// navigator, the main view model with the line table and the plot requests, the inspector and
// the plot view's state), wires the selection between them, and takes the window's commands:
// the line table and the plot's context menu act on it directly.
//
// Selection: the navigator's selection (or the user's choice in its list) becomes the project's
// selected spectrum; the selected spectrum is what the main view model loads and what the
// inspector shows while it is shown. No view writes the selection subject itself.
//
// Intents that name the window's project (open its project dialog, create its content from a
// data file, import data, export data) reach it through the
// lookup of window models (`DocumentWindowModels`), not through every window.
//
// Threads: main thread only. Closing ends the view models' tasks and subscriptions; the model
// keeps nothing of itself alive, so it is freed once the window's views let go of it.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotMenuTarget.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentModelServices.hpp"
#include "Velorametrics/Core/LineTable/LineTableActions.hpp"

namespace velorametrics {

class AppIntent;
class AppIntentService;
class IntentOutcome;
class Project;
class SpectrumPlotDataBuilder;
class VelorametricsDocument;
class VelorametricsDocumentModel;
class VelorametricsInspectorViewModel;
class VelorametricsNavigatorViewModel;
class VelorametricsPlotViewModel;
class VelorametricsViewModel;
class VelorametricsViewModelPreferences;

class DocumentWindowModel final : public LineTableActions,
                                  public SpectrumPlotMenuTarget,
                                  public std::enable_shared_from_this<DocumentWindowModel> {
public:
    /// What a window model is made with; every member has a default.
    struct Environment {
        /// The settings the view models read: by default settings of the window's own, starting
        /// from the settings' defaults.
        std::shared_ptr<VelorametricsViewModelPreferences> preferences;
        /// Builds the spectrum plot's data: by default from the plot model, labelled as
        /// `preferences` say.
        std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder;
        /// The document model's import and copy services.
        DocumentModelServices services;
        /// Where the window's own commands that are intents are posted (statistics windows,
        /// import); by default the program's service.
        AppIntentService* intents = nullptr;
        /// The project of the application's current document (none without one): the
        /// statistics windows open for it. By default the window's own project.
        std::function<std::shared_ptr<const Project>()> currentDocumentProject;
        /// The window's alerts, confirmations and sheets, shown one at a time by its presenter;
        /// by default a queue of the window model's own.
        std::shared_ptr<platform::PresentationQueue> presentations;
        /// The file the document was read from, which the alert about a spectrum of it that
        /// cannot be read names (two files may hold projects of one name); none for a document
        /// made otherwise.
        std::optional<std::filesystem::path> file;
    };

    static std::shared_ptr<DocumentWindowModel> make(std::shared_ptr<VelorametricsDocument> document,
                                                     Environment environment);
    /// With the defaults of every member of the environment.
    static std::shared_ptr<DocumentWindowModel> make(std::shared_ptr<VelorametricsDocument> document);
    ~DocumentWindowModel() override;
    DocumentWindowModel(const DocumentWindowModel&) = delete;
    DocumentWindowModel& operator=(const DocumentWindowModel&) = delete;

    // ---- What the window's views bind to --------------------------------------------------

    const std::shared_ptr<VelorametricsDocument>& document() const noexcept { return document_; }
    const std::shared_ptr<const Project>& project() const;
    const std::shared_ptr<VelorametricsDocumentModel>& documentModel() const noexcept { return documentModel_; }
    const std::shared_ptr<VelorametricsNavigatorViewModel>& navigator() const noexcept { return navigator_; }
    /// The line table, plot requests, alerts and line operations of the selected spectrum.
    const std::shared_ptr<VelorametricsViewModel>& viewModel() const noexcept { return viewModel_; }
    const std::shared_ptr<VelorametricsInspectorViewModel>& inspector() const noexcept { return inspector_; }
    const std::shared_ptr<VelorametricsPlotViewModel>& plotViewModel() const noexcept { return plotViewModel_; }
    const std::shared_ptr<VelorametricsViewModelPreferences>& preferences() const noexcept { return preferences_; }
    const std::shared_ptr<SpectrumPlotDataBuilder>& plotDataBuilder() const noexcept { return plotDataBuilder_; }
    AppIntentService& intents() const noexcept { return *intents_; }
    /// Where the window's alerts, confirmations and sheets wait for their turn.
    platform::PresentationQueue& presentations() const noexcept { return *presentations_; }
    bool isClosed() const noexcept { return closed_; }

    // ---- Commands of the window ----------------------------------------------------------------

    /// The window is shown (again): the navigator lists the project's spectra and selects, the
    /// main view model reloads the selected spectrum, the inspector takes the project.
    void open();
    /// The user's choice in the navigator's list: the navigator selects it (none keeps its
    /// selection) and the project's selected spectrum becomes it (none for none).
    void selectSpectrum(const std::optional<platform::UUID>& spectrumID);
    /// The navigator's "Add...": posts the import intent for this window's project with the
    /// chosen file (nothing when no file is chosen).
    void addH5Data(const std::function<std::optional<std::filesystem::path>(std::string_view)>& chooseFile);
    /// The project an intent names when a document window carries it out (open the project
    /// dialog, create the project from a data file, import data into a project, export data of
    /// a project); none for any other intent.
    static std::optional<platform::UUID> projectOf(const AppIntent& intent);
    /// Carries out an intent for this window's project (see `projectOf`); others are ignored.
    /// The outcome, when given, is kept until the work the intent started has ended, and learns
    /// of its failure (the alert the window shows for it).
    void perform(const AppIntent& intent, std::shared_ptr<IntentOutcome> outcome = nullptr);
    /// Ends the work of every view model and every subscription; the window closes.
    void close();

    // ---- The line table ------------------------------------------------------------------------

    /// The main view model's filtered rows, again after every change of the rows, of the search
    /// text and of the filter (each plot request carries one); an unchanged list is not sent again.
    platform::Publisher<std::vector<LineTableRow>> filteredRows() const override;
    platform::Publisher<std::optional<platform::UUID>> selectedRowID() const override;
    platform::Publisher<platform::UUID> scrollToRow() const override;
    void selectRow(const std::optional<platform::UUID>& rowID) override;
    void setSortOrder(RowSortKey key, bool ascending) override;
    std::optional<LineTableRow> filteredRow(const std::optional<platform::UUID>& rowID) const override;
    std::optional<ResolutionType> resolutionType() const override;
    Instrument instrument() const override;
    LineDataSource selectedLineSource() const override;
    void setSelectedLineSource(LineDataSource source) override;
    void setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) override;
    void addIsotopologues(const std::optional<platform::UUID>& rowID) override;
    void alignClusterType() override;
    void updateSelectedLine() override;

    // ---- The plot's context menu ---------------------------------------------------------------

    bool showLineLabels() const override;
    void setShowLineLabels(bool on) override;
    bool onlyLabelMajor() const override;
    void setOnlyLabelMajor(bool on) override;
    bool restrictToDynamicRange() const override;
    void setRestrictToDynamicRange(bool on) override;
    bool isFiltering() const override;
    void setFiltering(bool on) override;
    void presentDialog(Dialog dialog) override;
    /// Opens the statistics window through its intent, for the current document's project.
    void openStatistics(Statistics window) override;
    void clearSpectrum() override;
    void addIsotopologues() override;
    std::string projectName() const override;
    void requestSavePDF(const std::filesystem::path& path) override;

private:
    /// Starts the loading of the spectra of an opened file, once.
    void startLoading();
    DocumentWindowModel(std::shared_ptr<VelorametricsDocument> document, Environment environment);
    void wire();
    void updateInspector();

    std::shared_ptr<VelorametricsDocument> document_;
    std::shared_ptr<VelorametricsViewModelPreferences> preferences_;
    std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder_;
    AppIntentService* intents_;
    std::shared_ptr<platform::PresentationQueue> presentations_;
    std::function<std::shared_ptr<const Project>()> currentDocumentProject_;
    std::optional<std::filesystem::path> file_;
    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    std::shared_ptr<VelorametricsNavigatorViewModel> navigator_;
    std::shared_ptr<VelorametricsViewModel> viewModel_;
    std::shared_ptr<VelorametricsInspectorViewModel> inspector_;
    std::shared_ptr<VelorametricsPlotViewModel> plotViewModel_;
    std::vector<platform::Cancellable> subscriptions_;
    bool closed_ = false;
};

} // namespace velorametrics
