/*
 * Shows the model's filtered template lines in a flat four-column table and turns clicks,
 * shortcuts and the context menu into calls on the shared view model. The model's signals come
 * back through refresh(), which takes a new snapshot of the lines and then restores the selection,
 * or through showModelSelection() alone when only the selected id or the template changed.
 * Selection travels both ways, and `showing_` keeps the view's own updates from being reported to
 * the model as user choices. New lines pass through two sheets, the line type selection and then
 * the editor, before they reach the model.
 */
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateDefinitionView.hpp"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/QtColors.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "ChemistryUI/SpectrumTemplate/TemplateTypeTransfer.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorDialog.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

using customunits::IonType;

namespace {

// Only the pointer is passed, so the text's length comes from its terminating NUL. Copy and paste
// both ask for the format here and therefore agree on it.
QString transferMimeType() { return QString::fromUtf8(chemistry::TemplateType::transferType.data()); }

} // namespace

/// The shown lines as Qt sees them: four cells per line, no headers.
class SpectrumTemplateDefinitionView::Rows : public QAbstractTableModel {
public:
    Rows(std::shared_ptr<SpectrumTemplateViewModel> model, QObject* parent)
        : QAbstractTableModel(parent), model_(std::move(model)) {
        reload();
    }
    // A valid parent has no rows: Qt also asks for the children of cells, and a table must answer
    // 0 there.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(shown_.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    // Cells are formatted from the snapshot on each request. A mass of 18.0106 reads "18.011 u"
    // and a probability of 0.5 reads "0.50"; the name alone gets the line's display colour, while
    // the other columns keep the view's default. Roles not handled here return an empty QVariant,
    // which leaves the choice to Qt.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        const auto& type = shown_[static_cast<std::size_t>(index.row())]->templateType;
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0: return QString::fromStdString(type.name());
            case 1: return QString::asprintf("%.3f u", type.mass());
            case 2: return QString::asprintf("%.2f", type.detectionProbability);
            case 3: return QString::fromUtf8(platform::description(type.controlParameter).data());
            default: return {};
            }
        }
        if (role == Qt::ForegroundRole && index.column() == 0) return qColor(type.displayColor(), palette_);
        return {};
    }
    // A full reset invalidates all earlier indexes and empties the list's selection model without
    // emitting selectionChanged. The model's selected id is therefore untouched, and the caller
    // has to show it again afterwards.
    void reload() {
        beginResetModel();
        shown_ = model_->filteredRows();
        endResetModel();
    }
    // Linear search for the line's row in the snapshot. No id, or an id the filter has hidden,
    // gives an invalid index, which callers take as "clear the selection".
    QModelIndex indexOf(const std::optional<platform::UUID>& id) const {
        if (!id) return {};
        for (std::size_t i = 0; i < shown_.size(); ++i)
            if (shown_[i]->id() == *id) return index(static_cast<int>(i), 0);
        return {};
    }
    // Inverse of indexOf(). A point below the last line yields an invalid index and so no id.
    std::optional<platform::UUID> idAt(const QModelIndex& index) const {
        if (!index.isValid() || index.row() >= rowCount({})) return std::nullopt;
        return shown_[static_cast<std::size_t>(index.row())]->id();
    }
    // Set by the view after construction; data() needs it to resolve the name's colour.
    QPalette palette_;

private:
    std::shared_ptr<SpectrumTemplateViewModel> model_;
    // Snapshot from the last reload(). Row numbers in Qt's indexes refer to it and not to what the
    // model would return now, so it may change only between beginResetModel() and endResetModel().
    std::vector<SpectrumTemplateViewModel::Row> shown_;
};

SpectrumTemplateDefinitionView::SpectrumTemplateDefinitionView(std::shared_ptr<SpectrumTemplateViewModel> model,
                                                               QWidget* parent)
    : QWidget(parent), model_(std::move(model)), rows_(new Rows(model_, this)), polarity_(new QComboBox),
      list_(new QTableView), empty_(new QLabel(tr("Empty Template"))) {
    rows_->palette_ = palette();
    // One unnamed undo step per change of the polarity.
    polarity_->setFixedWidth(150);
    subscriptions_.push_back(bindComboBox(
        polarity_, undoable(polarity_, uiextensions::Binding<IonType>::to(model_->ionType), std::nullopt),
        std::vector<std::pair<QString, IonType>>{
            {tr("All"), IonType::undefined}, {tr("Cations"), IonType::cation}, {tr("Anions"), IonType::anion}}));
    auto* polarityRow = new QHBoxLayout;
    polarityRow->addWidget(new QLabel(tr("Polarity")));
    polarityRow->addWidget(polarity_);
    polarityRow->addStretch(1);

    // Has to come before the column widths and the selectionChanged connection below: the columns
    // exist only once a model is set, and setModel() gives the list a new selection model.
    list_->setModel(rows_);
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    // At least 200 high; beyond that it grows with the window.
    list_->setMinimumHeight(200);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (const auto& [column, width] : {std::pair{0, 112}, std::pair{1, 80}, std::pair{2, 65}, std::pair{3, 114}})
        list_->setColumnWidth(column, width);
    // A child of the viewport outside any layout, so it lies over the empty rows; refresh() gives
    // it its size and visibility.
    empty_->setParent(list_->viewport());
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setAlignment(Qt::AlignCenter);

    auto* bar = new ListControlBar;
    add_ = bar->addButton("list-add", "+", tr("Adds a template line."));
    bar->addDivider();
    remove_ = bar->addButton("list-remove", "−", tr("Removes the currently selected template line."));
    bar->addDivider();
    edit_ = bar->addButton("document-edit", "✎", tr("Opens a dialog for changing the template line."));
    bar->addSpacer();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addLayout(polarityRow);
    column->addSpacing(8);
    column->addWidget(listControlBar(list_, bar), 1);

    connect(add_, &QAbstractButton::clicked, this, [this] { addLine(); });
    connect(remove_, &QAbstractButton::clicked, this, [this] { writeFrom(this, [this] { model_->removeRow(model_->selectedRowID.value()); }); });
    connect(edit_, &QAbstractButton::clicked, this, [this] { edit(model_->selectedRowID.value()); });
    // A user's selection is stored and passed to the model. Changes made by showModelSelection()
    // arrive here too and are dropped, since the model already knows them.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_) return;
        const auto selected = list_->selectionModel()->selectedRows();
        selectedRowID_ = selected.isEmpty() ? std::nullopt : rows_->idAt(selected.front());
        model_->selectRow(selectedRowID_);
    });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { edit(rows_->idAt(index)); });
    // The position is in viewport coordinates, as indexAt() and mapToGlobal() expect. The id is
    // taken before the menu runs, so "Edit" still means the clicked line if the rows are reloaded
    // while the menu is open.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const auto id = rows_->idAt(list_->indexAt(at));
        QMenu menu(this);
        menu.addAction(tr("Edit"), this, [this, id] { edit(id); });
        uiextensions::runMenu(menu, list_->viewport()->mapToGlobal(at));
    });
    // The actions belong to the list and fire only while it or a child has the focus, so Delete,
    // Copy and Paste keep their usual meaning in other controls.
    const auto command = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QAction(list_);
        shortcut->setShortcut(keys);
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QAction::triggered, this, action);
        list_->addAction(shortcut);
    };
    command(QKeySequence::Delete, [this] { removeSelection(); });
    command(QKeySequence::Copy, [this] { copySelection(); });
    command(QKeySequence::Paste, [this] { paste(); });

    // The sinks capture `this`, and their subscriptions are kept until the destructor. dropFirst()
    // skips one value of each publisher; the refresh() at the end does the first fill.
    model_->objectWillChange.sink([this](const auto&) { refresh(); }).store(subscriptions_);
    model_->ionType.publisher().dropFirst().sink([this](const auto&) { refresh(); }).store(subscriptions_);
    model_->catalogDidChange.sink([this](const auto&) { refresh(); }).store(subscriptions_);
    model_->selectedRowID.publisher().dropFirst().sink([this](const auto&) { showModelSelection(); }).store(subscriptions_);
    model_->templateID.publisher().dropFirst().sink([this](const auto&) { showModelSelection(); }).store(subscriptions_);
    refresh();
}

// The model is shared and may outlive the view, so the sinks are ended before any member or child
// widget they use is destroyed.
SpectrumTemplateDefinitionView::~SpectrumTemplateDefinitionView() { subscriptions_.clear(); }

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and must not load the template again.
void SpectrumTemplateDefinitionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    model_->loadTemplate();
    showModelSelection();
}

// The order matters: the row count and the index lookup both read the new snapshot, and the reset
// has just dropped the list's selection.
void SpectrumTemplateDefinitionView::refresh() {
    rows_->reload();
    empty_->setVisible(rows_->rowCount({}) == 0);
    empty_->resize(list_->viewport()->size());
    showModelSelection();
}

// Copies the model's selection and read-only state to the list and the buttons without writing
// back.
void SpectrumTemplateDefinitionView::showModelSelection() {
    const auto id = model_->selectedRowID.value();
    selectedRowID_ = id;
    const QModelIndex index = rows_->indexOf(id);
    // Without this flag, clearing the list because the filter hides the selected line would tell
    // the model that nothing is selected, and the id would be lost.
    showing_ = true;
    if (index.isValid())
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        list_->selectionModel()->clearSelection();
    showing_ = false;
    const bool locked = model_->isReadOnly();
    add_->setEnabled(!locked);
    remove_->setEnabled(id.has_value() && !locked);
    edit_->setEnabled(id.has_value() && !locked);
}

// Leaves `showing_` unset on purpose of the flow: the selectionChanged handler runs and passes the
// new id on to the model, unlike in showModelSelection().
void SpectrumTemplateDefinitionView::selectRow(const std::optional<platform::UUID>& id) {
    const QModelIndex index = rows_->indexOf(id);
    if (index.isValid())
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        list_->selectionModel()->clearSelection();
}

void SpectrumTemplateDefinitionView::edit(const std::optional<platform::UUID>& id) {
    const auto found = model_->row(id);
    if (!found) return;
    openEditor(found->templateType, false);
}

// The sheet works on its own copy of the line and holds the model weakly, so an open editor does
// not keep the model alive; saving after the model is gone does nothing. `added` decides whether
// the saved line is appended as new or replaces the existing one.
void SpectrumTemplateDefinitionView::openEditor(const chemistry::TemplateType& templateType, bool added) {
    std::weak_ptr<SpectrumTemplateViewModel> weak = model_;
    presentSheet(*this, added ? "addTemplateType" : "editTemplateType",
                 [weak, added, templateType, lineTypes = model_->availableLineTypes()](QWidget* window) {
                     return new TemplateTypeEditorDialog(
                         templateType, false, lineTypes,
                         [weak, added](const chemistry::TemplateType& saved) {
                             const auto model = weak.lock();
                             if (!model) return;
                             if (added) model->addTemplateType(saved);
                             else model->updateRow(saved);
                         },
                         window);
                 });
}

// One selection sheet at a time: further calls return until the flag is cleared. Line types of the
// lines now shown are excluded from the choice.
void SpectrumTemplateDefinitionView::addLine() {
    if (lineSelectionShown_) return;
    LineTypeSelectionViewModel::Values values;
    values.lineTypeLibrary = model_->lineCatalogID.value();
    values.ionType = model_->ionType.value();
    std::vector<chemistry::LineType> excluded;
    for (const auto& shown : model_->filteredRows()) excluded.push_back(shown->templateType.lineType());
    values.excludedTypes = std::move(excluded);
    values.minimumIsotoplogueAbundance = 0;
    values.noUndefinedLineType = true;
    values.title = "Select Line Type";
    lineSelectionShown_ = true;
    // The sheet's flag: clearing it ends the sheet.
    auto sheetWindow = std::make_shared<QPointer<QDialog>>();
    // The binding must exist before the sheet it refers to, so both its functions share a holder
    // that is filled after construction. The QPointer in it turns null when the sheet deletes
    // itself, and both functions test for that.
    auto* sheet = new LineTypeSelectionView(
        uiextensions::Binding<bool>([sheetWindow] { return !sheetWindow->isNull() && (*sheetWindow)->isVisible(); },
                                    [sheetWindow](const bool& shown) {
                                        if (!shown && *sheetWindow) (*sheetWindow)->done(QDialog::Rejected);
                                    }),
        std::move(values),
        [this](const std::optional<chemistry::LineType>& chosen) {
            lineSelectionShown_ = false;
            if (chosen) openEditor(chemistry::TemplateType(*chosen), true);
        },
        window());
    *sheetWindow = sheet;
    sheet->setObjectName("selectLineType");
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Also clears the flag when the sheet ends without a choice; otherwise addLine() would stay
    // blocked.
    connect(sheet, &QDialog::finished, this, [this] { lineSelectionShown_ = false; });
    sheet->openSheet();
}

void SpectrumTemplateDefinitionView::removeSelection() { model_->removeRow(model_->selectedRowID.value()); }

// The clipboard takes ownership of the mime data, so it is not deleted here. Only the template
// line format is set, with no plain text beside it.
void SpectrumTemplateDefinitionView::copySelection() {
    auto* data = new QMimeData;
    const auto text = templateTypeTransferData({model_->selectedTemplateType.value()});
    data->setData(transferMimeType(), QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Ignores a clipboard without the template line format. The selection is shown again after each
// added copy, so after several lines the list ends at whatever the model then has selected.
void SpectrumTemplateDefinitionView::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(transferMimeType())) return;
    for (const auto& type : templateTypesFromTransferData(data->data(transferMimeType()).toStdString())) {
        model_->addCopy(type);
        showModelSelection();
    }
}

} // namespace chemistryui
