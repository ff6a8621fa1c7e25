// A window asked to close, or deleted, while a dialog, question or menu of its own waits in an
// event loop: the dialog ends as Cancel, the window stays until the dialog's caller has the answer,
// and goes then; a question queued for the window meanwhile waits for the dialog; no new dialog
// starts over a window that is closing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "EventLoopWaits.hpp"
#include "TemporaryFolder.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SaveFileDialog.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "UIExtensions/TypedFileName.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

using namespace std::chrono_literals;

/// Ends a dialog or a menu as Cancel.
void endShown(QWidget& shown) {
    if (auto* menu = qobject_cast<QMenu*>(&shown))
        menu->close();
    else if (auto* dialog = qobject_cast<QDialog*>(&shown))
        dialog->reject();
}

/// Runs `act` once with the modal dialog or the popup menu in front, from the event loop it
/// waits in.
class WhenShown {
public:
    explicit WhenShown(std::function<void(QWidget* shown)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown) shown = QApplication::activeModalWidget();
            if (!shown || !shown->isVisible() || acted) return;
            acted = true;
            timer_.stop();
            act_(shown);
        });
        timer_.start(5);
    }
    bool acted = false;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

platform::PresentationRequest question() {
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.name = "question";
    request.text = {"Do you want to go on?", ""};
    request.buttons = {{"Go On", platform::ConfirmationButton::Role::accept},
                       {"Cancel", platform::ConfirmationButton::Role::cancel}};
    return request;
}

class WindowDialogs : public testing::WidgetTest {
protected:
    WindowDialogs() {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(400, 300);
        window->show();
    }
    ~WindowDialogs() override {
        if (window) delete window.data();
    }

    /// The ways a dialog of the window runs, each giving whether it answered Cancel (nothing).
    struct Kind {
        const char* name;
        std::function<bool(QWidget* over)> run;
    };
    std::vector<Kind> kinds() {
        return {
            {"a dialog",
             [](QWidget* over) {
                 QDialog dialog(over);
                 return runDialog(dialog) == QDialog::Rejected;
             }},
            {"a question asked at once", [](QWidget* over) { return !askNow(question(), over); }},
            {"a save dialog",
             [this](QWidget* over) {
                 return !chooseFileToWrite(over, {QStringLiteral("Save"), QStringLiteral("CSV (*.csv)"), "csv"},
                                           QStringLiteral("run"), QString::fromStdString(folder.path.string()));
             }},
            {"an open dialog",
             [](QWidget* over) {
                 return !chooseFileToRead(over, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)"));
             }},
            {"a menu",
             [](QWidget* over) {
                 QMenu menu(over);
                 menu.addAction(QStringLiteral("Remove"));
                 return runMenu(menu, over->mapToGlobal(QPoint(10, 10))) == nullptr;
             }},
        };
    }

    testsupport::TemporaryFolder folder;
    QPointer<QWidget> window;
};

TEST_F(WindowDialogs, AWindowClosedOrDeletedUnderItsDialogGoesOnceTheDialogHasReturned) {
    for (const bool deleted : {false, true})
        for (const auto& kind : kinds()) {
            SCOPED_TRACE(std::string(kind.name) + (deleted ? ", deleted" : ", closed"));
            if (!window) {
                window = new QWidget;
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->resize(400, 300);
                window->show();
            }
            WhenShown closing([&](QWidget*) {
                if (deleted)
                    window->deleteLater();
                else
                    EXPECT_FALSE(window->close()) << "the close waits for the dialog";
            });
            EXPECT_TRUE(kind.run(window)) << "the dialog ended as Cancel";
            EXPECT_TRUE(closing.acted);
            // The caller still has its window, whose objects its stack uses.
            EXPECT_TRUE(window && window->isVisible());
            EXPECT_FALSE(QApplication::activeModalWidget()) << "no dialog opened again";
            EXPECT_TRUE(testsupport::turnEventLoopUntil([&] { return window.isNull(); }, 5s)) << "then it went";
        }
}

// A file dialog over a sheet over the window: the window is held by the dialog too, and goes
// with its sheet once the dialog has returned.
TEST_F(WindowDialogs, ADialogOverASheetHoldsTheSheetsWindowToo) {
    auto* sheet = new SheetBase(window);
    auto* layout = new QVBoxLayout(sheet);
    sheet->addButtonRow(layout);
    sheet->openSheet();
    const QPointer<SheetBase> shownSheet(sheet);
    WhenShown closing([&](QWidget* shown) {
        if (!qobject_cast<QFileDialog*>(shown)) return;
        EXPECT_FALSE(window->close());
        window->deleteLater();
    });
    EXPECT_FALSE(chooseFileToRead(sheet, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)")));
    EXPECT_TRUE(window && shownSheet) << "both stay until the dialog's caller has returned";
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&] { return window.isNull() && shownSheet.isNull(); }, 5s));
}

// One question at a time: an alert queued for the window while its dialog runs shows once the
// dialog has returned; a window that must close meanwhile takes it along, unshown.
TEST_F(WindowDialogs, AQuestionQueuedForTheWindowWaitsForItsDialog) {
    auto queue = std::make_shared<platform::PresentationQueue>();
    auto* presenter = new Presenter(queue, window);
    bool alertClosed = false;
    WhenShown queueing([&](QWidget*) {
        queue->alert({"The project could not be opened", "A spectrum cannot be read."}, [&] { alertClosed = true; },
                     "documentAlert");
        QCoreApplication::processEvents();
        EXPECT_FALSE(presenter->messageBox()) << "not beside the dialog";
        EXPECT_EQ(QApplication::activeModalWidget()->objectName(), "question");
        static_cast<QDialog*>(QApplication::activeModalWidget())->reject();
    });
    EXPECT_FALSE(askNow(question(), window));
    EXPECT_FALSE(presenter->messageBox()) << "not before the caller has the answer";
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return presenter->messageBox("documentAlert"); }, 5s));
    presenter->messageBox()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(alertClosed);

    // Closed meanwhile: the window goes, and the alert with it.
    WhenShown closing([&](QWidget*) {
        queue->alert({"Another alert", ""}, {}, "laterAlert");
        window->close();
    });
    EXPECT_FALSE(askNow(question(), window));
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&] { return window.isNull(); }, 5s));
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(shown) && shown->isVisible()) << "no box of the window is left";
}

// Asked to close while its dialog runs, the window starts no dialog until it has closed: the
// caller that asks again at once hears Cancel, nothing shown.
TEST_F(WindowDialogs, NoDialogStartsOverAWindowThatIsClosing) {
    int shown = 0;
    WhenShown closing([&](QWidget*) { window->close(); });
    EXPECT_FALSE(askNow(question(), window));
    QTimer counting;
    QObject::connect(&counting, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) ++shown, static_cast<QDialog*>(QApplication::activeModalWidget())->reject();
    });
    counting.start(1);
    {
        QDialog again(window);
        EXPECT_EQ(runDialog(again), QDialog::Rejected);
    }
    EXPECT_FALSE(askNow(question(), window));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&] { return window.isNull(); }, 5s));
    EXPECT_EQ(shown, 0);
}

// The content of a window replaced while a dialog, question or menu started from it runs (its
// document went): the dialog ends as Cancel, its caller comes back to the content it started
// from, and the content goes only then.
TEST_F(WindowDialogs, ContentReplacedUnderItsDialogGoesOnceTheCallerHasReturned) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const QPointer<QWidget> content = new QWidget(window);
        int replaced = 0;
        bool stayedForTheCaller = false;
        WhenShown replacing([&](QWidget*) {
            replaceAfterDialogs(content, window, [&] {
                ++replaced;
                delete content.data();
            });
            EXPECT_TRUE(content) << "not under the dialog";
        });
        QMetaObject::invokeMethod(content, [&] {
            EXPECT_TRUE(kind.run(content)) << "the dialog ended as Cancel";
            stayedForTheCaller = content && replaced == 0;
        }, Qt::QueuedConnection);
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return replaced > 0; }, 5s));
        EXPECT_TRUE(replacing.acted);
        EXPECT_TRUE(stayedForTheCaller) << "the caller came back to its content";
        EXPECT_EQ(replaced, 1);
        EXPECT_TRUE(content.isNull());
        EXPECT_TRUE(window && window->isVisible()) << "the window stays";
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
    // With no dialog running, at once.
    bool now = false;
    replaceAfterDialogs(window, window, [&] { now = true; });
    EXPECT_TRUE(now);
}

// One question at a time, across windows: another window's alert waits while a dialog runs over
// this window, and shows once its caller has returned.
TEST_F(WindowDialogs, AnotherWindowsQuestionWaitsForTheDialog) {
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->resize(300, 200);
    other->show();
    const QPointer<QWidget> otherWindow(other);
    auto queue = std::make_shared<platform::PresentationQueue>();
    auto* presenter = new Presenter(queue, other);
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        bool beside = true;
        WhenShown queueing([&](QWidget* shown) {
            queue->alert({"The project could not be opened", "A spectrum cannot be read."}, {}, "documentAlert");
            QCoreApplication::processEvents();
            beside = presenter->messageBox() != nullptr;
            endShown(*shown);
        });
        EXPECT_TRUE(kind.run(window));
        EXPECT_FALSE(beside) << "not beside the dialog";
        EXPECT_FALSE(presenter->messageBox()) << "not before the caller has the answer";
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return presenter->messageBox("documentAlert"); }, 5s));
        presenter->messageBox()->button(QMessageBox::Ok)->click();
        QCoreApplication::processEvents();
    }
    delete otherWindow.data();
}

// For a quit, every event loop ends as Cancel: each kind above over the window, a question over
// no window, a widget's own context menu. A sheet over another window waits in no loop: it stays.
TEST_F(WindowDialogs, EndingTheEventLoopsEndsEachAsCancelAndLeavesSheetsOpen) {
    QWidget other;
    other.resize(300, 200);
    other.show();
    auto* sheet = new SheetBase(&other);
    sheet->openSheet();
    auto* spin = new QSpinBox(window);
    auto all = kinds();
    all.push_back({"a question over no window", [](QWidget*) { return !askNow(question(), nullptr); }});
    all.push_back({"a spin box's own context menu", [spin](QWidget*) {
                       QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), spin->mapToGlobal(QPoint(5, 5)));
                       QCoreApplication::sendEvent(spin, &event);
                       return true;
                   }});
    for (const auto& kind : all) {
        SCOPED_TRACE(kind.name);
        WhenShown ending([](QWidget*) { endEventLoops(); });
        EXPECT_TRUE(kind.run(window));
        EXPECT_TRUE(ending.acted);
        EXPECT_FALSE(QApplication::activePopupWidget());
        EXPECT_TRUE(sheet->isVisible()) << "the sheet stays";
        EXPECT_FALSE(sheet->isFinished());
        // The window takes dialogs again once the ended ones have returned.
        testsupport::turnEventLoopFor(20ms);
    }
    EXPECT_TRUE(window && window->isVisible());
}

} // namespace
} // namespace uiextensions
