/*
 * Shows a line catalog as a table and turns clicks, double clicks and key presses on it into calls
 * of a shared `LineCatalogViewModel`. Changes come back through the model's publishers, whose
 * sinks run `syncSelection` or `refresh`, so the widgets follow the model's state. The id in
 * `selectedRowID` links both sides, and `syncing_` keeps a selection that came from the model from
 * being sent back to it. Editors open through `openEditor_` with a save action that hands the
 * result to the model. Removing a line type and adding isotopologues go through `writeFrom`, which
 * may run them on a later turn.
 */
#include "ChemistryUI/LineCatalog/LineCatalogDefinitionView.hpp"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"
#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogTableModel.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

// The request is moved into the closure that builds the dialog, so its line type and lists are
// still there when the sheet is made, whatever the caller does with its own.
LineTypeEditorOpener lineTypeEditorSheet() {
    return [](QWidget& window, LineTypeEditorRequest request) {
        presentSheet(window, "editLineType", [request = std::move(request)](QWidget* parent) -> QDialog* {
            return new LineTypeEditorDialog({.lineType = request.lineType,
                                             .clusterTypes = request.clusterTypes,
                                             .mainIsotopologues = request.mainIsotopologues,
                                             .developer = request.developer,
                                             .saveAction = request.saveAction,
                                             .title = request.title},
                                            parent);
        });
    };
}

using chemistry::LineType;
using customunits::IonType;

namespace {

const QString transferType = QString::fromUtf8(LineType::transferType.data(), qsizetype(LineType::transferType.size()));

// Limits of one column in pixels. `columnWidths` has one entry per table column in the model's
// column order, so a new column needs an entry at the same place here and in `identifiers`.
struct Widths {
    int minimum, ideal, maximum;
};
// The symbol column is a little wider than its 10 points so that the symbol fits the font.
Widths columnWidths[] = {{20, 20, 20}, {80, 120, 120}, {190, 190, 400}, {64, 64, 67}, {65, 65, 65}};

/// The number columns hold their widest texts in the desktop's font, which is wider than the
/// font the widths were made for.
void fitNumberColumns(const QFontMetrics& metrics) {
    // 12 pixels are added to the widest text, and the fixed widths stay as a lower bound. A text
    // 50 wide gives 62, so the mass column keeps {64, 64, 67}; one 70 wide gives 82 and fixes it
    // at {82, 82, 82}. The minimum never exceeds the maximum this way, which `std::clamp`
    // requires.
    const int mass = metrics.horizontalAdvance(QStringLiteral("0000.000 u")) + 12;
    const int abundance = metrics.horizontalAdvance(QStringLiteral("100.000 %")) + 12;
    columnWidths[3] = {std::max(64, mass), std::max(64, mass), std::max(67, mass)};
    columnWidths[4] = {std::max(65, abundance), std::max(65, abundance), std::max(65, abundance)};
}

/// The scroll follows the request after this delay (ms), when the table has the new rows.
constexpr int scrollDelay = 500;

} // namespace

// Builds header, table and bar, connects the user's actions, then subscribes to the model.
// `polarityUndo_` is made from `model_`, as `model` has been moved from by then, so `model_` must
// stay declared before it.
LineCatalogDefinitionView::LineCatalogDefinitionView(std::shared_ptr<LineCatalogViewModel> model,
                                                     LineTypeEditorOpener openEditor,
                                                     std::optional<uiextensions::TableLayoutStore> layout,
                                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), openEditor_(std::move(openEditor)),
      polarityUndo_(uiextensions::Binding<IonType>::to(model_->ionType), std::nullopt) {
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(0);
    auto* header = new QHBoxLayout;
    polarity_ = new QComboBox(this);
    polarity_->setFixedWidth(150);
    polarity_->addItem(tr("All"), int(IonType::undefined));
    polarity_->addItem(tr("Cations"), int(IonType::cation));
    polarity_->addItem(tr("Anions"), int(IonType::anion));
    header->addWidget(polarity_);
    header->addStretch(1);
    search_ = new SearchField(uiextensions::Binding<std::string>::to(model_->filter), QStringLiteral("Search"), this);
    search_->setFixedWidth(200);
    header->addWidget(search_);
    stack->addLayout(header);

    tableModel_ = new LineCatalogTableModel(model_, this);
    table_ = new QTableView;
    table_->setModel(tableModel_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    // Has to run before the widths are read below. It changes `columnWidths`, which all views of
    // this class share; a second run starts from the fixed numbers again, so nothing adds up.
    fitNumberColumns(table_->fontMetrics());
    // At least 200 high; beyond that it grows with the window.
    table_->setMinimumHeight(200);
    auto* columns = table_->horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setMinimumSectionSize(columnWidths[0].minimum);
    for (int column = 0; column < LineCatalogTableModel::columnCount_; ++column)
        table_->setColumnWidth(column, columnWidths[column].ideal);
    // Widths stay within the columns' limits (a kept layout does that itself); a hidden column
    // has none.
    if (!layout) connect(columns, &QHeaderView::sectionResized, this, [this, columns](int column, int, int width) {
        if (column < 0 || column >= LineCatalogTableModel::columnCount_ || columns->isSectionHidden(column)) return;
        // A drag of the second column to 150 gives 120, one to 60 gives 80. `setColumnWidth`
        // reports a resize again, but that pass finds the width within its limits and ends.
        const int bounded = std::clamp(width, columnWidths[column].minimum, columnWidths[column].maximum);
        if (bounded != width) table_->setColumnWidth(column, bounded);
    });
    if (layout) {
        const char* identifiers[] = {"ionType", "shortName", "line", "Mass", "Abundance"};
        std::vector<uiextensions::TableColumnDescription> described;
        for (int column = 0; column < LineCatalogTableModel::columnCount_; ++column)
            described.push_back({column, identifiers[column], double(columnWidths[column].minimum),
                                 double(columnWidths[column].ideal), double(columnWidths[column].maximum)});
        uiextensions::keepTableLayout(*table_, std::move(described), std::move(*layout));
    }
    // `setSortingEnabled(true)` sorts at once by the column the indicator stands on, so the
    // indicator is set first and the table opens sorted by mass.
    columns->setSortIndicator(LineCatalogTableModel::mass, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->installEventFilter(this);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Set while `syncSelection` moves the selection; without this check, a selected row that
        // the search hides would clear the model's selection too.
        if (syncing_) return;
        const auto selected = table_->selectionModel()->selectedRows();
        std::optional<platform::UUID> id;
        if (!selected.isEmpty()) id = tableModel_->shownRows()[std::size_t(selected.front().row())]->id();
        if (id != model_->selectedRowID.value()) model_->selectedRowID.send(id);
        refresh();
    });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A read-only catalog opens no editor, as its edit button does not.
        if (!index.isValid() || !openEditor_ || model_->isReadOnly()) return;
        const auto* row = model_->row(tableModel_->shownRows()[std::size_t(index.row())]->id());
        if (!row) return;
        openEditor_(*window(), {row->lineType, model_->clusterTypes.value(),
                                model_->mainIsotopologueCandidates(row->lineType), model_->developer,
                                model_->editorCompletion(row->id()), std::string()});
    });

    auto* bar = new ListControlBar;
    add_ = bar->addButton("list-add", "+", tr("Opens the Line Type Editor to create a new line type"));
    bar->addDivider();
    remove_ = bar->addButton("list-remove", QString::fromUtf8("−"), tr("Removes the selected line type from the catalog."));
    bar->addDivider();
    edit_ = bar->addButton("document-edit", QString::fromUtf8("✎"),
                           tr("Opens the Line Type Editor to edit the selected line type"));
    bar->addSpacer();
    bar->addDivider();
    auto* database = new QPushButton(tr("+ Database"));
    database->setFlat(true);
    database->setToolTip(tr("Adds an existing line type to the catalog."));
    database_ = database;
    auto* isotopologues = new QPushButton(tr("+ Isotopologues"));
    isotopologues->setFlat(true);
    isotopologues->setToolTip(tr("Add the isotopologues of the selected line type to the catalog."));
    isotopologues_ = isotopologues;
    bar->layout()->addWidget(database);
    bar->addDivider();
    bar->layout()->addWidget(isotopologues);
    stack->addWidget(listControlBar(table_, bar, this), 1);

    polarityUndo_.attach(polarity_);
    // `activated` reports the user's choice but not the `setCurrentIndex` in `refresh`, so a
    // polarity that comes from the model is not set a second time through the undo binding.
    connect(polarity_, &QComboBox::activated, this, [this](int index) {
        polarityUndo_.undoBinding().set(IonType(polarity_->itemData(index).toInt()));
    });
    connect(add_, &QAbstractButton::clicked, this, [this] { addNewLineType(); });
    // The id is read when the write runs, not at the click, so a write that had to wait takes the
    // selection as it stands then.
    connect(remove_, &QAbstractButton::clicked, this, [this] { writeFrom(this, [this] { model_->deleteLineType(model_->selectedRowID.value()); }); });
    connect(edit_, &QAbstractButton::clicked, this, [this] { editSelectedLineType(); });
    connect(database, &QPushButton::clicked, this, [this] { addFromDatabase(); });
    connect(isotopologues, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->addIsotopologues(); }); });

    QPointer<LineCatalogDefinitionView> self(this);
    subscriptions_.push_back(model_->selectedRowID.sink([self](const auto&) {
        if (self) self->syncSelection();
    }));
    subscriptions_.push_back(model_->rowsDidChange.sink([self](const auto&) {
        if (self) self->syncSelection();
    }));
    subscriptions_.push_back(model_->ionType.sink([self](const auto&) {
        if (self) self->syncSelection();
    }));
    subscriptions_.push_back(model_->filter.sink([self](const auto&) {
        if (self) self->syncSelection();
    }));
    subscriptions_.push_back(model_->scrollToSubject.sink([self](const platform::UUID& id) {
        // The view is the timer's context, and `self` is checked again when it fires. The row is
        // looked up only then, since rows may have moved in the half second; an id without a shown
        // row scrolls nothing.
        QTimer::singleShot(scrollDelay, self.data(), [self, id] {
            if (!self) return;
            if (const auto row = self->tableModel_->rowOf(id))
                self->table_->scrollTo(self->tableModel_->index(*row, 0), QAbstractItemView::PositionAtCenter);
        });
    }));
    subscriptions_.push_back(model_->catalogDidChange.sink([self](bool) {
        if (self) self->refresh();
    }));
    refresh();
}

// Drops the subscriptions while the members their sinks use still exist.
LineCatalogDefinitionView::~LineCatalogDefinitionView() { subscriptions_.clear(); }

void LineCatalogDefinitionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimised window being restored;
    // they do not reload the catalog.
    if (event->spontaneous()) return;
    // Showing the tab again reloads the catalog, unless that would drop unsaved edits.
    if (!model_->catalogDidChange.value()) model_->loadLineCatalog();
    syncSelection();
}

// Brings the table's selection in line with `selectedRowID`. An id without a shown row clears the
// table's selection but is itself left alone here, so a row hidden by the search can be selected
// again once it is shown. `syncing_` has to span both calls, and `refresh` follows because the
// buttons depend on the id, not on the table.
void LineCatalogDefinitionView::syncSelection() {
    syncing_ = true;
    const auto id = model_->selectedRowID.value();
    if (const auto row = tableModel_->rowOf(id))
        table_->selectRow(*row);
    else
        table_->clearSelection();
    syncing_ = false;
    refresh();
}

// Reads its state from the model and the opener, so it can be repeated freely. A read-only catalog
// disables all five buttons; remove and edit also need a selected id, add and edit an opener.
void LineCatalogDefinitionView::refresh() {
    const bool locked = model_->isReadOnly();
    const bool selected = model_->selectedRowID.value().has_value();
    const int index = polarity_->findData(int(model_->ionType.value()));
    if (index != polarity_->currentIndex()) polarity_->setCurrentIndex(index);
    add_->setEnabled(!locked && openEditor_);
    remove_->setEnabled(selected && !locked);
    edit_->setEnabled(selected && !locked && openEditor_);
    database_->setEnabled(!locked);
    isotopologues_->setEnabled(!locked);
}

// The editor may stay open after this returns, so its save action holds the model weakly: it does
// not keep the model alive, and a save after the model has gone adds nothing.
void LineCatalogDefinitionView::addNewLineType() {
    if (!openEditor_) return;
    std::weak_ptr<LineCatalogViewModel> weak = model_;
    openEditor_(*window(), {model_->newLineType(), model_->clusterTypes.value(), {}, model_->developer,
                            [weak](const LineType& saved) {
                                if (const auto m = weak.lock()) m->addLineType(saved);
                            },
                            std::string(LineTypeEditorDialog::newLineTypeTitle)});
}

void LineCatalogDefinitionView::editSelectedLineType() {
    const auto* row = model_->row(model_->selectedRowID.value());
    if (!row || !openEditor_) return;
    openEditor_(*window(), {row->lineType, model_->clusterTypes.value(),
                            model_->mainIsotopologueCandidates(row->lineType), model_->developer,
                            model_->editorCompletion(row->id()), std::string()});
}

// Changes a copy, so the argument keeps its identity and names. The suffix is added each time: "X
// Copy" copied again becomes "X Copy Copy".
LineType LineCatalogDefinitionView::copiedLineType(const LineType& lineType) {
    auto copy = lineType;
    copy.uuid = platform::UUID::random();
    copy.createdOn = ChemistryUIInfo::machineIdentifier();
    copy.descriptiveName += " Copy";
    copy.shortName += " Copy";
    return copy;
}

void LineCatalogDefinitionView::editCopy(const LineType& lineType) {
    if (!openEditor_) return;
    const auto copy = copiedLineType(lineType);
    std::weak_ptr<LineCatalogViewModel> weak = model_;
    openEditor_(*window(), {copy, model_->clusterTypes.value(), model_->mainIsotopologueCandidates(copy),
                            model_->developer,
                            [weak](const LineType& saved) {
                                if (const auto m = weak.lock()) m->addLineType(saved);
                            },
                            std::string(LineTypeEditorDialog::newLineTypeTitle)});
}

// The same JSON goes out twice, under `transferType` for `paste` and as plain text for other
// programs. The clipboard takes ownership of `data`, so it is not deleted here.
void LineCatalogDefinitionView::copySelection() const {
    auto* data = new QMimeData;
    const auto json = QByteArray::fromStdString(model_->selectedLineType.value().jsonData());
    data->setData(transferType, json);
    data->setText(QString::fromUtf8(json));
    QApplication::clipboard()->setMimeData(data);
}

void LineCatalogDefinitionView::paste() {
    const auto* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    // The format of `copySelection` comes first; without it, plain text is tried as JSON, so a
    // line type copied out of a text editor can be pasted.
    const QByteArray json = data->hasFormat(transferType) ? data->data(transferType) : data->text().toUtf8();
    if (json.isEmpty()) return;
    try {
        editCopy(LineType::fromJSONData(std::string_view(json.constData(), std::size_t(json.size()))));
    } catch (const std::exception&) {
        // Anything but a line type is not pasted.
    }
}

// The sheet and the binding that closes it need each other: the view takes the binding in its
// constructor, before its address is known. `shown` is the shared cell between them, empty at
// first and filled right after construction.
void LineCatalogDefinitionView::addFromDatabase() {
    const auto picker = model_->databaseSelectionModel();
    const auto onDismiss = model_->databaseSelectionDismiss();
    presentSheet(*this, "addFromDatabase", [picker, onDismiss](QWidget* window) -> QDialog* {
        auto shown = std::make_shared<QPointer<QDialog>>();
        // The picker's flag ends the sheet.
        const auto isPresented = uiextensions::Binding<bool>([] { return true; },
                                                             [shown](const bool& presented) {
                                                                 // The pointer turns null when the sheet is
                                                                 // destroyed, so a flag cleared late does nothing.
                                                                 // `done(0)` closes the sheet with the result of a
                                                                 // rejected dialog.
                                                                 if (!presented && *shown) (*shown)->done(0);
                                                             });
        auto* sheet = new LineTypeSelectionView(isPresented, picker, onDismiss, window);
        *shown = sheet;
        return sheet;
    });
}

// Sees the table's key presses before the table does. Returning true matters for Copy: the table
// view's own handling would put the current cell's text on the clipboard in place of the line
// type. Other keys go on to the table.
bool LineCatalogDefinitionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace chemistryui
