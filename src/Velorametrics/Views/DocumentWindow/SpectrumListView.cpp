#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"

#include <algorithm>

#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace velorametrics {

SpectrumListView::SpectrumListView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list, as it leaves a list view, rather than walking its cells.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitRowHeight();
}

void SpectrumListView::fitRowHeight() {
    // The height of a row of one line of text, as a list view's item would have it.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Mg");
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height()));
}

void SpectrumListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitRowHeight();
}

QModelIndex SpectrumListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and the last spectrum, as in a list; a table's would stay in
    // the row.
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

int SpectrumListView::dropRow(const QPoint& position) const {
    const QModelIndex under = indexAt(position);
    if (!under.isValid()) return model() ? model()->rowCount() : 0;
    const QRect rect = visualRect(under);
    return under.row() + (position.y() > rect.center().y() ? 1 : 0);
}

void SpectrumListView::dropEvent(QDropEvent* event) {
    // A row dragged inside the list moves, as a list view moves it: through the model's
    // moveRows, which hands the move to the navigator. A table would otherwise insert a copy.
    if (event->source() != this || !model() || dragDropMode() != QAbstractItemView::InternalMove) {
        QTableView::dropEvent(event);
        return;
    }
    const int destination = dropRow(event->position().toPoint());
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.size() == 1) {
        const int row = selected.front().row();
        if (destination != row && destination != row + 1) model()->moveRow({}, row, {}, destination);
    }
    // The rows have moved here already: the drag's source must not take them away.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

} // namespace velorametrics
