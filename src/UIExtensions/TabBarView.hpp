#pragma once

// A bar of tabs (symbol over title) above or below the content of the selected tab. The index
// of the shown tab is the caller's, through a binding: a click on a tab writes it, and the view
// follows changes made from outside. An index outside the tabs shows no content and highlights
// no tab. Main thread only.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QLabel;
class QStackedLayout;

namespace uiextensions {

/// The window background colour of the palette, made once and shared.
const QColor& windowBackgroundColor();
/// The control background colour of the palette, made once and shared.
const QColor& controlBackgroundColor();

class TabBarView : public QWidget {
public:
    enum class TabBarPosition { top, bottom };

    struct Tab {
        std::string title;
        /// A symbol name of the icon theme.
        std::string iconName;
        QWidget* view;
    };

    TabBarView(Binding<std::int64_t> selection, TabBarPosition position, const std::vector<Tab>& tabs, double height,
               QWidget* parent = nullptr);

    /// The index of the content shown, none for a selection outside the tabs.
    static std::optional<std::size_t> shownIndex(std::int64_t selection, std::int64_t tabNumber);

    TabBarPosition tabBarPosition() const noexcept { return tabBarPosition_; }
    const std::vector<std::string>& tabText() const noexcept { return tabText_; }
    const std::vector<std::string>& tabIconNames() const noexcept { return tabIconNames_; }
    std::int64_t tabNumber() const noexcept { return tabNumber_; }
    double barHeight() const noexcept { return height_; }
    QWidget* bar() const noexcept { return bar_; }
    /// The content shown now, none when the selection is outside the tabs.
    QWidget* currentContent() const;
    /// The tab item of index `i`.
    QWidget* tabItem(std::size_t i) const { return items_.at(i); }
    /// The colour an item is drawn in now: the accent colour when selected, secondary otherwise.
    QColor itemColor(std::size_t i) const;
    /// Reads the selection again (called by the binding's change reports and after clicks).
    void refresh();

private:
    void select(std::size_t index);

    const TabBarPosition tabBarPosition_;
    std::vector<std::string> tabText_;
    std::vector<std::string> tabIconNames_;
    std::vector<QPointer<QWidget>> tabViews_;
    const std::int64_t tabNumber_;
    const double height_;
    Binding<std::int64_t> selection_;
    QWidget* bar_;
    QStackedLayout* content_;
    QWidget* empty_;
    std::vector<QWidget*> items_;
    std::vector<QLabel*> itemIcons_;
    std::vector<QLabel*> itemTitles_;
    platform::Cancellable subscription_;
};

} // namespace uiextensions
