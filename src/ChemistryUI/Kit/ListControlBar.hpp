#pragma once

// The strip of small icon buttons under an editable list of the chemistry windows: a divider,
// then a row of the caller's items (buttons, dividers, flexible space) aligned to the leading
// edge, 24 points high on the separator colour. Every button of the bar is drawn in the list
// bar's icon button style (inactive, 11-point medium system font, 24 by 24). The bar has no
// state of its own; the items' actions are the caller's.
//
//     auto* bar = new chemistryui::ListControlBar;
//     auto* add = bar->addButton("list-add", "+", "Add a type");
//     bar->addSpacer();
//     layout->addWidget(chemistryui::listControlBar(list, bar));
//
// Main thread only.

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace uiextensions { class IconButton; }

namespace chemistryui {

class ListControlBar : public QWidget {
public:
    /// The height of the bar (and of the margin it covers under the list), in points.
    static constexpr int barHeight = 24;

    explicit ListControlBar(QWidget* parent = nullptr);

    /// A button with the symbol `symbol` (its text `fallbackText` when the icon theme has none)
    /// and the help text `help`.
    uiextensions::IconButton* addButton(const QString& symbol, const QString& fallbackText, const QString& help);
    /// A borderless button showing `text` (such as "+ Database"), with the help text `help`.
    QToolButton* addTextButton(const QString& text, const QString& help);
    /// A vertical line between items.
    void addDivider();
    /// Flexible space: the items before it stay at the leading edge.
    void addSpacer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
};

/// `list` with the bar under it, covering its bottom margin; the list keeps the rest.
QWidget* listControlBar(QWidget* list, ListControlBar* bar, QWidget* parent = nullptr);

} // namespace chemistryui
