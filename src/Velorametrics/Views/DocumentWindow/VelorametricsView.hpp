#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

class QDialog;
class QMessageBox;
class QProgressBar;
class QSplitter;

namespace velorametrics {

class DocumentWindowModel;
class VelorametricsControlBarView;
class VelorametricsInspectorView;
class VelorametricsAppModel;
class VelorametricsPlotViewModel;

/// The data pane of a document window: the spectrum plot, the control bar and the line table of
/// the selected spectrum, with the inspector beside them while `showInspector` is on. It binds
/// to the window model's main view model, exports the plot when the main view model asks for a
/// PDF, and queues the dialogs and alerts the main view model asks for on the window's
/// presentation queue. The line table keeps its column layout in `lineTableLayout` (by default
/// for the view's lifetime), and the split between plot and line table is kept in `splitLayout`
/// (by default not at all), so that a window opened later splits as the user left it.
class VelorametricsView : public QWidget {
public:
    VelorametricsView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                      LineTableLayoutStore lineTableLayout = {}, QWidget* parent = nullptr,
                      uiextensions::TableLayoutStore splitLayout = {});
    ~VelorametricsView() override;

    const std::shared_ptr<DocumentWindowModel>& windowModel() const noexcept { return windowModel_; }
    const std::shared_ptr<VelorametricsViewModel>& model() const;
    const std::shared_ptr<VelorametricsPlotViewModel>& spectrumPlotModel() const;
    QWidget* plotPane() const noexcept { return plotPane_; }
    /// The cluster filter or dynamic range sheet on show, while one is.
    QDialog* sheet() const;
    VelorametricsInspectorView* inspector() const noexcept { return inspector_; }
    VelorametricsControlBarView* controlBar() const noexcept { return controlBar_; }
    QWidget* lineTable() const noexcept { return lineTable_; }
    /// The split between the plot (above) and the control bar with the line table (below).
    QSplitter* dataSplitter() const noexcept { return dataSplitter_; }
    QProgressBar* progress() const noexcept { return progress_; }
    /// The confirmation or alert on show, while one is.
    QMessageBox* messageBox() const;

private:
    void presentDialog();
    void presentAlert();

    std::shared_ptr<DocumentWindowModel> windowModel_;
    QSplitter* splitter_ = nullptr;
    QSplitter* dataSplitter_ = nullptr;
    QWidget* plotPane_ = nullptr;
    QWidget* dataColumn_ = nullptr;
    QWidget* lineTable_ = nullptr;
    VelorametricsControlBarView* controlBar_ = nullptr;
    VelorametricsInspectorView* inspector_ = nullptr;
    QProgressBar* progress_ = nullptr;
    /// The dialogs asked for and queued (a `VelorametricsViewModel::Dialogs` case and the id of
    /// its request), oldest first.
    std::vector<std::pair<VelorametricsViewModel::Dialogs, std::uint64_t>> queuedDialogs_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
