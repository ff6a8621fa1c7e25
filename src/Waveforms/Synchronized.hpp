#pragma once

#include <memory>
#include <utility>

#include "Primitives/Executors/ModuleQueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace waveforms {

namespace detail {
/// The one serial queue of every box of the waveform module, made on first use and never
/// released. Its label is "Instruments.synchronized.queue", the same text as the instrument
/// module's own, separate queue.
const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue();
} // namespace detail

/// A property box of the waveform records: every read and write of the value is one synchronous
/// pass through the module's single serial queue. `modify` is two passes (read, write back), so a
/// concurrent write between them is overwritten.
template <typename T> using Synchronized = primitives::ModuleQueueBox<T, &detail::sharedSynchronizedQueue>;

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

/// The module's copy interface (`copy(other)` copies nothing when other is the object itself).
template <typename T>
concept Copy = primitives::CopyInterface<T>;

} // namespace waveforms
