/*
 * Shows the model's alternative formulations as rows and sends the user's additions and removals
 * back to the model. The choice is kept in selection_ as an identifier, not as a row, because
 * refresh() throws the rows away and rebuilds them. An addition goes through a molecule editor
 * sheet; a removal hands the stored identifier to the model. The constructor ends with refresh(),
 * so the list, the overlay and the buttons must exist by then.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorAlternativesView.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"
#include "UIExtensions/IconButtonStyle.hpp"

namespace chemistryui {

namespace {
constexpr int minimumListHeight = 96;
} // namespace

LineTypeEditorAlternativesView::LineTypeEditorAlternativesView(std::shared_ptr<LineTypeEditorViewModel> model,
                                                               QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget;
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(minimumListHeight);
    // Two filters are needed: key presses arrive at the list itself, while the resizes that matter
    // to the overlay arrive at its viewport.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // The label is a child of the viewport and in no layout, so placeOverlay() has to size it.
    overlay_ = new QLabel(QStringLiteral("No Alternative Molecule Formulations"), list_->viewport());
    overlay_->setForegroundRole(QPalette::PlaceholderText);
    overlay_->setAlignment(Qt::AlignCenter);
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* bar = new ListControlBar;
    add_ = bar->addButton(QStringLiteral("list-add"), QStringLiteral("+"),
                          QStringLiteral("Adds an alternative molecule formulation."));
    bar->addDivider();
    remove_ = bar->addButton(QStringLiteral("list-remove"), QStringLiteral("−"),
                             QStringLiteral("Removes the currently selected molecule formulation."));
    bar->addSpacer();
    layout->addWidget(listControlBar(list_, bar, this));

    connect(add_, &QAbstractButton::clicked, this, [this] { add(); });
    connect(remove_, &QAbstractButton::clicked, this, [this] { remove(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // refresh() clears and reselects rows, which can raise this signal too; without the guard
        // the clearing would reset selection_ before the new rows are compared with it.
        if (refreshing_) return;
        // The user's own choice; rebuilding the rows after a removal leaves it as it was.
        const auto items = list_->selectedItems();
        selection_.reset();
        if (!items.isEmpty())
            selection_ = platform::UUID::fromString(items.front()->data(Qt::UserRole).toString().toStdString());
        updateRemoveButton();
    });
    refresh();
}

void LineTypeEditorAlternativesView::add() {
    // A value in addMolecule_ means the sheet is presented; writing false to the binding below
    // resets it.
    addMolecule_ = model()->lineType().molecule;
    // The sheet's callbacks hold the page and the model weakly: a page destroyed while the editor
    // is open reads as not presented, and a model already gone drops the result.
    QPointer<LineTypeEditorAlternativesView> page(this);
    const uiextensions::Binding<bool> isPresented(
        [page] { return page && page->addMolecule_.has_value(); },
        [page](const bool& presented) {
            if (page && !presented) page->addMolecule_.reset();
        });
    const std::weak_ptr<LineTypeEditorViewModel> weakModel = model();
    const chemistry::Molecule start = *addMolecule_;
    presentSheet(*this, "editFormula", [=](QWidget* window) -> QDialog* {
        return new MoleculeEditorDialog(
            "Edit Formula", start, isPresented,
            [weakModel](std::optional<chemistry::Molecule> edited) {
                auto model = weakModel.lock();
                if (!model) return;
                // Each added formulation is a row of its own: the working copy keeps the main
                // molecule's identifier, so the alternative gets a new one.
                if (edited)
                    edited = chemistry::Molecule(std::nullopt, edited->atoms, edited->abundance, edited->multiplicity,
                                                 edited->string);
                model->addAlternative(std::move(edited));
            },
            window);
    });
}

void LineTypeEditorAlternativesView::remove() {
    if (!selection_) return;
    model()->removeAlternative(selection_);
}

void LineTypeEditorAlternativesView::refresh() {
    refreshing_ = true;
    const auto alternatives = model()->alternatives();
    list_->clear();
    for (const auto& molecule : alternatives) {
        auto* item = new QListWidgetItem(QString::fromStdString(molecule.formula()), list_);
        // The selection handler reads the identifier back from this text. When no row matches
        // selection_, none is selected and selection_ keeps its value.
        item->setData(Qt::UserRole, QString::fromStdString(molecule.id().uuidString()));
        if (selection_ && molecule.id() == *selection_) item->setSelected(true);
    }
    refreshing_ = false;
    overlay_->setVisible(alternatives.empty());
    placeOverlay();
    updateRemoveButton();
}

void LineTypeEditorAlternativesView::updateRemoveButton() {
    // Follows the stored identifier, not the visible rows, so the button stays enabled after a
    // removal.
    remove_->setEnabled(selection_.has_value());
    remove_->setImageOpacity(selection_ ? 1.0 : 0.5);
}

bool LineTypeEditorAlternativesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            remove();
            // Returning true consumes the key press, so the list does not handle it as well, even
            // when nothing is selected.
            return true;
        }
    }
    if (watched == list_->viewport() && event->type() == QEvent::Resize) placeOverlay();
    return LineTypeEditorPage::eventFilter(watched, event);
}

void LineTypeEditorAlternativesView::placeOverlay() { overlay_->setGeometry(list_->viewport()->rect()); }

} // namespace chemistryui
