// Ctrl+Q and SIGTERM while a window's write waits for the reference database (another connection
// holds its write lock, as an update does): the quit ends the wait, nothing is written, and the
// program's event loop ends with 0 at once rather than after the write's timeout.

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <memory>
#include <string>

#include <sqlite3.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "ProgramWindowsFixture.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "ThreadExecutor.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"

namespace velorametrics {
namespace {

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
        referencedatabase::execute(*other_, "BEGIN IMMEDIATE");
    }
    ~QuitDuringWriteWait() override {
        referencedatabase::execute(*other_, "ROLLBACK");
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
};

TEST_F(QuitDuringWriteWait, CtrlQAndSIGTERMEndTheWaitWriteNothingAndTheLoopEndsWithZero) {
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "Ctrl+Q");
        testsupport::LogCapture log("ChemistryUI", "WaitingWrite");
        const auto window = windowWithAWaitingWrite();
        TerminationSignals listener([this] { quitProgram(windows); });
        if (signal) {
            // Sent again until heard: a sanitizer's runtime may drop a signal before any handler.
            QTimer resend;
            QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
            resend.start(100);
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(QApplication::exec(), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        } else {
            QTimer::singleShot(0, [this] { quitProgram(windows); });
            QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(QApplication::exec(), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window) << "the waiting window closed with the others";
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(log.count("info|The row was not written: the program quits while the write waited for the "
                            "reference database"),
                  1u);
    }
}

} // namespace
} // namespace velorametrics
