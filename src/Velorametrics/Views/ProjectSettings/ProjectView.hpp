#pragma once

// The project settings sheet: a tab bar choosing the pane, the pane editing the sheet's private
// deep copy of the project through the settings model, and "OK" / "Cancel". "OK" hands the copy
// (with the sheet's state) to the dismissal handler, which applies it; "Cancel" drops the copy,
// so the document's project never sees an edit. The panes' undo steps go to the sheet's own
// stack, never the window's.
//
//     auto sheet = std::make_shared<ProjectSheetModel>(document->project, document->history());
//     auto* view = new ProjectView(sheet, [](ProjectSheetModel& s) { s.confirm(); }, window);
//     view->openSheet();
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QUndoStack>

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/SheetBase.hpp"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QToolButton;

namespace velorametrics {

class AppIntentService;
class Project;
class VelorametricsViewModel;
class ProjectEditHistory;
class ProjectSheetModel;
class ProjectViewModel;

class ProjectView : public uiextensions::SheetBase {
public:
    /// The panes, in the tab bar's order.
    enum class Tabs { general, instrument, massLine, reference, setup };
    using DismissHandler = std::function<void(ProjectSheetModel&)>;

    ProjectView(std::shared_ptr<ProjectSheetModel> sheet, DismissHandler onDismiss, QWidget* parent = nullptr);
    ~ProjectView() override;

    static QString label(Tabs tab);

    Tabs selectedTab() const noexcept { return selectedTab_; }
    /// Shows the pane of `tab`; the model is bound to the copy again and reloads every field.
    void selectTab(Tabs tab);
    QToolButton* tabButton(Tabs tab) const;
    QWidget* pane() const noexcept { return pane_; }
    QAbstractButton* confirmButton() const noexcept { return ok_; }
    QAbstractButton* dismissButton() const noexcept { return cancel_; }
    QUndoStack& undoStack() noexcept { return undo_; }
    const std::shared_ptr<ProjectSheetModel>& sheet() const noexcept { return sheet_; }

    /// The project's UUID, selectable, below the panes.
    QLabel* identifierLabel() const noexcept { return identifier_; }

private:
    std::shared_ptr<ProjectSheetModel> sheet_;
    std::shared_ptr<ProjectViewModel> model_;
    DismissHandler onDismiss_;
    Tabs selectedTab_ = Tabs::general;
    QUndoStack undo_;
    QBoxLayout* paneLayout_ = nullptr;
    QLabel* identifier_ = nullptr;
    QWidget* pane_ = nullptr;
    std::vector<QToolButton*> tabButtons_;
    QAbstractButton* ok_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

/// Shows the settings sheet of `project` over `window`; "OK" applies the copy to `project` as one
/// edit of `history` and reports a failure in an alert over the window. `closed` runs once the
/// sheet has closed. Gives the presenter's request id.
std::uint64_t presentProjectSheet(QWidget& window, const std::shared_ptr<Project>& project,
                                  std::shared_ptr<ProjectEditHistory> history, std::function<void()> closed = {});

/// Shows the sheet of the document's project whenever `isPresented` becomes true (once, however
/// often it is raised while the sheet is up) and lowers the flag when the sheet closes.
[[nodiscard]] platform::Cancellable presentProjectSheet(QWidget* window, platform::Published<bool>& isPresented,
                                                        std::function<std::shared_ptr<Project>()> project,
                                                        std::shared_ptr<ProjectEditHistory> history);

/// The control bar's project button: it asks for the sheet of the project of `model` through the
/// open-project intent, which the window showing that project takes up.
void connectProjectButton(QAbstractButton& button, std::shared_ptr<VelorametricsViewModel> model,
                          AppIntentService& service);

} // namespace velorametrics
