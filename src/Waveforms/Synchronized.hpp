#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"
#include "Primitives/Locking/Locked.hpp"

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

/// A field of one waveform record behind a lock of its own: every read and write of the value is
/// one step under that lock, so fields of different records (and different fields of one record)
/// never wait for each other, and records are processed in parallel without a module-wide
/// hand-over. `modify` is two steps (read, write back), as on the module's boxes: the change runs
/// without the lock and may read the field itself, and a concurrent write between the steps is
/// overwritten.
template <typename T>
class RecordField : public primitives::Locked<T> {
public:
    explicit RecordField(T wrappedValue) : primitives::Locked<T>(std::move(wrappedValue)) {}

    template <typename Mutation>
    void modify(Mutation&& mutation) {
        primitives::modifyBox(*this, std::forward<Mutation>(mutation));
    }
};

/// The module's copy interface: a default instance, copying another instance's stored values in
/// (`copy(other)`, nothing when other is the object itself) and a new instance made from both.
template <typename T>
concept Copy = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace waveforms
