#pragma once

#include <concepts>
#include <memory>

namespace velorametrics {

/// The module's interface of copyable model objects: a default instance, taking over the values
/// of another instance (`copy(other)`), and a new instance with the receiver's values (`copy()`).
template <typename T>
concept Copy = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace velorametrics
