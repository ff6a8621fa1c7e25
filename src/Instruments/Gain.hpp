#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace instruments {

/// The gain stages of a multi-stage instrument: eight numbered stages and high dynamic range.
enum class Gain : std::int64_t { gain1 = 1, gain2, gain3, gain4, gain5, gain6, gain7, gain8, hdr };

/// The next higher numbered stage; nothing after gain8 and for hdr.
std::optional<Gain> next(Gain gain) noexcept;

class Spectrometer;
/// The gains a spectrometer offers: gain1 up to its number of gain stages (hdr from nine on);
/// none for no spectrometer or fewer than two stages.
std::vector<Gain> available(const Spectrometer* spectrometer);

} // namespace instruments

template <> struct platform::EnumerationTraits<instruments::Gain> {
    using E = instruments::Gain;
    static constexpr std::string_view name = "Gain";
    static constexpr EnumerationCase<E> cases[]{{E::gain1, "Stage 1"}, {E::gain2, "Stage 2"}, {E::gain3, "Stage 3"},
                                                {E::gain4, "Stage 4"}, {E::gain5, "Stage 5"}, {E::gain6, "Stage 6"},
                                                {E::gain7, "Stage 7"}, {E::gain8, "Stage 8"},
                                                {E::hdr, "High Dynamic Range"}};
};
