#pragma once

// The coding shared by every service record: a record lists its fields once, as (key, member)
// pairs in declaration order, and is written and read through them. A member of optional type
// is an optional field (written only when present, absent when its key is missing or null);
// every other member is required. Fields are read in declaration order, so the error reported
// is that of the earliest faulty field.

#include <optional>
#include <string_view>
#include <tuple>

#include "Platform/Coding/Coding.hpp"

namespace zorvikmodels::detail {

template <typename Record, typename Member> struct RecordField {
    std::string_view key;
    Member Record::*member;
};

template <typename Record, typename Member>
constexpr RecordField<Record, Member> field(std::string_view key, Member Record::*member) {
    return {key, member};
}

template <typename T> struct IsOptionalField : std::false_type {};
template <typename T> struct IsOptionalField<std::optional<T>> : std::true_type {};

template <typename Record, typename... Members>
void encodeRecord(platform::Encoder& encoder, const Record& record,
                  const std::tuple<RecordField<Record, Members>...>& fields) {
    auto container = encoder.container();
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    const auto& value = record.*(field.member);
                    if constexpr (IsOptionalField<std::decay_t<decltype(value)>>::value)
                        container.encodeIfPresent(field.key, value);
                    else
                        container.encode(field.key, value);
                }(),
                ...);
        },
        fields);
}

template <typename Record, typename... Members>
Record decodeRecord(platform::Decoder& decoder, const std::tuple<RecordField<Record, Members>...>& fields) {
    auto container = decoder.container();
    Record record{};
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    auto& value = record.*(field.member);
                    using Value = std::decay_t<decltype(value)>;
                    if constexpr (IsOptionalField<Value>::value)
                        value = container.template decodeIfPresent<typename Value::value_type>(field.key);
                    else
                        value = container.template decode<Value>(field.key);
                }(),
                ...);
        },
        fields);
    return record;
}

} // namespace zorvikmodels::detail
