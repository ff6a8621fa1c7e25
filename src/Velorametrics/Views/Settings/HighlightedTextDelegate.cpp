#include "Velorametrics/Views/Settings/HighlightedTextDelegate.hpp"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "UIExtensions/ProgressBarView.hpp"

namespace velorametrics {

namespace {

QFont runFont(const QFont& base, HighlightedRun::Style style) {
    QFont font = base;
    if (style == HighlightedRun::Style::match) font.setBold(true);
    return font;
}

} // namespace

QVariant HighlightedTextDelegate::runsData(const std::vector<HighlightedRun>& runs) {
    QVariantList list;
    for (const auto& run : runs)
        list << QVariant(QVariantList{QString::fromStdString(run.text), static_cast<int>(run.style)});
    return list;
}

std::vector<HighlightedRun> HighlightedTextDelegate::runs(const QModelIndex& index) {
    std::vector<HighlightedRun> result;
    for (const auto& entry : index.data(runsRole).toList()) {
        const auto pair = entry.toList();
        if (pair.size() != 2) continue;
        result.push_back({pair[0].toString().toStdString(), static_cast<HighlightedRun::Style>(pair[1].toInt())});
    }
    return result;
}

void HighlightedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const auto textRuns = runs(index);
    if (textRuns.empty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor primary = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The secondary colour: the text colour softened, as secondary labels are shown.
    QColor secondary = primary;
    secondary.setAlphaF(uiextensions::secondaryColor(palette).alphaF());

    painter->save();
    painter->setClipRect(area);
    int x = area.left();
    for (const auto& run : textRuns) {
        const QFont font = runFont(item.font, run.style);
        const QString text = QString::fromStdString(run.text);
        painter->setFont(font);
        painter->setPen(run.style == HighlightedRun::Style::secondary ? secondary : primary);
        const QFontMetrics metrics(font);
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          text);
        x += metrics.horizontalAdvance(text);
    }
    painter->restore();
}

QSize HighlightedTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto textRuns = runs(index);
    if (textRuns.empty()) return size;
    // Bold letters are wider.
    int width = 0, plain = 0;
    for (const auto& run : textRuns) {
        const QString text = QString::fromStdString(run.text);
        width += QFontMetrics(runFont(option.font, run.style)).horizontalAdvance(text);
        plain += QFontMetrics(option.font).horizontalAdvance(text);
    }
    size.setWidth(size.width() + std::max(0, width - plain));
    return size;
}

} // namespace velorametrics
