/*
 * Checks the navigator's spectrum list at three levels: the row model alone, the list view over
 * it, and the navigator of an open window. The row tests change a SpectrumListModel by show,
 * append and moveRow, then look rows up both ways, from row to spectrum ID and back. The Navigator
 * fixture builds a document, a window model and a view over one shared project. Its tests change
 * that project through the view model, the undo history or a moved row, call settle(), and then
 * compare the rows, the selected rows and the selection stored in the project.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStringList>
#include <QToolButton>

#include "../../Core/ViewModelFixtures.hpp"
#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListModel.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using Spectra = SpectrumListModel::Spectra;

// Each call takes a new random ID, so spectra are told apart by ID and not by name: a second
// spectrumNamed("E") would be another spectrum. The line list is empty because the tests here look
// only at names, IDs and flags.
std::shared_ptr<Spectrum> spectrumNamed(const std::string& name) {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, name, 4.71e-7, std::nullopt);
}

// Reads the display text of column 0 in row order, so a comparison with the result checks the
// order and the count of rows as well as the names.
QStringList texts(const QAbstractItemModel& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) shown << model.index(row, 0).data().toString();
    return shown;
}

// ---- The rows ---------------------------------------------------------------------------------

TEST(SpectrumListModel, ShowsEveryChangeOfTheListAndKeepsTheRowsOfTheSpectraThatStay) {
    testsupport::qtApplication();
    std::vector<std::shared_ptr<Spectrum>> s;
    for (const char* name : {"A", "B", "C", "D", "E"}) s.push_back(spectrumNamed(name));
    // Turns positions in s into a list that shares the same objects: {0, 2, 3} gives A, C, D. The
    // before and after of a case therefore hold identical spectra wherever a position appears in
    // both.
    const auto list = [&](std::initializer_list<int> order) {
        Spectra spectra;
        for (int i : order) spectra.push_back(s[std::size_t(i)]);
        return spectra;
    };
    // The new name goes to the snapshot, so s[1] still reads "B" in the other cases that list it.
    auto renamedCopy = s[1]->snapshot();
    renamedCopy->name = "B2";
    struct Case {
        const char* what;
        Spectra before, after;
        QStringList shown;
    };
    const Case cases[] = {
        {"a first batch", {}, list({0, 1}), {"A", "B"}},
        {"a further batch", list({0, 1}), list({0, 1, 2, 3}), {"A", "B", "C", "D"}},
        {"the first removed", list({0, 1, 2}), list({1, 2}), {"B", "C"}},
        {"one in the middle removed", list({0, 1, 2, 3}), list({0, 1, 3}), {"A", "B", "D"}},
        {"the last removed", list({0, 1, 2}), list({0, 1}), {"A", "B"}},
        {"a removal undone", list({0, 2, 3}), list({0, 1, 2, 3}), {"A", "B", "C", "D"}},
        {"a reorder", list({0, 1, 2, 3}), list({3, 0, 1, 2}), {"D", "A", "B", "C"}},
        {"two swapped", list({0, 1, 2}), list({0, 2, 1}), {"A", "C", "B"}},
        {"all removed", list({0, 1}), {}, {}},
        {"another project", list({0, 1}), list({2, 3, 4}), {"C", "D", "E"}},
        {"an edited copy in place", list({0, 1, 2}), {s[0], renamedCopy, s[2]}, {"A", "B2", "C"}},
    };
    for (const auto& c : cases) {
        // A new model and selection for each case, so neither rows nor a lookup answered earlier
        // carry over to the next one.
        SpectrumListModel rows;
        QItemSelectionModel selection(&rows);
        // The row is asked for before the list changes on purpose: a position remembered from the
        // old list would then show up as a wrong answer below. In "the first removed", C is found
        // at row 2 here and has to be found at row 1 afterwards.
        rows.show(c.before);
        if (!c.before.empty()) EXPECT_EQ(rows.row(c.before.back()->id()), int(c.before.size()) - 1) << c.what;
        // A selected spectrum that stays is still selected (a reset drops the selection; the
        // navigator selects again).
        const bool keeps = c.before.size() > 1 && std::count(c.after.begin(), c.after.end(), c.before.back());
        // Only the last spectrum of the old list is selected, and only if it stays. The size is
        // tested first in keeps, so back() is not reached for the empty list of the first batch.
        // In "a reorder" this selects D at row 3, which then moves to row 0.
        if (keeps) selection.select(rows.index(int(c.before.size()) - 1), QItemSelectionModel::ClearAndSelect);
        rows.show(c.after);
        EXPECT_EQ(texts(rows), c.shown) << c.what;
        // Both directions have to agree for each row: the ID read from the row, and the row found
        // from the ID.
        for (int row = 0; row < rows.rowCount(); ++row) {
            EXPECT_EQ(rows.id(rows.index(row)), c.after[std::size_t(row)]->id()) << c.what;
            EXPECT_EQ(rows.row(c.after[std::size_t(row)]->id()), row) << c.what;
        }
        // An empty selection passes, since a reset may have dropped it. A selection that survived
        // must still point at the same spectrum, whatever its row is now.
        if (keeps && !selection.selectedIndexes().isEmpty()) {
            EXPECT_EQ(rows.id(selection.selectedIndexes().front()), c.before.back()->id()) << c.what;
        }
    }
}

// A loading's run: only its rows are added after those shown, and found by their spectra; rows
// that are not the head of the list given are shown as any other change.
TEST(SpectrumListModel, AppendsARunAfterTheRowsShown) {
    testsupport::qtApplication();
    Spectra all;
    for (const char* name : {"A", "B", "C", "D"}) all.push_back(spectrumNamed(name));
    SpectrumListModel rows;
    rows.show({all[0], all[1]});
    // This lookup comes before the append, so the later ones also prove that rows are found when
    // they join after a first question was answered.
    ASSERT_EQ(rows.row(all[1]->id()), 1);
    int inserted = 0, resets = 0;
    // Counts rows and not signals: a run inserted as rows 2 to 3 adds 3 - 2 + 1 = 2.
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, 2);
        inserted += last - first + 1;
    });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The 2 is the position in the list given at which the new run starts, and equals the count of
    // rows already shown. A and B stay, C and D are added.
    rows.append(all, 2);
    EXPECT_EQ(texts(rows), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(rows.row(all[3]->id()), 3);
    // The E made here has an ID that was never listed, and an unknown ID gives -1.
    EXPECT_EQ(rows.row(spectrumNamed("E")->id()), -1);
    // With 1 as the start, D would have to be the one row already shown, but four rows starting
    // with A are. The list given replaces them through a reset. The count of 1 below covers both
    // appends, so it also shows that the first append caused no reset.
    rows.append({all[3], all[2]}, 1); // not what is shown
    EXPECT_EQ(texts(rows), QStringList({"D", "C"}));
    EXPECT_EQ(rows.row(all[2]->id()), 1);
    EXPECT_EQ(resets, 1);

    // A campaign's runs: rows are found wherever they joined, a spectrum listed twice by its
    // first row, before and after the whole index is built again.
    Spectra campaign;
    for (int i = 0; i < 10000; ++i) campaign.push_back(spectrumNamed("Impact " + std::to_string(i)));
    // The same spectrum now stands at rows 10 and 9000, so its ID has two possible rows and the
    // lookup has to give 10. Rows after the repeat keep their own positions, which the question
    // for row 9001 checks.
    campaign[9000] = campaign[10];
    SpectrumListModel large;
    large.show({campaign.begin(), campaign.begin() + 3});
    ASSERT_EQ(large.row(campaign[2]->id()), 2);
    // Each step passes the whole list up to the end of the new run, not the run alone. The starts
    // are 3, 1503 and so on up to 9003, where min cuts the end to 10000 and the last run has 997
    // rows.
    for (std::size_t from = 3; from < campaign.size(); from += 1500)
        large.append(Spectra(campaign.begin(), campaign.begin() + std::ptrdiff_t(std::min(from + 1500, campaign.size()))),
                     from);
    for (int pass = 0; pass < 2; ++pass) {
        for (int row : {0, 4095, 4096, 4097, 8191, 9001, 9999}) EXPECT_EQ(large.row(campaign[std::size_t(row)]->id()), row);
        EXPECT_EQ(large.row(campaign[10]->id()), 10);
        large.show(campaign); // the same rows: the index is built again at the next question
    }
}

TEST(SpectrumListModel, DimsSpectraNotShownAndHandsADraggedRowToTheNavigator) {
    testsupport::qtApplication();
    auto hidden = spectrumNamed("B");
    // This flag is not the selection of the list. Clearing it dims the row but leaves it in place,
    // so B is still found at row 1 below.
    hidden->isSelected = false;
    SpectrumListModel rows;
    rows.setDimmedForeground(QBrush(Qt::gray));
    rows.show({spectrumNamed("A"), hidden, spectrumNamed("C"), spectrumNamed("D")});
    // A row that is not dimmed gives no foreground at all, which leaves the text color to the
    // view.
    EXPECT_FALSE(rows.index(0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(rows.index(1).data(Qt::ForegroundRole).value<QBrush>(), QBrush(Qt::gray));
    EXPECT_EQ(rows.row(hidden->id()), 1);
    EXPECT_EQ(rows.row(platform::UUID::random()), -1);
    EXPECT_FALSE(rows.flags(rows.index(0)) & Qt::ItemIsDropEnabled) << "rows are dropped between rows only";

    std::vector<std::pair<std::set<std::size_t>, std::size_t>> moves;
    // The handler only records the moves, so the new order read back below is the work of the
    // model itself.
    rows.setMoveHandler([&](const std::set<std::size_t>& offsets, std::size_t destination) {
        moves.emplace_back(offsets, destination);
    });
    // The destination counts rows as they stand before the move. Moving row 0 to 3 in A, B, C, D
    // puts A in front of D and gives B, C, A, D.
    ASSERT_TRUE(rows.moveRow({}, 0, {}, 3));
    EXPECT_EQ(texts(rows), (QStringList{"B", "C", "A", "D"}));
    ASSERT_TRUE(rows.moveRow({}, 3, {}, 0));
    EXPECT_EQ(texts(rows), (QStringList{"D", "B", "C", "A"}));
    // Refused moves return false and do not reach the handler: row 1 is already at 1, and row 4
    // lies past the last row, 3. That is why moves holds just the two earlier ones.
    EXPECT_FALSE(rows.moveRow({}, 1, {}, 1)) << "onto itself";
    EXPECT_FALSE(rows.moveRow({}, 4, {}, 0));
    EXPECT_EQ(moves, (std::vector<std::pair<std::set<std::size_t>, std::size_t>>{{{0}, 3}, {{3}, 0}}));
}

TEST(SpectrumListView, ShowsRowsOfOneLineAndDropsBetweenThem) {
    // Qt needs the application object before the first widget is built.
    testsupport::qtApplication();
    SpectrumListModel rows;
    rows.show({spectrumNamed("A"), spectrumNamed("B"), spectrumNamed("C"), spectrumNamed("D")});
    SpectrumListView list;
    list.setModel(&rows);
    list.resize(200, 300);
    list.show();
    // The events of showing and resizing are handled first, so that the rectangles below are read
    // from a list that is laid out.
    QApplication::processEvents();
    const QRect second = list.visualRect(rows.index(1));
    ASSERT_TRUE(second.isValid());
    EXPECT_GE(second.height(), list.fontMetrics().height());
    EXPECT_LT(second.height(), 2 * list.fontMetrics().height()) << "one line of text";
    EXPECT_EQ(second.width(), list.viewport()->width()) << "the one column fills the list";
    // QRect::bottom() is top + height - 1, the last pixel line inside the row, so the next row
    // starts one below it.
    EXPECT_EQ(list.visualRect(rows.index(2)).top(), second.bottom() + 1) << "rows follow without gaps";

    struct Case {
        const char* where;
        QPoint at;
        int row;
    };
    // dropRow gives a position between rows, from 0 to the row count. Row 1 is split at its
    // middle: its upper half gives 1, in front of B, and its lower half gives 2, behind B. Below
    // the last of four rows it gives 4.
    const Case cases[] = {
        {"upper half of a row", {10, second.center().y() - 1}, 1},
        {"lower half of a row", {10, second.bottom()}, 2},
        {"top of the first row", {10, 0}, 0},
        {"below the last row", {10, list.visualRect(rows.index(3)).bottom() + 20}, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(list.dropRow(c.at), c.row) << c.where;

    // The keys of a list: Home and End go to the first and the last spectrum.
    const auto press = [&list](Qt::Key key) {
        // sendEvent delivers the key before it returns and takes no ownership, so the event can
        // live on the stack. It goes straight to the list, with no need for keyboard focus.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&list, &event);
    };
    list.setCurrentIndex(rows.index(1));
    press(Qt::Key_End);
    EXPECT_EQ(list.currentIndex().row(), 3);
    press(Qt::Key_Home);
    EXPECT_EQ(list.currentIndex().row(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_FALSE(list.tabKeyNavigation()) << "Tab leaves the list";
}

// ---- The navigator of a window ----------------------------------------------------------------

/// The navigator of an open window over the spectra "A", "B", "C".
class Navigator : public ViewModelTest {
protected:
    // The spectra are set before the window is made, so it opens with three rows. history_ is
    // taken from the document before std::move hands that over, after which the local pointer is
    // empty.
    Navigator() {
        project_->setSpectra({spectrumNamed("A"), spectrumNamed("B"), spectrumNamed("C")});
        auto document = std::make_shared<VelorametricsDocument>(project_);
        history_ = document->history();
        DocumentWindowModel::Environment environment;
        environment.preferences = preferences_;
        environment.plotDataBuilder = std::make_shared<FakePlotBuilder>();
        environment.intents = &intents_;
        window_ = DocumentWindowModel::make(std::move(document), std::move(environment));
        window_->open();
        view_ = std::make_unique<VelorametricsNavigatorView>(window_);
        view_->resize(240, 400);
        view_->show();
        settle();
    }
    // The view goes first, while its window model is still open. The last settle() runs before any
    // member of the fixture is destroyed.
    ~Navigator() override {
        view_.reset();
        window_->close();
        settle();
    }
    QStringList shown() const { return texts(view_->listModel()); }
    /// The names of the selected rows.
    QStringList selected() const {
        QStringList names;
        for (const auto& index : view_->list()->selectionModel()->selectedIndexes()) names << index.data().toString();
        return names;
    }
    // Selects through the selection model and sends no mouse event. ClearAndSelect leaves this row
    // as the only one selected.
    void click(int row) { view_->list()->selectionModel()->select(view_->rowIndex(row), QItemSelectionModel::ClearAndSelect); }
    // Reads the selection kept in the project's window state, so a test can compare it with what
    // the view and its model hold.
    std::optional<platform::UUID> projectSelection() const {
        return project_->windowState().selectedSpectrumIDSubject.value();
    }

    QApplication& application_ = testsupport::qtApplication();
    // The window model gets a plain pointer to this service. Declared ahead of window_, it is
    // destroyed after the fixture has let go of the window.
    AppIntentService intents_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<DocumentWindowModel> window_;
    std::unique_ptr<VelorametricsNavigatorView> view_;
};

TEST_F(Navigator, TheListFollowsAnAddARemoveAndTheirUndoAndRedo) {
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(selected(), QStringList{"A"});

    view_->model().addEmptySpectrum();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C", "Untitled"}));
    EXPECT_EQ(selected(), QStringList{"Untitled"});
    // Undo takes away the row that is selected, so the selection has to find another one.
    history_->undo();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(selected(), QStringList{"A"}) << "the spectrum that left takes the selection to the first";
    history_->redo();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C", "Untitled"}));

    click(1);
    view_->model().remove(project_->spectra()[1]);
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "C", "Untitled"}));
    EXPECT_EQ(selected(), QStringList{"A"}) << "the one before the removed";
    EXPECT_EQ(projectSelection(), project_->spectra()[0]->id());
    EXPECT_TRUE(view_->removeButton()->isEnabled());
    // Undo puts B back at its old row 1, between A and C, but the selection stays on A, where the
    // removal had moved it.
    history_->undo();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C", "Untitled"}));
    EXPECT_EQ(selected(), QStringList{"A"});
    history_->redo();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A", "C", "Untitled"}));

    // Everything removed: nothing to remove or edit.
    while (!project_->spectra().empty()) view_->model().remove(project_->spectra().front());
    // The loop runs without settle() in between, because remove changes the project's list at once
    // and so the loop ends. Only the rows and buttons need settle() before they are read.
    settle();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_FALSE(view_->removeButton()->isEnabled());
    EXPECT_FALSE(view_->editButton()->isEnabled());
}

TEST_F(Navigator, TheSelectedSpectrumKeepsItsRowSelectedAcrossEveryRefill) {
    click(2);
    settle();
    EXPECT_EQ(view_->model().selectedSpectrumID.value(), project_->spectra()[2]->id());
    EXPECT_EQ(projectSelection(), project_->spectra()[2]->id());
    // Held by pointer because positions change below: C stands at index 2 now and at index 0 after
    // the move.
    const auto c = project_->spectra()[2];

    // An edit of another spectrum in place: the row shows the new name, the selection stays.
    auto renamed = project_->spectra()[0]->snapshot();
    // The edit is made on a snapshot and takes effect through replaceSpectrum. Clearing isSelected
    // in the same step also checks that the row is dimmed.
    renamed->name = "A2";
    renamed->isSelected = false;
    view_->model().replaceSpectrum(renamed);
    settle();
    EXPECT_EQ(shown(), (QStringList{"A2", "B", "C"}));
    EXPECT_TRUE(view_->listModel().index(0).data(Qt::ForegroundRole).isValid()) << "dimmed once not shown";
    EXPECT_EQ(selected(), QStringList{"C"});

    // Spectra that join the project (a load's batch), a reorder and its undo: the selected
    // spectrum's row moves and stays selected.
    history_->apply({"Add", ProjectStatus::Kind::spectraDidChange, {}, [](const ProjectWriter& w) {
                         w.addSpectrum(spectrumNamed("D"));
                     }});
    // D was added through the history and not through the view model, so the list is asked to take
    // the project's spectra again.
    view_->model().relist();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A2", "B", "C", "D"}));
    EXPECT_EQ(selected(), QStringList{"C"});
    // The offset 2 refers to the order before the move, A2, B, C, D, so C goes to the front.
    view_->model().move({2}, 0);
    settle();
    EXPECT_EQ(shown(), (QStringList{"C", "A2", "B", "D"}));
    EXPECT_EQ(selected(), QStringList{"C"});
    // Only the move is taken back. D stays, since it was added by an edit of its own.
    history_->undo();
    settle();
    EXPECT_EQ(shown(), (QStringList{"A2", "B", "C", "D"}));
    EXPECT_EQ(selected(), QStringList{"C"});
    EXPECT_EQ(view_->model().selectedSpectrumID.value(), c->id());
    EXPECT_EQ(projectSelection(), c->id());

    // A dragged row moves the project's spectra, as one edit.
    ASSERT_TRUE(view_->listModel().moveRow({}, 3, {}, 0));
    settle();
    EXPECT_EQ(shown(), (QStringList{"D", "A2", "B", "C"}));
    // Looks at the project itself, since the row model moves its own rows and could show the new
    // order without it. C, selected, goes from row 2 to row 3.
    EXPECT_EQ(project_->spectra()[0]->name, "D");
    EXPECT_EQ(selected(), QStringList{"C"});
}

} // namespace
} // namespace velorametrics
