/*
 * Drives the settings window against a fixture's preferences store and checks what the user sees
 * beside what is stored. Tests act on the window through synthetic key events, emitted combo box
 * signals and button clicks, then read back the preferences, the undo stack or the notification
 * center. The shared helper returns a window that is already shown and settled, and panes are
 * fetched from the detail stack by casting the widget at the page's index. Some steps build on the
 * state left by the step before, so the order inside a test matters. One test goes further and
 * follows a stored server address into a real download from a loopback server.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUndoStack>

#include <cstdlib>

#include "ProgramWindowsFixture.hpp"
#include "../Core/Application/LoopbackHTTPServer.hpp"
#include "../Views/QtTestApplication.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "Velorametrics/Core/Settings/AppResources.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"
#include "Velorametrics/Views/Settings/HighlightedTextDelegate.hpp"
#include "Velorametrics/Views/Settings/PreferenceNavigationViewModel.hpp"
#include "Velorametrics/Views/Settings/PreferencesAccountView.hpp"
#include "Velorametrics/Views/Settings/PreferencesAppearanceView.hpp"
#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"
#include "Velorametrics/Views/Settings/PreferencesGeneralView.hpp"
#include "Velorametrics/Views/Settings/PreferencesView.hpp"
#include "ZorvikUI/ZorvikAccountsView.hpp"

namespace velorametrics {
namespace {

using Page = PreferencesView::Page;

/// Never signs in: the settings window's tests do not reach the service.
class NoTokens : public zorvikquery::TokenProvider {
public:
    // Throwing instead of returning an empty token makes an unexpected sign-in fail at the call
    // itself.
    zorvikquery::AccessToken token(const zorvikquery::AccountData&, std::stop_token) override {
        throw std::runtime_error("offline");
    }
    zorvikquery::AccessToken token(const zorvikquery::AccountData&, const std::string&, std::stop_token) override {
        throw std::runtime_error("offline");
    }
    void invalidateToken(const zorvikquery::AccountData&) override {}
};

// The store, the notification center and the executor used below are inherited from the base
// fixture, so each test starts with its own window over that state.
class SettingsWindowTest : public testing::ProgramStateFixture {
protected:
    // Qt needs an application object before the first widget. Members are constructed before this
    // body runs, so windows are made inside the tests and not kept as members here.
    SettingsWindowTest() { testsupport::qtApplication(); }

    // Returns a shown window whose first round of work is done. The caller owns it, and as a local
    // of the test it is destroyed before the fixture members handed to it as services.
    std::unique_ptr<PreferencesView> makeWindow() {
        auto window = std::make_unique<PreferencesView>(
            PreferencesView::Services{preferences, preferences, tokens, std::make_shared<testing::NoSecrets>(), center});
        window->show();
        // The executor runs first because its work can post Qt events; those are delivered by the
        // next line, before the test looks at a widget.
        executor->runUntilIdle();
        QCoreApplication::sendPostedEvents();
        return window;
    }
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects are visible on return. Event filters installed on the application see it
    // before the target does.
    static void pressKey(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    // Reads each row without asking whether it is hidden, so the expectations hold only if
    // filtered pages are really absent from the list.
    static std::vector<QString> sidebar(const PreferencesView& window) {
        std::vector<QString> rows;
        for (int row = 0; row < window.pageList()->count(); ++row) rows.push_back(window.pageList()->item(row)->text());
        return rows;
    }
    /// Lets the lists lay their rows out (a timer of theirs) before the picture is taken.
    static void shoot(QWidget& window, const std::string& name) {
        QCoreApplication::processEvents();
        testsupport::writeScreenshot(window, name);
    }
    // Depends on the detail stack holding the pages in the order of the Page values. The result is
    // null if the widget there has another type, so callers assert it before use.
    template <class Pane> static Pane* pane(const PreferencesView& window, Page page) {
        return dynamic_cast<Pane*>(window.detail()->widget(static_cast<int>(page)));
    }

    NoTokens tokens;
};

// The sidebar goes from three rows to four with the first F12 and back to three with the second;
// the search and the hiding that follow start from that state.
TEST_F(SettingsWindowTest, OpensOnGeneralWithDeveloperBehindF12) {
    auto window = makeWindow();
    EXPECT_EQ(sidebar(*window), (std::vector<QString>{"General", "Appearance", "Accounts"}));
    EXPECT_EQ(window->selectedPage(), Page::general);
    EXPECT_EQ(window->windowTitle(), "General");
    EXPECT_EQ(window->width(), 715);
    EXPECT_TRUE(window->navigationModel().hasKeyDownMonitor());

    // F12 anywhere in the application toggles the page and is consumed; other keys pass.
    QWidget other;
    // This widget is neither a child of the settings window nor shown, so the page can only appear
    // if the key is watched for the whole application.
    pressKey(&other, Qt::Key_F12);
    EXPECT_EQ(sidebar(*window).back(), "Developer");
    EXPECT_FALSE(window->handleKeyDown(Qt::Key_A));
    // Selecting Developer first makes the next F12 remove the page in view, the case where the
    // selection has to move elsewhere.
    window->selectPage(Page::developer);
    EXPECT_EQ(window->windowTitle(), "Developer");
    pressKey(window->pageList(), Qt::Key_F12);
    EXPECT_EQ(sidebar(*window).size(), 3u);
    EXPECT_EQ(window->selectedPage(), Page::general) << "hiding the selected Developer page shows General";

    // Of the three titles only "Appearance" contains these letters, and only when case is ignored.
    window->setSearchText("APP");
    EXPECT_EQ(sidebar(*window), std::vector<QString>{"Appearance"});
    // The found title shows the searched letters stressed, whatever their case.
    using Style = HighlightedRun::Style;
    // The title is cut into the text before the match, the match and the text after it. A match at
    // the start still gives a leading run, which is empty, and the match keeps the title's own
    // case: "App", not "APP".
    EXPECT_EQ(HighlightedTextDelegate::runs(window->pageList()->model()->index(0, 0)),
              (std::vector<HighlightedRun>{{"", Style::secondary}, {"App", Style::match}, {"earance", Style::secondary}}));
    // The letter occurs in "General" and "Appearance" but not in "Accounts", so the picture shows
    // matches within more than one title.
    window->setSearchText("e");
    QApplication::processEvents();
    testsupport::writeScreenshot(*window, "settings-search");
    window->setSearchText("");
    // Without a search the whole title is one plain run; the secondary style belongs to searching
    // only.
    EXPECT_EQ(HighlightedTextDelegate::runs(window->pageList()->model()->index(0, 0)),
              (std::vector<HighlightedRun>{{"General", Style::plain}}));

    // The key monitor must go when the window hides, or F12 would still be taken for a window
    // nobody sees. The page chosen while hidden is then dropped by the next showing.
    window->hide();
    EXPECT_FALSE(window->navigationModel().hasKeyDownMonitor());
    window->selectPage(Page::accounts);
    window->show();
    EXPECT_EQ(window->selectedPage(), Page::general) << "every showing starts on General";
}

TEST_F(SettingsWindowTest, EveryPageShowsItsSymbolFromTheProgramsOwnFiles) {
    for (const auto page : {Page::general, Page::appearance, Page::accounts, Page::developer}) {
        const auto name = PreferencesView::symbolName(page).toStdString();
        SCOPED_TRACE(name);
        const auto file = platform::resourceFile("icons/" + name + ".svg");
        ASSERT_TRUE(file) << "shipped, not a letter in its place";
        // Loading through QIcon renders the SVG, so this checks that the file can be drawn and not
        // only that it exists.
        const QImage drawn = QIcon(QString::fromStdString(file->string())).pixmap(24, 24).toImage();
        ASSERT_FALSE(drawn.isNull());
        // Counts pixels more than half opaque (alpha above 128 of 255). A file that loads but
        // draws nothing gives 0; at 24 by 24 pixels the bound of 40 is about 7 percent of the 576.
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) inked += qAlpha(drawn.pixel(x, y)) > 128;
        EXPECT_GT(inked, 40) << "the file draws a symbol";
    }
    auto window = makeWindow();
    window->show();
    QApplication::processEvents();
    testsupport::writeScreenshot(*window, "settings-general");
}

TEST_F(SettingsWindowTest, OpeningAnnouncesTheThemeOnceAndStoresTheUserName) {
    int notices = 0;
    // Registered before the window is made, so that a notice sent during opening is counted.
    auto observer = center.addObserver(std::string(dataplot::plotThemeDidChange),
                                       [&](const platform::Notification&) { ++notices; });
    // The name starts as no value at all. After opening it is an empty string, which is a stored
    // value and different from none.
    EXPECT_FALSE(preferences.userName());
    auto window = makeWindow();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(preferences.userName(), "");
}

TEST_F(SettingsWindowTest, GeneralPaneShowsUpdatesVersionAndLevel) {
    auto window = makeWindow();
    auto* general = pane<PreferencesGeneralView>(*window, Page::general);
    ASSERT_TRUE(general);
    EXPECT_EQ(general->updateText()->text(), packageManagerUpdatesText);
    EXPECT_EQ(general->versionText()->text().toStdString(),
              PreferenceViewModel::versionText(AppBundle::main().version(), AppBundle::main().build()));
    EXPECT_EQ(general->reportingLevelPicker()->currentText(), "Debug");
    const QStringList levels{"All", "Debug", "Informational", "Warning", "Error", "None"};
    // The order matters as much as the wording, because the row index is the number that gets
    // stored: "Error" is row 4 and is saved as 4.
    for (int i = 0; i < levels.size(); ++i) EXPECT_EQ(general->reportingLevelPicker()->itemText(i), levels[i]);
    shoot(*window, "settings-general");

    // Choosing "Error" stores it (case number 4); undo brings "Debug" back.
    emit general->reportingLevelPicker()->activated(4);
    EXPECT_EQ(preferences.reportingLevel(), ReportingLevel::error);
    // Reads the raw stored integer, so that the picker's rows, the enum and the saved number are
    // held to the same order.
    EXPECT_EQ(defaults.object("reportingLevel")->asInteger(), 4);
    EXPECT_EQ(window->undoStack()->undoText(), "Reporting level");
    window->undoStack()->undo();
    EXPECT_EQ(preferences.reportingLevel(), ReportingLevel::debug);
    EXPECT_EQ(general->reportingLevelPicker()->currentText(), "Debug");

    // Both update settings stay in the store, untouched by the pane.
    preferences.setEnablesBetaUpdates(true);
    EXPECT_TRUE(preferences.enablesAutomaticUpdates());
    EXPECT_TRUE(preferences.enablesBetaUpdates());
}

// Follows one address from the field to the preference, then to the download's model and the
// request the server receives. The environment variable is cleared first so that a value from the
// tester's shell cannot take part.
TEST_F(SettingsWindowTest, TheResourceServerTakesOnlyAnAddressTheDownloadAcceptsAndTheNextFetchUsesIt) {
    ::unsetenv(AppResources::hostVariable);
    testsupport::LoopbackHTTPServer server; // a site's server; it answers files.json with 404
    auto window = makeWindow();
    auto* general = pane<PreferencesGeneralView>(*window, Page::general);
    ASSERT_TRUE(general);
    QLineEdit* field = general->resourcesHostField();
    EXPECT_EQ(field->text(), "");
    // The built-in address appears only as the placeholder; the text stays empty, so "nothing
    // chosen" can be told from an address typed by the user.
    EXPECT_EQ(field->placeholderText().toStdString(), AppResources::builtInHost());
    shoot(*window, "settings-general-resource-server");
    // setText alone does not count as finishing an edit, so the Return key is what commits the
    // text.
    const auto enter = [&](const std::string& text) {
        field->setFocus();
        field->setText(QString::fromStdString(text));
        pressKey(field, Qt::Key_Return);
    };

    // Plain HTTP to another machine: a message that says why, nothing stored, the text kept.
    enter("http://lab.example.org/VelorametricsResources");
    auto* box = uiextensions::shownMessageBox(window.get(), "settingsAlert");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "The resource server was not changed");
    EXPECT_TRUE(box->informativeText().startsWith("The resources host http://lab.example.org/VelorametricsResources "
                                                  "is neither an HTTPS address nor an HTTP address of this machine."))
        << box->informativeText().toStdString();
    shoot(*window, "settings-resource-server-refused");
    // Closing this alert here is what lets the later check for no alert speak for the second
    // address alone.
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(preferences.resourcesHost(), "");
    EXPECT_EQ(field->text(), "http://lab.example.org/VelorametricsResources");

    // The site's own server on this machine: stored without the blanks around it, undoable.
    const std::string site = server.url("/Site/VelorametricsResources");
    // Two blanks before and one after are typed. Both the stored value and the field end up
    // without them, and plain HTTP is accepted because the address is on this machine.
    enter("  " + site + " ");
    EXPECT_FALSE(uiextensions::shownMessageBox(window.get(), "settingsAlert"));
    EXPECT_EQ(preferences.resourcesHost(), site);
    EXPECT_EQ(field->text().toStdString(), site);
    EXPECT_EQ(window->undoStack()->undoText(), "Resource server");
    window->undoStack()->undo();
    EXPECT_EQ(preferences.resourcesHost(), "");
    EXPECT_EQ(field->text(), "");
    // The redo is needed for the rest of the test: the download below must find the site's address
    // in the preferences.
    window->undoStack()->redo();
    EXPECT_EQ(preferences.resourcesHost(), site);

    // Update Database... fetches from there.
    WindowManager windows;
    installFetchResourcesWindowFactory(windows, appModel, preferences);
    appModel.needsToFetchResources.send(true);
    auto* download = dynamic_cast<FetchResourcesView*>(windows.openWindow(AppWindows::fetchRessources));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->model()->appResources().resourcesHost(), site);
    download->fetchButton()->click();
    while (download->model()->isRunning()) executor->runUntilIdle();
    // The whole list is compared, so the 404 for the index must end the fetch without a second
    // request.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/Site/VelorametricsResources/files.json"});
    windows.closeAll();

    // An empty field goes back to the program's own server.
    enter("");
    // The preference holds an empty string and not a copy of the built-in address; the built-in
    // one is chosen when the resources are configured from it.
    EXPECT_EQ(preferences.resourcesHost(), "");
    EXPECT_EQ(AppResources::configured(preferences.resourcesHost()).resourcesHost(), AppResources::builtInHost());
}

TEST_F(SettingsWindowTest, AppearancePaneChoosesThePlotTheme) {
    auto window = makeWindow();
    window->selectPage(Page::appearance);
    auto* appearance = pane<PreferencesAppearanceView>(*window, Page::appearance);
    ASSERT_TRUE(appearance);
    EXPECT_EQ(appearance->themePicker()->currentText(), "Black Theme");
    EXPECT_EQ(appearance->themePicker()->count(), 2);
    shoot(*window, "settings-appearance");
    // Qt sends activated when the user picks a row, not when code sets the index, so the test
    // emits it to stand for a choice.
    emit appearance->themePicker()->activated(1);
    EXPECT_EQ(preferences.projectPlotTheme(), dataplot::PlotTheme::white);
    EXPECT_EQ(window->undoStack()->undoText(), "Theme");
    window->undoStack()->undo();
    EXPECT_EQ(preferences.projectPlotTheme(), dataplot::PlotTheme::black);
}

TEST_F(SettingsWindowTest, AccountsAndDeveloperPanes) {
    auto window = makeWindow();
    const auto account = std::make_shared<zorvikquery::AccountData>(platform::UUID::random(), "ana",
                                                                    "zorvik.example.org", 443);
    preferences.setAccounts({account});
    preferences.setCurrentAccount(account->id());
    // The old window goes first. With the assignment alone, makeWindow would build and show the
    // second window while the first was still alive. The new window then reads the account stored
    // above.
    window.reset();
    window = makeWindow();
    window->selectPage(Page::accounts);
    executor->runUntilIdle();
    QCoreApplication::sendPostedEvents();
    auto* accounts = window->accountsPane()->accountsView();
    EXPECT_EQ(accounts->selectedAccountID(), account->id());
    EXPECT_EQ(accounts->hostField()->text(), "zorvik.example.org");
    shoot(*window, "settings-accounts");

    // Leaving the page hands the edited list back to the settings.
    accounts->add();
    window->selectPage(Page::general);
    // One stored account plus the one just added makes two, read only after the page has been
    // left.
    EXPECT_EQ(preferences.accounts().size(), 2u);

    // Developer is not in the sidebar until F12 has been handled, so this has to come before
    // selecting it.
    window->handleKeyDown(Qt::Key_F12);
    window->selectPage(Page::developer);
    QCoreApplication::sendPostedEvents();
    const auto labels = window->detail()->currentWidget()->findChildren<QLabel*>();
    // findChildren searches the whole pane. The count is asserted because front() on an empty list
    // is undefined.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "No Developer Settings");
    shoot(*window, "settings-developer");
}

TEST_F(SettingsWindowTest, TheSettingsAlertShowsInTheWindowUntilItsButtonClearsIt) {
    auto window = makeWindow();
    window->viewModel().alert.send(platform::Alert("Failed to save the settings", std::string("read-only")));
    auto* box = uiextensions::shownMessageBox(window.get(), "settingsAlert");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_EQ(box->informativeText(), "read-only");
    box->button(QMessageBox::Ok)->click();
    // The alert's value must be emptied too, not only the box closed, since the value is what says
    // an alert is pending.
    EXPECT_FALSE(window->viewModel().alert.value());
    EXPECT_FALSE(uiextensions::shownMessageBox(window.get(), "settingsAlert"));
}

TEST_F(SettingsWindowTest, FormHeaderFollowsTheScrollOffset) {
    PreferenceNavigationViewModel navigation;
    EXPECT_FALSE(navigation.scrolledToTop.value());
    // The limit is -20 and belongs to the top: -20 gives true and -19.5 gives false. The last pair
    // returns above the limit after 10, so the value must follow the offset both ways and not
    // stick.
    const std::vector<std::pair<double, bool>> offsets{{-50, true}, {-20, true}, {-19.5, false}, {10, false}, {-21, true}};
    for (const auto& [offset, atTop] : offsets) {
        navigation.reportScrollOffset(offset);
        EXPECT_EQ(navigation.scrolledToTop.value(), atTop) << offset;
    }
    EXPECT_EQ(PreferencesFormView::headerLineHeight(true, true), 1);
    EXPECT_EQ(PreferencesFormView::headerLineHeight(false, false), 1);
    // Of the combinations tried, only false with true gives the thicker line of 2.
    EXPECT_EQ(PreferencesFormView::headerLineHeight(false, true), 2);

    PreferencesFormView form(navigation);
    // Thirty sections are far taller than the 200 pixel form, which gives the scroll bar a range.
    // If they fitted, setValue(100) would be clamped to 0 and nothing would scroll.
    for (int i = 0; i < 30; ++i) form.addSection()->addRow(QString("Row %1").arg(i), new QLabel("value"));
    form.resize(400, 200);
    form.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(navigation.scrolledToTop.value());
    // isVisible also depends on the ancestors being shown, so the form has to be on screen for the
    // later true to be possible.
    EXPECT_FALSE(form.headerLine()->isVisible());
    form.scrollArea()->verticalScrollBar()->setValue(100);
    // No events are processed after the scroll bar moves, so the offset has to be reported
    // directly from its change.
    EXPECT_FALSE(navigation.scrolledToTop.value());
    EXPECT_TRUE(form.headerLine()->isVisible());
}

} // namespace
} // namespace velorametrics
