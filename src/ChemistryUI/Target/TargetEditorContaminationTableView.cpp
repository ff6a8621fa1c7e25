/*
 * Shows the editor model's contaminations in a Qt table and turns clicks into changes of that
 * model. Sorting and selecting are round trips: the table sends the wanted order or row id, the
 * model publishes the result, and the sinks here bring rows, selection and sort arrow into line.
 * Signal blockers and comparisons with the present value keep such an update from coming back as a
 * new request.
 */
#include "ChemistryUI/Target/TargetEditorContaminationTableView.hpp"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

using Key = ContaminationRowComparator::Key;
// The index is the column number. The order must match data() and headerData(), since sort() maps
// a column to its key here and the sort arrow is placed by the reverse lookup.
constexpr Key columnKeys[] = {Key::mass, Key::specieName, Key::referenceName, Key::modelName};

struct ColumnWidths {
    double minimum, ideal, maximum;
};
// Widths in points, in the column order of columnKeys.
constexpr ColumnWidths columnWidths[] = {{80, 86, 90}, {80, 110, 140}, {80, 110, 140}, {70, 74, 80}};

// Adapts the published rows to Qt. It keeps its own list, replaced inside a model reset, so that
// the row count the view knows and the rows it reads agree. The rows themselves are shared, so an
// edit made inside one is visible here without a new list.
class ContaminationTableModel : public QAbstractTableModel {
public:
    explicit ContaminationTableModel(std::shared_ptr<TargetEditorViewModel> model, QObject* parent)
        : QAbstractTableModel(parent), model_(std::move(model)) {
        QPointer<ContaminationTableModel> self(this);
        subscriptions_.push_back(model_->rows.sink([self](const ContaminationRows& rows) {
            if (!self) return;
            // A reset makes the view forget its selection; showSelection() restores it from the
            // selected id.
            self->beginResetModel();
            self->rows_ = rows;
            self->endResetModel();
        }));
        // Announced after a row was edited in place, when no new list is sent. The whole range is
        // redrawn, columns 0 to 3; an empty table is skipped because it has no last row to name.
        subscriptions_.push_back(model_->objectWillChange.sink([self](const auto&) {
            if (self && self->rowCount() > 0)
                emit self->dataChanged(self->index(0, 0), self->index(self->rowCount() - 1, 3));
        }));
    }

    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
        const auto& row = *rows_[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        // Three decimals, so a mass of 15.9994 reads "15.999 u".
        case 0: return QString::fromStdString(fmt::format("{:.3f} u", row.mass()));
        case 1: return QString::fromStdString(row.specieName());
        case 2: return QString::fromStdString(row.referenceName());
        case 3: return QString::fromStdString(row.modelName());
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
        case 0: return tr("Mass");
        case 1: return tr("Specie");
        case 2: return tr("Reference");
        case 3: return tr("Model");
        default: return {};
        }
    }

    // Moves no rows itself. It sends the order to the editor model, whose sorted rows come back
    // through the rows sink. Column 2 descending, for example, becomes the single comparator
    // {referenceName, false}. An order equal to the present one is not sent again, and a column
    // outside 0 to 3, such as Qt's -1 for no sorting, is ignored.
    void sort(int column, Qt::SortOrder order) override {
        if (column < 0 || column >= 4) return;
        const std::vector<ContaminationRowComparator> wanted{{columnKeys[column], order == Qt::AscendingOrder}};
        if (wanted != model_->sortOrder.value()) model_->sortOrder.send(wanted);
    }

    // Gives -1 both for no id and for an id that is not among the rows; callers test for a
    // negative row.
    int rowOf(const std::optional<platform::UUID>& id) const {
        if (!id) return -1;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i]->id() == *id) return static_cast<int>(i);
        return -1;
    }
    std::optional<platform::UUID> idAt(int row) const {
        if (row < 0 || row >= rowCount()) return std::nullopt;
        return rows_[static_cast<std::size_t>(row)]->id();
    }

private:
    std::shared_ptr<TargetEditorViewModel> model_;
    ContaminationRows rows_;
    std::vector<platform::Cancellable> subscriptions_;
};

/// Between 100 and 200 points high, 150 when it can choose.
class ContaminationTable : public QTableView {
public:
    QSize sizeHint() const override { return {QTableView::sizeHint().width(), uiextensions::pointsToPixels(*this, 150)}; }
};

QToolButton* iconButton(const char* symbol, const QString& fallback, const QString& help) {
    auto* button = new QToolButton;
    // The icon is null where the theme lacks the name; the text then labels the button.
    const QIcon icon = QIcon::fromTheme(symbol);
    if (icon.isNull())
        button->setText(fallback);
    else
        button->setIcon(icon);
    button->setIconSize({22, 22});
    button->setAutoRaise(true);
    button->setToolTip(help);
    return button;
}

} // namespace

TargetEditorContaminationTableView::TargetEditorContaminationTableView(std::shared_ptr<TargetEditorViewModel> model,
                                                                       QWidget* parent)
    : QWidget(parent), model_(std::move(model)), table_(new ContaminationTable),
      add_(iconButton("list-add", "+", tr("Adds a contaminant."))),
      remove_(iconButton("list-remove", "\u2212", tr("Removes the currently selected contaminant."))) {
    // Parented to this widget because setModel() takes no ownership.
    auto* rows = new ContaminationTableModel(model_, this);
    rows_ = rows;
    table_->setModel(rows);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Enabling sorting calls sort() at once with the header's current indicator, so the indicator
    // is set first: the order requested is by mass, ascending.
    table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->setMinimumHeight(uiextensions::pointsToPixels(*table_, 100));
    table_->setMaximumHeight(uiextensions::pointsToPixels(*table_, 200));
    auto* header = table_->horizontalHeader();
    for (int column = 0; column < 4; ++column) {
        const auto& widths = columnWidths[column];
        table_->setColumnWidth(column, uiextensions::pointsToPixels(*table_, widths.ideal));
    }
    // The header has one minimum for all columns, so it gets the smallest of the four, 70.
    header->setMinimumSectionSize(uiextensions::pointsToPixels(*table_, 70));
    header->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table_);
    column->addLayout(buttons);

    // The selected id is read inside the inner function, so it is the one valid when the write
    // runs.
    connect(add_, &QToolButton::clicked, this, [this] { writeFrom(this, [this] { model_->addContamination(model_->selectedRowID.value()); }); });
    connect(remove_, &QToolButton::clicked, this,
            [this] { writeFrom(this, [this] { model_->removeContamination(model_->selectedRowID.value()); }); });
    // Connected after setModel(), which gives the table a new selection model.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, rows] {
        const auto selected = table_->selectionModel()->selectedRows();
        // A selection that becomes empty in the table leaves the model's selected id as it was.
        if (selected.isEmpty()) return;
        const auto id = rows->idAt(selected.front().row());
        if (id && id != model_->selectedRowID.value()) model_->selectedRowID.send(id);
    });

    QPointer<TargetEditorContaminationTableView> self(this);
    // Needed for both sources: new rows reset the table's selection, and a new id moves it.
    const auto showing = [self](const auto&) {
        if (self) self->showSelection();
    };
    subscriptions_.push_back(model_->rows.sink(showing));
    subscriptions_.push_back(model_->selectedRowID.sink(showing));
    subscriptions_.push_back(model_->sortOrder.sink([self](const std::vector<ContaminationRowComparator>& order) {
        if (!self || order.empty()) return;
        int column = 0;
        for (int i = 0; i < 4; ++i)
            if (columnKeys[i] == order.front().key) column = i;
        // Without the blocker the header would call sort(), which would cut an order of several
        // keys down to its first. The arrow shows that first key alone: {modelName, false} puts it
        // on column 3, descending.
        const QSignalBlocker blocker(self->table_->horizontalHeader());
        self->table_->horizontalHeader()->setSortIndicator(column, order.front().forward ? Qt::AscendingOrder
                                                                                          : Qt::DescendingOrder);
    }));
    subscriptions_.push_back(model_->scrollToSubject.sink([self, rows](const platform::UUID& id) {
        // The row is looked up after the delay, since sorting or removal may have moved it
        // meanwhile. The adapter is a child of this widget, so the check of self covers the plain
        // pointer too.
        platform::mainQueue()->executeAfter(0.5, [self, rows, id] {
            if (!self) return;
            const int row = rows->rowOf(id);
            if (row >= 0) self->table_->scrollTo(rows->index(row, 0), QAbstractItemView::PositionAtCenter);
        });
    }));
}

// Ends the deliveries while the table and its adapter still exist.
TargetEditorContaminationTableView::~TargetEditorContaminationTableView() { subscriptions_.clear(); }

void TargetEditorContaminationTableView::showSelection() {
    auto* rows = static_cast<ContaminationTableModel*>(rows_);
    const int row = rows->rowOf(model_->selectedRowID.value());
    // Blocked so that selecting here is not reported as a user's choice. The view learns of
    // selections through the same signals, so it must be repainted by hand below.
    const QSignalBlocker blocker(table_->selectionModel());
    if (row < 0)
        table_->clearSelection();
    else
        table_->selectionModel()->select(rows->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->viewport()->update();
    remove_->setEnabled(model_->selectedRowID.value().has_value());
}

} // namespace chemistryui
