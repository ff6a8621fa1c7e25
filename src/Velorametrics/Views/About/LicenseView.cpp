/*
 * Shows the library entries at once but reads each licence text late. The constructor turns the
 * entries into ItemViews with empty text labels; showEvent() then finds the enclosing scroll area
 * and listens to its scroll bar and viewport. Showing, scrolling and resizing all lead to
 * loadVisibleTexts(), which asks the entries in view to load. New text changes an item's height,
 * so the scroll area is told to lay out again.
 */
#include "Velorametrics/Views/About/LicenseView.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Velorametrics/Views/About/AboutLabels.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

/// Wrapped text whose width the pane decides, its height following from it.
QSizePolicy wrappingPolicy() {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Assigning a whole policy would otherwise drop the flag that word wrapping sets on a label.
    policy.setHeightForWidth(true);
    return policy;
}

} // namespace

// The argument has been moved from when the body runs, so the labels read entry_.
LicenseView::ItemView::ItemView(LicenseEntry entry, QWidget* parent) : QWidget(parent), entry_(std::move(entry)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    auto* name = new QLabel(QString::fromStdString(entry_.name));
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    heading->addWidget(name);
    heading->addWidget(new LinkButton(entry_.url));
    if (entry_.description)
        heading->addWidget(secondaryLabel(
            QCoreApplication::translate("LicenseView", " (%1)").arg(QString::fromStdString(*entry_.description))));
    heading->addStretch();
    layout->addLayout(heading);

    auto* kind = new QLabel(QString::fromStdString(entry_.license));
    kind->setObjectName("licenseKind");
    QFont medium = kind->font();
    medium.setWeight(QFont::Medium);
    kind->setFont(medium);
    auto* faded = new QGraphicsOpacityEffect(kind);
    faded->setOpacity(0.8);
    kind->setGraphicsEffect(faded);
    layout->addWidget(kind);

    // Licence texts are English whatever the user's language: left to right, English layout.
    content_ = secondaryLabel(QString());
    content_->setObjectName("licenseText");
    // Licence texts may hold angle brackets, which automatic detection could take for markup.
    content_->setTextFormat(Qt::PlainText);
    content_->setWordWrap(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content_->setLocale(QLocale(QLocale::English));
    content_->setLayoutDirection(Qt::LeftToRight);
    content_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Long paths in a text do not widen the pane: they are cut at its edge.
    content_->setSizePolicy(wrappingPolicy());
    layout->addWidget(content_);
}

void LicenseView::ItemView::loadContent() {
    // Marked before reading, so a text that cannot be read is not tried again on each scroll.
    if (std::exchange(loaded_, true)) return;
    if (const auto text = licenseText(entry_.name)) content_->setText(QString::fromStdString(*text));
}

LicenseView::LicenseView(std::vector<LicenseEntry> entries, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    auto* intro = new QLabel(QCoreApplication::translate(
        "About", "Velorametrics uses the following awesome technologies. We are deeply grateful for those who let us "
                 "use their valuable work."));
    intro->setWordWrap(true);
    intro->setSizePolicy(wrappingPolicy());
    layout->addWidget(intro);
    for (auto& entry : entries) {
        auto* item = new ItemView(std::move(entry));
        // items_ holds plain pointers in list order; the widget tree owns the items.
        items_.push_back(item);
        layout->addWidget(item);
    }
    layout->addStretch();
}

void LicenseView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Follow the scroll area the list is shown in.
    QWidget* viewport = nullptr;
    for (QWidget* up = parentWidget(); up && !viewport; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            viewport = area->viewport();
            // Showing again in the same scroll area must not connect the signal a second time.
            if (watchedViewport_ != viewport) {
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadVisibleTexts(); });
                viewport->installEventFilter(this);
            }
        }
    watchedViewport_ = viewport;
    // Put off until the event loop runs, so the layout can place the entries first.
    QTimer::singleShot(0, this, [this] { loadVisibleTexts(); });
}

bool LicenseView::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the resize before the viewport does, so the check waits until the new size
    // has been handed on to the list.
    if (watched == watchedViewport_ && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { loadVisibleTexts(); });
    return QWidget::eventFilter(watched, event);
}

void LicenseView::loadVisibleTexts() {
    bool loaded = false;
    for (ItemView* item : items_) {
        if (item->isLoaded()) continue;
        // The item's place is taken in viewport coordinates. In a viewport 300 high, an item 60
        // high at 320 is out of view; scrolled by 40 it sits at 280 and loads.
        const bool inView = !watchedViewport_ || QRect(item->mapTo(watchedViewport_, QPoint(0, 0)), item->size())
                                                     .intersects(watchedViewport_->rect());
        if (!inView) continue;
        item->loadContent();
        loaded = true;
    }
    // A scroll area learns of its content's new height for its width only when asked.
    if (loaded && watchedViewport_)
        QCoreApplication::postEvent(watchedViewport_->parentWidget(), new QEvent(QEvent::LayoutRequest));
}

} // namespace velorametrics
