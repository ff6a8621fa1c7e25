/*
 * Builds a row of clickable tab items above or below a stack of content widgets and keeps both in
 * step with an index held in a binding. The view stores no selection of its own: drawing,
 * colouring and content lookup each read the binding and pass the value through one range check. A
 * click writes the binding and then refreshes; a change reported by the binding leads to the same
 * refresh. The per-tab vectors run in parallel, so one index addresses a tab's text, symbol, view,
 * item and labels, and they are filled before the first refresh reads them.
 */
#include "UIExtensions/TabBarView.hpp"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <mutex>

#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/ProgressBarView.hpp"

namespace uiextensions {

// The first call fixes the colour for the life of the process, so a later change of the
// application palette is not followed.
const QColor& windowBackgroundColor() {
    static const QColor color = QApplication::palette().color(QPalette::Window);
    return color;
}

const QColor& controlBackgroundColor() {
    static const QColor color = QApplication::palette().color(QPalette::Base);
    return color;
}

namespace {

/// A tab item: reports its single clicks.
class TabItem : public QWidget {
public:
    TabItem(std::function<void()> onClick) : onClick_(std::move(onClick)) {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, controlBackgroundColor());
        setPalette(palette);
    }

protected:
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the test against rect() lets a user cancel a click by dragging off the item. The labels
    // ignore mouse events, which therefore reach the item around them.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// Draws a symbol in one colour. The 40 by 40 pixels at ratio 2 make 20 by 20 logical units, the
// size of the icon label, and the painter works in those units.
QPixmap tabSymbol(const std::string& name, const QColor& color) {
    const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    // The ground must be transparent: the tint below takes its shape from the alpha already
    // painted, so an opaque ground would give a filled square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(0, 0, 20, 20));
        // Tinted like a template symbol.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(0, 0, 20, 20), color);
    } else {
        // No such symbol in the theme: a plain rounded square keeps the item's shape.
        painter.setPen(QPen(color, 1.5));
        painter.drawRoundedRect(QRectF(2, 2, 16, 16), 4, 4);
    }
    return pixmap;
}

} // namespace

// The range is tested before the cast, because a negative selection would turn into a huge
// unsigned index. With 3 tabs, 2 gives 2, while -1 and 3 give none; with no tabs every selection
// gives none.
std::optional<std::size_t> TabBarView::shownIndex(std::int64_t selection, std::int64_t tabNumber) {
    if (selection < 0 || selection >= tabNumber) return std::nullopt;
    return static_cast<std::size_t>(selection);
}

TabBarView::TabBarView(Binding<std::int64_t> selection, TabBarPosition position, const std::vector<Tab>& tabs,
                       double height, QWidget* parent)
    : QWidget(parent), tabBarPosition_(position), tabNumber_(static_cast<std::int64_t>(tabs.size())), height_(height),
      selection_(std::move(selection)), bar_(new QWidget), content_(new QStackedLayout), empty_(new QWidget) {
    for (const auto& tab : tabs) {
        tabText_.push_back(tab.title);
        tabIconNames_.push_back(tab.iconName);
        // Held through QPointer, so a view that is deleted elsewhere reads as null instead of
        // dangling.
        tabViews_.emplace_back(tab.view);
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    bar_->setFixedHeight(static_cast<int>(height_));
    bar_->setAutoFillBackground(true);
    QPalette barPalette = bar_->palette();
    barPalette.setColor(QPalette::Window, controlBackgroundColor());
    bar_->setPalette(barPalette);
    auto* shadow = new QGraphicsDropShadowEffect(bar_);
    shadow->setColor(QColor(0, 0, 0, 64));
    shadow->setBlurRadius(3);
    // Qt's y axis points down: a top bar casts its shadow down onto the content, a bottom bar up.
    shadow->setOffset(0, position == TabBarPosition::top ? 1 : -1);
    bar_->setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one after the loop share the spare width, which centres the items.
    row->addStretch();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // The index is captured by value, so each item keeps its own. The items are descendants of
        // this view and do not outlive it.
        auto* item = new TabItem([this, i] { select(i); });
        auto* column = new QVBoxLayout(item);
        column->setAlignment(Qt::AlignHCenter);
        column->setContentsMargins(8, 2, 8, 2);
        column->setSpacing(2);
        auto* icon = new QLabel;
        icon->setFixedSize(20, 20);
        icon->setAlignment(Qt::AlignCenter);
        auto* title = new QLabel(QString::fromStdString(tabText_[i]));
        QFont font = title->font();
        font.setPixelSize(11);
        font.setWeight(QFont::Normal);
        title->setFont(font);
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addWidget(title, 0, Qt::AlignHCenter);
        row->addWidget(item, 0, Qt::AlignVCenter);
        items_.push_back(item);
        itemIcons_.push_back(icon);
        itemTitles_.push_back(title);
    }
    row->addStretch();

    auto* contentHost = new QWidget;
    contentHost->setLayout(content_);
    // The views become children of contentHost when they are added, and are deleted with it. The
    // blank page stands in whenever there is no view to show.
    content_->addWidget(empty_);
    for (const auto& view : tabViews_) content_->addWidget(view);

    if (position == TabBarPosition::top) stack->addWidget(bar_);
    stack->addWidget(contentHost, 1);
    if (position == TabBarPosition::bottom) stack->addWidget(bar_);
    bar_->raise(); // the bar and its shadow over the content

    subscription_ = refreshOnChange(selection_, this);
    refresh();
}

QWidget* TabBarView::currentContent() const {
    const auto index = shownIndex(selection_.get(), tabNumber_);
    return index ? tabViews_[*index].data() : nullptr;
}

// An empty index compares unequal to every i, so a selection outside the tabs leaves all items in
// the secondary colour.
QColor TabBarView::itemColor(std::size_t i) const {
    const auto index = shownIndex(selection_.get(), tabNumber_);
    return index == i ? palette().color(QPalette::Highlight) : secondaryColor(palette());
}

// The refresh reads the binding back, so the tab shown is the one the binding holds after the
// write, not simply the one clicked.
void TabBarView::select(std::size_t index) {
    selection_.set(static_cast<std::int64_t>(index));
    refresh();
}

void TabBarView::refresh() {
    const auto index = shownIndex(selection_.get(), tabNumber_);
    // The blank page is used both for a selection outside the tabs and for a tab whose view has
    // been deleted.
    content_->setCurrentWidget(index && tabViews_[*index] ? tabViews_[*index].data() : empty_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QColor color = itemColor(i);
        // The colour is part of the pixmap, so a changed selection needs the symbols drawn anew,
        // not just a new palette.
        itemIcons_[i]->setPixmap(tabSymbol(tabIconNames_[i], color));
        QPalette palette = itemTitles_[i]->palette();
        palette.setColor(QPalette::WindowText, color);
        itemTitles_[i]->setPalette(palette);
    }
    bar_->raise();
}

} // namespace uiextensions
