#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/Import/ImportSelectionViewModel.hpp"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace velorametrics {

/// The sheet in which the user picks the imported spectrum to take into the project: the list
/// of spectra beside a preview plot, the "Sum Spectra" switch, then "Import" and "Cancel". All
/// logic is the view model's. Shown window-modal with open(); the completion hears the outcome
/// exactly once (closing the sheet any other way counts as "Cancel").
class ImportSelectionView : public uiextensions::SheetBase {
public:
    using Completion = std::function<void(const ImportSelectionViewModel::Result&)>;
    /// Makes the preview plot widget of the model; without one the plot area stays empty.
    using PlotFactory = std::function<QWidget*(const std::shared_ptr<ImportSelectionViewModel>&, QWidget* parent)>;

    ImportSelectionView(ImportedData data, dataplot::PlotTheme theme, std::shared_ptr<SpectrumPlotDataBuilder> builder,
                        Completion onDismiss, QWidget* parent = nullptr, PlotFactory plotFactory = {});
    ~ImportSelectionView() override;

    /// The preview the program shows: the spectrum plot view, with a plot view model of its own,
    /// showing each plot action of the sheet's model as it comes.
    static PlotFactory spectrumPlotFactory();

    /// Short date and medium time, in UTC and the locale "en_US_POSIX", whatever the user's.
    static std::shared_ptr<platform::DateFormatter> makeDateFormatter();
    /// The title, else "<nr>: <event time>".
    static std::string rowLabel(const H5Spectrum& spectrum, const platform::DateFormatter& formatter);

    ImportSelectionViewModel& model() noexcept { return *model_; }
    QListWidget* list() const noexcept { return list_; }
    QWidget* plotArea() const noexcept { return plotArea_; }
    QCheckBox* sumSpectraSwitch() const noexcept { return sumSpectra_; }
    QPushButton* importButton() const noexcept { return okButton(); }

    /// "Import": closes the sheet, then imports the selected spectrum into the completion.
    void importSelected();
    /// "Cancel": tells the completion `userCancelled`, then closes the sheet.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildList();
    void showSelection();
    void deliver(const ImportSelectionViewModel::Result& result);

    std::shared_ptr<ImportSelectionViewModel> model_;
    Completion onDismiss_;
    bool delivered_ = false;
    std::shared_ptr<platform::DateFormatter> dateFormatter_;
    QListWidget* list_ = nullptr;
    QWidget* plotArea_ = nullptr;
    QCheckBox* sumSpectra_ = nullptr;
    std::vector<platform::UUID> rowIDs_;
    bool updating_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

/// Shows the import selection sheet over `window` while `presented` holds imported data, the way
/// a document window presents it from its model: each new value queues a new sheet on the
/// window's presentation queue (behind one still open, which stays); when the sheet closes the
/// value is cleared, and clearing it closes the sheet or takes back its request. Keep the returned subscription
/// as long as the window; `presented` must outlive it.
[[nodiscard]] platform::Cancellable presentImportSelectionSheet(
    QWidget* window, platform::Published<std::optional<ImportedData>>& presented,
    std::function<dataplot::PlotTheme()> theme, std::shared_ptr<SpectrumPlotDataBuilder> builder,
    ImportSelectionView::Completion onDismiss, ImportSelectionView::PlotFactory plotFactory = {});

} // namespace velorametrics
