#pragma once

#include <mutex>

namespace primitives::detail {

// Steps every channel takes the same way on its shared state. A state has `mutex` and `closed`;
// one whose room is limited also has `send` (there is room) and `sendCondition`.

/// What `read` gives of the state, read under the state's lock.
template <class State, class Read>
auto readLocked(State& state, Read read) {
    std::lock_guard guard(state.mutex);
    return read(state);
}

/// Marks the channel closed for good and wakes every thread waiting on `conditions`.
template <class State, class... Conditions>
void closeChannel(State& state, Conditions&... conditions) {
    std::lock_guard guard(state.mutex);
    state.closed = true;
    (conditions.broadcast(), ...);
}

/// For a sender that holds the lock: waits while there is no room and the channel is open. True
/// when the value may be placed, false when the channel is (or becomes) closed.
template <class State>
bool waitForRoom(State& state) {
    if (state.closed) {
        return false;
    }
    // Plain wait: a channel blocks as its user asked; the program's workers use none.
    state.sendCondition.waitUntil(state.mutex, [&] { return state.send || state.closed; });
    return !state.closed;
}

} // namespace primitives::detail
