#pragma once

// The line type catalog window, 600 wide: the tabs "Database" (the catalog pickers) and
// "Catalog" (the line type table, shown first), then "Save" (while there are unsaved edits and
// the catalog is not read-only) and "Close" (while there are none). The window's title follows
// the view model's; its alerts show with one "OK". Closing with unsaved edits asks "Do you want
// to save the changes of the catalog?" with "Save" (closes once the save succeeded; a failed
// save shows its alert and keeps the window), "Don’t Save" and "Cancel". The completion runs when
// the window has closed. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogDefinitionView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QPushButton;
class QTabWidget;

namespace chemistryui {

class LineCatalogSelectionView;

class LineCatalogView : public QWidget {
public:
    /// The window over a new view model of these values (which loads when its tabs show).
    LineCatalogView(std::optional<platform::UUID> lineCatalogID, customunits::IonType ionType,
                    LineCatalogViewModel::Database database, LineCatalogViewModel::Options options,
                    std::function<void()> completion = {}, LineTypeEditorOpener openEditor = {},
                    std::optional<uiextensions::TableLayoutStore> layout = std::nullopt, QWidget* parent = nullptr);
    ~LineCatalogView() override;

    /// The window's width in points.
    static constexpr int windowWidth = 600;
    /// The tab tags.
    enum Tab { databaseTab = 0, catalogTab = 1 };

    const std::shared_ptr<LineCatalogViewModel>& model() const noexcept { return model_; }
    QTabWidget* tabs() const noexcept { return tabs_; }
    LineCatalogSelectionView* selectionView() const noexcept { return selection_; }
    LineCatalogDefinitionView* definitionView() const noexcept { return definition_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* closeButton() const noexcept { return close_; }
    /// The close question is waiting for an answer.
    bool pendingClose() const noexcept { return closeQuestion_.isAsking(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    CloseQuestion::Question closeQuestion();
    /// The window takes the selected tab's height (plus 100 for the tab bar and the button row).
    void fitToTab();

    std::shared_ptr<LineCatalogViewModel> model_;
    std::function<void()> completion_;
    CloseQuestion closeQuestion_;
    int contentHeight_ = 400;
    QTabWidget* tabs_ = nullptr;
    LineCatalogSelectionView* selection_ = nullptr;
    LineCatalogDefinitionView* definition_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
