#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace waveforms {

namespace detail {
/// The one serial queue of every box of the waveform module, made on first use. Its label is
/// "Instruments.synchronized.queue", the same text as the instrument module's own, separate queue.
const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue();
} // namespace detail

/// A property box of the waveform records: every read and write of the value is one synchronous
/// pass through the module's single serial queue. `modify` is two passes (read, write back), so a
/// concurrent write between them is overwritten.
template <typename T>
class Synchronized : public primitives::QueueBox<T> {
public:
    explicit Synchronized(T wrappedValue)
        : primitives::QueueBox<T>(std::move(wrappedValue), detail::sharedSynchronizedQueue()) {}

    // A box belongs to its record: records share it by pointer, never by copying the box.
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;
};

/// The module's copy interface: a default instance, copying another instance's stored values in
/// (`copy(other)`, nothing when other is the object itself) and a new instance made from both.
template <typename T>
concept Copy = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace waveforms
