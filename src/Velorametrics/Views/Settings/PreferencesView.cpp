#include "Velorametrics/Views/Settings/PreferencesView.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "Platform/Foundation/Paths.hpp"
#include "UIExtensions/SearchTextField.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Settings/PreferenceManagerSettings.hpp"
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/Settings/FeatureIcon.hpp"
#include "Velorametrics/Views/Settings/HighlightedTextDelegate.hpp"
#include "Velorametrics/Views/Settings/PreferenceNavigationViewModel.hpp"
#include "Velorametrics/Views/Settings/PreferencesAccountView.hpp"
#include "Velorametrics/Views/Settings/PreferencesAppearanceView.hpp"
#include "Velorametrics/Views/Settings/PreferencesDeveloperView.hpp"
#include "Velorametrics/Views/Settings/PreferencesGeneralView.hpp"

namespace velorametrics {

namespace {

using Page = PreferencesView::Page;
constexpr Page allPages[]{Page::general, Page::appearance, Page::accounts, Page::developer};
constexpr int sidebarWidth = 215;
constexpr int detailWidth = 500;

struct PageLook {
    const char* symbol; // icon-theme name
    QColor colour;      // the named system colour of the page
};

PageLook look(Page page) {
    switch (page) {
    case Page::general: return {"preferences-system", QColor(142, 142, 147)};     // gray
    case Page::appearance: return {"preferences-desktop-theme", QColor(255, 204, 0)}; // yellow
    case Page::accounts: return {"system-users", QColor(52, 199, 89)};             // green
    case Page::developer: return {"applications-development", QColor(255, 45, 85)}; // pink
    }
    return {"", QColor()};
}

/// The page's badge: its symbol on the gradient of its colour; the page title's first letter
/// stands in only where neither the icon theme nor the program's files have the symbol.
QIcon featureIcon(Page page, const QPalette& palette, int size = 20) {
    const PageLook pageLook = look(page);
    FeatureIcon::Content content = FeatureIcon::Symbol{pageLook.symbol};
    if (QIcon::fromTheme(pageLook.symbol).isNull() &&
        !platform::resourceFile("icons/" + std::string(pageLook.symbol) + ".svg"))
        content = FeatureIcon::Text{PreferencesView::title(page).left(1), QColor(Qt::white)};
    return FeatureIcon::icon(content, pageLook.colour, size, palette);
}

} // namespace

QString PreferencesView::symbolName(Page page) { return QString::fromLatin1(look(page).symbol); }

QString PreferencesView::title(Page page) {
    switch (page) {
    case Page::general: return "General";
    case Page::appearance: return "Appearance";
    case Page::accounts: return "Accounts";
    case Page::developer: return "Developer";
    }
    return {};
}

PreferencesView::PreferencesView(Services services, QWidget* parent)
    : QWidget(parent), navigationModel_(std::make_unique<PreferenceNavigationViewModel>()),
      viewModel_(std::make_unique<PreferenceViewModel>(
          std::make_shared<PreferenceManagerSettings>(services.preferences), services.center)),
      pageList_(new QListWidget), detail_(new QStackedWidget), undoStack_(new QUndoStack(this)) {
    setWindowTitle(title(selectedPage_));
    setFixedWidth(sidebarWidth + detailWidth);
    resize(sidebarWidth + detailWidth, 460);
    uiextensions::setUndoStack(this, undoStack_);
    // The panes' changes are undone from here (the window has no menu bar of its own).
    QAction* undo = undoStack_->createUndoAction(this, "Undo");
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undoStack_->createRedoAction(this, "Redo");
    redo->setShortcut(QKeySequence::Redo);
    addAction(undo);
    addAction(redo);

    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(sidebarWidth);
    searchField_ = new uiextensions::SearchTextField(uiextensions::Binding<std::string>::to(searchText_), sidebar);
    searchField_->textField()->setPlaceholderText("Search");
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->addWidget(searchField_);
    sidebarLayout->addWidget(pageList_);
    pageList_->setIconSize(QSize(20, 20));
    pageList_->setSpacing(2);
    pageList_->setFrameShape(QFrame::NoFrame);
    pageList_->setItemDelegate(new HighlightedTextDelegate(pageList_));

    detail_->setFixedWidth(detailWidth);
    detail_->addWidget(new PreferencesGeneralView(*viewModel_, *navigationModel_));
    detail_->addWidget(new PreferencesAppearanceView(*viewModel_, *navigationModel_));
    accountsPane_ = new PreferencesAccountView(services.accounts, services.tokens, services.secrets, *navigationModel_);
    detail_->addWidget(accountsPane_);
    detail_->addWidget(new PreferencesDeveloperView(*navigationModel_));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sidebar);
    layout->addWidget(detail_);

    connect(pageList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (refreshing_ || row < 0) return;
        selectPage(static_cast<Page>(pageList_->item(row)->data(Qt::UserRole).toInt()));
    });
    searchSubscription_ = searchText_.sink([this](const std::string&) { refreshPageList(); });
    // The settings' alerts wait their turn on the window's presentation queue.
    alertSubscription_ = viewModel_->alert.sink([this](const std::optional<platform::Alert>& alert) {
        if (!alert) return;
        queueWindowAlert(this, alert, "settingsAlert", [model = viewModel_.get(), id = alert->id] {
            const auto shown = model->alert.value();
            if (shown && shown->id == id) model->alert.send(std::nullopt);
        });
    });
}

PreferencesView::~PreferencesView() {
    alertSubscription_.cancel();
    navigationModel_->removeKeyDownMonitor();
}

void PreferencesView::selectPage(Page page) {
    selectedPage_ = page;
    detail_->setCurrentIndex(static_cast<int>(page));
    setWindowTitle(title(page));
    refreshPageList();
}

std::vector<Page> PreferencesView::visiblePages() const {
    const QString search = QString::fromStdString(searchText_.value());
    std::vector<Page> pages;
    for (const Page page : allPages) {
        if (page == Page::developer && !showDeveloperSettings_) continue;
        if (!search.isEmpty() && !title(page).contains(search, Qt::CaseInsensitive)) continue;
        pages.push_back(page);
    }
    return pages;
}

void PreferencesView::setSearchText(const std::string& text) { searchText_.send(text); }

bool PreferencesView::handleKeyDown(int key) {
    if (key != Qt::Key_F12) return false;
    showDeveloperSettings_ = !showDeveloperSettings_;
    if (!showDeveloperSettings_ && selectedPage_ == Page::developer)
        selectPage(Page::general);
    else
        refreshPageList();
    return true;
}

void PreferencesView::refreshPageList() {
    refreshing_ = true;
    pageList_->clear();
    for (const Page page : visiblePages()) {
        auto* item = new QListWidgetItem(featureIcon(page, palette()), title(page), pageList_);
        item->setData(Qt::UserRole, static_cast<int>(page));
        // The searched letters stand out in the titles found.
        item->setData(HighlightedTextDelegate::runsRole,
                      HighlightedTextDelegate::runsData(highlightedText(searchText_.value(), title(page).toStdString())));
        if (page == selectedPage_) pageList_->setCurrentItem(item);
    }
    refreshing_ = false;
}

void PreferencesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window opens on General each time it is shown.
    navigationModel_->backButtonVisible.send(false);
    selectPage(Page::general);
    navigationModel_->addKeyDownMonitor([this](int key) { return handleKeyDown(key); });
}

void PreferencesView::hideEvent(QHideEvent* event) {
    navigationModel_->removeKeyDownMonitor();
    QWidget::hideEvent(event);
}

} // namespace velorametrics
