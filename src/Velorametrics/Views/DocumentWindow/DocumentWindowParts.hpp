#pragma once

// The views a document window places but does not own: the spectrum plot, the line table, the
// import selection sheet, the spectrum editor and the handling of the import intents. Each has a
// default (the line table view, the navigator's menu, the sheets; a plain stand-in for the plot)
// so that a window opens with only what a caller hands in.

#include <functional>
#include <memory>
#include <optional>

#include "Velorametrics/Import/ImportedData.hpp"
#include "Velorametrics/Intents/AppIntentService.hpp"
#include "Velorametrics/ViewModels/DocumentModelServices.hpp"
#include "Velorametrics/ViewModels/NavigatorViewModel.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

class QDialog;
class QAbstractButton;
class QString;
class QMenu;
class QWidget;

namespace velorametrics {

class Project;
class Spectrum;
class VelorametricsDocumentModel;
class VelorametricsViewModel;
class VelorametricsViewModelPreferences;
class SpectrumPlotDataBuilder;
class SpectrumPlotExportView;
class SpectrumPlotMenuTarget;
class VelorametricsPlotView;
class VelorametricsPlotViewModel;

/// Gives a small button the icon theme's symbol, or a text symbol when the theme has none, so
/// that it never shows blank.
void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback);

/// What the spectrum plot pane binds to: the main view model (whose plot actions it shows), the
/// plot view model the data pane keeps for the window, and the target of the plot's context menu.
struct PlotPaneBinding {
    std::shared_ptr<VelorametricsViewModel> model;
    std::shared_ptr<VelorametricsPlotViewModel> plotModel;
    std::shared_ptr<SpectrumPlotMenuTarget> menuTarget;
};

/// The plot view inside a pane made by the default `plotPane`; none for any other widget.
VelorametricsPlotView* spectrumPlotView(QWidget* plotPane);

struct DocumentWindowParts {
    /// The settings the main view model reads: the program hands in the user's settings; by
    /// default settings of the window's own, starting from the settings' defaults.
    std::shared_ptr<VelorametricsViewModelPreferences> preferences;
    /// Builds the spectrum plot's data (by default from the plot model, labelled as `preferences`
    /// say).
    std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder;
    /// The spectrum plot of the data pane: by default the plot view showing the main view
    /// model's plot actions, with the plot's context menu on a secondary click.
    std::function<QWidget*(const PlotPaneBinding&, QWidget* parent)> plotPane;
    /// The view that exports the plot of a pane made by `plotPane` as PDF; none when the pane
    /// shows no plot.
    std::function<std::shared_ptr<SpectrumPlotExportView>(QWidget* plotPane)> plotExportView;
    /// The line table of the data pane, bound to the main view model: by default the line table
    /// view with its context menu, line editor and mass resolution sheets.
    std::function<QWidget*(std::shared_ptr<VelorametricsViewModel>, QWidget* parent)> lineTable;
    /// Where the line table keeps its column layout (by default for the window's lifetime).
    LineTableLayoutStore lineTableLayout;
    /// The import selection sheet for imported data; it reports its outcome once. None when no
    /// sheet can be shown (the outcome has then been reported).
    std::function<QDialog*(const ImportedData&, QWidget* parent,
                           std::function<void(const ImportSelectionOutcome&)> completion)>
        importSelectionSheet;
    /// The spectrum editor sheet: it edits the given spectrum in place and reports it on OK, none
    /// on Cancel.
    std::function<QDialog*(std::shared_ptr<Spectrum>, QWidget* parent,
                           std::function<void(std::shared_ptr<Spectrum>)> completion)>
        spectrumEditor;
    /// The navigator's import button for the project (none without a current document).
    std::function<QWidget*(std::shared_ptr<Project>, QWidget* parent)> importButton;
    /// The spectrum list's context menu for a row (none for an empty selection); `remove` asks to
    /// remove a spectrum, `edit` opens its editor. By default the navigator's context menu, whose
    /// "Add..." imports HDF5 data into the window's project.
    std::function<QMenu*(VelorametricsNavigatorViewModel&, std::optional<platform::UUID> row,
                         std::function<void(std::shared_ptr<Spectrum>)> remove,
                         std::function<void(std::shared_ptr<Spectrum>)> edit, QWidget* parent)>
        navigatorContextMenu;
    /// The cluster filter and dynamic range sheets the main view model asks for through
    /// `presentDialog` (the data pane clears it when the sheet closes); their results go to the
    /// main view model. None when no sheet can be shown.
    std::function<QDialog*(std::shared_ptr<VelorametricsViewModel>, int dialog, QWidget* parent)> mainViewModelSheet;
    /// Carries out the create-project and import-data intents that name the window's project;
    /// export intents are handled by the window itself.
    std::function<void(const AppIntentService::HandledIntent&, VelorametricsDocumentModel&)> handleImportIntent;

    /// Every part filled: given ones kept, stand-ins for the rest.
    DocumentWindowParts withStandIns() const;
};

} // namespace velorametrics
