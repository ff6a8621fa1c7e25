#pragma once

// The line type picker for window-level code: the picker sheet opened window-modal over a given
// parent window, reporting the chosen line type (or nothing after "Cancel") to a completion.
// The sheet's frame is kept under "Select Line Window". The parent is held weakly: when it has
// gone, the completion still runs. The panel holds no reference to itself; the caller keeps it
// while its sheet is shown, and a panel that is gone calls nothing.
//
//     auto panel = LineTypeSelectionPanel::make({.lineTypeLibrary = catalogID, .title = "Add Line"});
//     panel->beginSheet(window, [](const std::optional<chemistry::LineType>& chosen) { ... });
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "Platform/Observation/Subjects.hpp"

class QWidget;

namespace platform {
class UserDefaults;
}

namespace chemistryui {

class LineTypeSelectionPanel : public std::enable_shared_from_this<LineTypeSelectionPanel> {
public:
    using Completion = std::function<void(const std::optional<chemistry::LineType>&)>;
    /// The autosave name of the sheet's frame.
    static constexpr const char* frameName = "Select Line Window";

    /// A panel whose picker shows a new model of `values` (which always gets true as
    /// `noUndefinedLineType`); its frame is kept in `defaults` (the user's settings when none).
    static std::shared_ptr<LineTypeSelectionPanel> make(LineTypeSelectionViewModel::Values values,
                                                        platform::UserDefaults* defaults = nullptr);
    ~LineTypeSelectionPanel();
    LineTypeSelectionPanel(const LineTypeSelectionPanel&) = delete;
    LineTypeSelectionPanel& operator=(const LineTypeSelectionPanel&) = delete;

    /// Opens the sheet over `parent`'s window and returns at once; `completion` (replacing an
    /// earlier one) runs when the user closes the sheet.
    void beginSheet(QWidget* parent, Completion completion);
    /// Ends the sheet on its parent while the parent is there, then calls the completion with
    /// `lineType`. The picker calls it after "OK" and "Cancel".
    void dismiss(const std::optional<chemistry::LineType>& lineType);

    /// The sheet; none once it has gone with its parent window.
    LineTypeSelectionView* viewWindow() const noexcept { return viewWindow_; }
    QWidget* sheetParent() const noexcept { return sheetParent_; }
    /// The flag the picker clears; nothing else reads it.
    bool isPresented() const { return isPresented_.value(); }

private:
    LineTypeSelectionPanel() = default;

    platform::Published<bool> isPresented_{false};
    QPointer<LineTypeSelectionView> viewWindow_;
    QPointer<QWidget> sheetParent_;
    LineTypeSelectionView::OnDismiss onDismiss_;
    Completion completion_;
};

} // namespace chemistryui
