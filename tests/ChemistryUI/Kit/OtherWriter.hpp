#pragma once

// The program's executors (the main queue through Qt's event loop, workers of their own) for the
// time of a test, and another connection's write that holds the reference database, as an update
// does, until it commits or rolls back (or takes it when told, as one that comes and goes does).

#include <sqlite3.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <memory>

#include "EventLoopWaits.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ThreadExecutor.hpp"

namespace chemistryui::testing {

class ProgramExecutors {
public:
    ProgramExecutors()
        : previous_(platform::installExecutors(
              {std::make_shared<platformqt::QtMainQueue>(), std::make_shared<testsupport::ThreadExecutor>(2)})) {}
    ~ProgramExecutors() {
        testsupport::turnEventLoopFor(std::chrono::milliseconds(30));
        platform::installExecutors(previous_);
    }
    ProgramExecutors(const ProgramExecutors&) = delete;
    ProgramExecutors& operator=(const ProgramExecutors&) = delete;

private:
    platform::Executors previous_;
};

class OtherWriter {
public:
    /// `busyTimeout`: how long the program's writes wait for their turn (the program's own is 10 s).
    /// `holding`: whether it holds the database from the start (else from `take`).
    explicit OtherWriter(const testsupport::FileDatabase& database,
                         std::chrono::milliseconds busyTimeout = std::chrono::seconds(10), bool holding = true)
        : other_(referencedatabase::openConnection(*database.databaseURL(), false, false)) {
        database.perform([&](referencedatabase::Connection& c) {
            sqlite3_busy_timeout(c.getHandle(), static_cast<int>(busyTimeout.count()));
        });
        sqlite3_busy_timeout(other_->getHandle(), 0);
        if (holding) referencedatabase::execute(*other_, "BEGIN IMMEDIATE");
        open_ = holding;
    }
    /// Takes the database now, unless it holds it or another write does; whether it holds it.
    bool take() {
        if (open_) return true;
        try {
            referencedatabase::execute(*other_, "BEGIN IMMEDIATE");
            open_ = true;
        } catch (const std::exception&) {
        }
        return open_;
    }
    ~OtherWriter() {
        if (open_) referencedatabase::execute(*other_, "ROLLBACK");
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    /// Writes what it holds (nothing), letting the database go. A commit in a rollback journal
    /// needs the file to itself for a moment, which the program's wait for its turn (a reader for
    /// an instant, over and over) may hold: it waits as an update's commit does, rather than
    /// failing at once as taking the lock does.
    void commit() {
        if (!open_) return;
        sqlite3_busy_timeout(other_->getHandle(), 30'000);
        referencedatabase::execute(*other_, "COMMIT");
        sqlite3_busy_timeout(other_->getHandle(), 0);
        open_ = false;
    }

private:
    referencedatabase::ConnectionPointer other_;
    bool open_ = false;
};

/// The note over a window whose write waits, once it shows.
inline QProgressDialog* noteOver(QWidget* window) {
    for (auto* note : window->findChildren<QProgressDialog*>())
        if (note->isVisible()) return note;
    return nullptr;
}

/// The note's "Stop Waiting".
inline QPushButton* stopWaitingButton(QWidget* window) {
    auto* note = noteOver(window);
    if (!note) return nullptr;
    for (auto* button : note->findChildren<QPushButton*>())
        if (button->text() == "Stop Waiting") return button;
    return nullptr;
}

} // namespace chemistryui::testing
