#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/DocumentWindow/DocumentWindowParts.hpp"

class QDialog;
class QMessageBox;
class QProgressBar;
class QSplitter;

namespace velorametrics {

class VelorametricsControlBarView;
class VelorametricsInspectorView;
class VelorametricsAppModel;
class VelorametricsPlotViewModel;

/// The data pane of a document window: the spectrum plot, the control bar and the line table of
/// the selected spectrum, with the inspector beside them while `showInspector` is on. It owns
/// the window's main view model and the plot's view model, follows the project's selected
/// spectrum, exports the plot when the main view model asks for a PDF, and queues the dialogs
/// and alerts the main view model asks for on the window's presentation queue. The plot's context menu opens statistics
/// windows through `intents`.
class VelorametricsView : public QWidget {
public:
    VelorametricsView(std::shared_ptr<VelorametricsDocumentModel> documentModel, VelorametricsAppModel& appModel,
                      DocumentWindowParts parts, AppIntentService& intents = AppIntentService::shared(),
                      QWidget* parent = nullptr);
    ~VelorametricsView() override;

    const std::shared_ptr<VelorametricsViewModel>& model() const noexcept { return model_; }
    const std::shared_ptr<VelorametricsPlotViewModel>& spectrumPlotModel() const noexcept { return spectrumPlotModel_; }
    QWidget* plotPane() const noexcept { return plotPane_; }
    /// The cluster filter or dynamic range sheet on show, while one is.
    QDialog* sheet() const;
    VelorametricsInspectorView* inspector() const noexcept { return inspector_; }
    VelorametricsControlBarView* controlBar() const noexcept { return controlBar_; }
    QWidget* lineTable() const noexcept { return lineTable_; }
    QProgressBar* progress() const noexcept { return progress_; }
    /// The confirmation or alert on show, while one is.
    QMessageBox* messageBox() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void presentDialog();
    void presentAlert();

    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    DocumentWindowParts parts_;
    std::shared_ptr<VelorametricsViewModel> model_;
    std::shared_ptr<VelorametricsPlotViewModel> spectrumPlotModel_;
    QSplitter* splitter_ = nullptr;
    QWidget* plotPane_ = nullptr;
    QWidget* dataColumn_ = nullptr;
    QWidget* lineTable_ = nullptr;
    VelorametricsControlBarView* controlBar_ = nullptr;
    VelorametricsInspectorView* inspector_ = nullptr;
    QProgressBar* progress_ = nullptr;
    /// The dialogs asked for and queued (a `VelorametricsViewModel::Dialogs` case and the id of
    /// its request), oldest first.
    std::vector<std::pair<int, std::uint64_t>> queuedDialogs_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
