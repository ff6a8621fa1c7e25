// Ctrl+Q and SIGTERM while a window's write waits for the reference database (another connection
// holds its write lock, as an update does). Ctrl+Q waits for the write, a close question's Save
// at the quit among them: the quit goes on once it has landed, and a refusal (Stop Waiting) says
// why on screen and ends the quit there. SIGTERM stops the wait (nothing is written, the log says
// so) and ends the event loop with 0 at once, also with a close question on show. A command of
// several steps is waited for alike: Ctrl+Q quits once it has ended, Stop Waiting on its note
// stops it with its words on screen and ends the quit there, SIGTERM stops it and logs what it left.

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <memory>
#include <string>

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "ProgramWindowsFixture.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "ThreadExecutor.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"

namespace velorametrics {
namespace {

/// A window with unsaved edits that asks, as the catalog windows do, "Do you want to save the
/// changes of the catalog?" before it closes; its Save writes a row on the road of writes.
class EditedWindow : public QWidget {
public:
    explicit EditedWindow(const referencedatabase::ReferenceDatabase& database) : database_(database) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle("Ions");
    }
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override { question_.closeEvent(event); }

private:
    const referencedatabase::ReferenceDatabase& database_;
    bool edited_ = true;
    chemistryui::CloseQuestion question_{this, [this] { return edited_; }, [this] {
                                             ++asked;
                                             return chemistryui::saveBeforeClosingQuestion([this] {
                                                 return chemistryui::saveThenClose(this, [this] {
                                                     try {
                                                         referencedatabase::write(database_, "the catalog Ions",
                                                                                  [](referencedatabase::Connection& c) {
                                                                                      referencedatabase::execute(
                                                                                          c, "INSERT INTO \"Row\" VALUES ('saved')");
                                                                                  });
                                                     } catch (const referencedatabase::ReferenceDatabaseError& error) {
                                                         uiextensions::presenterFor(this).queue().alert(
                                                             {"Failed to save cluster catalog Ions", error.what()});
                                                         return false;
                                                     }
                                                     edited_ = false;
                                                     return true;
                                                 });
                                             });
                                         }};
};

using testing::press;
using testing::shownBox;

void stopWaitingOver(QWidget* window) {
    for (auto* note : window->findChildren<QProgressDialog*>())
        if (note->isVisible())
            for (auto* button : note->findChildren<QPushButton*>())
                if (button->text() == "Stop Waiting") return button->click();
    ADD_FAILURE() << "no note over the window";
}

/// Runs the event loop: it must end with 0 within 2 s (a signal's usual time), not by the 5 s bound.
void expectTheLoopToEndWithZeroAtOnce() {
    QObject bound;
    QTimer::singleShot(5000, &bound, [] { QCoreApplication::exit(3); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Sends SIGTERM until it is heard: a sanitizer's runtime may drop a signal before any handler.
void sendSIGTERMUntilHeard(QTimer& resend) {
    QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
    resend.start(100);
    QTimer::singleShot(0, &resend, [] { std::raise(SIGTERM); });
}

/// A window whose command writes one row per step, a step every 20 ms, 20 steps: one piece of
/// work while it runs. Stopped by the user, its next step says on screen how many rows it left.
class StepsWindow : public QWidget {
public:
    explicit StepsWindow(const referencedatabase::ReferenceDatabase& database) : database_(database) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle("Steps");
    }
    void start() {
        command_ = std::make_unique<chemistryui::CommandUnderWay>(
            this, chemistryui::CommandUnderWay::Steps{"Write Rows", [this] { return left() + " rows are not written"; },
                                                      [this](bool sayOnScreen) {
                                                          if (sayOnScreen) return void(stopAsked_ = true);
                                                          command_.reset();
                                                      }});
        QTimer::singleShot(20, this, [this] { step(); });
    }
    int written = 0;

private:
    std::string left() const { return std::to_string(20 - written) + " of the 20"; }
    void step() {
        if (!command_) return;
        if (stopAsked_) {
            uiextensions::presenterFor(this).queue().alert({"Write Rows was stopped", left() + " rows were not written."});
            command_.reset();
            return;
        }
        referencedatabase::write(database_, "a row", [](referencedatabase::Connection& c) {
            referencedatabase::execute(c, "INSERT INTO \"Row\" VALUES ('step')");
        });
        if (++written == 20) return command_.reset();
        QTimer::singleShot(20, this, [this] { step(); });
    }

    const referencedatabase::ReferenceDatabase& database_;
    std::unique_ptr<chemistryui::CommandUnderWay> command_;
    bool stopAsked_ = false;
};

class QuitDuringWriteWait : public testing::ProgramWindowsFixture {
protected:
    QuitDuringWriteWait()
        : previous_(platform::installExecutors(
              {std::make_shared<platformqt::QtMainQueue>(), std::make_shared<testsupport::ThreadExecutor>(2)})) {
        testsupport::qtApplication();
        database_.perform([](referencedatabase::Connection& c) {
            referencedatabase::execute(c, "CREATE TABLE \"Row\" (\"name\" TEXT NOT NULL)");
            sqlite3_busy_timeout(c.getHandle(), 10'000);
        });
        other_ = referencedatabase::openConnection(folder_.path / "reference.sqlite", false, false);
        // Its commit may meet a reader of the program's for a moment.
        sqlite3_busy_timeout(other_->getHandle(), 5'000);
        referencedatabase::execute(*other_, "BEGIN IMMEDIATE");
    }
    ~QuitDuringWriteWait() override {
        // No window of the test outlives the database it writes.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<EditedWindow*>(window) || dynamic_cast<StepsWindow*>(window)) delete window;
        if (holding_) referencedatabase::execute(*other_, "ROLLBACK");
        uiextensions::askQuestionsAgain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::installExecutors(previous_);
    }

    /// A window whose Save waits for the database.
    QPointer<QWidget> windowWithAWaitingWrite() {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        chemistryui::writeFrom(window, [this] {
            referencedatabase::write(database_, "the row", [](referencedatabase::Connection& c) {
                referencedatabase::execute(c, "INSERT INTO \"Row\" VALUES ('written')");
            });
        });
        EXPECT_TRUE(chemistryui::isWriteWaiting(window));
        return window;
    }
    void commitOther() {
        referencedatabase::execute(*other_, "COMMIT");
        holding_ = false;
    }
    void holdAgain() {
        if (holding_) return;
        referencedatabase::execute(*other_, "BEGIN IMMEDIATE");
        holding_ = true;
    }
    std::int64_t rows() const {
        return database_.fetch([](referencedatabase::Connection& c) {
            referencedatabase::Statement statement(c, "SELECT count(*) FROM \"Row\"");
            return statement.scalarInt64().value_or(-1);
        });
    }

    platform::Executors previous_;
    testsupport::TemporaryFolder folder_;
    testsupport::FileDatabase database_{folder_.path / "reference.sqlite",
                                        referencedatabase::openConnection(folder_.path / "reference.sqlite")};
    referencedatabase::ConnectionPointer other_;
    bool holding_ = true;
};

// SIGTERM during a wait: the wait stops, nothing is written, the log names the write, and the
// event loop ends with 0 at once rather than after the write's timeout.
TEST_F(QuitDuringWriteWait, SIGTERMEndsTheWaitWritesNothingAndTheLoopEndsWithZeroAtOnce) {
    testsupport::LogCapture log("ChemistryUI", "WaitingWrite");
    const auto window = windowWithAWaitingWrite();
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    sendSIGTERMUntilHeard(resend);
    expectTheLoopToEndWithZeroAtOnce();
    EXPECT_FALSE(window) << "the waiting window closed with the others";
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(log.count("info|The row was not written: the program was asked to end while the write waited for "
                        "the reference database"),
              1u);
}

// Ctrl+Q during a wait waits for the write: the window stays with its note, and once the other
// connection commits the row is written and the quit ends with 0.
TEST_F(QuitDuringWriteWait, CtrlQWaitsForTheWriteAndQuitsOnceItLanded) {
    const auto window = windowWithAWaitingWrite();
    // The test's steps go with it, also those the loop's end left waiting.
    QObject steps;
    QTimer::singleShot(0, &steps, [this] { quitProgram(windows); });
    QTimer::singleShot(600, &steps, [&] {
        EXPECT_TRUE(window && window->isVisible()) << "the quit dropped the waiting write";
        EXPECT_EQ(rows(), 0);
        commitOther();
    });
    QTimer::singleShot(8000, &steps, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(rows(), 1);
}

// Ctrl+Q with a catalog window's close question: Save while another connection writes waits for
// that write, and the question is asked once. Landed, the quit ends with 0; stopped (Stop
// Waiting), the refusal says why on screen, the quit ends there and the window keeps its edits.
TEST_F(QuitDuringWriteWait, TheCloseQuestionsSaveAtAQuitIsWrittenOrSaidNotToBe) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop Waiting" : "landed");
        holdAgain();
        QPointer<EditedWindow> window = new EditedWindow(database_);
        window->show();
        QObject steps;
        QTimer::singleShot(0, &steps, [this] { quitProgram(windows); });
        QTimer::singleShot(100, &steps, [&] {
            auto* box = shownBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), "Do you want to save the changes of the catalog?");
            press(box, "Save");
        });
        QTimer::singleShot(800, &steps, [&, stop] {
            ASSERT_TRUE(window) << "the quit dropped the Save";
            EXPECT_TRUE(chemistryui::isWriteWaiting(window));
            EXPECT_EQ(window->asked, 1) << "asked again";
            if (!stop) return commitOther();
            stopWaitingOver(window);
        });
        QTimer::singleShot(1500, &steps, [&, stop] {
            if (!stop) return;
            auto* box = shownBox();
            EXPECT_TRUE(box && box->text() == "Failed to save cluster catalog Ions") << "the refusal is on screen";
            EXPECT_TRUE(window && window->isVisible());
            QCoreApplication::exit(7);
        });
        QTimer::singleShot(8000, &steps, [] { QCoreApplication::exit(3); });
        EXPECT_EQ(QApplication::exec(), stop ? 7 : 0);
        if (window) EXPECT_EQ(window->asked, 1);
        EXPECT_EQ(rows(), 1) << "one Save landed, the stopped one wrote nothing";
        if (auto* box = shownBox()) box->accept();
        if (window) window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// SIGTERM while a catalog window's close question is on show: the question ends without an answer,
// the window closes without asking again (the log says its edits were not kept), nothing is
// written, and the event loop ends with 0 at once.
TEST_F(QuitDuringWriteWait, SIGTERMWithACloseQuestionOnShowEndsTheProgramAtOnce) {
    commitOther();
    testsupport::LogCapture log("ChemistryUI", "CloseQuestion");
    QPointer<EditedWindow> window = new EditedWindow(database_);
    window->show();
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    QObject steps;
    QTimer::singleShot(0, &steps, [this] { quitProgram(windows); });
    QTimer::singleShot(200, &steps, [&] {
        EXPECT_NE(shownBox(), nullptr);
        sendSIGTERMUntilHeard(resend);
    });
    expectTheLoopToEndWithZeroAtOnce();
    EXPECT_FALSE(window);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(log.count("info|The unsaved edits of the window \u201cIons\u201d were not kept: the program was asked to "
                        "end"),
              1u);
}

QProgressDialog* shownNote(QWidget* window) {
    for (auto* note : window->findChildren<QProgressDialog*>())
        if (note->isVisible()) return note;
    return nullptr;
}

// Ctrl+Q during a command of several steps: the quit waits for it with its note, which offers Stop
// Waiting. Left alone, every step is written and the quit ends with 0; stopped, the command says on
// screen how many rows it did not write, exactly those are not, and the quit ends there.
TEST_F(QuitDuringWriteWait, CtrlQWaitsForACommandOfSeveralStepsOrItsStopSaysWhatIsLeft) {
    commitOther();
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop Waiting" : "left alone");
        QPointer<StepsWindow> window = new StepsWindow(database_);
        window->show();
        window->start();
        const auto before = rows();
        QObject steps;
        QTimer::singleShot(60, &steps, [this] { quitProgram(windows); });
        QTimer::singleShot(120, &steps, [&, stop] {
            ASSERT_TRUE(window && window->isVisible()) << "the quit dropped the command";
            auto* note = shownNote(window);
            ASSERT_TRUE(note);
            EXPECT_TRUE(note->labelText().startsWith("\u201cWrite Rows\u201d is under way: "));
            EXPECT_TRUE(note->labelText().endsWith("The program quits as soon as it has ended."));
            if (stop) stopWaitingOver(window);
        });
        QTimer::singleShot(1200, &steps, [&, stop] {
            if (!stop) return;
            auto* box = shownBox();
            ASSERT_TRUE(box) << "the stop is said on screen";
            EXPECT_EQ(box->text(), "Write Rows was stopped");
            EXPECT_EQ(box->informativeText().toStdString(),
                      std::to_string(20 - window->written) + " of the 20 rows were not written.");
            EXPECT_EQ(rows() - before, window->written);
            EXPECT_LT(window->written, 20);
            EXPECT_TRUE(window->isVisible());
            QCoreApplication::exit(7);
        });
        QTimer::singleShot(8000, &steps, [] { QCoreApplication::exit(3); });
        EXPECT_EQ(QApplication::exec(), stop ? 7 : 0);
        if (!stop) {
            EXPECT_FALSE(window);
            EXPECT_EQ(rows() - before, 20);
        }
        if (auto* box = shownBox()) box->accept();
        if (window) window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// SIGTERM during a command of several steps: it stops at once, the log says what it left (and
// exactly that is not written), and the event loop ends with 0 within a signal's usual time.
TEST_F(QuitDuringWriteWait, SIGTERMStopsACommandOfSeveralStepsAndLogsWhatItLeft) {
    commitOther();
    testsupport::LogCapture log("ChemistryUI", "WaitingWrite");
    QPointer<StepsWindow> window = new StepsWindow(database_);
    window->show();
    window->start();
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    QObject steps;
    QTimer::singleShot(100, &steps, [&] { sendSIGTERMUntilHeard(resend); });
    expectTheLoopToEndWithZeroAtOnce();
    EXPECT_FALSE(window);
    const auto written = rows();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 20);
    EXPECT_EQ(log.count("info|Write Rows was stopped: the program was asked to end; " + std::to_string(20 - written) +
                        " of the 20 rows are not written"),
              1u);
}

} // namespace
} // namespace velorametrics
