#pragma once

// A model type that presents itself as a data-service record: its record type `Content`, the
// record `content()` of a value and the display name `contentName()` of the record kind. The
// conversion back is each adopter's own constructor or factory.

#include <concepts>
#include <string_view>

#include "Platform/Coding/Coding.hpp"

namespace zorvikmodels {

template <typename T>
concept ContentConvertable = requires(const T& value, const typename T::Content& content, platform::Encoder& encoder) {
    typename T::Content;
    { value.content() } -> std::convertible_to<typename T::Content>;
    { T::contentName() } -> std::convertible_to<std::string_view>;
    content.encode(encoder);
};

} // namespace zorvikmodels
