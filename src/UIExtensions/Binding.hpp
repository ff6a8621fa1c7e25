#pragma once

// The widgets' side of platform::Binding: the shared widgets take their callers' values as
// bindings and redraw when a binding's value changes.
//
//     platform::Published<double> fraction(0.0);
//     ProgressBarView bar(uiextensions::Binding<double>::to(fraction), Qt::green);

#include <QPointer>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/Binding.hpp"

namespace uiextensions {

using platform::Binding;

/// Calls `widget->refresh()` on the main queue after every change of the binding's value (values
/// may be set on any thread), while the widget lives; nothing for a binding that cannot report.
template <class T, class Widget>
platform::Cancellable refreshOnChange(const Binding<T>& binding, Widget* widget) {
    if (!binding.changes()) return {};
    QPointer<Widget> target(widget);
    return binding.changes()->sink([target](const T&) {
        platform::mainQueue()->execute([target] {
            if (target) target->refresh();
        });
    });
}

} // namespace uiextensions
