#pragma once

// The settings window: a sidebar with the settings pages (General, Appearance, Accounts, and
// Developer, which F12 shows and hides while the window is on screen) over a search field, and
// the selected page's pane beside it. The window owns the settings view model (every change is
// written to the settings store at once) and an undo stack for the panes' changes.
//
// Each new window starts on General with an empty search and the Developer page hidden. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ZorvikQuery/AccountPasswords.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"

class QListWidget;
class QStackedWidget;
class QUndoStack;

namespace uiextensions {
class SearchTextField;
}

namespace velorametrics {

class PreferenceManager;
class PreferenceNavigationViewModel;
class PreferenceViewModel;
class PreferencesAccountView;

class PreferencesView : public QWidget {
public:
    enum class Page { general, appearance, accounts, developer };

    /// What the window works on; the program's own in `standard()`.
    struct Services {
        PreferenceManager& preferences;
        zorvikquery::AccountsProvider& accounts;
        zorvikquery::TokenProvider& tokens;
        std::shared_ptr<zorvikquery::SecretStore> secrets;
        platform::NotificationCenter& center;
    };

    explicit PreferencesView(Services services, QWidget* parent = nullptr);
    ~PreferencesView() override;

    /// "General", "Appearance", "Accounts", "Developer".
    static QString title(Page page);
    /// The icon-theme name of the page's symbol; the program ships each as an SVG file too.
    static QString symbolName(Page page);

    Page selectedPage() const noexcept { return selectedPage_; }
    void selectPage(Page page);
    bool showsDeveloperSettings() const noexcept { return showDeveloperSettings_; }
    /// The pages listed in the sidebar now, in order.
    std::vector<Page> visiblePages() const;
    /// The sidebar lists the pages whose title holds the text (ignoring case).
    void setSearchText(const std::string& text);
    /// The developer key: F12 shows or hides the Developer page and is consumed; every other key
    /// goes on unchanged (false).
    bool handleKeyDown(int key);

    PreferenceViewModel& viewModel() const noexcept { return *viewModel_; }
    PreferenceNavigationViewModel& navigationModel() const noexcept { return *navigationModel_; }
    QListWidget* pageList() const noexcept { return pageList_; }
    QStackedWidget* detail() const noexcept { return detail_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }
    PreferencesAccountView* accountsPane() const noexcept { return accountsPane_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshPageList();

    std::unique_ptr<PreferenceNavigationViewModel> navigationModel_;
    std::unique_ptr<PreferenceViewModel> viewModel_;
    Page selectedPage_ = Page::general;
    platform::Published<std::string> searchText_{std::string()};
    bool showDeveloperSettings_ = false;
    QListWidget* pageList_;
    QStackedWidget* detail_;
    QUndoStack* undoStack_;
    PreferencesAccountView* accountsPane_;
    uiextensions::SearchTextField* searchField_;
    platform::Cancellable searchSubscription_;
    platform::Cancellable alertSubscription_;
    bool refreshing_ = false;
};

} // namespace velorametrics
