#pragma once

// Draws a list item's title as highlighted runs: the letters that match the search in the
// primary text colour and bold, the rest in the secondary colour, an unsearched title as it is.
// The runs are the item's `runsRole` data (see `runsData`); items without them draw as usual.

#include <vector>

#include <QStyledItemDelegate>
#include <QVariant>

#include "Velorametrics/Core/Settings/HighlightedText.hpp"

namespace velorametrics {

class HighlightedTextDelegate : public QStyledItemDelegate {
public:
    static constexpr int runsRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// The runs as item data.
    static QVariant runsData(const std::vector<HighlightedRun>& runs);
    /// The runs an item holds; none when it holds none.
    static std::vector<HighlightedRun> runs(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace velorametrics
