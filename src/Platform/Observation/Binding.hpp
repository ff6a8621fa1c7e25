#pragma once

// A two-way reference to a value that lives elsewhere (a view model's published value, a
// widget's state): view models and the shared widgets read and write their callers' values
// through it. Free of Qt, so view models can hold one.
//
//     platform::Published<double> fraction(0.0);
//     auto bound = platform::Binding<double>::to(fraction);
//
// A binding made from a published value also offers that value's publisher, so a widget can
// redraw when the caller changes the value from outside.

#include <functional>
#include <optional>
#include <utility>

#include "Platform/Observation/Publisher.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace platform {

template <class T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter get, Setter set, std::optional<Publisher<T>> changes = std::nullopt)
        : get_(std::move(get)), set_(std::move(set)), changes_(std::move(changes)) {}

    /// A binding to a published value; its publisher reports every value set.
    static Binding to(Published<T> published) {
        return Binding([published] { return published.value(); },
                       [published](const T& value) mutable { published.send(value); }, published.publisher());
    }
    /// A binding to a value kept inside the binding itself (shared by its copies).
    static Binding stored(T initial) { return to(Published<T>(std::move(initial))); }
    /// A binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) {});
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }
    /// The values set from anywhere, when the binding's source can report them.
    const std::optional<Publisher<T>>& changes() const noexcept { return changes_; }

private:
    Getter get_;
    Setter set_;
    std::optional<Publisher<T>> changes_;
};

} // namespace platform
