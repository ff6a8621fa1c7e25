#pragma once

// A window's save takes onto the value stored now only the fields the window changed against
// what it read, so that another window's change of another field stays.

namespace chemistry::detail {

/// Each field (a pointer to member) in which `window` differs from `read` takes the window's value
/// in `stored`.
template <typename Stored, typename Record, typename... Fields>
void takeChangedFields(Stored& stored, const Record& read, const Record& window, Fields... fields) {
    const auto take = [&](auto field) {
        if (!(window.*field == read.*field)) stored.*field = window.*field;
    };
    (take(fields), ...);
}

} // namespace chemistry::detail
