// The Line Database window beside another connection's write (as an update of the database, or a
// program committing every few milliseconds): its opening's main isotopologue flags and every
// command of its menu, its Update Types and its Default boxes wait their turn off the main thread,
// the window disabled meanwhile, then land as the window stands; when the turn does not come in
// time they are refused in words, and nothing is written. A command of several steps (Update
// Types, Verify Isotopologues) cut by a close, by Stop Waiting or by the program's end either
// finishes or says what it left, and the database holds exactly that.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceMenu.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "EventLoopWaits.hpp"
#include "LogCapture.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "ThreadExecutor.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using namespace std::chrono_literals;
using chemistry::LineType;
using customunits::IonType;

uiextensions::TableLayoutStore memoryLayout() {
    return {[] { return std::nullopt; }, [](const platform::PlistValue&) {}};
}

class LineDatabaseBesideAWriterTest : public uiextensions::testing::WidgetTest {
protected:
    LineDatabaseBesideAWriterTest()
        : previous_(platform::installExecutors(
              {std::make_shared<platformqt::QtMainQueue>(), std::make_shared<testsupport::ThreadExecutor>(2)})) {
        // As the program keeps the user's database: logging ahead, a write waiting up to 10 s.
        auto& c = *database.database->database();
        EXPECT_EQ(referencedatabase::useWriteAheadLog(c), std::nullopt);
        busyTimeout(10'000);
        water.name = "Water";
        chemistry::saveClusterType(*database.database, water);
        other = referencedatabase::openConnection(path(), false, false);
    }
    ~LineDatabaseBesideAWriterTest() override {
        release();
        view.reset();
        testsupport::turnEventLoopFor(30ms);
        platform::installExecutors(previous_);
    }

    std::filesystem::path path() const { return database.folder.path / "reference.sqlite"; }
    void busyTimeout(int milliseconds) {
        database.database->perform([&](referencedatabase::Connection& c) { sqlite3_busy_timeout(c.getHandle(), milliseconds); });
    }
    const LineType& store(LineType type) {
        chemistry::saveLineType(*database.database, type);
        types.push_back(std::move(type));
        return types.back();
    }
    static LineType element(const std::string& markup) {
        return LineType::fromDescriptiveString(markup, std::nullopt, IonType::cation);
    }
    std::optional<LineType> stored(const platform::UUID& uuid) const {
        return chemistry::lineType(*database.database, uuid);
    }
    /// Every stored line type, one text per row.
    std::string dump() const {
        return database.database->fetch([](referencedatabase::Connection& c) {
            referencedatabase::Statement all(c, "SELECT * FROM \"LineType\" ORDER BY uuid");
            std::string text;
            while (all.step()) {
                for (int i = 0; i < all.columnCount(); ++i) text += (all.isNull(i) ? "NULL" : all.text(i)) + "|";
                text += "\n";
            }
            return text;
        });
    }

    /// The other connection takes the write lock (and keeps it until released).
    void hold() {
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        holding = true;
    }
    void release() {
        if (holding) referencedatabase::execute(*other, "ROLLBACK");
        holding = false;
    }

    void open() {
        view = std::make_unique<LineTypeMaintenanceView>(database.database, nullptr, memoryLayout());
        view->resize(900, 500);
        view->show();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return view->model()->rows.value().size() == types.size(); }, 5s));
    }
    bool waiting() const { return isWriteWaiting(view.get()); }
    /// The main isotopologue flag the window shows for every row.
    std::vector<LineTypeTableRow::MainIsotope> shownFlags() const {
        std::vector<LineTypeTableRow::MainIsotope> flags;
        for (const auto& row : view->model()->rows.value()) flags.push_back(row->isMainIsotopologue());
        return flags;
    }
    /// The alert the window shows now, answered.
    std::string takeAlert() {
        const auto alert = view->model()->alert.value();
        if (!alert || !view->model()->presentAlert.value()) return {};
        const auto text = alert->title + ": " + alert->message.value_or("");
        testsupport::turnEventLoopFor(20ms);
        if (testing::shownBox(view.get())) testing::answer(view.get(), "OK");
        view->model()->presentAlert.send(false);
        return text;
    }

    testing::CatalogDatabase database;
    chemistry::ClusterType water;
    std::vector<LineType> types;
    referencedatabase::ConnectionPointer other;
    bool holding = false;
    std::unique_ptr<LineTypeMaintenanceView> view;

private:
    platform::Executors previous_;
};

// Opened while another connection writes: the rows show, the flags' write waits with the window
// disabled and lands once the other has committed; a turn that does not come in time leaves
// nothing written, the flags undecided, and says why.
TEST_F(LineDatabaseBesideAWriterTest, OpenedBesideAWriterTheMainIsotopologueFlagsWaitTheirTurn) {
    for (const char* markup : {"Na", "!U39!NK", "!U41!NK", "Mg"}) store(element(markup));
    for (const bool inTime : {false, true}) {
        SCOPED_TRACE(inTime ? "the turn comes" : "the turn does not come");
        busyTimeout(inTime ? 10'000 : 400);
        const auto before = dump();
        hold();
        open();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return waiting(); }, 5s));
        EXPECT_FALSE(view->table()->isEnabled() || view->updateButton()->isEnabled())
            << "the window takes no input while its write waits";
        EXPECT_EQ(dump(), before);
        if (inTime) release();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !waiting(); }, 5s));
        testsupport::turnEventLoopFor(50ms);
        release();
        if (!inTime) {
            const auto alert = takeAlert();
            EXPECT_NE(alert.find("Failed to find main isotope"), std::string::npos) << alert;
            EXPECT_NE(alert.find("busy with another write"), std::string::npos) << alert;
            EXPECT_NE(alert.find("the choice of main isotopologues was not written"), std::string::npos)
                << alert;
            EXPECT_EQ(dump(), before);
            for (const auto flag : shownFlags()) EXPECT_EQ(flag, LineTypeTableRow::MainIsotope::tbd);
        } else {
            EXPECT_EQ(takeAlert(), "");
            for (const auto& type : types) EXPECT_TRUE(stored(type.uuid)->isMainIsotopologue) << type.formula();
            EXPECT_EQ(*stored(types[1].uuid)->isMainIsotopologue, true) << "³⁹K";
            EXPECT_EQ(*stored(types[2].uuid)->isMainIsotopologue, false) << "⁴¹K";
            for (const auto flag : shownFlags()) EXPECT_NE(flag, LineTypeTableRow::MainIsotope::tbd);
        }
        EXPECT_TRUE(view->table()->isEnabled());
        view.reset();
    }
}

/// A command of the window on the row of one line type, and what it leaves stored once it landed.
struct Command {
    const char* name;
    std::function<void(LineType&)> prepare;
    /// The entry's labels in the row's menu (an empty list: `run` instead).
    std::vector<std::string> entry;
    std::function<void(LineTypeMaintenanceView&, int row)> run;
    std::function<bool(const LineType& stored)> landed;
};

// Every command of the menu, the Default box and Update Types, beside another connection that
// holds the write lock: each waits its turn with nothing written; past its time it is refused in
// words and nothing is written; given its turn it lands.
TEST_F(LineDatabaseBesideAWriterTest, EveryCommandWaitsItsTurnThenLandsOrIsRefusedInWords) {
    const auto mg = store([] {
        auto type = element("Mg");
        type.isMainIsotopologue = true;
        return type;
    }());
    const auto recomputed = [](LineType& t) { t.molecule.abundance = t.abundance = 0.5; };
    const auto wasRecomputed = [](const LineType& t) { return t.abundance != 0.5; };
    const auto pah = std::string(platform::description(chemistry::MoleculeCategory::pah));
    std::vector<Command> commands = {
        {"Recompute Abundance", recomputed, {"Recompute Abundance"}, {}, wasRecomputed},
        {"Update <formula>", recomputed, {"Update Li"}, {}, wasRecomputed},
        {"Reset Short Name", [](LineType& t) { t.shortName = "calcium"; }, {"Reset Short Name"}, {},
         [](const LineType& t) { return t.shortName.empty(); }},
        {"Reset Physical Properties", [](LineType& t) { t.moleculeCategory = chemistry::MoleculeCategory::metal; },
         {"Reset Physical Properties"}, {},
         [](const LineType& t) { return t.moleculeCategory == chemistry::MoleculeCategory::undefined; }},
        {"Assign Category", {}, {"Assign Category", pah}, {},
         [](const LineType& t) { return t.moleculeCategory == chemistry::MoleculeCategory::pah; }},
        {"Recompute Mass", [](LineType& t) { t.setMass(90); }, {"Recompute Mass"}, {},
         [](const LineType& t) { return t.mass() < 89; }},
        {"Reset Cluster Ion", [&](LineType& t) { t.clusterIon = chemistry::ClusterIon(water, 3); }, {"Reset Cluster Ion"},
         {}, [](const LineType& t) { return !t.clusterIon || !t.clusterIon->clusterTypeUUID; }},
        {"Assign Cluster Ion", {}, {"Assign Cluster Ion", "Water"}, {},
         [&](const LineType& t) { return t.clusterIon && t.clusterIon->clusterTypeUUID == water.uuid; }},
        {"Assign Cluster Length", [&](LineType& t) { t.clusterIon = chemistry::ClusterIon(water, 3); },
         {"Assign Cluster Length", "7"}, {}, [](const LineType& t) { return t.clusterIon && t.clusterIon->length == 7; }},
        {"Assign Main Isotopologue", {}, {"Assign Main Isotopologue", mg.name()}, {},
         [&](const LineType& t) { return t.mainIsotopologue == mg.uuid; }},
        {"Verify Isotopologues",
         [&](LineType& t) {
             t.isMainIsotopologue = !checkMainIsotopologue(t, true, *database.database, 1e-4);
         },
         {"Verify Isotopologues"}, {},
         [&](const LineType& t) { return t.isMainIsotopologue == checkMainIsotopologue(t, true, *database.database, 1e-4); }},
        {"Default box", [](LineType& t) { t.isDefault = false; }, {},
         [](LineTypeMaintenanceView& view, int row) {
             auto* table = view.table()->tableModel();
             table->setData(table->index(row, LineTypeMaintenanceTableModel::isDefault), Qt::Checked, Qt::CheckStateRole);
         },
         [](const LineType& t) { return t.isDefault; }},
        {"Update Types", recomputed, {}, [](LineTypeMaintenanceView& view, int) { view.updateButton()->click(); },
         wasRecomputed},
    };
    // One element of its own for each command (Na for the main isotopologue, within 5 u of Mg).
    const std::vector<const char*> elements{"!U39!NK", "Li", "Ca", "Sr", "Ba", "Rb", "Cs", "Fe", "Cu", "Na", "Al", "Zn", "Ni"};
    ASSERT_EQ(elements.size(), commands.size());
    std::vector<platform::UUID> owners;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto type = element(elements[i]);
        // Decided at the opening already: the flags' write of the opening has nothing to do.
        type.isMainIsotopologue = false;
        if (commands[i].prepare) commands[i].prepare(type);
        owners.push_back(store(type).uuid);
    }
    open();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->model()->isProcessing.value() && !waiting(); }, 5s));
    EXPECT_EQ(takeAlert(), "");

    for (const bool inTime : {false, true}) {
        busyTimeout(inTime ? 10'000 : 400);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto& command = commands[i];
            SCOPED_TRACE(std::string(command.name) + (inTime ? ", the turn comes" : ", the turn does not come"));
            auto* model = view->model().get();
            model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{owners[i]});
            testsupport::turnEventLoopFor(20ms);
            const auto row = view->table()->tableModel()->rowOf(owners[i]);
            ASSERT_TRUE(row);
            const auto before = dump();
            hold();
            if (command.entry.empty()) {
                command.run(*view, *row);
            } else {
                auto entries = view->table()->rowMenu(*row);
                const MaintenanceMenuEntry* chosen = nullptr;
                for (const auto& label : command.entry) {
                    chosen = nullptr;
                    for (const auto& entry : entries)
                        if (entry.label == label) chosen = &entry;
                    ASSERT_NE(chosen, nullptr) << label;
                    if (&label != &command.entry.back()) {
                        auto items = chosen->items;
                        entries = std::move(items);
                    }
                }
                chosen->action();
            }
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return waiting(); }, 5s)) << "handed back to wait";
            EXPECT_FALSE(view->table()->isEnabled()) << "the window takes no input meanwhile";
            EXPECT_EQ(dump(), before);
            if (inTime) release();
            ASSERT_TRUE(testsupport::turnEventLoopUntil(
                [&] { return !waiting() && !model->isProcessing.value(); }, 5s));
            release();
            testsupport::turnEventLoopFor(20ms);
            if (inTime) {
                EXPECT_EQ(takeAlert(), "");
                EXPECT_TRUE(command.landed(*stored(owners[i])));
            } else {
                const auto alert = takeAlert();
                EXPECT_NE(alert.find("busy with another write"), std::string::npos) << alert;
                EXPECT_NE(alert.find("was not written"), std::string::npos) << alert;
                EXPECT_EQ(alert.find("SAVEPOINT"), std::string::npos) << alert;
                EXPECT_EQ(dump(), before) << "nothing written";
                EXPECT_FALSE(command.landed(*stored(owners[i])));
            }
            EXPECT_TRUE(view->table()->isEnabled());
        }
    }
}

// Beside a program that commits every 20 ms (and holds the write lock 15 ms of that time), the
// window opens with its flags written and Update Types and a menu command land without an alert.
TEST_F(LineDatabaseBesideAWriterTest, BesideAProgramCommittingEvery20MillisecondsTheWritesLand) {
    for (const char* markup : {"Na", "!U39!NK", "!U41!NK", "Mg", "Ca", "Fe"}) {
        auto type = element(markup);
        type.molecule.abundance = type.abundance = 0.5;
        type.shortName = "short";
        store(type);
    }
    referencedatabase::execute(*other, "CREATE TABLE \"Beside\" (\"n\" INTEGER)");
    std::atomic<bool> stop = false;
    std::atomic<int> commits = 0;
    // The other program waits for the window's writes as SQLite's shell does with a timeout set.
    sqlite3_busy_timeout(other->getHandle(), 5'000);
    std::thread writer([&] {
        while (!stop) {
            referencedatabase::execute(*other, "BEGIN IMMEDIATE");
            referencedatabase::execute(*other, "INSERT INTO \"Beside\" VALUES (1)");
            std::this_thread::sleep_for(15ms);
            referencedatabase::execute(*other, "COMMIT");
            ++commits;
            std::this_thread::sleep_for(5ms);
        }
    });
    const auto settled = [&] {
        return testsupport::turnEventLoopUntil([&] { return !view->model()->isProcessing.value() && !waiting(); }, 8s);
    };
    open();
    EXPECT_TRUE(testsupport::turnEventLoopUntil(
        [&] {
            for (const auto& type : types)
                if (!stored(type.uuid)->isMainIsotopologue) return false;
            return true;
        },
        8s))
        << "the opening's flags are written";
    EXPECT_TRUE(settled());
    EXPECT_EQ(takeAlert(), "");

    view->updateButton()->click();
    EXPECT_TRUE(testsupport::turnEventLoopUntil(
        [&] {
            for (const auto& type : types)
                if (stored(type.uuid)->abundance == 0.5) return false;
            return true;
        },
        8s))
        << "every type updated";
    EXPECT_TRUE(settled());
    EXPECT_EQ(takeAlert(), "");

    view->model()->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{types[0].uuid, types[4].uuid});
    testsupport::turnEventLoopFor(20ms);
    auto entries = view->table()->rowMenu(view->table()->tableModel()->rowOf(types[0].uuid));
    for (const auto& entry : entries)
        if (entry.label == "Reset Short Name") entry.action();
    EXPECT_TRUE(settled());
    EXPECT_EQ(takeAlert(), "");
    EXPECT_EQ(stored(types[0].uuid)->shortName, "");
    EXPECT_EQ(stored(types[4].uuid)->shortName, "");
    EXPECT_EQ(stored(types[5].uuid)->shortName, "short");

    stop = true;
    writer.join();
    EXPECT_GT(commits.load(), 2);
}

/// The shown note of the window's command of several steps, none without one.
QProgressDialog* commandNote(const QWidget* window) {
    for (auto* note : window->findChildren<QProgressDialog*>())
        if (note->isVisible() && note->windowTitle().startsWith("Waiting for \u201c")) return note;
    return nullptr;
}

void stopWaiting(QProgressDialog* note) {
    for (auto* button : note->findChildren<QPushButton*>())
        if (button->text() == "Stop Waiting") return button->click();
    ADD_FAILURE() << "no Stop Waiting";
}

// Update Types over 350 types (four slices) cut by a close, by Stop Waiting on the note a close
// shows, before its first slice and after some, and by the program's end: a close waits for the
// whole update; a stop says how many types were not updated, and exactly those are not; the
// program's end logs it, and no slice is written after it.
TEST_F(LineDatabaseBesideAWriterTest, UpdateTypesCutByACloseAStopOrTheEndFinishesOrSaysWhatIsLeft) {
    for (int i = 0; i < 350; ++i) {
        auto type = element(i % 2 ? "Na" : "Mg");
        type.isMainIsotopologue = true;
        type.molecule.abundance = type.abundance = 0.5;
        store(type);
    }
    const auto updated = [&] {
        std::size_t count = 0;
        for (const auto& type : chemistry::allLineTypes(*database.database).value_or(std::vector<LineType>{}))
            if (type.abundance != 0.5) ++count;
        return count;
    };
    const auto spoil = [&] {
        for (const auto& type : types) chemistry::saveLineType(*database.database, type);
    };
    enum class Cut { close, stopAtOnce, stopAfterSome, programEnds };
    for (const auto cut : {Cut::close, Cut::stopAtOnce, Cut::stopAfterSome, Cut::programEnds}) {
        SCOPED_TRACE(int(cut));
        spoil();
        open();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->model()->isProcessing.value() && !waiting(); }, 5s));
        auto* model = view->model().get();
        testsupport::LogCapture log("ChemistryUI", "WaitingWrite");
        model->updateTypes();
        ASSERT_EQ(model->commandUnderWay.value(), std::optional<std::string>("Update Types"));
        if (cut == Cut::stopAfterSome || cut == Cut::programEnds)
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return updated() >= 100; }, 5s));
        if (cut == Cut::programEnds) {
            stopWaitingWrites("the program quits");
            const auto left = 350 - updated();
            EXPECT_GT(left, 0u);
            EXPECT_EQ(log.count("info|Update Types was stopped: the program quits; " + std::to_string(left) +
                                " of the 350 line types are not updated"),
                      1u)
                << ::testing::PrintToString(log.entries());
            testsupport::turnEventLoopFor(100ms);
            EXPECT_EQ(updated(), 350 - left) << "no slice after the end";
            EXPECT_FALSE(model->isProcessing.value());
            EXPECT_FALSE(isCommandUnderWay(view.get()));
            view.reset();
            continue;
        }
        view->close();
        EXPECT_TRUE(view->isVisible()) << "the close waits for the update";
        auto* note = commandNote(view.get());
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->labelText().contains("The window closes as soon as it has ended.")) << note->labelText().toStdString();
        if (cut == Cut::close) {
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->isVisible(); }, 10s));
            EXPECT_EQ(updated(), 350u);
            EXPECT_EQ(takeAlert(), "");
        } else {
            stopWaiting(note);
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !model->commandUnderWay.value(); }, 5s));
            const auto done = updated();
            const auto words = std::to_string(350 - done) + " of the 350 line types were not updated" +
                               (done ? "; the first " + std::to_string(done) + " were." : std::string("."));
            testsupport::turnEventLoopFor(50ms);
            EXPECT_TRUE(view->isVisible()) << "closed before its words were read";
            EXPECT_EQ(takeAlert(), "Update Types was stopped: " + words);
            if (cut == Cut::stopAtOnce) {
                EXPECT_EQ(done, 0u);
            } else {
                EXPECT_GE(done, 100u);
            }
            EXPECT_LT(done, 350u);
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->isVisible(); }, 5s)) << "then it closes";
            EXPECT_EQ(updated(), done) << "nothing after the stop";
        }
        view.reset();
    }
}

// Update Types while another connection holds the write lock, closed and then stopped on the
// command's note: the slice waiting for its turn is stopped too, nothing is written, and the
// alert says that no type was updated.
TEST_F(LineDatabaseBesideAWriterTest, UpdateTypesStoppedWhileItsSliceWaitsWritesNothingAndSaysSo) {
    for (const char* markup : {"Na", "Mg", "Ca"}) {
        auto type = element(markup);
        type.isMainIsotopologue = true;
        type.molecule.abundance = type.abundance = 0.5;
        store(type);
    }
    open();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->model()->isProcessing.value() && !waiting(); }, 5s));
    const auto before = dump();
    hold();
    view->model()->updateTypes();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return waiting(); }, 5s));
    view->close();
    // The waiting slice holds the close first; the command's note follows once it lets it go.
    ASSERT_TRUE(view->isVisible());
    for (auto* note : view->findChildren<QProgressDialog*>()) EXPECT_NE(note, commandNote(view.get()));
    afterWaitingWrites([] {});
    auto* note = commandNote(view.get());
    ASSERT_TRUE(note) << "a quit shows the command's note";
    EXPECT_TRUE(note->labelText().contains("The program quits as soon as it has ended.")) << note->labelText().toStdString();
    stopWaiting(note);
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->model()->commandUnderWay.value() && !waiting(); }, 5s));
    testsupport::turnEventLoopFor(50ms);
    EXPECT_EQ(takeAlert(), "Update Types was stopped: 3 of the 3 line types were not updated.");
    release();
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->isVisible(); }, 5s));
    EXPECT_EQ(dump(), before);
}

// Verify Isotopologues closed during its check: the close waits for its write, which lands; the
// program's end during the check writes nothing and says so in the log.
TEST_F(LineDatabaseBesideAWriterTest, VerifyIsotopologuesCutByACloseOrTheEndWritesWholeOrNothing) {
    for (const bool programEnds : {false, true}) {
        SCOPED_TRACE(programEnds ? "the program ends" : "closed");
        types.clear();
        auto wrong = element("!U39!NK");
        wrong.isMainIsotopologue = false;
        const auto uuid = store(wrong).uuid;
        store(element("!U41!NK"));
        open();
        ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->model()->isProcessing.value() && !waiting(); }, 5s));
        auto* model = view->model().get();
        model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{uuid});
        testsupport::LogCapture log("ChemistryUI", "WaitingWrite");
        model->verifyIsotopologues(wrong);
        ASSERT_EQ(model->commandUnderWay.value(), std::optional<std::string>("Verify Isotopologues"));
        if (programEnds) {
            stopWaitingWrites("the program quits");
            EXPECT_EQ(log.count("info|Verify Isotopologues was stopped: the program quits; the main isotopologue flag "
                                "of \u00b3\u2079K is not checked and written"),
                      1u)
                << ::testing::PrintToString(log.entries());
            testsupport::turnEventLoopFor(300ms);
            EXPECT_EQ(stored(uuid)->isMainIsotopologue, std::optional<bool>(false)) << "nothing written";
        } else {
            view->close();
            EXPECT_TRUE(view->isVisible());
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !view->isVisible(); }, 5s));
            EXPECT_EQ(stored(uuid)->isMainIsotopologue, std::optional<bool>(true)) << "written before the close";
        }
        EXPECT_FALSE(model->isProcessing.value());
        view.reset();
        for (const auto& type : chemistry::allLineTypes(*database.database).value_or(std::vector<LineType>{}))
            chemistry::deleteLineTypes(*database.database, {type});
    }
}

} // namespace
} // namespace chemistryui
