#include "ChemistryUI/LineTypeSelection/LineTypeSelectionPanel.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/WindowFrameAutosave.hpp"

namespace chemistryui {

std::shared_ptr<LineTypeSelectionPanel> LineTypeSelectionPanel::make(LineTypeSelectionViewModel::Values values,
                                                                     platform::UserDefaults* defaults) {
    std::shared_ptr<LineTypeSelectionPanel> panel(new LineTypeSelectionPanel);
    std::weak_ptr<LineTypeSelectionPanel> weak = panel;
    panel->onDismiss_ = [weak](const std::optional<chemistry::LineType>& lineType) {
        if (const auto self = weak.lock()) self->dismiss(lineType);
    };
    // The sheet belongs to the panel until it is opened over a parent window.
    panel->viewWindow_ = new LineTypeSelectionView(uiextensions::Binding<bool>::to(panel->isPresented_),
                                                   std::move(values), panel->onDismiss_);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        auto frame = panel->viewWindow_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel->viewWindow_->move(frame.topLeft());
    }
    uiextensions::setFrameAutosaveName(*panel->viewWindow_, frameName,
                                       defaults ? *defaults : platform::UserDefaults::standard());
    return panel;
}

LineTypeSelectionPanel::~LineTypeSelectionPanel() {
    // Gone with its parent window already, or still the panel's. Later, not now: the panel may
    // go inside the completion that the sheet's own button started.
    if (viewWindow_) viewWindow_->deleteLater();
}

void LineTypeSelectionPanel::beginSheet(QWidget* parent, Completion completion) {
    completion_ = std::move(completion);
    sheetParent_ = parent ? parent->window() : nullptr;
    if (!viewWindow_) return;
    if (sheetParent_) viewWindow_->setParent(sheetParent_, viewWindow_->windowFlags());
    isPresented_.send(true);
    viewWindow_->openSheet();
}

void LineTypeSelectionPanel::dismiss(const std::optional<chemistry::LineType>& lineType) {
    // The completion may drop the panel: keep it alive until this call is done.
    const auto keep = shared_from_this();
    // A sheet whose parent window has gone went with it: there is nothing to end then.
    if (viewWindow_ && viewWindow_->isVisible()) viewWindow_->done(1);
    if (completion_) completion_(lineType);
}

} // namespace chemistryui
