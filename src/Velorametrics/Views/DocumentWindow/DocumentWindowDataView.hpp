#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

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
/// PDF, and presents the dialogs and alerts the main view model asks for. The line table keeps
/// its column layout in `lineTableLayout` (by default for the view's lifetime).
class VelorametricsView : public QWidget {
public:
    VelorametricsView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                      LineTableLayoutStore lineTableLayout = {}, QWidget* parent = nullptr);
    ~VelorametricsView() override;

    const std::shared_ptr<DocumentWindowModel>& windowModel() const noexcept { return windowModel_; }
    const std::shared_ptr<VelorametricsViewModel>& model() const;
    const std::shared_ptr<VelorametricsPlotViewModel>& spectrumPlotModel() const;
    QWidget* plotPane() const noexcept { return plotPane_; }
    /// The cluster filter or dynamic range sheet on show, while one is.
    QDialog* sheet() const { return sheet_; }
    VelorametricsInspectorView* inspector() const noexcept { return inspector_; }
    VelorametricsControlBarView* controlBar() const noexcept { return controlBar_; }
    QWidget* lineTable() const noexcept { return lineTable_; }
    QProgressBar* progress() const noexcept { return progress_; }
    /// The confirmation or alert on show, while one is.
    QMessageBox* messageBox() const { return messageBox_; }

private:
    void presentDialog();
    void presentAlert();

    std::shared_ptr<DocumentWindowModel> windowModel_;
    QSplitter* splitter_ = nullptr;
    QWidget* plotPane_ = nullptr;
    QWidget* dataColumn_ = nullptr;
    QWidget* lineTable_ = nullptr;
    VelorametricsControlBarView* controlBar_ = nullptr;
    VelorametricsInspectorView* inspector_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPointer<QMessageBox> messageBox_;
    QPointer<QDialog> sheet_;
    /// The pending dialog on show.
    std::optional<VelorametricsViewModel::Dialogs> shownDialog_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
