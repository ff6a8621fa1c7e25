#pragma once

// The stored values of a spectrum, declared once, and the reading rules that the field tables of
// spectra and projects share (ProjectFields.hpp describes the columns and rules).

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Support/Color.hpp"

namespace velorametrics::fields {

enum class Rule { required, fallback, nullable, byHand };

/// The last column of a row that has no value for a missing key.
struct None {};
inline constexpr None none;

/// Equality of stored values; colours compare by all their components (they have no `==`).
template <class T> bool same(const T& a, const T& b) { return a == b; }
inline bool same(const support::Color& a, const support::Color& b) {
    return a.kind() == b.kind() && a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue() &&
           a.alpha() == b.alpha();
}
template <class K> bool same(const std::map<K, support::Color>& a, const std::map<K, support::Color>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && same(x.second, y.second);
           });
}

/// The value a member holds before its initial value is set (measurements have no default).
template <class T> T blank() {
    if constexpr (std::is_default_constructible_v<T>)
        return T{};
    else
        return T(0.0, T::UnitType::baseUnit());
}

template <class T> struct OptionalValue { using type = T; };
template <class T> struct OptionalValue<std::optional<T>> { using type = T; };

/// Reads one value by its rule; `missing` gives the value of an absent key.
template <Rule rule, class T, class Missing>
void decodeField(const platform::KeyedDecodingContainer& c, const char* key, T& field, Missing&& missing) {
    if constexpr (rule == Rule::required) {
        field = c.decode<T>(key);
    } else if constexpr (rule == Rule::fallback) {
        if (auto value = c.decodeIfPresent<T>(key))
            field = std::move(*value);
        else
            field = missing();
    } else if constexpr (rule == Rule::nullable) {
        field = c.decodeIfPresent<typename OptionalValue<T>::type>(key);
        if (!field) field = missing();
    }
}

} // namespace velorametrics::fields

// A spectrum's stored values. `area` is stored under "spectrumArea"; a file without "totalArea"
// gets it computed from the lines.
#define VELO_SPECTRUM_FIELDS(X)                                                                                        \
    X(double, stretchParameter, 4.71e-7, "stretchParameter", required, fields::none)                                   \
    X(std::optional<Speed>, impactSpeed, std::nullopt, "impactSpeed", nullable, std::nullopt)                          \
    X(platform::UUID, clusterSequence, chemistry::ClusterType::wxNa(), "clusterSequence", fallback,                    \
      chemistry::ClusterType::wxH())                                                                                   \
    X(platform::UUID, moleculeSequence, chemistry::LineType::waterUUID(), "moleculeSequence", fallback,                \
      chemistry::LineType::waterUUID())                                                                                \
    X(double, largestLineAmplitude, 0, "largestLineAmplitude", required, fields::none)                                 \
    X(double, area, 0, "spectrumArea", required, fields::none)                                                         \
    X(double, totalArea, 0, "totalArea", byHand, fields::none)                                                         \
    X(std::string, name, "Untitled", "name", fallback, std::string("Untitled"))                                        \
    X(bool, isSelected, true, "isSelected", fallback, true)

// Helpers for the tables' users: a member declaration, its initial value, a copy of one field
// (`from` to `to`), the coding, a comparison (of `a` and `b`), and the write-back of a value of
// `values` that differs from `leaving`.
#define VELO_FIELD_DECLARE(Type, name, ...) Type name = ::velorametrics::fields::blank<Type>();
#define VELO_FIELD_COPY(Type, name, ...) to.name = from.name;
#define VELO_FIELD_ENCODE(Type, name, initial, key, ...) c.encode(key, name);
#define VELO_FIELD_INITIALISE(Type, name, initial, ...) this->name = initial;
#define VELO_FIELD_SAME(Type, name, ...) &&::velorametrics::fields::same(a.name, b.name)
#define VELO_FIELD_RESTORE(Type, name, ...)                                                                            \
    if (!::velorametrics::fields::same(values.name, leaving.name)) this->name = values.name;
#define VELO_FIELD_DECODE(Type, name, initial, key, rule, missing)                                                     \
    ::velorametrics::fields::decodeField<::velorametrics::fields::Rule::rule>(c, key, decoded.name,                    \
                                                                              []() { return missing; });
