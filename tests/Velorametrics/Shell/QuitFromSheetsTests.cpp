// Ctrl+Q from the program's sheets and dialogs: each has the shortcut as it shows, and a quit that
// a sheet's question holds back goes on with the answer, or ends with Cancel. A quit asked while
// another window's question waits in its own event loop ends that question only, and asks about
// the sheet's typed edits before anything goes; a termination signal drops them with a log line.

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "../Views/QtTestApplication.hpp"
#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "LogCapture.hpp"
#include "ProgramWindowsFixture.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"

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

/// A window that asks at once before it closes, as a document window with unsaved changes does:
/// the question waits in an event loop of its own. Asked to end, the program asks nothing, and the
/// window logs what it drops.
class AskingWindow : public QWidget {
public:
    /// `asked` counts the questions.
    explicit AskingWindow(int& asked) : asked_(asked) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle("Rings");
        resize(300, 200);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (chemistryui::dropsUnasked(this)) return event->accept();
        ++asked_;
        using Role = platform::ConfirmationButton::Role;
        platform::PresentationRequest request;
        request.kind = platform::PresentationRequest::Kind::confirmation;
        request.name = "saveChangesQuestion";
        request.text = {"Do you want to save the changes made to the document \u201cRings\u201d?", ""};
        request.buttons = {{"Save", Role::accept}, {"Don't Save", Role::destructive}, {"Cancel", Role::cancel}};
        if (uiextensions::askNow(request, this, 0) == 1u)
            event->accept();
        else
            event->ignore();
    }

private:
    int& asked_;
};

/// Answers the boxes as they show, in the order of its steps: each names the box's text, what to
/// do then (a check, the next step of the test) and the button to press (none: the box stays).
/// A box of another text fails the test and ends the event loop.
class Answers : public QObject {
public:
    struct Step {
        QString text;
        std::function<void()> then;
        QString press;
    };
    explicit Answers(std::vector<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(20);
    }
    bool done() const { return next_ == steps_.size(); }

private:
    void look() {
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible() && shown != handled_)
                box = shown;
        if (!box || busy_) return;
        if (done()) {
            ADD_FAILURE() << "an unexpected box: " << box->text().toStdString();
            return QCoreApplication::exit(4);
        }
        const Step step = steps_[next_++];
        if (box->text() != step.text) {
            ADD_FAILURE() << "the box \"" << box->text().toStdString() << "\" where \"" << step.text.toStdString()
                          << "\" was expected";
            return QCoreApplication::exit(4);
        }
        handled_ = box;
        busy_ = true;
        if (step.then) step.then();
        busy_ = false;
        if (!step.press.isEmpty() && handled_)
            for (QAbstractButton* button : handled_->buttons())
                if (button->text() == step.press) return button->click();
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QMessageBox> handled_;
    bool busy_ = false;
    QTimer timer_;
};

/// Sends SIGTERM until it is heard: a sanitizer's runtime may drop a signal before any handler.
void sendSIGTERMUntilHeard(QTimer& resend) {
    QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
    resend.start(100);
    std::raise(SIGTERM);
}

const QString documentsQuestion = "Do you want to save the changes made to the document \u201cRings\u201d?";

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
        uiextensions::askQuestionsAgain();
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

    /// The line type editor over the host whose Save counts in `saved`, "NaOH" typed in it.
    chemistryui::LineTypeEditorDialog* presentTypedEditor(int& saved) {
        chemistryui::presentSheet(*host_, "editLineType", [&saved](QWidget* window) -> QDialog* {
            chemistryui::LineTypeEditorDialog::Arguments arguments;
            arguments.saveAction = [&saved](const chemistry::LineType&) { ++saved; };
            return new chemistryui::LineTypeEditorDialog(std::move(arguments), window);
        });
        settle();
        auto* editor = dynamic_cast<chemistryui::LineTypeEditorDialog*>(uiextensions::shownSheet(host_, "editLineType"));
        if (!editor) return nullptr;
        editor->model()->setDescriptiveString("NaOH");
        editor->activateWindow();
        return editor;
    }

    static QMessageBox* shownBox() { return testing::shownBox(); }
    static void press(QMessageBox* box, const QString& text) { testing::press(box, text); }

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

// Ctrl+Q in a line type editor with typed text while another window's close question waits in its
// own event loop (the editor shown after it): the quit ends that question as Cancel, asks about the
// editor's typed edits before anything goes (Save writes them), and then asks the other window
// again; its Don't Save ends the program with 0.
TEST_F(QuitFromSheets, AQuitOverAnotherWindowsQuestionAsksAboutTheEditorsTypedEditsFirst) {
    int asked = 0;
    QPointer<AskingWindow> document = new AskingWindow(asked);
    document->show();
    int saved = 0;
    QPointer<chemistryui::LineTypeEditorDialog> editor;
    Answers answers({
        {documentsQuestion,
         [&] {
             editor = presentTypedEditor(saved);
             ASSERT_TRUE(editor);
             QAction* quit = quitAction(editor);
             ASSERT_TRUE(quit);
             quit->trigger();
         },
         {}},
        {"The are unsaved changes!",
         [&] {
             EXPECT_TRUE(editor && editor->isVisible()) << "the editor is asked about, not dropped";
             EXPECT_TRUE(editor && editor->model()->lineTypeDidChange());
             EXPECT_EQ(asked, 1);
         },
         "Save"},
        {documentsQuestion, [&] { EXPECT_EQ(saved, 1) << "the editor's Save came first"; }, "Don't Save"},
    });
    QObject steps;
    QTimer::singleShot(0, &steps, [&] { document->close(); });
    QTimer::singleShot(20000, &steps, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(document);
    EXPECT_FALSE(editor);
}

// SIGTERM in the same state asks nothing: the other window's question ends, both windows drop their
// edits with a log line each, nothing is saved, and the event loop ends with 0 at once.
TEST_F(QuitFromSheets, ASignalOverAnotherWindowsQuestionLogsWhatEveryWindowDrops) {
    testsupport::LogCapture log("ChemistryUI", "CloseQuestion");
    testsupport::LogCapture sheetLog("UIExtensions", "SheetBase");
    int asked = 0;
    QPointer<AskingWindow> document = new AskingWindow(asked);
    document->show();
    int saved = 0;
    QPointer<chemistryui::LineTypeEditorDialog> editor;
    QString editorTitle;
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    std::chrono::steady_clock::time_point signalled;
    Answers answers({{documentsQuestion,
                      [&] {
                          editor = presentTypedEditor(saved);
                          ASSERT_TRUE(editor);
                          editorTitle = editor->windowTitle();
                          signalled = std::chrono::steady_clock::now();
                          sendSIGTERMUntilHeard(resend);
                      },
                      {}}});
    QObject steps;
    QTimer::singleShot(0, &steps, [&] { document->close(); });
    QTimer::singleShot(20000, &steps, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    resend.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(asked, 1) << "asked nothing more";
    const auto dropped = [&](const QString& title) {
        return log.count("info|The unsaved edits of the window \u201c" + title.toStdString() +
                         "\u201d were not kept: the program was asked to end");
    };
    EXPECT_EQ(sheetLog.count("info|The typed changes of the sheet \u201c" + editorTitle.toStdString() +
                             "\u201d were not kept: the program was asked to end"),
              1u)
        << "the editor's typed edits";
    EXPECT_EQ(dropped("Rings"), 1u);
}

// SIGTERM while the quit's own round waits for a window's question asked at once (a document's
// "Do you want to save …"): the question ends, the window drops its edits with a log line, and the
// event loop ends with 0 at once; the round the signal cut short does not hold it back.
TEST_F(QuitFromSheets, ASignalDuringAQuitsQuestionEndsTheProgram) {
    testsupport::LogCapture log("ChemistryUI", "CloseQuestion");
    int asked = 0;
    QPointer<AskingWindow> document = new AskingWindow(asked);
    document->show();
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    std::chrono::steady_clock::time_point signalled;
    Answers answers({{documentsQuestion,
                      [&] {
                          signalled = std::chrono::steady_clock::now();
                          sendSIGTERMUntilHeard(resend);
                      },
                      {}}});
    QObject steps;
    QTimer::singleShot(0, &steps, [this] { quitProgram(windows); });
    QTimer::singleShot(20000, &steps, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    resend.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.done());
    EXPECT_FALSE(document);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.count("info|The unsaved edits of the window \u201cRings\u201d were not kept: the program was asked to end"),
              1u);
}

} // namespace
} // namespace velorametrics
