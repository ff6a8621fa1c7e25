#pragma once

// The property box of a module's classes on the module's one shared serial queue, and the
// copy interface of those classes; the modules name them `Synchronized` and `Copy`.

#include <concepts>
#include <memory>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace primitives {

/// A property box on the queue that `moduleQueue` gives (or on a queue of the caller's choice).
/// A box belongs to the object whose property it guards: copies copy values, never boxes.
template <typename T, const std::shared_ptr<const SerialQueue>& (*moduleQueue)()>
class ModuleQueueBox : public QueueBox<T> {
public:
    explicit ModuleQueueBox(T wrappedValue) : QueueBox<T>(std::move(wrappedValue), moduleQueue()) {}
    ModuleQueueBox(T wrappedValue, std::shared_ptr<const SerialQueue> queue)
        : QueueBox<T>(std::move(wrappedValue), std::move(queue)) {}

    ModuleQueueBox(const ModuleQueueBox&) = delete;
    ModuleQueueBox& operator=(const ModuleQueueBox&) = delete;
};

/// A default instance, copying every stored value of another instance in (`copy(other)`) and a
/// new instance holding the receiver's values.
template <typename T>
concept CopyInterface = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace primitives
