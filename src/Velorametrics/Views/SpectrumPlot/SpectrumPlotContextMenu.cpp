/*
 * Builds the plot's context menu from the target's present settings and sends each choice back to
 * that target. The menu holds the target by reference, so the target must outlive it. Saving first
 * asks for a file, through the given chooser or the default dialog, and reaches the target only
 * with a path.
 */
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"

#include "UIExtensions/SaveFileDialog.hpp"

namespace velorametrics {

namespace {
// Sets the check mark before connecting: the other way round, a state of true would emit toggled
// and call the setter while the menu is still being built. With the menu as context, the
// connection ends when the menu is destroyed.
QAction* toggle(QMenu* menu, const QString& text, bool state, std::function<void(bool)> set) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(state);
    QObject::connect(action, &QAction::toggled, menu, std::move(set));
    return action;
}
} // namespace

SpectrumPlotContextMenu::SpectrumPlotContextMenu(SpectrumPlotMenuTarget& target, QWidget* parent, FileChooser chooseFile)
    : QMenu(parent), target_(target), chooseFile_(std::move(chooseFile)) {
    using Dialog = SpectrumPlotMenuTarget::Dialog;
    using Statistics = SpectrumPlotMenuTarget::Statistics;
    QMenu* setup = addMenu(QStringLiteral("Plot Setup"));
    toggle(setup, QStringLiteral("Label Mass Lines"), target_.showLineLabels(),
           [this](bool on) { target_.setShowLineLabels(on); });
    // Decided once, while building: switching the labels on in this menu does not add the item
    // here, but a menu built afterwards has it.
    if (target_.showLineLabels()) {
        toggle(setup, QStringLiteral("Hide Minor Lines"), target_.onlyLabelMajor(),
               [this](bool on) { target_.setOnlyLabelMajor(on); });
    }
    setup->addSeparator();
    toggle(setup, QStringLiteral("Apply Dynamic Range"), target_.restrictToDynamicRange(),
           [this](bool on) { target_.setRestrictToDynamicRange(on); });
    if (target_.restrictToDynamicRange()) {
        connect(setup->addAction(QStringLiteral("Set Dynamic Range...")), &QAction::triggered, this,
                [this] { target_.presentDialog(Dialog::presentDynamicRangeDialog); });
    }
    setup->addSeparator();
    connect(addAction(QStringLiteral("Ion Cluster Filter...")), &QAction::triggered, this,
            [this] { target_.presentDialog(Dialog::presentClusterFilterDialog); });
    toggle(this, QStringLiteral("Filter Lines"), target_.isFiltering(), [this](bool on) { target_.setFiltering(on); });
    addSeparator();
    connect(addAction(QStringLiteral("Ion Cluster Sequence")), &QAction::triggered, this,
            [this] { target_.openStatistics(Statistics::clusterSequence); });
    connect(addAction(QStringLiteral("Molecule Sequence")), &QAction::triggered, this,
            [this] { target_.openStatistics(Statistics::moleculeSequence); });
    addSeparator();
    connect(addAction(QStringLiteral("Clear Spectrum")), &QAction::triggered, this, [this] { target_.clearSpectrum(); });
    connect(addAction(QStringLiteral("Add Isotopologues")), &QAction::triggered, this,
            [this] { target_.addIsotopologues(); });
    addSeparator();
    connect(addAction(QStringLiteral("Save as PDF...")), &QAction::triggered, this, &SpectrumPlotContextMenu::savePDF);
}

// Compares the whole text, so "Save as PDF..." matches only with its dots. The first match in menu
// order wins, an entry coming before the items of its own submenu; "Plot Setup" therefore finds
// the submenu's entry itself. The search goes one level deep.
QAction* SpectrumPlotContextMenu::action(const QString& text) const {
    for (QAction* action : actions()) {
        if (action->text() == text) return action;
        if (QMenu* submenu = action->menu()) {
            for (QAction* inner : submenu->actions())
                if (inner->text() == text) return inner;
        }
    }
    return nullptr;
}

std::optional<std::filesystem::path> choosePlotPDFFile(QWidget* parent, const QString& proposedName) {
    return uiextensions::chooseFileToWrite(parent, {QString(), QStringLiteral("PDF (*.pdf)"), "pdf"}, proposedName);
}

void SpectrumPlotContextMenu::savePDF() {
    const QString proposed = QString::fromStdString(target_.projectName());
    // The dialog gets the menu's parent as its own, since the menu hides once an item is chosen. A
    // cancelled choice gives no path, and nothing is requested.
    const auto path = chooseFile_ ? chooseFile_(proposed) : choosePlotPDFFile(parentWidget(), proposed);
    if (path) target_.requestSavePDF(*path);
}

} // namespace velorametrics
