/*
 * Tells callers, through bindings, which widget lies behind their content and which window holds
 * it. The widget is reported from the main queue; the window is reported by a hook that filters
 * the events of its whole parent chain and rebuilds that chain after each move. Both accessors
 * keep their binding in a shared coordinator, and dismantling clears it only while it still
 * matches the view.
 */
#include "UIExtensions/ViewAccessors.hpp"

#include <QEvent>

#include "Platform/Concurrency/Executor.hpp"

namespace uiextensions {

NSViewAccessor::NSViewAccessor(WidgetBinding nsView)
    : coordinator_(std::make_shared<Coordinator>(Coordinator{std::move(nsView)})) {}

QWidget* NSViewAccessor::makeView(QWidget* parent) {
    auto* view = new QWidget(parent);
    QPointer<QWidget> weakView(view);
    // Never written from inside the update pass that made the view.
    platform::mainQueue()->execute([binding = coordinator_->nsViewBinding, weakView] {
        // The view may have been deleted before the queue gets here; the copied binding does not
        // need the accessor.
        if (!weakView) return;
        if (binding.get() == weakView) return;
        binding.set(weakView);
    });
    return view;
}

void NSViewAccessor::dismantleView(QWidget* view) {
    const auto& binding = coordinator_->nsViewBinding;
    if (binding.get().data() == view) binding.set(QPointer<QWidget>());
}

QWidget* windowOf(const QWidget* widget) {
    // A widget without a parent counts as being in no window, though Qt would return the widget
    // itself.
    if (!widget || !widget->parentWidget()) return nullptr;
    return widget->window();
}

HookView::HookView(WindowChange onWindowChange, QWidget* parent)
    : QWidget(parent), onWindowChange_(std::move(onWindowChange)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    watchAncestors();
}

void HookView::watchAncestors() {
    // Old filters come off first, so ancestors left behind by a move no longer trigger reports.
    for (const auto& widget : watched_)
        if (widget) widget->removeEventFilter(this);
    watched_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.emplace_back(ancestor);
    }
}

void HookView::report() {
    if (onWindowChange_) onWindowChange_(windowOf(this));
}

bool HookView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        report();
    }
    return handled;
}

bool HookView::eventFilter(QObject* watched, QEvent* event) {
    // Moving an ancestor into another window moves this view with it.
    if (event->type() == QEvent::ParentChange) {
        // Only the moved ancestor gets this event: when a panel holding the hook goes from window
        // A to B, A drops out of the chain and B joins it.
        watchAncestors();
        report();
    }
    return QWidget::eventFilter(watched, event);
}

WindowAccessor::WindowAccessor(WidgetBinding window)
    : coordinator_(std::make_shared<Coordinator>(Coordinator{std::move(window)})) {}

HookView* WindowAccessor::makeView(QWidget* parent) {
    std::weak_ptr<Coordinator> weakCoordinator = coordinator_;
    auto* hook = new HookView([weakCoordinator](QWidget* window) {
        if (auto coordinator = weakCoordinator.lock()) coordinator->windowBinding.set(QPointer<QWidget>(window));
    });
    // Placed after it is made, so that entering the parent's window is reported like any move.
    if (parent) hook->setParent(parent);
    return hook;
}

void WindowAccessor::dismantleView(QWidget* view) {
    if (!coordinator_) return;
    const auto& binding = coordinator_->windowBinding;
    // A hook still in window A leaves the binding alone once it names window B.
    if (binding.get().data() == windowOf(view)) binding.set(QPointer<QWidget>());
}

} // namespace uiextensions
