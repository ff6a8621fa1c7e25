// Ctrl+Q from the program's sheets and dialogs: each has the shortcut as it shows, and a quit that
// a sheet's question holds back goes on with the answer, or ends with Cancel.

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include "../Views/QtTestApplication.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ProgramWindowsFixture.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"

namespace velorametrics {
namespace {

/// The actions of `window` itself (its menus' included, not those of the windows it owns) that
/// carry the Quit shortcut.
int quitShortcuts(QWidget* window) {
    int count = 0;
    for (QAction* action : window->findChildren<QAction*>()) {
        const auto* owner = qobject_cast<QWidget*>(action->parent());
        while (owner && qobject_cast<const QMenu*>(owner->window())) owner = owner->window()->parentWidget();
        if (owner && owner->window() == window && action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
            ++count;
    }
    return count;
}

QAction* quitAction(QWidget* window) {
    for (QAction* action : window->actions())
        if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q))) return action;
    return nullptr;
}

class QuitFromSheets : public testing::ProgramWindowsFixture {
protected:
    QuitFromSheets() {
        testsupport::qtApplication();
        everywhere_.reset(giveQuitShortcutEverywhere(windows));
        host_ = new QWidget;
        host_->setAttribute(Qt::WA_DeleteOnClose);
        host_->resize(400, 300);
        host_->show();
        QCoreApplication::processEvents();
    }
    ~QuitFromSheets() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->reject();
        if (host_) host_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void settle() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            executor->runUntilIdle();
        }
    }

    /// The line type editor over the host, as the line database window shows it.
    chemistryui::LineTypeEditorDialog* presentEditor() {
        chemistryui::presentSheet(*host_, "editLineType", [](QWidget* window) -> QDialog* {
            chemistryui::LineTypeEditorDialog::Arguments arguments;
            arguments.saveAction = [](const chemistry::LineType&) {};
            return new chemistryui::LineTypeEditorDialog(std::move(arguments), window);
        });
        settle();
        return dynamic_cast<chemistryui::LineTypeEditorDialog*>(uiextensions::shownSheet(host_, "editLineType"));
    }

    static QMessageBox* shownBox() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
        return nullptr;
    }
    static void press(QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    std::unique_ptr<QObject> everywhere_;
    QPointer<QWidget> host_;
};

TEST_F(QuitFromSheets, EverySheetAndDialogHasTheQuitShortcut) {
    EXPECT_EQ(quitShortcuts(host_), 1) << "a window without a menu bar";

    auto* editor = presentEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(quitShortcuts(editor), 1) << "the line type editor sheet";
    editor->reject();
    settle();

    class Sheet : public uiextensions::SheetBase {
    public:
        explicit Sheet(QWidget* parent) : SheetBase(parent) { addButtonRow(new QVBoxLayout(this)); }
    };
    uiextensions::presenterFor(host_).presentSheet("plainSheet", [](QWidget* window) { return new Sheet(window); });
    settle();
    QDialog* sheet = uiextensions::shownSheet(host_, "plainSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(quitShortcuts(sheet), 1) << "a sheet";
    sheet->reject();
    settle();

    uiextensions::presenterFor(host_).queue().confirm({"Really?", ""},
                                                      {{"Yes", platform::ConfirmationButton::Role::accept},
                                                       {"Cancel", platform::ConfirmationButton::Role::cancel}},
                                                      {}, "question");
    settle();
    QMessageBox* box = shownBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(quitShortcuts(box), 1) << "a question";
    press(box, "Cancel");
    settle();

    auto* files = new QFileDialog(host_);
    files->setAttribute(Qt::WA_DeleteOnClose);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->open();
    settle();
    EXPECT_EQ(quitShortcuts(files), 1) << "a file dialog";
    files->reject();
    settle();

    EXPECT_EQ(quitShortcuts(host_), 1) << "the window gets no second one from its sheets";

    // A window with the program's menu bar has its Quit there, and no second one.
    auto* withMenu = new QMainWindow;
    withMenu->setAttribute(Qt::WA_DeleteOnClose);
    MainMenu::install(withMenu, appModel, preferences, windows, service);
    withMenu->show();
    settle();
    EXPECT_EQ(quitShortcuts(withMenu), 1) << "a window with the menu bar";
    withMenu->close();
}

// Ctrl+Q in the edited line type editor asks about its typed edits ("The are unsaved changes!",
// as the windows that edit the reference database ask before they close: Save, Close); Cancel
// keeps the editor and the program, Close drops the edit and the quit goes on, Save writes it and
// the quit goes on.
TEST_F(QuitFromSheets, AQuitHeldByTheEditorsQuestionGoesOnWithItsAnswer) {
    auto* editor = presentEditor();
    ASSERT_TRUE(editor);
    QPointer<QDialog> sheet = editor;
    editor->model()->setDescriptiveString("NaOH");
    ASSERT_TRUE(editor->model()->lineTypeDidChange());

    bool wentOn = false;
    closeAllWindowsThen(windows, [&] { wentOn = true; });
    settle();
    QMessageBox* box = shownBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "The are unsaved changes!");
    EXPECT_EQ(box->informativeText(), "If you don't save, all edits will be lost.");
    press(box, "Cancel");
    settle();
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(sheet && sheet->isVisible());

    // The shortcut of the sheet is the quit.
    QAction* quit = quitAction(editor);
    ASSERT_TRUE(quit);
    quit->trigger();
    settle();
    box = shownBox();
    ASSERT_TRUE(box);
    press(box, "Close");
    settle();
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_TRUE(!host_ || !host_->isVisible()) << "the quit went on and closed the other windows";

    // The same road through closeAllWindowsThen runs what follows the quit.
    host_ = new QWidget;
    host_->setAttribute(Qt::WA_DeleteOnClose);
    host_->show();
    editor = presentEditor();
    ASSERT_TRUE(editor);
    editor->model()->setDescriptiveString("KOH");
    closeAllWindowsThen(windows, [&] { wentOn = true; });
    settle();
    ASSERT_TRUE(box = shownBox());
    press(box, "Close");
    settle();
    EXPECT_TRUE(wentOn);

    // Save hands the typed line type to the editor's save action, then the quit goes on.
    host_ = new QWidget;
    host_->setAttribute(Qt::WA_DeleteOnClose);
    host_->show();
    int saved = 0;
    chemistryui::presentSheet(*host_, "editLineType", [&saved](QWidget* window) -> QDialog* {
        chemistryui::LineTypeEditorDialog::Arguments arguments;
        arguments.saveAction = [&saved](const chemistry::LineType&) { ++saved; };
        return new chemistryui::LineTypeEditorDialog(std::move(arguments), window);
    });
    settle();
    editor = dynamic_cast<chemistryui::LineTypeEditorDialog*>(uiextensions::shownSheet(host_, "editLineType"));
    ASSERT_TRUE(editor);
    editor->model()->setDescriptiveString("LiOH");
    wentOn = false;
    closeAllWindowsThen(windows, [&] { wentOn = true; });
    settle();
    ASSERT_TRUE(box = shownBox());
    press(box, "Save");
    settle();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(wentOn);
}

} // namespace
} // namespace velorametrics
