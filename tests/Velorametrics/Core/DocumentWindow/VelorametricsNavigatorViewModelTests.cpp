/*
 * Checks the list of spectra beside a document: loading, selecting, adding, removing, moving,
 * replacing and importing. The model's list has to follow the project's, its selection has to stay
 * on a sensible spectrum, and changes have to be announced as a will-change and did-change pair.
 * Edits run through the project's edit history, which load must be given, so that each can be
 * undone and redone by name. The fixture records notices and scroll requests through sinks that
 * are attached before the project is loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumEditorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "../ModelFixtures.hpp"

namespace velorametrics {
namespace {

using Kind = ProjectStatus::Kind;

// One model serves a whole test, even where a loop loads several projects into it one after
// another. Such loops clear notices_ at the start of a round, so that a case is judged by its own
// notices.
class Navigator : public ::testing::Test {
protected:
    /// A project of `count` spectra named "0", "1", ...
    std::shared_ptr<Project> projectWith(std::size_t count) {
        auto project = Project::makeNew();
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (std::size_t i = 0; i < count; ++i) {
            spectra.push_back(Spectrum::makeUntitled());
            // The name is the position at creation, so a list of names shows at a glance how the
            // order has changed.
            spectra.back()->name = std::to_string(i);
        }
        project->setSpectra(spectra);
        return project;
    }
    void watch(const std::shared_ptr<Project>& project) {
        // The token holds one subscription at a time: watching the next project replaces that to
        // the one before.
        statusToken_ = project->statusSubject().sink([this](const ProjectStatus& s) { notices_.push_back(s.kind()); });
    }
    void loadModel(const std::shared_ptr<Project>& project) {
        watch(project);
        // Subscribed before load, because load itself scrolls to the first spectrum.
        scrollToken_ = model_->scrollToSubject.sink([this](const platform::UUID& id) { scrolled_.push_back(id); });
        // The history is made for the very project that is loaded; load ends the process when it
        // is given another project's history or none.
        model_->load(project, std::make_shared<ProjectEditHistory>(project));
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
        std::vector<std::string> out;
        for (const auto& s : spectra) out.push_back(s->name);
        return out;
    }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<VelorametricsNavigatorViewModel> model_ = VelorametricsNavigatorViewModel::make();
    std::vector<Kind> notices_;
    std::vector<platform::UUID> scrolled_;
    // Declared after the vectors, so the tokens are destroyed before the storage that their sinks
    // write to.
    platform::Cancellable statusToken_, scrollToken_;
};

TEST_F(Navigator, LoadingListsTheSpectraSelectsTheFirstAndScrollsToIt) {
    // An empty project is a valid one to load: there is nothing to select and nothing to scroll
    // to.
    loadModel(projectWith(0));
    EXPECT_TRUE(model_->spectra.value().empty());
    EXPECT_FALSE(model_->selectedSpectrumID.value());
    EXPECT_TRUE(scrolled_.empty());

    const auto project = projectWith(3);
    model_->load(project, std::make_shared<ProjectEditHistory>(project));
    EXPECT_EQ(names(model_->spectra.value()), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(model_->spectra.value()[1], project->spectra()[1]) << "the project's own objects are listed";
    EXPECT_EQ(model_->selectedSpectrumID.value(), project->spectra()[0]->id());
    EXPECT_EQ(scrolled_, std::vector<platform::UUID>{project->spectra()[0]->id()});

    model_->select(std::nullopt);
    EXPECT_EQ(model_->selectedSpectrumID.value(), project->spectra()[0]->id()) << "none keeps the selection";
    model_->select(project->spectra()[2]->id());
    // Selecting scrolls as well, not just loading.
    EXPECT_EQ(scrolled_.back(), project->spectra()[2]->id());
    EXPECT_EQ(model_->spectrum(project->spectra()[2]->id()), project->spectra()[2]);
    EXPECT_FALSE(model_->spectrum(std::nullopt));
    EXPECT_FALSE(model_->spectrum(platform::UUID::random()));
    EXPECT_TRUE(notices_.empty());
}

TEST_F(Navigator, AddingAnEmptySpectrumAppendsSelectsAndAnnounces) {
    const auto project = projectWith(2);
    loadModel(project);
    model_->addEmptySpectrum();
    const auto spectra = project->spectra();
    ASSERT_EQ(spectra.size(), 3u);
    EXPECT_EQ(spectra.back()->name, "Untitled");
    EXPECT_TRUE(spectra.back()->isSelected);
    EXPECT_TRUE(spectra.back()->lines().empty());
    EXPECT_EQ(model_->spectra.value().back(), spectra.back());
    EXPECT_EQ(model_->selectedSpectrumID.value(), spectra.back()->id());
    // One pair for the whole addition: selecting the new spectrum adds no further project notice.
    EXPECT_EQ(notices_, (std::vector<Kind>{Kind::spectraWillChange, Kind::spectraDidChange}));

    // A model without a project still lists and selects a spectrum that is added to it.
    auto unloaded = VelorametricsNavigatorViewModel::make();
    const auto spectrum = Spectrum::makeUntitled();
    unloaded->add(spectrum);
    EXPECT_EQ(unloaded->spectra.value().size(), 1u);
    EXPECT_EQ(unloaded->selectedSpectrumID.value(), spectrum->id());
}

TEST_F(Navigator, RemovingSelectsANeighbour) {
    struct Case {
        std::size_t count, removed;
        std::optional<std::size_t> selected; // index in the list before the removal
    };
    // Removing the first spectrum selects the one after it, removing another selects the one
    // before it, and removing the last one left selects none. Loading has selected index 0, so
    // Case{3, 2, 1} also shows that the selection moves to the neighbour of the removed spectrum
    // even when a different one was selected.
    for (const Case c : {Case{1, 0, std::nullopt}, Case{3, 0, 1}, Case{3, 1, 0}, Case{3, 2, 1}, Case{4, 2, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " spectra, removing " << c.removed);
        notices_.clear();
        const auto project = projectWith(c.count);
        const auto before = project->spectra();
        loadModel(project);
        std::vector<std::optional<platform::UUID>> selectionAtNotice;
        // Reads the selection at the moment of the notice, which the state after remove could not
        // show. It is attached after loading, so the first entry belongs to the removal.
        auto token = project->statusSubject().sink(
            [&](const ProjectStatus&) { selectionAtNotice.push_back(model_->selectedSpectrumID.value()); });
        model_->remove(before[c.removed]);

        auto expected = before;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.removed));
        EXPECT_EQ(project->spectra(), expected);
        EXPECT_EQ(model_->spectra.value(), expected);
        // Looked up in the list from before the removal, as the case's index counts there: in
        // Case{3, 0, 1} the selected spectrum ends up at index 0.
        const std::optional<platform::UUID> selected =
            c.selected ? std::optional<platform::UUID>(before[*c.selected]->id()) : std::nullopt;
        EXPECT_EQ(model_->selectedSpectrumID.value(), selected);
        EXPECT_EQ(notices_, (std::vector<Kind>{Kind::spectraWillChange, Kind::spectraDidChange}));
        ASSERT_FALSE(selectionAtNotice.empty());
        EXPECT_EQ(selectionAtNotice.front(), selected) << "the selection changes before the will-change notice";
    }
}

TEST_F(Navigator, RemovingOrUpdatingAnUnknownSpectrumChangesNothing) {
    const auto project = projectWith(2);
    loadModel(project);
    int willChange = 0;
    auto token = model_->objectWillChange.sink([&](std::monostate) { ++willChange; });
    // A new spectrum has an id that the project does not know, so there is nothing to remove or
    // replace. A null spectrum is what a cancelled editor hands back.
    model_->remove(Spectrum::makeUntitled());
    model_->replaceSpectrum(Spectrum::makeUntitled());
    model_->replaceSpectrum(nullptr);
    EXPECT_EQ(project->spectra().size(), 2u);
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(willChange, 0);

    // A snapshot can be edited without touching the listed spectrum, yet it still stands for that
    // spectrum, so replaceSpectrum finds where it belongs.
    const auto edited = project->spectra()[1]->snapshot();
    edited->name = "edited";
    model_->replaceSpectrum(edited);
    EXPECT_EQ(willChange, 1);
    EXPECT_EQ(notices_, (std::vector<Kind>{Kind::spectraWillChange, Kind::spectraDidChange}));
    EXPECT_EQ(model_->spectra.value()[1]->name, "edited");
}

TEST_F(Navigator, ReorderingMovesTheProjectsSpectraAsOneEdit) {
    struct Case {
        std::set<std::size_t> offsets;
        std::size_t destination;
        std::vector<std::string> order;
    };
    // The destination counts in the list before the move, and the moved spectra land in front of
    // what stood there, in their old order. Moving {0, 2} to 4 takes out "0" and "2" and puts them
    // behind "3": 1, 3, 0, 2. Moving {1} to 1 puts it back where it was, which is the case that
    // must change nothing.
    for (const auto& c : {Case{{0}, 3, {"1", "2", "0", "3"}}, Case{{3}, 0, {"3", "0", "1", "2"}},
                          Case{{0, 2}, 4, {"1", "3", "0", "2"}}, Case{{1}, 1, {"0", "1", "2", "3"}},
                          Case{{1, 3}, 0, {"1", "3", "0", "2"}}}) {
        notices_.clear();
        const auto project = projectWith(4);
        loadModel(project);
        const auto selected = model_->selectedSpectrumID.value();
        model_->move(c.offsets, c.destination);
        EXPECT_EQ(names(project->spectra()), c.order);
        EXPECT_EQ(names(model_->spectra.value()), c.order);
        // The selection follows the spectrum and not the position: after {3} has moved to 0, the
        // selected "0" is at index 1.
        EXPECT_EQ(model_->selectedSpectrumID.value(), selected);
        // The order is stored in the file: a move is announced like the list's other changes,
        // and a move that leaves the order as it was is none.
        const bool moved = c.order != std::vector<std::string>{"0", "1", "2", "3"};
        const std::vector<Kind> announced{Kind::spectraWillChange, Kind::spectraDidChange};
        EXPECT_EQ(notices_, moved ? announced : std::vector<Kind>());
        // Each round has a new history, so moving two spectra at once must count as a single step.
        EXPECT_EQ(model_->history()->count(), moved ? 1u : 0u);
    }
    auto unloaded = VelorametricsNavigatorViewModel::make();
    unloaded->add(Spectrum::makeUntitled());
    // Without a project there is no order to change, and the list is empty after the call.
    unloaded->move({0}, 1);
    EXPECT_TRUE(unloaded->spectra.value().empty());
}

TEST_F(Navigator, FinishingTheImportSelection) {
    const auto project = projectWith(1);
    loadModel(project);

    // Neither outcome brings a spectrum: the first is a cancellation, the second a success whose
    // project is empty. Both must pass without an alert.
    model_->importSelectionDidFinish(ImportSelectionOutcome::userCancelled());
    model_->importSelectionDidFinish(ImportSelectionOutcome::success(projectWith(0)));
    EXPECT_FALSE(model_->presentAlert.value());
    EXPECT_EQ(project->spectra().size(), 1u);

    const auto imported = projectWith(3);
    model_->importSelectionDidFinish(ImportSelectionOutcome::success(imported));
    ASSERT_EQ(project->spectra().size(), 2u) << "only the first spectrum of the result is added";
    // The document takes its own copy: the data set's project never shares a spectrum with it.
    EXPECT_NE(project->spectra()[1], imported->spectra()[0]);
    // The copy keeps the id, so the added spectrum can be selected, and recognised later, by the
    // id it has in the data set.
    EXPECT_EQ(project->spectra()[1]->id(), imported->spectra()[0]->id());
    EXPECT_EQ(project->spectra()[1]->lines(), imported->spectra()[0]->lines());
    EXPECT_EQ(model_->selectedSpectrumID.value(), imported->spectra()[0]->id());

    // A project created from the file already holds the chosen spectrum: selected, not doubled.
    notices_.clear();
    model_->select(project->spectra()[0]->id());
    // The result is the document's own project, so its first spectrum is already listed. Adding it
    // again would put the same id into the list twice.
    model_->importSelectionDidFinish(ImportSelectionOutcome::success(project));
    EXPECT_EQ(project->spectra().size(), 2u);
    EXPECT_EQ(model_->spectra.value().size(), 2u);
    EXPECT_EQ(model_->selectedSpectrumID.value(), project->spectra()[0]->id());
    EXPECT_TRUE(notices_.empty());

    // The outcome carries the exception itself, and the alert takes its message from the text in
    // it.
    model_->importSelectionDidFinish(
        ImportSelectionOutcome::failure(std::make_exception_ptr(std::runtime_error("no spectrum 7"))));
    ASSERT_TRUE(model_->alert);
    EXPECT_EQ(model_->alert->title, "Failed to import impact data!");
    EXPECT_EQ(model_->alert->message, "no spectrum 7");
    EXPECT_TRUE(model_->presentAlert.value());
    EXPECT_EQ(project->spectra().size(), 2u);
    // Clears the alert and its flag together, so that no view is asked to show an alert that is
    // gone.
    model_->dismissAlert();
    EXPECT_FALSE(model_->alert);
    EXPECT_FALSE(model_->presentAlert.value());
}

TEST_F(Navigator, TheSpectrumEditorsResultIsTheProjectsOwnSpectrumAnnounced) {
    const auto project = projectWith(2);
    loadModel(project);
    // The pointer is kept from before the edit, to show below that the values are written into
    // this object and the object is not exchanged.
    const auto edited = project->spectra()[1];
    SpectrumEditorViewModel editor(edited);
    editor.name.send("Impact 7");
    // The speed is optional: hasSpeed says that there is one, and speed gives its value.
    editor.hasSpeed.send(true);
    editor.speed.send(12.5);
    EXPECT_TRUE(notices_.empty()) << "nothing is announced before OK";

    model_->replaceSpectrum(editor.edited()); // OK
    EXPECT_EQ(project->spectra()[1], edited) << "the project keeps its object";
    EXPECT_EQ(model_->spectra.value()[1], edited);
    EXPECT_EQ(edited->name, "Impact 7");
    ASSERT_TRUE(edited->impactSpeed);
    EXPECT_DOUBLE_EQ(edited->impactSpeed->value(), 12.5);
    EXPECT_EQ(notices_, (std::vector<Kind>{Kind::spectraWillChange, Kind::spectraDidChange}));

    // Cancel hands back nothing: the spectrum stays as it was and nothing is announced.
    notices_.clear();
    // The changed name lives in the editor alone; as edited() is not handed over, the spectrum
    // does not learn of it.
    SpectrumEditorViewModel cancelled(edited);
    cancelled.name.send("discarded");
    model_->replaceSpectrum(nullptr);
    EXPECT_EQ(edited->name, "Impact 7");
    EXPECT_TRUE(notices_.empty());
}

TEST_F(Navigator, EveryEditOfTheListIsANamedStepThatUndoesAndRedoesExactly) {
    // The name doubles as the step's expected undo name. The notice is the did-change one that
    // undoing must send; its will-change partner is derived from it.
    struct Case {
        const char* name;
        std::function<void(VelorametricsNavigatorViewModel&, const Project&)> edit;
        Kind notice = Kind::spectraDidChange;
    };
    const Case cases[] = {
        {"Add Spectrum", [](VelorametricsNavigatorViewModel& m, const Project&) { m.addEmptySpectrum(); }},
        {"Remove Spectrum", [](VelorametricsNavigatorViewModel& m, const Project& p) { m.remove(p.spectra()[0]); }},
        {"Move Spectra", [](VelorametricsNavigatorViewModel& m, const Project&) { m.move({0}, 3); }},
        {"Edit Spectrum",
         [](VelorametricsNavigatorViewModel& m, const Project& p) {
             SpectrumEditorViewModel editor(p.spectra()[1]);
             editor.name.send("Impact 7");
             editor.isSelected.send(false);
             editor.hasSpeed.send(true);
             m.replaceSpectrum(editor.edited());
         }},
        // The imported-project road: the project created from a data set takes over the settings
        // of the file's project once its spectrum is chosen (already listed: only selected).
        {"Create Project",
         [](VelorametricsNavigatorViewModel& m, const Project& p) {
             // The carrier holds a spectrum that the project already lists, so the step consists
             // of the settings alone: name, instrument and ion type. That is why its notice
             // concerns the project and not the spectra.
             auto carrier = Project::makeNew();
             carrier->projectName = "Rings: Dust 2";
             carrier->instrument = Instrument::kevu;
             carrier->ionType = customunits::IonType::anion;
             carrier->setSpectra({testing::writable(p.spectra()[1])});
             // Has to come before the selection finishes: it tells the model that this result
             // belongs to a project being created, so that the carrier's settings are taken over.
             m.setCreatingFrom(carrier);
             m.importSelectionDidFinish(ImportSelectionOutcome::success(carrier));
         },
         Kind::projectDidChange},
    };
    // The pointers alone would not do, because an edit can change a spectrum in place: the list
    // then holds the same objects before and after. The fields that the cases change are therefore
    // copied out as values.
    struct Values {
        std::vector<std::shared_ptr<const Spectrum>> spectra;
        std::vector<std::string> names;
        std::vector<bool> selected;
        std::vector<bool> hasSpeed;
        std::string projectName;
        Instrument instrument;
        customunits::IonType ionType;
        bool operator==(const Values&) const = default;
    };
    // Takes the list apart from the project, so that the model's own list can be compared with the
    // same snapshot.
    const auto values = [](const std::vector<std::shared_ptr<const Spectrum>>& spectra, const Project& project) {
        Values v{spectra, {}, {}, {}, project.projectName, project.instrument, project.ionType};
        for (const auto& s : spectra) {
            v.names.push_back(s->name);
            v.selected.push_back(s->isSelected);
            v.hasSpeed.push_back(s->impactSpeed.has_value());
        }
        return v;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = projectWith(3);
        loadModel(project);
        const auto history = model_->history();
        const auto before = values(project->spectra(), *project);
        c.edit(*model_, *project);
        const auto after = values(project->spectra(), *project);
        // Guards the checks that follow: if the edit had changed nothing, an undo that does
        // nothing would pass them.
        ASSERT_NE(after, before);
        EXPECT_FALSE(history->isClean()) << "the document counts as edited";
        EXPECT_EQ(history->undoName(), c.name);

        notices_.clear();
        history->undo();
        EXPECT_EQ(values(project->spectra(), *project), before);
        EXPECT_EQ(values(model_->spectra.value(), *project), before) << "the list follows the undo";
        // Matters most after "Add Spectrum", where the undo takes the selected spectrum out of the
        // list and the selection has to move.
        EXPECT_TRUE(findSpectrum(model_->spectra.value(), model_->selectedSpectrumID.value()))
            << "the selection stays on a listed spectrum";
        EXPECT_TRUE(history->isClean());
        EXPECT_EQ(notices_, (std::vector<Kind>{willChangeNotice(c.notice).kind(), c.notice}));
        history->redo();
        // Values compares pointers too, so redoing an addition has to bring back the same spectrum
        // object and not a new one with equal fields.
        EXPECT_EQ(values(project->spectra(), *project), after);
        EXPECT_EQ(values(model_->spectra.value(), *project), after);
    }
}

TEST_F(Navigator, EditsGoThroughTheHistoryItIsGiven) {
    const auto project = projectWith(2);
    const auto history = std::make_shared<ProjectEditHistory>(project);
    model_->load(project, history);
    // The model uses the very object it was given, so a step made through the model can be seen
    // and undone through the document's history.
    EXPECT_EQ(model_->history(), history);
    model_->addEmptySpectrum();
    EXPECT_EQ(history->undoName(), "Add Spectrum");
    // A model never makes a history of its own: none, or another project's, is a fault.
    EXPECT_DEATH(model_->load(projectWith(1), history), "another project's edit history");
    // EXPECT_DEATH runs its statement in a child process, so the failed load before this one has
    // left model_ here as it was.
    EXPECT_DEATH(model_->load(projectWith(1), nullptr), "without the document's edit history");
}

} // namespace
} // namespace velorametrics
