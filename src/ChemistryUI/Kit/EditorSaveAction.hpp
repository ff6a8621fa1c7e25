#pragma once

// The save action of a type editor: it writes the edited type and answers whether it was written.
// A refused write answers with its alert (why, in words): the editor then stays open with what was
// typed and shows it, instead of closing and losing the text. An action that cannot be refused
// (it returns nothing) counts as written.
//
//     request.saveAction = [](const ClusterType& t) -> std::optional<platform::Alert> { ... };
//     request.saveAction = [](const ClusterType& t) { keep(t); };   // never refused

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Foundation/Alert.hpp"

namespace chemistryui {

template <typename Item> class EditorSaveAction {
public:
    EditorSaveAction() = default;
    EditorSaveAction(std::nullptr_t) {}
    template <typename F>
        requires(std::invocable<F&, const Item&> && !std::same_as<std::decay_t<F>, EditorSaveAction>)
    EditorSaveAction(F action) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const Item&>>)
            action_ = [action = std::move(action)](const Item& item) mutable -> std::optional<platform::Alert> {
                action(item);
                return std::nullopt;
            };
        else
            action_ = std::move(action);
    }

    /// None when written (or without an action), else the alert of the refusal.
    std::optional<platform::Alert> operator()(const Item& item) const {
        return action_ ? action_(item) : std::nullopt;
    }
    explicit operator bool() const noexcept { return static_cast<bool>(action_); }

private:
    std::function<std::optional<platform::Alert>(const Item&)> action_;
};

} // namespace chemistryui
