#pragma once

// Two invisible widgets that hand their callers the Qt objects behind a window's content.
//
// `NSViewAccessor` makes a plain widget for the caller to place behind a plot or content area
// and reports it through the caller's binding once the current update pass is over (on the main
// queue). `WindowAccessor` makes a hook widget that reports, each time it enters or leaves a
// window, that window (or none) through the caller's binding.
//
// Each accessor keeps the binding it was made with. Main thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "UIExtensions/Binding.hpp"

namespace uiextensions {

using WidgetBinding = Binding<QPointer<QWidget>>;

class NSViewAccessor {
public:
    struct Coordinator {
        WidgetBinding nsViewBinding;
    };

    explicit NSViewAccessor(WidgetBinding nsView);

    /// Makes the view and schedules its report; the binding is written only after the main queue
    /// has run the report, and only when it does not already hold this very view.
    QWidget* makeView(QWidget* parent = nullptr);
    /// Clears the binding when it still holds `view`; leaves another view (or none) alone.
    void dismantleView(QWidget* view);

    const std::shared_ptr<Coordinator>& coordinator() const noexcept { return coordinator_; }

private:
    std::shared_ptr<Coordinator> coordinator_;
};

/// The window that shows `widget`: its top-level widget, none while it has no parent.
QWidget* windowOf(const QWidget* widget);

/// Reports its window after every change of its parents.
class HookView : public QWidget {
public:
    using WindowChange = std::function<void(QWidget*)>;
    HookView(WindowChange onWindowChange, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();
    void report();

    const WindowChange onWindowChange_;
    std::vector<QPointer<QWidget>> watched_;
};

class WindowAccessor {
public:
    struct Coordinator {
        WidgetBinding windowBinding;
    };

    explicit WindowAccessor(WidgetBinding window);

    /// Makes the hook; its reports reach the binding while the coordinator lives.
    HookView* makeView(QWidget* parent = nullptr);
    /// Clears the binding when it and the view's window are the same window, or both none.
    void dismantleView(QWidget* view);

    const std::shared_ptr<Coordinator>& coordinator() const noexcept { return coordinator_; }
    /// Ends the coordinator, as when the accessor leaves the view tree.
    void releaseCoordinator() { coordinator_.reset(); }

private:
    std::shared_ptr<Coordinator> coordinator_;
};

} // namespace uiextensions
