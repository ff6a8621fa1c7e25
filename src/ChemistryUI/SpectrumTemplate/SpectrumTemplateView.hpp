#pragma once

// The spectrum template window, 550 wide: the tabs "Database" (the template commands) and
// "Template" (the lines; shown first), "Save" (while changed and not read-only) and "Close"
// (while nothing is unsaved). The title follows the model's `windowTitle`; the height follows
// the shown tab. It shows the model's alerts, asks "How do you want to proceed?" from the start
// when frequency statistics are given, and asks "Would you like to save the template changes?"
// when it is closed with unsaved changes: after "Save" or "Don’t Save" it closes again, and it
// stays open (and asks again) while changes are still unsaved, as after a failed save.
// `completion` runs when the window has closed. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QPushButton;
class QTabWidget;

namespace chemistryui {

class SpectrumTemplateDefinitionView;
class SpectrumTemplateSelectionView;

class SpectrumTemplateView : public QWidget {
public:
    static constexpr int windowWidth = 550;
    static constexpr const char* closeQuestionName = "saveTemplateChanges";
    static constexpr const char* statisticsQuestionName = "frequencyStatistics";

    SpectrumTemplateView(std::optional<platform::UUID> templateID, std::optional<platform::UUID> lineCatalogID,
                         customunits::IonType ionType, bool archive, bool canEditDefault,
                         std::optional<SpectrumTemplateViewModel::Statistics> updateTemplate,
                         std::optional<SpectrumTemplateViewModel::LineAdjustment> updateTemplateType, bool developer,
                         std::function<void()> completion, QWidget* parent = nullptr);
    ~SpectrumTemplateView() override;

    const std::shared_ptr<SpectrumTemplateViewModel>& model() const noexcept { return model_; }
    QTabWidget* tabs() const noexcept { return tabs_; }
    SpectrumTemplateSelectionView* selectionView() const noexcept { return selection_; }
    SpectrumTemplateDefinitionView* definitionView() const noexcept { return definition_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* closeButton() const noexcept { return close_; }
    /// The height of the shown tab's content, as last applied.
    double contentHeight() const noexcept { return contentHeight_; }
    /// The height rule: the tab `tab` reports the height `height` of its content.
    void tabHeightChanged(int tab, double height);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void presentAlert();
    void askToSave();
    void closeAgain();

    std::shared_ptr<SpectrumTemplateViewModel> model_;
    std::function<void()> completion_;
    QTabWidget* tabs_;
    SpectrumTemplateSelectionView* selection_;
    SpectrumTemplateDefinitionView* definition_;
    QPushButton* save_;
    QPushButton* close_;
    double contentHeight_ = 400;
    bool pendingClose_ = false;
    bool asked_ = false;
    bool shownOnce_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
