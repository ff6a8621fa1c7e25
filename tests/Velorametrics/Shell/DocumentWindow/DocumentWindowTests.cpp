/*
 * Runs a whole document window, with its navigator, line table, control bar, inspector and sheets,
 * over a project read from file data. The tests check that what a user does reaches the project
 * and that changes of the project come back to the views. The fixture's constructor opens the
 * window, so a test starts with "Dust 1" selected. Input goes in through widgets, menus, intents
 * or view model subjects; results of queued work are read after settle(), while results read
 * without it are expected at once. Edits are followed through the document's history, where a
 * sheet's own steps must not appear before it is confirmed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <fstream>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "DocumentWindowFixture.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include <fmt/format.h>
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"
#include "../../Views/QtTestApplication.hpp"
#include "../TestAppModel.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Velorametrics/Views/Catalogs/CatalogWindows.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsInspectorView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"
#include "EventLoopWaits.hpp"
#include "TypedFileDialogAnswer.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

/// A window over a project of three spectra read from its file: "Dust 1" with lines of two
/// cluster types (areas 30 and 10 of 80), "Dust 2" with one line, "Dust 3" without lines.
class DocumentWindow : public DocumentWindowFixture {
protected:
    // The numbers chosen here return in the tests: the areas 30, 10 and 40 give the inspector's
    // percentages, the mass 100 gives the upper end of the plot range, and the mass 56 identifies
    // "Dust 2" in the table. Changing one of them means changing those expectations.
    DocumentWindow() {
        const chemistry::LineType types[] = {database_.storeClusterLineType("CO", "Carbon"),
                                             database_.storeClusterLineType("CN", "Nitride")};
        auto project = Project::makeNew();
        project->projectName = "Saturn dust";
        auto spectrum = [](const char* name, std::vector<Line> lines) {
            return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), name, 4.71e-7, std::nullopt);
        };
        auto carbon = lineOfType(types[0], 30, "CO");
        carbon.isotopologues = {carbon.id}; // a group of its own
        project->setSpectra({spectrum("Dust 1", {carbon, lineOfType(types[1], 10, "CN"), gaussianLine(100, 1e5, 40)}),
                             spectrum("Dust 2", {gaussianLine(56, 1e5, 5)}), spectrum("Dust 3", {})});
        // The program's own plot builder, so that the window's screenshots show the spectrum.
        DocumentWindowModel::Environment environment;
        // Replaces the reading of H5 files: the requested URL is noted and an empty result
        // returned. The navigator menu test can therefore import a file whose content is no real
        // data set.
        environment.services.importH5 = [this](const H5ImportRequest& request, std::stop_token) {
            imports_.push_back(request.url);
            return H5ImportData{{}, {}, Project::makeNew()};
        };
        // open() takes the environment by value and sets the fixture's preferences in its own
        // copy, so only the import service needs to be filled in here.
        open(*project, environment);
    }
    // The base destructor also resets the window, but it runs after this class's members are
    // destroyed, which is too late for imports_. Its second reset then finds an empty pointer and
    // does nothing.
    ~DocumentWindow() override {
        // The import service writes into this fixture's list: close before the list goes.
        window_.reset();
        executor_->runUntilIdle();
    }
    VelorametricsNavigatorView& navigator() const { return *window_->content()->navigator(); }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < navigator().list()->model()->rowCount(); ++i) names << navigator().rowIndex(i).data().toString();
        return names;
    }
    /// Selects a row of the navigator's list as a click does.
    void selectRow(int row) const {
        // Works on the selection model, so the list's selection signals fire as for a user. It
        // does not settle: a caller that reads the main view model or the table afterwards has to
        // do so itself.
        navigator().list()->selectionModel()->select(navigator().rowIndex(row), QItemSelectionModel::ClearAndSelect);
    }
    bool isRowSelected(int row) const { return navigator().list()->selectionModel()->isSelected(navigator().rowIndex(row)); }
    // Casts to a reference, so a line table of another type throws std::bad_cast here instead of
    // giving a null pointer.
    LineTableView& table() const { return dynamic_cast<LineTableView&>(*dataView().lineTable()); }
    // Gives the displayed texts from top to bottom, in the current sorting and filtering. The
    // columns the tests use are 1 for the molecule, 2 for the cluster type, 3 for the mass and 8
    // for the ignored mark.
    QStringList tableColumn(int column) const {
        const auto& model = table().tableModel();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
        return texts;
    }
    /// The shown row of the line whose molecule is this.
    int tableRow(const QString& molecule) const { return int(tableColumn(1).indexOf(molecule)); }
    // Compares the full text and looks at this menu's own actions only, so an item of a submenu
    // has to be searched in that submenu. Gives null if there is no such item; callers that
    // trigger the result directly rely on its being there.
    static QAction* item(const QMenu& menu, const QString& text) {
        for (auto* action : menu.actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // Clicks the first button with exactly this text and returns, so FAIL is reached only if none
    // matched. As in any helper, a failed assertion ends press() but not the test that called it.
    static void press(QMessageBox* box, const QString& text) {
        ASSERT_TRUE(box);
        for (auto* button : box->buttons())
            if (button->text() == text) return button->click();
        FAIL() << "no button " << text.toStdString();
    }

    std::vector<std::filesystem::path> imports_;
};

TEST_F(DocumentWindow, OpensRegistersFollowsTheSelectionAndUnregistersOnClosing) {
    EXPECT_EQ(appModel_.documents().count(document_->id()), 1u);
    EXPECT_EQ(appModel_.currentDocument(), document_);
    EXPECT_EQ(window_->windowTitle(), "Saturn dust");
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3"}));
    EXPECT_EQ(project()->windowState().selectedSpectrumIDSubject.value(), project()->spectra()[0]->id());
    EXPECT_EQ(mainModel().spectrum(), project()->spectra()[0]);
    EXPECT_EQ(tableColumn(1).size(), 3);
    EXPECT_FALSE(dataView().inspector()->isVisible()) << "the inspector starts hidden";
    writeWindowScreenshot("DocumentWindow");

    selectRow(1);
    settle();
    EXPECT_EQ(navigator().model().selectedSpectrumID.value(), project()->spectra()[1]->id());
    EXPECT_EQ(project()->windowState().selectedSpectrumIDSubject.value(), project()->spectra()[1]->id());
    EXPECT_EQ(mainModel().spectrum(), project()->spectra()[1]);
    EXPECT_EQ(tableColumn(3), QStringList{"56.0000 u"});

    // Checked without settle(): the project's selection has to become empty at once, while the
    // navigator's model still holds the id of "Dust 2". The two are meant to differ here.
    navigator().list()->clearSelection();
    EXPECT_FALSE(project()->windowState().selectedSpectrumIDSubject.value()) << "a cleared list stores none in the project";
    EXPECT_EQ(navigator().model().selectedSpectrumID.value(), project()->spectra()[1]->id());
    EXPECT_FALSE(navigator().removeButton()->isEnabled());

    // The size of the registry is noted inside the callback because the order is what matters:
    // during the request the document must still be counted, and after close() returns the
    // registry must be empty.
    std::vector<std::size_t> registeredAtDismiss;
    auto token = appModel_.requestDismiss.sink([&](const platform::UUID& id) {
        EXPECT_EQ(id, project()->id);
        registeredAtDismiss.push_back(appModel_.documents().size());
    });
    window_->close();
    EXPECT_EQ(registeredAtDismiss, std::vector<std::size_t>{1}) << "dismissed before it leaves the registry";
    EXPECT_TRUE(appModel_.documents().empty());
    EXPECT_FALSE(appModel_.currentDocument());
}

// The split between plot and line table, dragged by the user, is where the next window opens it.
TEST_F(DocumentWindow, TheSplitBetweenPlotAndTableIsKeptAcrossAReopen) {
    // The record lives outside the windows and both closures share it, so what one window writes
    // the next can read. The inner optional is empty until something has been kept.
    auto kept = std::make_shared<std::optional<platform::PlistValue>>();
    const uiextensions::TableLayoutStore store{[kept] { return *kept; },
                                               [kept](const platform::PlistValue& record) { *kept = record; }};
    // Held because open() replaces document_, and project() would then give the newly read
    // project. This way each reopening starts from the same source.
    const auto project = this->project();
    // The document window may hold several splitters; the one between plot and table is recognised
    // by its vertical orientation. It is searched again after each open() because the new window
    // has new widgets.
    const auto dataSplitter = [this] {
        for (auto* splitter : dataView().findChildren<QSplitter*>())
            if (splitter->orientation() == Qt::Vertical) return splitter;
        return static_cast<QSplitter*>(nullptr);
    };
    open(*project, {}, store);
    window_->resize(1500, 900);
    settle();
    auto* splitter = dataSplitter();
    ASSERT_TRUE(splitter);
    // The handle's position is the height of the upper part. With sizes 500 and 300, total is 800,
    // and the drag puts the handle at 400 with 400 left for the table. setSizes() does not emit
    // splitterMoved, so the signal is sent by hand.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // A drag of the handle: the sizes change, then the splitter tells of the move.
    splitter->setSizes({total - 400, 400});
    Q_EMIT splitter->splitterMoved(total - 400, 1);
    settle();
    ASSERT_TRUE(kept->has_value()) << "the drag is kept";
    // The size is read back because the splitter may adjust what it was asked for. The reopened
    // window is compared with this value, not with 400.
    const int dragged = splitter->sizes().value(1);
    EXPECT_NEAR(dragged, 400, 10);

    open(*project, {}, store);
    // Sizes are compared in pixels, so the second window must have the same size as the first, or
    // an equal split would still give another height.
    window_->resize(1500, 900);
    settle();
    EXPECT_EQ(dataSplitter()->sizes().value(1), dragged);

    *kept = platform::PlistValue(std::string("damaged"));
    open(*project, {}, store);
    settle();
    // Only a lower bound is checked: the table must stay usable, but the exact default split is
    // not pinned.
    EXPECT_GE(dataSplitter()->sizes().value(1), 100) << "a damaged record keeps the default";
}

TEST_F(DocumentWindow, ClosingTheWindowFreesItsViewModelsAndEndsTheirWork) {
    // Weak pointers do not keep the models alive. If one has not expired at the end, something
    // still owns that model, such as a reference cycle or a closure left in a queue.
    const std::weak_ptr<VelorametricsViewModel> model = dataView().model();
    const std::weak_ptr<VelorametricsDocumentModel> documentModel = window_->content()->documentModel();
    const std::weak_ptr<DocumentWindowModel> windowModel = window_->windowModel();
    const std::weak_ptr<VelorametricsNavigatorViewModel> navigatorModel = window_->windowModel()->navigator();
    const std::weak_ptr<VelorametricsInspectorViewModel> inspectorModel = window_->windowModel()->inspector();
    EXPECT_EQ(windows_.windowModel(project()->id), window_->windowModel()) << "registered by its project";
    mainModel().lineOperations().updateLines(); // under way when the window goes
    // There is no settle() after these two calls, so their work is still pending when the window
    // closes. Settling first would let the clearing finish and the test would no longer cover the
    // interruption.
    mainModel().lineOperations().clearSpectrum();
    window_->close();
    EXPECT_TRUE(window_->windowModel()->isClosed()) << "closing ends the window's work at once";
    EXPECT_FALSE(windows_.windowModel(project()->id)) << "intents for its project reach it no more";
    // Closing and freeing are checked apart: after close() the window object still exists and can
    // be asked isClosed(), while the models may go only once it is destroyed. The settle() that
    // follows runs what is left in the queues, where a late closure would show its effect.
    window_.reset();
    settle();
    EXPECT_TRUE(model.expired());
    EXPECT_TRUE(documentModel.expired());
    EXPECT_TRUE(windowModel.expired());
    EXPECT_TRUE(navigatorModel.expired());
    EXPECT_TRUE(inspectorModel.expired());
    // The project outlives the window because document_ still holds it, so its lines can be
    // counted here.
    EXPECT_EQ(project()->spectra()[0]->lines().size(), 3u) << "neither the refit nor the queued clearing reached it";
}

TEST_F(DocumentWindow, TheLineTableListsTheSpectrumsLinesAndSharesTheSelection) {
    ASSERT_TRUE(dynamic_cast<LineTableView*>(dataView().lineTable())) << "the real line table";
    EXPECT_EQ(table().tableModel().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Mass");
    EXPECT_EQ(tableColumn(1), (QStringList{"CN", "CO", "C"})) << "ascending by mass";
    EXPECT_EQ(tableColumn(2).mid(0, 2), (QStringList{"Nitride", "Carbon"}));
    EXPECT_EQ(tableColumn(3).last(), "100.0000 u");

    // The user's row is the view model's; the view model's row is highlighted.
    table().selectRow(tableRow("CO"));
    // Asserted before use because the selected row is an optional.
    ASSERT_TRUE(mainModel().table().selectedRow());
    EXPECT_EQ(mainModel().table().selectedRow()->molecule, "CO");
    // The row is named by its id, not by its position, which is how a selection can survive
    // sorting. Row 0 is CN at this point.
    mainModel().table().selectRow(mainModel().table().filteredRows()[0].id());
    const auto highlighted = table().selectionModel()->selectedRows();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted.front().row(), 0);

    // A header click sorts through the view model; the search narrows the rows.
    table().horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    settle();
    EXPECT_EQ(tableColumn(1), (QStringList{"CO", "CN", "C"}));
    // In ascending order CN was row 0. Descending by molecule gives CO, CN, C, so the highlight
    // has to move to row 1 to stay on CN.
    EXPECT_EQ(table().selectionModel()->selectedRows().front().row(), 1) << "the highlight stays on its line";
    writeWindowScreenshot("DocumentWindowLineTable");
    mainModel().table().search.send("N");
    EXPECT_EQ(tableColumn(1), QStringList{"CN"});
    mainModel().table().search.send("");

    // Another spectrum brings its lines.
    selectRow(2);
    settle();
    EXPECT_EQ(table().tableModel().rowCount(), 0);
    selectRow(0);
    settle();
    EXPECT_EQ(table().tableModel().rowCount(), 3);
}

TEST_F(DocumentWindow, TheLineTableMenuReachesTheViewModel) {
    // Opens the menu at the centre of the molecule cell, so the row is found from the position as
    // with a real click. The caller owns the menu; assigning a new one to the same variable
    // destroys the old menu and its actions.
    const auto menuOn = [this](const QString& molecule) {
        const QRect cell = table().visualRect(table().tableModel().index(tableRow(molecule), 1));
        return std::unique_ptr<QMenu>(table().makeContextMenu(cell.center()));
    };
    table().selectRow(tableRow("CO"));
    auto menu = menuOn("CO");
    EXPECT_TRUE(item(*menu, "Add CO Isotopologues")) << "CO's line type is stored";
    EXPECT_FALSE(item(*menu, "Set Mass Resolution at CO")) << "only for the user's instrument";

    // The data source choices are in a submenu, which item() does not search when it is given the
    // outer menu.
    auto* sources = item(*menu, "Data Source")->menu();
    item(*sources, "Fitted")->trigger();
    settle();
    EXPECT_EQ(mainModel().lineOperations().selectedLineSource(), LineDataSource::fitted);

    item(*menu, "Edit CO")->trigger();
    auto* editor = dynamic_cast<LineEditorView*>(window_->presenter()->sheet());
    ASSERT_TRUE(editor) << "the line editor over the row's line";
    EXPECT_TRUE(editor->isVisible());
    editor->reject();
    settle();

    std::vector<ProjectStatus::Kind> notices;
    // Subscribed only now, so that the notice looked for comes from ignoring CN and not from an
    // earlier step.
    auto token = project()->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });
    menu = menuOn("CN");
    item(*menu, "Ignore CN")->trigger();
    settle();
    EXPECT_TRUE(std::find(notices.begin(), notices.end(), ProjectStatus::Kind::spectrumDidChange) != notices.end());
    const auto& lines = project()->spectra()[0]->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.molecule == "CN" && l.isIgnored; }))
        << "the spectrum's line is ignored";
    // The row is looked up again by molecule, since the edit may have rebuilt the table.
    EXPECT_EQ(tableColumn(8)[tableRow("CN")], "☒");

    // With the user's detector-limited spectrometer the mass resolution sheet opens at the row.
    project()->changeSpectrometer(Instrument::user, [&](Spectrometer& s) { s.resolutionType = ResolutionType::detectorLimited; });
    // The item depends on two things: the user's spectrometer being detector-limited, set above in
    // the project, and the user's instrument being the selected one, set here. The menu is then
    // made anew, because the earlier one was built before either held.
    mainModel().instrument.send(Instrument::user);
    settle();
    menu = menuOn("CO");
    ASSERT_TRUE(item(*menu, "Set Mass Resolution at CO"));
    item(*menu, "Set Mass Resolution at CO")->trigger();
    auto* resolution = dynamic_cast<MassResolutionSheet*>(window_->presenter()->sheet());
    ASSERT_TRUE(resolution);
    EXPECT_TRUE(resolution->isVisible());
    resolution->cancelButton()->click();
}

TEST_F(DocumentWindow, TheLineEditorKeepsItsFieldStepsToItselfAndCommitsOneEdit) {
    // Selects the row, opens its menu and chooses the edit item. The result is null if the sheet
    // on show is not the line editor, which the callers assert.
    const auto openEditor = [this]() -> LineEditorView* {
        table().selectRow(tableRow("CO"));
        const QRect cell = table().visualRect(table().tableModel().index(tableRow("CO"), 1));
        std::unique_ptr<QMenu> menu(table().makeContextMenu(cell.center()));
        item(*menu, "Edit CO")->trigger();
        settle();
        return dynamic_cast<LineEditorView*>(window_->presenter()->sheet());
    };
    // Halving a height above zero is sure to be a change, whereas halving zero would edit nothing;
    // hence the assertion. It ends only this lambda, not the test.
    const auto submitHeight = [](LineEditorView& editor) {
        const double height = editor.model().height.value();
        ASSERT_GT(height, 0);
        editor.heightField()->setText(QString::number(height / 2));
        // A line edit passes the Return key on to its parent after handling it, where a dialog
        // would normally press its default button. Sending the real key event, not just the
        // signal, covers that path.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor.heightField(), &press);
        EXPECT_TRUE(editor.isVisible()) << "Return commits the field and closes nothing";
    };
    // This is a copy, not a reference to the project's lines, so it keeps the state before any
    // edit for the comparisons after Cancel and after Undo.
    const auto linesBefore = project()->spectra()[0]->lines();
    // The window's steps are compared with this count, so the test does not depend on the history
    // being empty at the start.
    const int windowSteps = static_cast<int>(window_->history()->count());

    auto* editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible()) << (editor->alertBox() ? editor->alertBox()->text().toStdString() : "");
    submitHeight(*editor);
    settle(); // steps of one pass of the main queue are one step
    editor->fixedSpectrumAreaToggle()->click();
    EXPECT_EQ(editor->undoStack()->count(), 2) << "the field steps are the sheet's";
    EXPECT_EQ(static_cast<int>(window_->history()->count()), windowSteps);
    // Takes back the last step, the toggle, and leaves the height step in place. The flag was off
    // before the click, so it has to be off again.
    editor->undoStack()->undo();
    EXPECT_FALSE(editor->model().conserveSpectrumArea.value()) << "Undo works inside the sheet";
    editor->cancelButton()->click();
    settle();
    // A clean history shows more than equal lines would: no step was pushed and taken back in a
    // way that leaves the document marked as edited.
    EXPECT_TRUE(document_->history()->isClean()) << "a cancelled editor leaves the document unedited";
    EXPECT_EQ(static_cast<int>(window_->history()->count()), windowSteps);
    EXPECT_EQ(project()->spectra()[0]->lines(), linesBefore);

    // The control bar's edit button opens the editor for the selected row.
    auto& bar = *dataView().controlBar();
    table().selectRow(tableRow("CO"));
    ASSERT_TRUE(bar.editButton()->isEnabled());
    bar.editButton()->click();
    settle();
    editor = dynamic_cast<LineEditorView*>(window_->presenter()->sheet());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->model().line.molecule, "CO");
    submitHeight(*editor);
    editor->okButton()->click();
    settle();
    EXPECT_EQ(static_cast<int>(window_->history()->count()), windowSteps + 1) << "what OK commits is one step";
    EXPECT_EQ(window_->undoAction()->text().toStdString(), "Undo Edit Line");
    // Kept so that Redo can be compared with the very result of OK, after Undo has brought back
    // linesBefore.
    const auto linesEdited = project()->spectra()[0]->lines();
    EXPECT_NE(linesEdited, linesBefore);
    window_->undoAction()->trigger();
    settle();
    EXPECT_EQ(project()->spectra()[0]->lines(), linesBefore);
    EXPECT_TRUE(document_->history()->isClean());
    window_->redoAction()->trigger();
    settle();
    EXPECT_EQ(project()->spectra()[0]->lines(), linesEdited);
}

TEST_F(DocumentWindow, TheNavigatorMenuReachesTheNavigatorModel) {
    // Menus of earlier calls are deleted first, so the one found afterwards belongs to this click.
    // A pointer returned by an earlier call dangles once menuOn runs again, so use each menu
    // before asking for the next.
    const auto menuOn = [this](int row) -> QMenu* {
        for (auto* old : navigator().findChildren<QMenu*>()) delete old;
        auto* list = navigator().list();
        emit list->customContextMenuRequested(list->visualRect(navigator().rowIndex(row)).center());
        auto menus = navigator().findChildren<QMenu*>();
        return menus.isEmpty() ? nullptr : menus.front();
    };
    QMenu* menu = menuOn(1);
    ASSERT_TRUE(menu);
    QStringList texts;
    for (auto* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Add Empty", "Add...", "Remove...", "Edit..."}));

    item(*menu, "Add Empty")->trigger();
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3", "Untitled"}));

    // Adding left "Untitled" selected, in row 3, while this menu is opened on row 1. "Dust 2" has
    // to go and the selection has to stay where it was.
    item(*menuOn(1), "Remove...")->trigger();
    EXPECT_EQ(navigator().model().selectedSpectrumID.value(), project()->spectra()[3]->id())
        << "the menu acts on its row, not on the selection";
    press(navigator().removeConfirmation(), "Remove");
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 3", "Untitled"}));

    item(*menuOn(0), "Edit...")->trigger();
    auto* sheet = dynamic_cast<SpectrumEditorSheet*>(navigator().editorSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameField()->text(), "Dust 1");
    sheet->reject();
    settle();

    // "Add..." asks for a data-set file and hands it to the window's project (through the
    // window's intent service and its lookup by project).
    const auto file = database_.folder.path / "run7.h5";
    std::ofstream(file) << "h5";
    // Answered once the dialog is in front, however many turns after the command it comes.
    QTimer answer;
    answer.setInterval(10);
    // The timer is started before the menu item is triggered, because a modal file dialog can run
    // its own event loop and keep trigger() from returning. Each tick looks for a visible dialog;
    // the first that finds one stops the timer before typing, so the dialog is answered only once.
    QObject::connect(&answer, &QTimer::timeout, [&answer, &file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        answer.stop();
        EXPECT_TRUE(testsupport::typeIntoFileDialog(*dialog, QString::fromStdString(file.string())));
    });
    answer.start();
    item(*menuOn(0), "Add...")->trigger();
    // The timer being inactive is the sign that a dialog was answered. If none came, the wait
    // gives up with a failure, and the stop() below keeps the timer from answering some later
    // dialog.
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&answer] { return !answer.isActive(); })) << "a file dialog";
    answer.stop();
    settle();
    ASSERT_EQ(imports_.size(), 1u);
    EXPECT_EQ(std::filesystem::path(imports_[0]).filename(), "run7.h5");
}

TEST_F(DocumentWindow, TheNavigatorAddsRemovesReordersAndEditsSpectra) {
    std::vector<ProjectStatus::Kind> notices;
    // Subscribed before the first edit, because the test later counts one notice for each of the
    // four changes.
    auto token = project()->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });

    navigator().model().addEmptySpectrum();
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3", "Untitled"}));
    EXPECT_TRUE(isRowSelected(3));
    EXPECT_EQ(mainModel().spectrum(), project()->spectra()[3]);

    // Goes through the confirmation twice: Cancel has to leave all four spectra, and only the
    // second round removes one.
    navigator().removeButton()->click();
    press(navigator().removeConfirmation(), "Cancel");
    EXPECT_EQ(project()->spectra().size(), 4u);
    navigator().removeButton()->click();
    EXPECT_EQ(navigator().removeConfirmation()->informativeText(), "Removing a spectrum cannot be undone.");
    press(navigator().removeConfirmation(), "Remove");
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3"}));
    EXPECT_TRUE(isRowSelected(2)) << "the new last spectrum is selected";

    // Moves the spectrum at index 2 to the front: Dust 1, Dust 2, Dust 3 becomes Dust 3, Dust 1,
    // Dust 2. The editor below therefore works on the former "Dust 3", now in row 0.
    navigator().model().move({2}, 0);
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 3", "Dust 1", "Dust 2"}));

    navigator().editButton()->click();
    auto* editor = navigator().editorSheet();
    ASSERT_TRUE(editor);
    auto* sheet = dynamic_cast<SpectrumEditorSheet*>(editor);
    ASSERT_TRUE(sheet) << "the window edits spectra in the spectrum editor sheet";
    sheet->nameField()->setText("Impact 7");
    // setText() does not emit textEdited, which typing would do, so the test emits it for the
    // sheet to take the name over.
    emit sheet->nameField()->textEdited("Impact 7");
    sheet->selectedSwitch()->setChecked(false);
    // The pointer is kept across OK, Undo and Redo, so the checks below hold only if the edits
    // change this spectrum object and do not replace it.
    const auto edited = project()->spectra()[0];
    const auto speedBefore = edited->impactSpeed;
    // Flips the switch whichever way it stands: without a speed it goes on and 12.5 is used, with
    // a speed it goes off. The value after OK differs from the one before in both cases.
    sheet->speedSwitch()->setChecked(!speedBefore);
    sheet->speedField()->setText("12.5");
    sheet->okButton()->click();
    settle();
    EXPECT_EQ(listed(), (QStringList{"Impact 7", "Dust 1", "Dust 2"}));
    const auto speedAfter = edited->impactSpeed;
    ASSERT_NE(speedAfter, speedBefore);
    EXPECT_NE(navigator().rowIndex(0).data(Qt::ForegroundRole), navigator().rowIndex(1).data(Qt::ForegroundRole))
        << "a spectrum that is not selected for display is drawn in the secondary colour";
    using Kind = ProjectStatus::Kind;
    // Counted before any undo, so that the four changes are the only source of these notices.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), Kind::spectraDidChange), 4) << "add, remove, move, edit";
    EXPECT_EQ(window_->undoAction()->text().toStdString(), "Undo Edit Spectrum");
    writeWindowScreenshot("DocumentWindowEdited");

    // Undo restores everything the editor's OK wrote, the impact speed included.
    window_->undoAction()->trigger();
    EXPECT_EQ(listed(), (QStringList{"Dust 3", "Dust 1", "Dust 2"}));
    EXPECT_TRUE(edited->isSelected);
    EXPECT_EQ(edited->impactSpeed, speedBefore);
    // Puts the edit back on top of the history; the loop below starts its undoing with it.
    window_->redoAction()->trigger();
    EXPECT_EQ(listed().front(), "Impact 7");
    EXPECT_EQ(edited->impactSpeed, speedAfter);

    // Every change of the list is a step: undoing all four gives back the project as it was read.
    for (const char* step : {"Edit Spectrum", "Move Spectra", "Remove Spectrum", "Add Spectrum"}) {
        // The name is read before each undo, so the loop also checks that the steps lie in the
        // reverse order of the changes. An extra or merged step would shift the names.
        EXPECT_EQ(window_->undoAction()->text().toStdString(), std::string("Undo ") + step);
        window_->undoAction()->trigger();
    }
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3"}));
    EXPECT_TRUE(document_->history()->isClean()) << "back at the state read from the file";
    // One redo from the clean state brings back only the first change, the added spectrum, and the
    // document counts as edited again.
    window_->redoAction()->trigger();
    settle();
    EXPECT_EQ(listed(), (QStringList{"Dust 1", "Dust 2", "Dust 3", "Untitled"}));
    EXPECT_FALSE(document_->history()->isClean());
}

TEST_F(DocumentWindow, TheInspectorShowsClusterFractionsWhileShown) {
    auto& bar = *dataView().controlBar();
    EXPECT_EQ(bar.inspectorButton()->toolTip(), "Opens the Inspector");
    bar.inspectorButton()->click();
    settle();
    EXPECT_TRUE(mainModel().showInspector.value());
    EXPECT_TRUE(dataView().inspector()->isVisible());
    EXPECT_EQ(bar.inspectorButton()->toolTip(), "Closes the Inspector");
    const auto texts = dataView().inspector()->texts();
    const std::vector<QString> expected{"Spectrum", "Spectrum", "Dust 1", "Cluster"};
    // The texts form one flat list: four for the headings and the spectrum's name, then a name and
    // a percentage for each cluster type. Two types need 4 + 2 * 2 = 8 entries, which the indexing
    // below depends on.
    ASSERT_GE(texts.size(), 8u) << QStringList(texts.begin(), texts.end()).join(", ").toStdString();
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + 4), expected);
    // Each name is joined with its percentage so that a swapped pair would be noticed, while the
    // order of the two rows is left open. Carbon is 30 / 80 = 37.5 % and Nitride 10 / 80 = 12.5 %;
    // the area 40 of the line without type counts in the total.
    const QStringList rows{texts[4] + " " + texts[5], texts[6] + " " + texts[7]};
    EXPECT_TRUE(rows.contains("Carbon 37.50%")) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows.contains("Nitride 12.50%")) << rows.join(", ").toStdString();
    writeWindowScreenshot("DocumentWindowInspector");

    // The fractions follow an edit of the lines, and its undo.
    mainModel().lineOperations().clearSpectrum();
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), (std::vector<QString>{"Spectrum", "Spectrum", "Dust 1"}));
    document_->history()->undo();
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), texts);

    selectRow(2); // no lines: the spectrum section only
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), (std::vector<QString>{"Spectrum", "Spectrum", "Dust 3"}));
    // Without a selected spectrum there is not even a spectrum section, unlike "Dust 3", which has
    // a name but no lines.
    project()->windowState().selectedSpectrumIDSubject.send(std::nullopt);
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), std::vector<QString>{"no Data"});

    // Hidden, the inspector keeps its rows; shown again, it computes for the current selection.
    bar.inspectorButton()->click();
    selectRow(1);
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), std::vector<QString>{"no Data"});
    bar.inspectorButton()->click();
    settle();
    EXPECT_EQ(dataView().inspector()->texts(), (std::vector<QString>{"Spectrum", "Spectrum", "Dust 2"}));
}

TEST_F(DocumentWindow, TheControlBarBindsToTheProject) {
    auto& bar = *dataView().controlBar();
    // The range the loaded spectrum's lines gave the project shows as soon as the window is open.
    ASSERT_NE(project()->windowState().plotRange.x0, project()->windowState().plotRange.x1);
    EXPECT_EQ(bar.rangeStartField()->text(), VelorametricsControlBarView::massText(project()->windowState().plotRange.x0));
    EXPECT_EQ(bar.rangeEndField()->text(), VelorametricsControlBarView::massText(project()->windowState().plotRange.x1));
    EXPECT_NE(bar.rangeEndField()->text(), "0.0 u");

    // An empty range first, so that the values below can only come from the button.
    project()->windowState().plotRange = dataplot::PlotRange(0.0, 0.0);
    bar.clearRangeButton()->click();
    // The lowest mass is taken from the rows, since the lines made from stored types get theirs
    // from the type. The range leaves 0.5 u on either side: the heaviest line at 100 u gives
    // 100.5.
    double lowest = 1e9;
    for (const auto& row : mainModel().table().filteredRows()) lowest = std::min(lowest, row.mass());
    EXPECT_DOUBLE_EQ(project()->windowState().plotRange.x0, lowest - 0.5);
    EXPECT_DOUBLE_EQ(project()->windowState().plotRange.x1, 100.5);

    bar.rangeStartField()->setText("120 u");
    // Setting the text emits no returnPressed, so the test does. The start of 120 lies above the
    // end of 100.5, and the stored range becomes 100.5 to 120.
    emit bar.rangeStartField()->returnPressed();
    EXPECT_DOUBLE_EQ(project()->windowState().plotRange.x0, 100.5) << "a start above the end swaps them";
    EXPECT_DOUBLE_EQ(project()->windowState().plotRange.x1, 120);
    EXPECT_EQ(bar.rangeEndField()->text(), "120.0 u");

    bar.filterButton()->click();
    EXPECT_TRUE(project()->windowState().isFiltering);
    const bool dark = appModel_.darkMode.value();
    bar.darkModeButton()->click();
    EXPECT_NE(appModel_.darkMode.value(), dark);

    bar.pinButton()->click();
    EXPECT_TRUE(preferences_->pins);
    EXPECT_FALSE(bar.rangeStartField()->isVisible());
    EXPECT_FALSE(bar.clearRangeButton()->isVisible());

    struct Case {
        QString text;
        std::optional<double> mass;
    };
    // The unit and the spaces around are optional, but a number is not: "u" alone gives no mass.
    for (const auto& c : {Case{"12.5 u", 12.5}, Case{"7", 7.0}, Case{" 3.25u ", 3.25}, Case{"u", std::nullopt},
                          Case{"abc", std::nullopt}})
        EXPECT_EQ(VelorametricsControlBarView::parseMass(c.text), c.mass) << c.text.toStdString();
    EXPECT_EQ(VelorametricsControlBarView::massText(12.5), "12.5 u");

    bar.instrumentPicker()->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not for setCurrentIndex(), so it is
    // sent by hand.
    emit bar.instrumentPicker()->activated(1);
    settle();
    EXPECT_EQ(mainModel().instrument.value(), Instrument::kevu);
}

// A mass range field takes a mass from 0 u to the heaviest plotted, on Return and on Tab; what
// is no such mass (NaN, -5, empty, 1e39, 10⁷ u) is refused in words beneath the field, which shows
// its mass again, and the stored range is held within what the lines need. A field left as shown
// writes nothing.
TEST_F(DocumentWindow, TheControlBarsMassRangeIsRefusedOrHeldWithinWhatTheLinesNeed) {
    auto& bar = *dataView().controlBar();
    // A reference into the project's window state: assigning to it changes the stored range
    // directly, and the checks below read what the fields wrote. The fields do not follow such an
    // assignment by themselves, which is why isProcessing is sent after it.
    auto& range = project()->windowState().plotRange;
    range = dataplot::PlotRange(10.123456789, 120.0);
    bar.clearRangeButton()->click(); // fills from the lines
    range = dataplot::PlotRange(10.123456789, 120.0);
    mainModel().isProcessing.send(false); // the fields read the range again
    const double limit = mainModel().plot().plotMassLimit();
    EXPECT_EQ(limit, SpectrumPlotRequests::heaviestPlottedMass) << "the lines lie far below it";
    // Builds the expected message with the function the message comes from, for the trimmed input,
    // so the test checks which refusal is shown without repeating its wording.
    const auto words = [&](const QString& typed) {
        return uiextensions::refusedNumberText(typed.trimmed().toStdString(),
                                               uiextensions::NumberRange::between(0, limit, "a mass from 0 to 10000 u"));
    };

    // Return on the start as shown keeps the stored start whole.
    EXPECT_EQ(bar.rangeStartField()->text(), "10.123457 u");
    // Return makes a line edit emit both signals, so both are sent. The field shows 10.123457
    // while 10.123456789 is stored; writing the shown text back would lose the last digits.
    emit bar.rangeStartField()->returnPressed();
    emit bar.rangeStartField()->editingFinished();
    EXPECT_EQ(range.x0, 10.123456789);

    // Two fields, nine inputs and two ways of leaving the field make 36 refusals. 10000.5 lies
    // just beyond the upper edge, and 1e39 is a valid number that is far too large.
    for (QLineEdit* field : {bar.rangeStartField(), bar.rangeEndField()})
        for (const QString typed : {"NaN", "-5", "", "  ", "1e39", "10000000 u", "10000.5", "inf", "abc"}) {
            SCOPED_TRACE(field->objectName().toStdString() + ": \"" + typed.toStdString() + "\"");
            // Tab differs from Return only in that returnPressed is missing, so the first round
            // sends both signals and the second only editingFinished.
            for (const bool tab : {false, true}) {
                field->setFocus();
                field->setText(typed);
                if (!tab) emit field->returnPressed();
                emit field->editingFinished();
                settle();
                EXPECT_EQ(range.x0, 10.123456789);
                EXPECT_EQ(range.x1, 120.0);
                EXPECT_EQ(uiextensions::numberRefusal(field).toStdString(), words(typed));
                const auto* label = uiextensions::numberRefusalLabel(field);
                ASSERT_NE(label, nullptr) << "the words stay beneath the field";
                EXPECT_EQ(field->text(), VelorametricsControlBarView::massText(field == bar.rangeStartField() ? 10.123456789
                                                                                                         : 120.0))
                    << "the field shows its mass again";
            }
        }

    // A mass of the range is taken on Tab as on Return, the edges and -0 (as 0) included.
    bar.rangeEndField()->setFocus();
    // The limit itself is a valid mass. Taking it also has to remove the refusal left under this
    // field by the loop.
    bar.rangeEndField()->setText("10000 u");
    emit bar.rangeEndField()->editingFinished();
    settle();
    EXPECT_EQ(range.x1, 10000.0);
    EXPECT_TRUE(uiextensions::numberRefusal(bar.rangeEndField()).isEmpty());
    bar.rangeStartField()->setFocus();
    bar.rangeStartField()->setText("-0");
    emit bar.rangeStartField()->returnPressed();
    settle();
    EXPECT_EQ(range.x0, 0.0);
    // -0.0 compares equal to 0.0, so the check above would let a negative zero pass; only the sign
    // bit tells them apart.
    EXPECT_FALSE(std::signbit(range.x0));
    EXPECT_EQ(bar.rangeStartField()->text(), "0.0 u");
    ASSERT_TRUE(mainModel().plot().plotData());
    // 10000 u with a tick every 10 u gives about 1000 ticks, and the bound leaves some room above
    // that.
    EXPECT_LT(mainModel().plot().plotData()->massScale.size(), 1100u) << "a tick every 10 u up to 10000 u";

    // A start typed beyond the end, then Tab to the end field: both show the swapped range, and
    // leaving the end field as shown keeps it.
    range = dataplot::PlotRange(10.0, 100.0);
    mainModel().isProcessing.send(false);
    bar.rangeStartField()->setFocus();
    bar.rangeStartField()->setText("120");
    // The focus moves before the start field reports its end of editing, as with a real Tab. The
    // end field is thus already active when the swap of 120 and 100 changes its mass, and it must
    // show 120 instead of the old 100.
    bar.rangeEndField()->setFocus(); // as Tab moves it
    emit bar.rangeStartField()->editingFinished();
    EXPECT_EQ(bar.rangeStartField()->text(), "100.0 u");
    EXPECT_EQ(bar.rangeEndField()->text(), "120.0 u");
    // If the end field still held 100, leaving it now would write that value back and undo the
    // swap.
    emit bar.rangeEndField()->editingFinished();
    EXPECT_EQ(range.x0, 100.0);
    EXPECT_EQ(range.x1, 120.0);

    // A range stored beyond the limit (a file of another build) is held there when plotted.
    range = dataplot::PlotRange(5.0, 1e39);
    // plotRange() gives the range used for plotting, with its upper end held at the limit. The
    // lower end of 5 is within the limit and stays.
    EXPECT_EQ(mainModel().plot().plotRange().x1, limit);
    EXPECT_EQ(mainModel().plot().plotRange().x0, 5.0);
    range = dataplot::PlotRange(2e4, 3e4);
    EXPECT_TRUE(mainModel().plot().plotRange().isEmpty()) << "wholly beyond: nothing to plot";
    // The setter holds the value as well, so here the stored range itself is checked.
    mainModel().plot().setPlotRangeUpperBound(1e39);
    EXPECT_EQ(range.x1, limit);
}

TEST_F(DocumentWindow, TheAddButtonAddsTheLineTypeChosenInTheSelectionPanel) {
    // The project's line catalog: the spectrum's own types are left out, a new one is offered.
    auto sodium = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, customunits::IonType::cation);
    sodium.shortName = "Sodium";
    auto catalog = std::make_shared<chemistry::LineTypeLibrary>();
    catalog->setName("Dust lines");
    catalog->setCatalogItems({sodium});
    // The catalog is saved before the project refers to it by UUID, so that it can be found when
    // the button looks for it.
    catalog->save(std::nullopt, false);
    project()->lineCatalogUUID = catalog->uuid();
    // The number of rows is noted first because one chosen type may add several lines; the check
    // below asks for more rows, not for exactly one more.
    const auto before = mainModel().table().rows().size();

    auto* add = window_->findChild<QToolButton*>("addLineButton");
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isEnabled());
    add->click();
    settle();
    // Becomes null by itself if the dialog is deleted after OK, so the later check works whether
    // the sheet is only hidden or already gone.
    QPointer<QDialog> sheet;
    // The panel is recognised as the visible dialog that contains a table view, since the window
    // may own other dialogs as well.
    for (auto* dialog : window_->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->findChild<QTableView*>()) sheet = dialog;
    ASSERT_TRUE(sheet) << "the panel shows over the document window";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* table = sheet->findChild<QTableView*>();
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Sodium");
    QPushButton* ok = nullptr;
    for (auto* button : sheet->findChildren<QPushButton*>())
        if (button->text() == "OK") ok = button;
    ASSERT_TRUE(ok);
    ok->click();
    settle();
    EXPECT_FALSE(sheet && sheet->isVisible()) << "the sheet has ended";
    const auto& rows = mainModel().table().rows();
    EXPECT_GT(rows.size(), before) << "the line and its isotopologue lines";
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.line.lineTypeUUID == sodium.uuid; }));
    EXPECT_FALSE(document_->history()->isClean()) << "the added line is an edit of the document";
}

TEST_F(DocumentWindow, TheCatalogButtonAsksForTheLineCatalogWindowOfTheCurrentProject) {
    std::vector<WindowLocator> asked;
    // The toolbar buttons post to the shared service, not to the fixture's intents_, so this test
    // and the next listen there.
    auto& shared = AppIntentService::shared();
    const auto subscription = shared.handledIntent.sink([&](const auto& handled) {
        // The subject may hold no intent yet, so an empty value is passed over.
        if (!handled) return;
        if (const auto* open = AppIntentService::intentAs<OpenCatalogIntent>(*handled); open && open->locator)
            asked.push_back(*open->locator);
    });
    auto* button = window_->findChild<QToolButton*>("catalogButton");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], WindowLocator(LineCatalogWindowLocator{project()->id}));

    // The window the locator opens follows the current document.
    appModel_.setCurrentDocument(nullptr);
    // A null current document has to give no window at all; with the document set again, the same
    // call returns a window that the caller owns.
    const auto database = std::make_shared<chemistry::MockAppDataBase>();
    EXPECT_FALSE(makeLineCatalogWindow(appModel_, database));
    appModel_.setCurrentDocument(document_);
    std::unique_ptr<QWidget> catalogWindow(makeLineCatalogWindow(appModel_, database));
    ASSERT_TRUE(catalogWindow);
    EXPECT_EQ(catalogWindow->width(), uiextensions::pointsToPixels(*catalogWindow, 600)) << "600 points";
}

TEST_F(DocumentWindow, TheProjectButtonAsksForTheSettingsSheetWhichOnlyThisWindowShows) {
    // Whole handled intents are kept, with their ids. The two clicks ask for the same project, and
    // only the ids show that they were two separate requests.
    std::vector<AppIntentService::HandledIntent> asked;
    const auto subscription = AppIntentService::shared().handledIntent.sink([&](const auto& handled) {
        if (handled && AppIntentService::intentAs<OpenProjectIntent>(*handled)) asked.push_back(*handled);
    });
    auto* button = window_->findChild<QToolButton*>("projectButton");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    button->click();
    settle();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].id, asked[1].id);
    const auto* intent = AppIntentService::intentAs<OpenProjectIntent>(asked[0]);
    ASSERT_TRUE(intent->project);
    EXPECT_EQ(intent->project->id, project()->id);

    auto& presenter = uiextensions::presenterFor(window_.get());
    // The window under test listens to intents_, while its button posted to the shared service.
    // The test therefore hands the recorded requests over itself, after two that must be ignored:
    // one for another project and one without a project.
    intents_.post(OpenProjectIntent(Project::makeNew()));
    intents_.post(OpenProjectIntent());
    settle();
    EXPECT_FALSE(presenter.sheet("projectSheet"));
    intents_.post(*asked[0].intent);
    intents_.post(*asked[1].intent); // already up: still one sheet
    settle();
    auto* sheet = dynamic_cast<ProjectView*>(presenter.sheet("projectSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(window_->content()->documentModel()->presentProjectDialog.value());
    testsupport::writeScreenshot(*sheet, "DocumentWindowProjectSettings");

    EXPECT_EQ(sheet->identifierLabel()->text().toStdString(), "Project UUID: " + project()->id.uuidString())
        << "the id the command-line requests name";

    // A static cast, so this relies on the general pane being the one the sheet opens with.
    auto* name = static_cast<ProjectGeneralView*>(sheet->pane())->nameField();
    name->setText("Titan haze");
    emit name->textEdited("Titan haze");
    // The sheet works on a draft: the typed name must show up neither in the project nor in the
    // title until the sheet is confirmed.
    EXPECT_EQ(project()->projectName, "Saturn dust");
    EXPECT_EQ(window_->windowTitle(), "Saturn dust");
    sheet->confirmButton()->click();
    settle();
    EXPECT_EQ(project()->projectName, "Titan haze");
    EXPECT_EQ(window_->windowTitle(), "Titan haze") << "the title follows the name";
    EXPECT_FALSE(presenter.sheet("projectSheet"));
    EXPECT_FALSE(window_->content()->documentModel()->presentProjectDialog.value());
    EXPECT_EQ(document_->history()->undoName(), "Project Settings");
    document_->history()->undo();
    settle();
    EXPECT_EQ(project()->projectName, "Saturn dust");
    EXPECT_EQ(window_->windowTitle(), "Saturn dust");
}

TEST_F(DocumentWindow, PlotTableAndExportShowOneTimeOfFlightAfterTheVoltageChanges) {
    const double before = mainModel().spectrum()->stretchParameter;
    // The acceleration voltage quartered, as the settings sheet does it: times of flight double.
    auto edited = project()->settingsCopy(true);
    edited->accelerationVoltage = platform::Measurement<platform::UnitElectricPotentialDifference>(
        project()->accelerationVoltage.value() / 4, project()->accelerationVoltage.unit());
    // Applied as one named step of the document's history, like a confirmed settings sheet, with
    // the kind of notice that tells the window of a changed project.
    document_->history()->apply({"Project Settings", ProjectStatus::Kind::projectDidChange, {},
                                 [&](const ProjectWriter& w) { Project& p = w.project(); p.migrate(*edited); }});
    settle();
    const auto stretch = project()->stretchParameter();
    ASSERT_TRUE(stretch);
    // Makes sure that the voltage really changed the parameter. Without this, the comparisons
    // below would also pass if everything had kept the old value.
    ASSERT_GT(std::abs(*stretch - before), 1e-3 * before);
    // The plot draws with the spectrum's stretch parameter: it is the project's now.
    EXPECT_DOUBLE_EQ(mainModel().spectrum()->stretchParameter, *stretch);
    const auto rows = mainModel().table().rows();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) EXPECT_DOUBLE_EQ(row.stretchParameter, *stretch) << "the table's Time column";
    // The export writes the same times.
    project()->csvExportItems = {{CSVExportItem::timeOfFlight, true}};
    // With time of flight as the only exported item, a line of the text consists of that one
    // number.
    const auto csv = CSVExportViewModel(project(), document_->history()).csvText();
    ASSERT_TRUE(csv);
    double lightest = std::numeric_limits<double>::infinity();
    for (const auto& line : mainModel().spectrum()->lines()) lightest = std::min(lightest, line.mass());
    // The lines are written in ascending order of mass, so the first row belongs to the lightest.
    // For example, a stretch parameter of 4.71e-7 and a mass of 25 would give 4.71e-7 * 5 * 1e6 =
    // 2.355.
    const std::string expected = fmt::format("{:.3f}", *stretch * std::sqrt(lightest) * 1e6);
    EXPECT_EQ(csv->substr(0, csv->find('\n')), expected);
}

TEST_F(DocumentWindow, DialogsAndAlerts) {
    // The box is up as soon as the subject has been sent, and pressing a button must clear the
    // request again, or the same dialog could not be asked for properly a second time.
    mainModel().presentDialog.send(VelorametricsViewModel::Dialogs::presentUpdateLinesDialog);
    auto* box = dataView().messageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Do you want to apply the new user spectrometer parameters to all lines?");
    EXPECT_EQ(box->informativeText(), "The lines change at once; Undo in the Edit menu takes them back.");
    press(box, "No");
    EXPECT_FALSE(mainModel().presentDialog.value());

    // The content is sent before the flag, because the flag is what brings up the box and the text
    // has to be there by then.
    appModel_.alert.send(platform::Alert("Reference data", std::string("Update failed")));
    appModel_.presentAlert.send(true);
    ASSERT_TRUE(window_->alertBox());
    EXPECT_EQ(window_->alertBox()->text(), "Reference data");
    EXPECT_EQ(window_->alertBox()->informativeText(), "Update failed");
    press(window_->alertBox(), "OK");
    EXPECT_FALSE(appModel_.presentAlert.value());
    EXPECT_FALSE(appModel_.alert.value());

    // An export intent for another project is ignored; one for this project opens the CSV sheet.
    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, Project::makeNew()));
    settle();
    EXPECT_FALSE(window_->content()->csvExportSheet());
    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, project()));
    settle();
    ASSERT_TRUE(window_->content()->csvExportSheet());
    testsupport::writeScreenshot(*window_->content()->csvExportSheet(), "DocumentWindowCSVExport");
    // The toggles choose what to export: their steps stay in the sheet, the document unedited.
    auto* csv = dynamic_cast<CSVExportView*>(window_->content()->csvExportSheet());
    ASSERT_TRUE(csv);
    // The sheet has an undo stack of its own. The toggle has to count there, while the window's
    // count stays the same.
    const int windowSteps = static_cast<int>(window_->history()->count());
    csv->toggle(CSVExportItem::height)->click();
    EXPECT_EQ(csv->undoStack()->count(), 1);
    EXPECT_EQ(static_cast<int>(window_->history()->count()), windowSteps);
    csv->reject();
    EXPECT_FALSE(window_->content()->documentModel()->presentExportCSVDialog.value());
    EXPECT_TRUE(document_->history()->isClean()) << document_->history()->undoName().value_or("none");
}

TEST_F(DocumentWindow, TheWindowModelsRequestsShowThroughTheWindowsPresenter) {
    auto& queue = window_->windowModel()->presentations();
    EXPECT_EQ(&queue, &window_->presentations());
    bool dismissed = false;
    // The last argument names the alert, and the box is found under that name below. The closure
    // runs when the box has been answered, which the flag records.
    queue.alert({"Failed to save project!", "The disk is full."}, [&] { dismissed = true; }, "windowModelAlert");
    settle();
    auto* box = uiextensions::shownMessageBox(window_.get(), "windowModelAlert");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Failed to save project!");
    press(box, "OK");
    EXPECT_TRUE(dismissed);
}

TEST_F(DocumentWindow, AnApplicationAlertShowsOnceInTheFrontmostWindowAndTheWindowsAlertsWaitTheirTurn) {
    const auto secondDocument = VelorametricsDocument::read(VelorametricsDocument::fileData(*Project::makeNew()));
    // The second window is built by hand because open() would replace window_, and this test needs
    // both at once. They share the application model and the window registry.
    DocumentWindowModel::Environment environment;
    environment.preferences = preferences_;
    auto second = std::make_unique<VelorametricsDocumentView>(secondDocument, appModel_, std::move(environment),
                                                              LineTableLayoutStore{}, windows_);
    second->show();
    // Makes the second window the frontmost one, which decides where the application's alert
    // appears.
    second->activateWindow();
    settle();
    appModel_.alert.send(platform::Alert("Failed to upate project Saturn dust!", std::string("locked")));
    appModel_.presentAlert.send(true);
    settle();
    EXPECT_FALSE(window_->alertBox()) << "not in every window";
    ASSERT_TRUE(second->alertBox());
    EXPECT_EQ(second->alertBox()->text(), "Failed to upate project Saturn dust!");

    // The window's own alert waits behind the one on show.
    auto& model = *second->content()->documentModel();
    model.alert = platform::Alert("Failed to import H5 dataset!", std::string("truncated file"));
    model.presentAlert.send(true);
    // The request is already made, but the box must not exist while the application's alert is
    // still up in the same window.
    EXPECT_FALSE(second->content()->alertBox());
    press(second->alertBox(), "OK");
    EXPECT_FALSE(appModel_.presentAlert.value());
    ASSERT_TRUE(second->content()->alertBox()) << "shown once the first has closed";
    press(second->content()->alertBox(), "OK");
    EXPECT_FALSE(model.alert);
    second->close();
    // Destroyed before the fixture's members go, since it uses the shared application model and
    // registry; settle() then runs what it left queued.
    second.reset();
    settle();
}

TEST_F(DocumentWindow, TheDocumentModelsAlertsShowTheirTitleAndMessageAndMayCloseTheWindow) {
    auto& model = *window_->content()->documentModel();
    model.alert = platform::Alert("Failed to import H5 dataset!", std::string("truncated file"));
    model.presentAlert.send(true);
    auto* box = window_->content()->alertBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "Failed to import H5 dataset!");
    EXPECT_EQ(box->text(), "Failed to import H5 dataset!");
    EXPECT_EQ(box->informativeText(), "truncated file");
    testsupport::writeScreenshot(*box, "DocumentWindowAlert");
    press(box, "OK");
    // OK has to clear both the text and the flag. The second half of the test sends a new alert
    // through the same model and starts from that state.
    EXPECT_FALSE(model.alert);
    EXPECT_FALSE(model.presentAlert.value());
    EXPECT_TRUE(window_->isVisible());

    // An alert without a message shows its title only; one that dismisses closes the window.
    model.alert = platform::Alert("Failed to copy reference database!");
    model.presentAlertAndDismiss.send(true);
    box = window_->content()->alertBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->informativeText(), "");
    press(box, "OK");
    EXPECT_FALSE(model.alert);
    EXPECT_FALSE(model.presentAlertAndDismiss.value());
    // Closed once the alert has gone, so that whatever the close asks never stands over it.
    EXPECT_TRUE(window_->isVisible());
    // The close is queued, so one turn of the event loop carries it out. Calling settle() earlier
    // would hide that the window was still open when the box closed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->isVisible());
}

} // namespace
} // namespace velorametrics
