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

#include <functional>
#include <memory>
#include <vector>

#include <QUndoStack>

#include "UIExtensions/SheetBase.hpp"

class QAbstractButton;
class QBoxLayout;
class QToolButton;

namespace velorametrics {

class Project;
class ProjectEditHistory;
class ProjectSheetModel;
class ProjectViewModel;

class ProjectView : public uiextensions::SheetBase {
public:
    /// The panes, in the tab bar's order.
    enum class Tabs { general, reference, setup };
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

private:
    std::shared_ptr<ProjectSheetModel> sheet_;
    std::shared_ptr<ProjectViewModel> model_;
    DismissHandler onDismiss_;
    Tabs selectedTab_ = Tabs::general;
    QUndoStack undo_;
    QBoxLayout* paneLayout_ = nullptr;
    QWidget* pane_ = nullptr;
    std::vector<QToolButton*> tabButtons_;
    QAbstractButton* ok_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

/// Shows the settings sheet of `project` over `window`; "OK" applies the copy to `project` as one
/// edit of `history` and reports a failure in an alert over the window.
void presentProjectSheet(QWidget& window, const std::shared_ptr<Project>& project,
                         std::shared_ptr<ProjectEditHistory> history);

} // namespace velorametrics
