/*
 * Runs the accounts pane and its password sheet as live offscreen widgets over the same kind of
 * fakes as the view model tests. A test shows the view, acts through its buttons, fields and
 * signals or calls its commands, and compares the widgets with the model and the fakes. Showing
 * matters: it selects the provider's current account, and isVisible() is false for a child of a
 * window that is not shown. Queued work such as sign-in and its alerts takes effect only after
 * runUntilIdle().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "AccountFakes.hpp"
#include "TestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "ZorvikUI/PasswordView.hpp"
#include "ZorvikUI/ZorvikAccountsView.hpp"

namespace zorvikui {
namespace {

using testing::FakeAccounts;
using testing::FakeSecrets;
using testing::FakeTokens;

using testing::application;

// Holds the fakes that a view works on. Views are local to the test bodies, so they are destroyed
// before these members.
class AccountsViewTest : public ::testing::Test {
protected:
    // Qt ends the process when a widget is built without an application object. This runs before
    // the test body builds its first one, and later tests get the same object back.
    AccountsViewTest() { application(); }
    // Renders the widget itself, so it needs no screen. mkpath() succeeds when the folder already
    // exists, so the order of the tests does not matter.
    static void saveScreenshot(QWidget& widget, const std::string& name) {
        const QString folder = QStringLiteral(VELO_SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        widget.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
    }

    platform::TestExecutor::Installation executor;
    FakeAccounts accounts;
    FakeTokens tokens;
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
};

TEST_F(AccountsViewTest, EmptyListShowsNoFormAndDisablesRemoval) {
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.resize(500, 320);
    view.show();
    executor->runUntilIdle();
    EXPECT_EQ(view.accountList()->count(), 0);
    EXPECT_FALSE(view.connectionForm()->isVisible());
    EXPECT_FALSE(view.removeButton()->isEnabled());
    // The icon button shows its disabled state by drawing its image at half opacity.
    EXPECT_DOUBLE_EQ(view.removeButton()->imageOpacity(), 0.5);
    view.removeSelected(); // the Delete command with nothing selected
    EXPECT_FALSE(view.selectedAccountID());
}

TEST_F(AccountsViewTest, AppearingSelectsTheCurrentAccountAndHidingHandsTheListBack) {
    accounts.add("a.example.org");
    const auto current = accounts.add("b.example.org", 8443, "bo");
    // Set before the view is shown, because appearing is what reads it. The second account is used
    // so that a view that simply picks the first row fails.
    accounts.current = current->id();
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.resize(500, 320);
    view.show();
    executor->runUntilIdle();
    EXPECT_EQ(view.selectedAccountID(), current->id());
    EXPECT_TRUE(view.connectionForm()->isVisible());
    EXPECT_EQ(view.hostField()->text(), "b.example.org");
    EXPECT_EQ(view.portField()->text(), "8443");
    EXPECT_EQ(view.userField()->text(), "bo");
    EXPECT_TRUE(view.signInButton()->isVisible()); // no password stored: not signed in
    // Not signed in, so the host is drawn in red.
    EXPECT_EQ(view.hostField()->palette().color(QPalette::Text), QColor(255, 59, 48));
    QCoreApplication::sendPostedEvents(); // lays the shown form out
    saveScreenshot(view, "accounts-pane");

    view.hostField()->setText("c.example.org");
    // setText() does not emit textEdited, which Qt keeps for typing, so the test emits it to play
    // the user.
    emit view.hostField()->textEdited("c.example.org");
    EXPECT_EQ(current->host(), "c.example.org");
    // Row 1 is the current account; its label follows the edit while the pane is still open.
    EXPECT_EQ(view.accountList()->item(1)->text(), "c.example.org");
    // Emptied so that whatever the list holds after hiding must have been handed back by the view:
    // both accounts, the second with its edited host.
    accounts.list.clear();
    view.hide();
    ASSERT_EQ(accounts.list.size(), 2u);
    EXPECT_EQ(accounts.list[1]->host(), "c.example.org");
}

TEST_F(AccountsViewTest, AddRemoveAndRowDeletion) {
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.show();
    view.add();
    view.add();
    view.add();
    ASSERT_EQ(view.accountList()->count(), 3);
    // A copy of the list from before the deletions, so ids[2] still means the third account added
    // after the rows have moved.
    const auto ids = view.model()->accounts.value();
    // Adding through the view also selects the new account, which the model's own addAccount()
    // does not do.
    EXPECT_EQ(view.selectedAccountID(), ids[2]->id());
    EXPECT_TRUE(view.connectionForm()->isVisible());
    EXPECT_EQ(view.hostField()->text(), "127.0.0.1");

    view.deleteRows({2, 1}); // only the lowest index goes
    ASSERT_EQ(view.accountList()->count(), 2);
    // Of rows 0, 1 and 2, row 1 went, so the third account is now at index 1 and the selection
    // falls to the first.
    EXPECT_EQ(view.model()->accounts.value()[1]->id(), ids[2]->id());
    EXPECT_EQ(view.selectedAccountID(), ids[0]->id());

    // The first call removes ids[0] and the selection moves to ids[2]; the second removes that one
    // and leaves nothing selected, which hides the form.
    view.removeSelected();
    view.removeSelected();
    EXPECT_FALSE(view.selectedAccountID());
    EXPECT_FALSE(view.connectionForm()->isVisible());
}

TEST_F(AccountsViewTest, PasswordSheetSignsInOnlyWithAPassword) {
    const auto account = accounts.add("a.example.org");
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.show();
    view.signIn({}); // a menu opened on no row
    EXPECT_FALSE(view.passwordSheet());
    // An id that belongs to no account opens no sheet either.
    view.presentPasswordDialog(platform::UUID::random());
    EXPECT_FALSE(view.passwordSheet());

    emit view.accountList()->itemDoubleClicked(view.accountList()->item(0));
    // The sheet opens without blocking: the signal has returned, and the test goes on to press its
    // buttons.
    ASSERT_TRUE(view.passwordSheet());
    view.passwordSheet()->okButton()->click(); // empty: nothing happens
    executor->runUntilIdle();
    EXPECT_EQ(tokens.invalidations, 0);

    view.signIn({account->id()});
    ASSERT_TRUE(view.passwordSheet());
    saveScreenshot(*view.passwordSheet(), "accounts-password-sheet");
    view.passwordSheet()->passwordField()->setText("pw");
    view.passwordSheet()->okButton()->click();
    executor->runUntilIdle();
    // Exactly one, so the earlier OK on the empty field started no sign-in.
    EXPECT_EQ(tokens.invalidations, 1);
    EXPECT_TRUE(view.model()->isSignedIn.value());
    // isVisibleTo() asks for the button's state relative to the view, whether or not the view
    // itself is on screen.
    EXPECT_FALSE(view.signInButton()->isVisibleTo(&view));
}

TEST_F(AccountsViewTest, AlertIsShownAndDismissingClearsIt) {
    accounts.add("a.example.org");
    tokens.otherFailure = true;
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.show();
    // Goes straight to the model, without the sheet: the view must show an alert whoever started
    // the sign-in.
    view.model()->signIn(view.model()->accounts.value()[0], "pw");
    executor->runUntilIdle();
    ASSERT_TRUE(view.alertBox());
    EXPECT_EQ(view.alertBox()->text(), "Failed to sign into account");
    view.alertBox()->done(QMessageBox::Cancel);
    // The box only mirrors the model's alert, so closing it has to clear the value there too.
    EXPECT_FALSE(view.model()->alert.value());
}

TEST_F(AccountsViewTest, PasswordOkWithoutHandlerOnlyClosesAndCancelHandsNothing) {
    // With no handler to call, OK must do nothing but close the sheet.
    PasswordView sheet(nullptr);
    sheet.show();
    sheet.okButton()->click();
    EXPECT_FALSE(sheet.isVisible());

    // Collects whatever the sheet hands over; it must stay empty although a password was typed
    // before Cancel.
    std::vector<std::string> typed;
    PasswordView cancelled([&](const std::string& password) { typed.push_back(password); });
    cancelled.show();
    cancelled.passwordField()->setText("secret");
    ASSERT_TRUE(cancelled.cancelButton());
    EXPECT_EQ(cancelled.cancelButton()->text(), "Cancel");
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(cancelled.passwordField()->text().isEmpty()) << "the text does not outlive the sheet";
}

TEST_F(AccountsViewTest, ThePortIsPlainDigitsAndAnOutOfRangePortIsRefusedWithAMessage) {
    accounts.current = accounts.add("a.example.org", 8080, "al")->id();
    ZorvikAccountsView view(accounts, tokens, secrets);
    view.show();
    executor->runUntilIdle();
    ASSERT_TRUE(view.selectedAccountID());
    EXPECT_EQ(view.portField()->text(), "8080") << "no grouping separators in an identifier";
    // One text above the range, one below it, one with a letter, and none at all. Cut to 16 bits,
    // 70000 would become 4464, a valid but wrong port.
    for (const char* text : {"70000", "-1", "80a", ""}) {
        SCOPED_TRACE(text);
        view.portField()->setText(text);
        // The port is taken when editing ends, not at each keystroke like the host. setText() does
        // not emit this signal, so the test does.
        emit view.portField()->editingFinished();
        EXPECT_EQ(view.model()->port.value(), 8080) << "nothing changes";
        EXPECT_EQ(view.portField()->text(), text) << "never truncated";
        EXPECT_FALSE(view.portMessage()->isHidden());
        EXPECT_TRUE(view.portMessage()->text().contains("0 to 65535"));
    }
    // The highest port is still in range; accepting it also takes the message away.
    view.portField()->setText("65535");
    emit view.portField()->editingFinished();
    EXPECT_EQ(view.model()->port.value(), 65535);
    EXPECT_TRUE(view.portMessage()->isHidden());
}

} // namespace
} // namespace zorvikui
