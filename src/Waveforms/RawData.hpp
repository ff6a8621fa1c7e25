#pragma once

// How a channel's raw samples relate to physical amplitudes. Both enumerations are stored as
// their raw integer; as SQLite column values they are declared "INTEGER" and read leniently.

#include <cstdint>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace waveforms {

enum class RawDataConversionMethod : std::int64_t { none = 0, factor = 1, table = 2 };

enum class RawDataSource : std::int64_t { dnSignal = 0, waveform = 1 };

/// The declared SQLite type of both enumerations' columns.
inline constexpr std::string_view rawDataDatabaseType = "INTEGER";

/// A column value: 1 is factor, 2 is table, every other integer none.
RawDataConversionMethod rawDataConversionMethodFromDatabase(std::int64_t value) noexcept;
/// A column value: 0 is dnSignal, every other integer waveform.
RawDataSource rawDataSourceFromDatabase(std::int64_t value) noexcept;

} // namespace waveforms

template <> struct platform::EnumerationTraits<waveforms::RawDataConversionMethod> {
    using E = waveforms::RawDataConversionMethod;
    static constexpr std::string_view name = "RawDataConversionMethod";
    static constexpr EnumerationCase<E> cases[]{{E::none, "None"}, {E::factor, "Factor"}, {E::table, "Table"}};
};

/// The text initialiser reads "dnSignal" as dnSignal and every other text as waveform.
template <> struct platform::EnumerationTraits<waveforms::RawDataSource> {
    using E = waveforms::RawDataSource;
    static constexpr std::string_view name = "RawDataSource";
    static constexpr EnumerationCase<E> cases[]{{E::dnSignal, "DN"}, {E::waveform, "V"}};
    static constexpr EnumerationCase<E> textCases[]{{E::dnSignal, "dnSignal"}};
    static constexpr std::optional<E> textDefault = E::waveform;
};
