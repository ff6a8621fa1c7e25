/*
 * Builds the picker sheet and keeps its table in step with the view model. Typing in the search
 * field or clicking a header changes the model, whose notices lead to refresh(), which fills the
 * table anew and restores the highlighted row. A click on a row travels the other way, through
 * tableSelectionChanged() into the model. Showing the sheet loads the model first; OK and Cancel
 * clear the presented flag and then hand a line type, or none, to the dismiss callback, which may
 * end the sheet.
 */
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"

#include <algorithm>
#include <array>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionTableModel.hpp"

namespace chemistryui {

namespace {

using Order = LineTypeSelectionViewModel::ItemComparator::Order;

constexpr int sheetWidth = 394;
constexpr int sheetHeight = 310;
constexpr int padding = 6;
constexpr int tableWidth = 354;
constexpr int tableHeight = 192;
constexpr int searchHeight = 21;
constexpr int dividerInset = 20;

struct ColumnWidths {
    int minimum, ideal, maximum;
};
constexpr std::array<ColumnWidths, 3> columnWidths{{{100, 112, 180}, {100, 109, 140}, {64, 64, 67}}};

std::shared_ptr<LineTypeSelectionViewModel> modelOf(LineTypeSelectionViewModel::Values values) {
    // Overrides whatever the caller put in the values; the constructor that takes a finished model
    // leaves that model as it is.
    values.noUndefinedLineType = true;
    return std::make_shared<LineTypeSelectionViewModel>(std::move(values));
}

/// The ideal widths, with the room the table has left given to the columns in order, each up
/// to its maximum.
std::array<int, 3> fittedWidths(int room) {
    std::array<int, 3> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = columnWidths[i].ideal;
        room -= widths[i];
    }
    // With a room of 370 the ideal widths 112, 109 and 64 leave 85: the first column takes 68 and
    // reaches its maximum of 180, the second takes the remaining 17 and becomes 126, the third
    // stays at 64. A room below 285 leaves nothing to share, and the ideal widths stand.
    for (std::size_t i = 0; i < widths.size() && room > 0; ++i) {
        const int grown = std::min(columnWidths[i].maximum - widths[i], room);
        widths[i] += grown;
        room -= grown;
    }
    return widths;
}

} // namespace

LineTypeSelectionView::LineTypeSelectionView(uiextensions::Binding<bool> isPresented,
                                             LineTypeSelectionViewModel::Values values, OnDismiss onDismiss,
                                             QWidget* parent)
    : LineTypeSelectionView(std::move(isPresented), modelOf(std::move(values)), std::move(onDismiss), parent) {}

LineTypeSelectionView::LineTypeSelectionView(uiextensions::Binding<bool> isPresented,
                                             std::shared_ptr<LineTypeSelectionViewModel> model, OnDismiss onDismiss,
                                             QWidget* parent)
    : SheetBase(parent), model_(std::move(model)), isPresented_(std::move(isPresented)),
      onDismiss_(std::move(onDismiss)) {
    // The widgets have to exist before a notice from the model can reach refresh() or showAlert().
    // The model is shared and may outlive the sheet, hence the guarded pointer in the sinks.
    build();
    QPointer<LineTypeSelectionView> self(this);
    subscriptions_.push_back(model_->search.sink([self](const std::string&) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->sortOrder.sink([self](const auto&) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->alert.sink([self](const auto& alert) {
        if (self) self->showAlert(alert);
    }));
}

// The sinks' guarded pointer is not yet null while this destructor runs, so the subscriptions are
// dropped before the members and child widgets go.
LineTypeSelectionView::~LineTypeSelectionView() { subscriptions_.clear(); }

const platform::NumberFormatter& LineTypeSelectionView::massFormatter() {
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter made;
        made.setPositiveFormat("# u");
        made.minimumFractionDigits = 3;
        return made;
    }();
    return formatter;
}

QString LineTypeSelectionView::massText(double mass) {
    return QString::fromStdString(massFormatter().string(mass).value_or(std::string()));
}

void LineTypeSelectionView::build() {
    setFixedSize(sheetWidth, sheetHeight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    // The content sits at the bottom of the sheet's fixed frame.
    stack->addStretch(1);

    if (!model_->title.empty()) {
        // The window system names the sheet as its headline does.
        setWindowTitle(QString::fromStdString(model_->title));
        titleLabel_ = new QLabel(QString::fromStdString(model_->title), this);
        QFont headline = titleLabel_->font();
        headline.setBold(true);
        titleLabel_->setFont(headline);
        stack->addWidget(titleLabel_, 0, Qt::AlignHCenter);
    }

    tableModel_ = new LineTypeSelectionTableModel(
        [this](Order order) {
            // setSortingEnabled() below sorts at once, which arrives here during construction; the
            // flag keeps that call from sending the model an order it already has.
            if (!sortReady_) return;
            model_->sortOrder.send({LineTypeSelectionViewModel::ItemComparator{order}});
        },
        this);
    table_ = new QTableView(this);
    // Comes before the column widths and the selection connection: setModel() gives the header its
    // sections and the table a new selection model.
    table_->setModel(tableModel_);
    table_->setFixedSize(tableWidth, tableHeight);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(columnWidths[2].minimum);
    // The vertical scroll bar's width is set aside even while no bar shows, so that its appearance
    // does not cover the mass column. With a frame of 1 and a bar of 16, 336 of the 354 remain.
    const int room = tableWidth - 2 * table_->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto widths = fittedWidths(room);
    for (int column = 0; column < int(widths.size()); ++column) table_->setColumnWidth(column, widths[std::size_t(column)]);
    // The header has one minimum for all its sections, so the limits of the single columns are
    // enforced here: dragging the first to 200 sets it back to 180. That correction emits the
    // signal again, and the second pass finds the width in bounds and stops.
    connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int width) {
        if (column < 0 || column >= int(columnWidths.size()) || header->isSectionHidden(column)) return;
        const auto& limits = columnWidths[std::size_t(column)];
        const int bounded = std::clamp(width, limits.minimum, limits.maximum);
        if (bounded != width) table_->setColumnWidth(column, bounded);
    });
    // The indicator starts where the model's order is; every header sorts by mass.
    const auto& order = model_->sortOrder.value();
    header->setSortIndicator(LineTypeSelectionTableModel::mass,
                             !order.empty() && order.front().order == Order::reverse ? Qt::DescendingOrder
                                                                                     : Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    sortReady_ = true;
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableSelectionChanged(); });
    stack->addWidget(table_, 0, Qt::AlignHCenter);

    search_ = new SearchField(uiextensions::Binding<std::string>::to(model_->search), QStringLiteral("Search..."), this);
    search_->setFixedSize(tableWidth, searchHeight);
    stack->addWidget(search_, 0, Qt::AlignHCenter);

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(dividerInset, 0, dividerInset, 0);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    dividerRow->addWidget(divider);
    stack->addLayout(dividerRow);

    addButtonRow(stack, QStringLiteral("OK"));
    okButton()->setDefault(true);
    connect(okButton(), &QPushButton::clicked, this, [this] { ok(); });
}

void LineTypeSelectionView::showEvent(QShowEvent* event) {
    SheetBase::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reload the model and reset the selection.
    if (!event->spontaneous()) appear();
}

void LineTypeSelectionView::appear() {
    model_->load();
    selectedRowID_ = model_->selecting.value();
    refresh();
}

void LineTypeSelectionView::refresh() {
    if (!tableModel_) return;
    // selectRow() emits selectionChanged, which the flag keeps from being taken for a user's
    // choice. A selected row that the search hides keeps its id in selectedRowID_, so it is
    // highlighted again as soon as it is back among the rows.
    refreshing_ = true;
    tableModel_->setRows(model_->filteredItems());
    if (selectedRowID_)
        if (const auto row = tableModel_->row(*selectedRowID_)) table_->selectRow(*row);
    refreshing_ = false;
}

void LineTypeSelectionView::tableSelectionChanged() {
    if (refreshing_) return;
    const auto selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        // The model keeps the row last selected: OK still hands its line type back.
        selectedRowID_.reset();
        return;
    }
    const int row = selected.front().row();
    if (row < 0 || row >= int(tableModel_->rows().size())) return;
    // The table shows the model's rows without a sorting proxy, so the view's row number indexes
    // rows() directly.
    selectedRowID_ = tableModel_->rows()[std::size_t(row)].id;
    model_->select(selectedRowID_);
}

void LineTypeSelectionView::showAlert(const std::optional<platform::Alert>& alert) {
    // The id makes sure that a repeated notice of the same alert does not open it twice.
    if (!alert || alert->id == shownAlert_) return;
    shownAlert_ = alert->id;
    QPointer<LineTypeSelectionView> self(this);
    presentAlert({alert->title, alert->message.value_or(std::string())}, [self, id = alert->id] {
        if (!self) return;
        // Another alert may have replaced this one while it was open; only the alert that was
        // shown is cleared.
        if (const auto current = self->model_->alert.value(); current && current->id == id)
            self->model_->alert.send(std::nullopt);
    });
}

void LineTypeSelectionView::ok() {
    isPresented_.set(false);
    if (!onDismiss_) return;
    // The callback may end the sheet: read what it needs first.
    const auto onDismiss = onDismiss_;
    // The local copies keep the callback and the model alive should the sheet be destroyed during
    // the call; no member is touched after it.
    const auto model = model_;
    // A line type preset in the model is merely highlighted by appear(), without a call of
    // select(), so the selection is applied here before selectedLineType is read.
    model->select(model->selecting.value());
    onDismiss(model->selectedLineType);
}

void LineTypeSelectionView::cancel() {
    isPresented_.set(false);
    if (!onDismiss_) return;
    const auto onDismiss = onDismiss_;
    onDismiss(std::nullopt);
}

// A dialog's Escape key arrives here and takes the same way as Cancel, so the callback hears of it
// with no line type.
void LineTypeSelectionView::reject() { cancel(); }

} // namespace chemistryui
