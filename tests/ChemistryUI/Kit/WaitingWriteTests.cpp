// A catalog window's write while another connection holds the database's write lock (as an update
// does): it waits off the main thread, the window stays open and takes no edit meanwhile, every end
// of the window asked meanwhile (its close, a type editor's Escape, Cancel or done()) waits for the
// write, before and after the note shows, a second click starts nothing, and a quit writes nothing.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <any>
#include <chrono>
#include <memory>
#include <string>

#include "../ClusterCatalog/ClusterCatalogFixture.hpp"
#include "../CompositionCatalog/CompositionCatalogFixture.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogDefinitionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogSelectionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogTableView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "OtherWriter.hpp"
#include "EventLoopWaits.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "ThreadExecutor.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using namespace std::chrono_literals;

/// Another connection's write, held until `commit` or the end, and the program's executors.
class OtherWriter {
public:
    explicit OtherWriter(const testsupport::FileDatabase& database) : writer_(database) {}
    void commit() { writer_.commit(); }

private:
    testing::ProgramExecutors executors_;
    testing::OtherWriter writer_;
};

std::int64_t count(const testsupport::FileDatabase& database, const std::string& sql) {
    return database.fetch([&](referencedatabase::Connection& c) {
        referencedatabase::Statement statement(c, sql);
        return statement.scalarInt64().value_or(-1);
    });
}

using testing::noteOver;

class ClusterCatalogWaitTest : public uiextensions::testing::WidgetTest, public testing::ClusterCatalogFixture {
protected:
    /// The window as the program shows it: deleted when it closes.
    ClusterCatalogView* open() {
        window = new ClusterCatalogView(ions->uuid(), std::nullopt, db.database, false, false, false, [] {}, 0.02,
                                        uiextensions::TableLayoutStore{[] { return std::nullopt; }, [](const auto&) {}},
                                        [](QWidget&, const LineTypePickerRequest&, auto done) { done(std::nullopt); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::processEvents();
        return window;
    }
    std::int64_t copies() const {
        return count(*db.database, "SELECT count(*) FROM \"ClusterTypeLibrary\" WHERE \"libraryName\" LIKE 'Ions Copy%'");
    }
    QPointer<ClusterCatalogView> window;
};

// Copy twice and a close while the other connection writes: the window stays, the second click
// starts nothing, and once the other commits one copy is written and the window closes.
TEST_F(ClusterCatalogWaitTest, ACopyClickedTwiceAndClosedDuringTheWaitWritesOneCopyAndThenCloses) {
    OtherWriter other(*db.database);
    auto* view = open();
    view->tabs()->setCurrentIndex(0);
    auto* copy = view->databaseTab()->copyButton();
    copy->click();
    ASSERT_TRUE(isWriteWaiting(view));
    EXPECT_FALSE(copy->isEnabled() && copy->isVisibleTo(view) && view->databaseTab()->isEnabled());
    writeFrom(view->databaseTab(), [view] { view->model()->copyCatalog(); }); // the doubled click
    view->close();
    testsupport::turnEventLoopFor(400ms);
    ASSERT_TRUE(window) << "closed under its waiting write";
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(noteOver(view), nullptr) << "the note stands over the window that waits";
    EXPECT_EQ(copies(), 0);

    other.commit();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 5s)) << "closes once the copy is written";
    EXPECT_EQ(copies(), 1);
}

// Save, then a close, during the wait: the save lands as the window held it, then the window goes.
TEST_F(ClusterCatalogWaitTest, ASaveWaitsThenLandsAndTheCloseAskedMeanwhileFollows) {
    auto* view = open();
    view->model()->removeRow(waterH.uuid);
    OtherWriter other(*db.database);
    view->saveButton()->click();
    ASSERT_TRUE(isWriteWaiting(view));
    view->close();
    testsupport::turnEventLoopFor(100ms);
    ASSERT_TRUE(window);
    EXPECT_EQ(chemistry::ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)->catalogItems().size(), 3u);
    other.commit();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 5s));
    EXPECT_EQ(chemistry::ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)->catalogItems().size(), 2u);
}

// The window's own buttons after a Save that waited: off once it landed (nothing left to save),
// on after a quit dropped it (the changes still unsaved).
TEST_F(ClusterCatalogWaitTest, AfterAWaitedSaveTheSaveButtonIsAsTheWindowSetsIt) {
    for (const bool lands : {true, false}) {
        SCOPED_TRACE(lands ? "landed" : "dropped");
        auto* view = open();
        // Each time a member the catalog still lists.
        view->model()->removeRow(lands ? waterH.uuid : ammoniaNa.uuid);
        ASSERT_TRUE(view->saveButton()->isEnabled());
        OtherWriter other(*db.database);
        view->saveButton()->click();
        ASSERT_TRUE(isWriteWaiting(view));
        EXPECT_FALSE(view->saveButton()->isEnabled());
        if (lands)
            other.commit();
        else
            stopWaitingWrites("the program quits");
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !isWriteWaiting(view); }, 5s));
        EXPECT_EQ(view->saveButton()->isEnabled(), !lands);
        EXPECT_EQ(view->closeButton()->isEnabled(), lands);
        EXPECT_EQ(view->model()->catalogDidChange.value(), !lands);
        view->model()->catalogDidChange.send(false);
        view->close();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 3s));
    }
}

// Save in the close question during the wait: the window stays until the save lands, then goes.
TEST_F(ClusterCatalogWaitTest, TheCloseQuestionsSaveWaitsAndTheWindowClosesOnceItLanded) {
    auto* view = open();
    view->model()->removeRow(waterH.uuid);
    OtherWriter other(*db.database);
    view->close();
    auto* presenter = uiextensions::presenter(view);
    ASSERT_TRUE(presenter && presenter->messageBox());
    QAbstractButton* save = nullptr;
    for (auto* button : presenter->messageBox()->buttons())
        if (button->text() == "Save") save = button;
    ASSERT_NE(save, nullptr);
    save->click();
    testsupport::turnEventLoopFor(100ms);
    ASSERT_TRUE(window);
    EXPECT_TRUE(isWriteWaiting(view));
    other.commit();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 5s));
    EXPECT_EQ(chemistry::ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)->catalogItems().size(), 2u);
}

// Stop Waiting on the note, and a quit: nothing is written and the window is given back.
TEST_F(ClusterCatalogWaitTest, AWaitTheUserStopsOrAQuitEndsWritesNothingAndKeepsTheWindow) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "Stop Waiting");
        OtherWriter other(*db.database);
        auto* view = open();
        view->databaseTab()->copyButton()->click();
        ASSERT_TRUE(isWriteWaiting(view));
        if (quit) {
            stopWaitingWrites("the program quits");
        } else {
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return noteOver(view) != nullptr; }, 3s));
            QPushButton* stop = nullptr;
            for (auto* button : noteOver(view)->findChildren<QPushButton*>())
                if (button->text() == "Stop Waiting") stop = button;
            ASSERT_NE(stop, nullptr);
            stop->click();
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !isWriteWaiting(view); }, 3s));
            auto* presenter = uiextensions::presenter(view);
            ASSERT_TRUE(presenter && presenter->messageBox());
            EXPECT_NE(presenter->messageBox()->informativeText().toStdString().find("busy with another write"),
                      std::string::npos)
                << presenter->messageBox()->informativeText().toStdString();
            presenter->messageBox()->accept();
        }
        EXPECT_FALSE(isWriteWaiting(view));
        EXPECT_TRUE(view->databaseTab()->isEnabled());
        other.commit();
        testsupport::turnEventLoopFor(100ms);
        EXPECT_EQ(copies(), 0);
        ASSERT_TRUE(window);
        view->close();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 3s));
    }
}

// A close asked after the note shows reaches the window and is held: the note is not modal to
// the window (a modal one makes the window drop a close from the window manager), and the window
// closes once the copy has landed.
TEST_F(ClusterCatalogWaitTest, ACloseAskedWhileTheNoteShowsIsHeldAndFollowsTheWrite) {
    OtherWriter other(*db.database);
    auto* view = open();
    view->tabs()->setCurrentIndex(0);
    view->databaseTab()->copyButton()->click();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return noteOver(view) != nullptr; }, 3s));
    EXPECT_EQ(noteOver(view)->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the waiting window is not blocked";
    view->close();
    testsupport::turnEventLoopFor(100ms);
    ASSERT_TRUE(window);
    other.commit();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 5s));
    EXPECT_EQ(copies(), 1);
}

/// A cluster type editor over a catalog window, as the program shows it (deleted when it
/// closes), whose Save writes the type's name on the road; a refusal says why over the sheet.
class TypeEditorWaitTest : public ClusterCatalogWaitTest {
protected:
    TypeEditorWaitTest() {
        db.database->perform([](referencedatabase::Connection& c) {
            referencedatabase::execute(c, "CREATE TABLE \"Saved\" (\"name\" TEXT NOT NULL)");
        });
    }
    ClusterTypeEditorDialogView* openEditor() {
        ClusterTypeEditorRequest request;
        request.clusterType = waterH;
        request.alwaysAllowSave = true;
        request.windowTitle = "Edit Cluster Type";
        request.saveAction = [database = db.database](const chemistry::ClusterType&) -> std::optional<platform::Alert> {
            try {
                referencedatabase::write(*database, "the cluster type WxH", [](referencedatabase::Connection& c) {
                    referencedatabase::execute(c, "INSERT INTO \"Saved\" VALUES ('WxH')");
                });
            } catch (const referencedatabase::ReferenceDatabaseError& error) {
                return platform::Alert("Failed to save the cluster type WxH", error);
            }
            return std::nullopt;
        };
        editor = new ClusterTypeEditorDialogView(std::move(request), {}, open());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->openSheet();
        QApplication::processEvents();
        return editor;
    }
    std::int64_t saved() const { return count(*db.database, "SELECT count(*) FROM \"Saved\""); }
    QPointer<ClusterTypeEditorDialogView> editor;
};

// Save, then each way out of the sheet, before the note shows (within its 250 ms) and after it:
// the sheet stays until the type is written and then closes; none drops the edit. (Its buttons
// are disabled meanwhile; once the note shows, Escape is the note's Stop Waiting.)
TEST_F(TypeEditorWaitTest, EveryEndOfTheSheetDuringItsSavesWaitIsHeldUntilTheTypeIsWritten) {
    const std::vector<std::pair<std::string, std::function<void(ClusterTypeEditorDialogView&)>>> ends{
        {"Escape", [](ClusterTypeEditorDialogView& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"reject", [](ClusterTypeEditorDialogView& sheet) { sheet.reject(); }},
        {"close", [](ClusterTypeEditorDialogView& sheet) { sheet.close(); }},
        {"done", [](ClusterTypeEditorDialogView& sheet) { sheet.done(QDialog::Rejected); }},
    };
    std::int64_t written = 0;
    for (const auto& [name, end] : ends)
        for (const bool afterNote : {false, true}) {
            if (afterNote && name == "Escape") continue;
            SCOPED_TRACE(name + (afterNote ? ", after the note" : ", before the note"));
            OtherWriter other(*db.database);
            auto* sheet = openEditor();
            sheet->saveButton()->click();
            ASSERT_TRUE(isWriteWaiting(sheet));
            if (afterNote) ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return noteOver(sheet) != nullptr; }, 3s));
            end(*sheet);
            testsupport::turnEventLoopFor(100ms);
            ASSERT_TRUE(editor) << "ended under its waiting Save";
            EXPECT_TRUE(editor->isVisible());
            EXPECT_FALSE(editor->isFinished());
            EXPECT_EQ(saved(), written);
            other.commit();
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !editor; }, 5s)) << "closes once written";
            EXPECT_EQ(saved(), ++written);
            if (window) window->close();
            testsupport::turnEventLoopUntil([&] { return !window; }, 3s);
        }
}

// Stop Waiting after Escape: the refusal says why over the sheet, which keeps what was typed
// until the user has read it; then the Escape asked meanwhile is carried out.
TEST_F(TypeEditorWaitTest, AnEscapeDuringARefusedSaveFollowsOnceTheRefusalIsRead) {
    OtherWriter other(*db.database);
    auto* sheet = openEditor();
    sheet->saveButton()->click();
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return noteOver(sheet) != nullptr; }, 3s));
    for (auto* button : noteOver(sheet)->findChildren<QPushButton*>())
        if (button->text() == "Stop Waiting") button->click();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return sheet->alertBox() != nullptr; }, 3s));
    EXPECT_EQ(sheet->alertBox()->text().toStdString(), "Failed to save the cluster type WxH");
    testsupport::turnEventLoopFor(100ms);
    ASSERT_TRUE(editor) << "closed over its refusal, unread";
    sheet->alertBox()->accept();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !editor; }, 3s)) << "the Escape follows";
    EXPECT_EQ(saved(), 0);
    window->close();
}

class CompositionCatalogWaitTest : public uiextensions::testing::WidgetTest, public testing::CompositionCatalogFixture {
protected:
    CompositionTypesCatalogView* open() {
        window = new CompositionTypesCatalogView(rocks->uuid(), db.database, false, false, [] {});
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::processEvents();
        return window;
    }
    QPointer<CompositionTypesCatalogView> window;
};

// An edit tried while the Save waits is not taken: what was saved is what the window shows after.
TEST_F(CompositionCatalogWaitTest, AnEditDuringTheSavesWaitIsNotTakenAndTheWindowShowsWhatWasSaved) {
    auto* view = open();
    auto& panel = *view->panel();
    panel.list()->setCurrentRow(2); // Organic
    panel.removeButton()->click();
    OtherWriter other(*db.database);
    view->picker()->saveButton()->click();
    ASSERT_TRUE(isWriteWaiting(view));
    panel.list()->setCurrentRow(1); // Silicate, not taken: the window's content is disabled
    panel.removeButton()->click();
    EXPECT_EQ(panel.list()->count(), 2);
    other.commit();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !isWriteWaiting(view); }, 5s));
    EXPECT_EQ(stored(*rocks)->catalogItems().size(), 2u);
    EXPECT_EQ(panel.list()->count(), 2);
    EXPECT_FALSE(view->model()->catalogDidChange.value()) << "shown as saved";
    EXPECT_FALSE(view->picker()->saveButton()->isEnabled());
    EXPECT_TRUE(panel.removeButton()->isEnabled() || !panel.list()->currentItem());
    view->close();
}

// A close question's Save that a quit dropped during its wait leaves the window following what
// other windows save of its catalog.
TEST_F(CompositionCatalogWaitTest, AfterADroppedSaveTheWindowFollowsOtherWindowsSaves) {
    auto* view = open();
    {
        OtherWriter other(*db.database);
        writeFrom(view, [view] { view->model()->save(); });
        ASSERT_TRUE(isWriteWaiting(view));
        stopWaitingWrites("the program quits");
    }
    auto elsewhere = stored(*rocks);
    elsewhere->setCatalogItems({ice, silicate});
    ASSERT_TRUE(elsewhere->save(std::nullopt, false));
    platform::NotificationCenter::defaultCenter().post(chemistry::CompositionTypeLibrary::didChangeNotification(),
                                                       {{"UUID", std::any(elsewhere->uuid())}}, std::any(elsewhere));
    EXPECT_EQ(names(*view->model()), (std::vector<std::string>{"Ice", "Silicate"}));
    view->close();
}

// Copy and Save of the composition window, each closed during its wait: written once, then closed.
TEST_F(CompositionCatalogWaitTest, CopyAndSaveClosedDuringTheWaitAreWrittenAndThenTheWindowCloses) {
    for (const bool copying : {true, false}) {
        SCOPED_TRACE(copying ? "Copy" : "Save");
        auto* view = open();
        view->panel()->list()->setCurrentRow(2);
        view->panel()->removeButton()->click();
        OtherWriter other(*db.database);
        (copying ? view->picker()->copyButton() : view->picker()->saveButton())->click();
        ASSERT_TRUE(isWriteWaiting(view));
        view->close();
        testsupport::turnEventLoopFor(100ms);
        ASSERT_TRUE(window);
        other.commit();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !window; }, 5s));
        EXPECT_EQ(count(*db.database, "SELECT count(*) FROM \"CompositionTypeLibraryTable\" WHERE \"libraryName\" = 'Rocks Copy'"),
                  1)
            << "one copy, and the save writes none";
    }
    EXPECT_EQ(stored(*rocks)->catalogItems().size(), 2u);
}

} // namespace
} // namespace chemistryui
