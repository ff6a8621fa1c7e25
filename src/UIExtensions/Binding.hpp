#pragma once

// A two-way reference to a value that lives elsewhere (a view model's published value, a
// widget's state): the shared widgets read and write their callers' values through it.
//
//     platform::Published<double> fraction(0.0);
//     ProgressBarView bar(uiextensions::Binding<double>::to(fraction), Qt::green);
//
// A binding made from a published value also offers that value's publisher, so a widget can
// redraw when the caller changes the value from outside.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QPointer>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace uiextensions {

template <class T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter get, Setter set, std::optional<platform::Publisher<T>> changes = std::nullopt)
        : get_(std::move(get)), set_(std::move(set)), changes_(std::move(changes)) {}

    /// A binding to a published value; its publisher reports every value set.
    static Binding to(platform::Published<T> published) {
        return Binding([published] { return published.value(); },
                       [published](const T& value) mutable { published.send(value); }, published.publisher());
    }
    /// A binding to a value kept inside the binding itself (shared by its copies).
    static Binding stored(T initial) { return to(platform::Published<T>(std::move(initial))); }
    /// A binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) {});
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }
    /// The values set from anywhere, when the binding's source can report them.
    const std::optional<platform::Publisher<T>>& changes() const noexcept { return changes_; }

private:
    Getter get_;
    Setter set_;
    std::optional<platform::Publisher<T>> changes_;
};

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
