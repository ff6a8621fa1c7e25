/*
 * Opens the molecule speed dependence view on one selected spectrum and works through its context
 * menu, checking that the switches and the picker push undo steps and that undoing a switch
 * restores both model and stored setting. Settings live in a file inside a temporary folder, so
 * they start fresh for the test. A replot shows as a new plot data id once the executor has
 * advanced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QMenu>
#include <QUndoStack>

#include "../../Core/Statistics/SequenceFixture.hpp"
#include "../QtTestApplication.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceView.hpp"

namespace velorametrics {
namespace {

QAction* actionNamed(const QMenu& menu, const std::string& text) {
    for (auto* action : menu.actions())
        if (action->text().toStdString() == text) return action;
    return nullptr;
}

class MoleculeSpeedDependenceViewTest : public testing::SequenceFixture {
protected:
    MoleculeSpeedDependenceViewTest() {
        testsupport::qtApplication();
        std::vector<Line> lines;
        // Four members of the sequence with falling values, 100, 50, 33.3 and 25, at 18, 36, 54
        // and 72.
        for (int n = 1; n <= 4; ++n) lines.push_back(line(memberType(n), 100.0 / n, 18.0 * n, 1.0));
        auto spectrum = spectrumOf(lines);
        spectrum->isSelected = true;
        spectrum->impactSpeed = Spectrum::Speed(5.0, platform::UnitSpeed::kilometersPerSecond());
        project_->setSpectra({spectrum});
    }

    std::shared_ptr<Project> project_ = Project::makeNew();
    testsupport::TemporaryFolder folder_;
    // The order of these members matters: the folder has to exist before the defaults that name a
    // file in it, and the defaults before the settings built on them.
    platform::UserDefaults defaults_{folder_.path / "settings.plist"};
    std::shared_ptr<PreferenceManager> settings_ = std::make_shared<PreferenceManager>(defaults_);
    QUndoStack undo_;
};

TEST_F(MoleculeSpeedDependenceViewTest, MenuItemsAreUndoStepsThatReplot) {
    // The null is the place of the PDF chooser. The menu still lists "Save as PDF...", but that
    // item must not be triggered here.
    MoleculeSpeedDependenceView view(project_, {settings_, nullptr});
    uiextensions::setUndoStack(&view, &undo_);
    view.resize(640, 480);
    view.show();
    executor->advance(0.2);
    EXPECT_EQ(view.windowTitle().toStdString(), molecule.name() + " Sequence Speed Dependence");
    EXPECT_FALSE(view.progressIndicator()->isVisible());
    ASSERT_TRUE(view.plotView()->host().plot()->graph());

    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    std::vector<std::string> texts;
    for (const auto* action : menu->actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Molecule Type", "-", "Show Fits", "Show Uncertainties", "-",
                                               "Save as PDF..."}));

    const auto shown = view.model()->plotAction.value().plotData->id;
    actionNamed(*menu, "Show Fits")->trigger();
    EXPECT_FALSE(settings_->showMoleculeSpeedStatisticsFit());
    EXPECT_EQ(undo_.undoText().toStdString(), "Show Fits");
    undo_.undo();
    EXPECT_TRUE(view.model()->showFit.value());
    EXPECT_TRUE(settings_->showMoleculeSpeedStatisticsFit());
    // Switching off and undoing both happen before the executor moves on. The switch is back where
    // it was, yet the record has to be a new one, which its id tells.
    executor->advance(0.2);
    EXPECT_NE(view.model()->plotAction.value().plotData->id, shown) << "the undone switch replots";

    actionNamed(*menu, "Show Uncertainties")->trigger();
    EXPECT_EQ(undo_.undoText().toStdString(), "Show Uncertainties");

    // The picker: one entry per molecule type; a choice is an undo step "Molecule Type".
    auto* picker = actionNamed(*menu, "Molecule Type")->menu();
    ASSERT_EQ(picker->actions().size(), 1u);
    EXPECT_TRUE(picker->actions()[0]->isChecked());
    // The one molecule is already chosen, so the model is first moved to a random id to make the
    // pick a real change. Undo then returns to that random id, which belongs to no known molecule,
    // and the window title says so.
    view.model()->moleculeSequence.send(platform::UUID::random());
    picker->actions()[0]->trigger();
    EXPECT_EQ(view.model()->moleculeSequence.value(), molecule.uuid);
    EXPECT_EQ(undo_.undoText().toStdString(), "Molecule Type");
    undo_.undo();
    EXPECT_NE(view.model()->moleculeSequence.value(), molecule.uuid);
    EXPECT_EQ(view.windowTitle().toStdString(), "Unknown Molecule Sequence Speed Dependence");
}

} // namespace
} // namespace velorametrics
