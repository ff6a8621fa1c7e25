/*
 * Defines two bit-set types, one for the state of an event and one for the issues of a waveform,
 * with a pair of templates that carry either as a single number. Each type derives from OptionSet
 * with itself as the argument, so the set operations return the concrete type, and its encode and
 * decode hand over to the shared templates. The named options are declared inside the class and
 * given their values after it, since a class is incomplete in its own body and cannot hold
 * constexpr members of its own type there.
 */
#pragma once

#include <cstdint>

#include "Platform/Coding/Coding.hpp"
#include "ZorvikModels/Coding/OptionSet.hpp"

namespace zorvikmodels {

/// Codes a plain option set as one JSON integer, its raw value, keeping every bit.
template <typename Set> void encodeOptionSet(platform::Encoder& encoder, const Set& set) {
    // The number stands alone, without a key or a list of names: massScaleAssigned together with
    // baselineAssigned is written as 2 | 4 = 6.
    encoder.singleValueContainer().encode(set.rawValue);
}
// Needs a Set with a RawValue alias and a constructor that takes it. The number goes in unmasked,
// so bits that name no option survive a decode followed by an encode. Nothing here catches a
// failed read.
template <typename Set> Set decodeOptionSet(platform::Decoder& decoder) {
    return Set(decoder.singleValueContainer().decode<typename Set::RawValue>());
}

/// The calibration and processing state of an event: the steps done and the conditions found.
class CalibrationState : public OptionSet<CalibrationState, std::int64_t> {
public:
    using OptionSet::OptionSet;

    // Each option needs two lines, this declaration and the constexpr definition below the class.
    // An option that is declared and used but not defined fails at link time.
    static const CalibrationState incompleteData;
    static const CalibrationState massScaleAssigned;
    static const CalibrationState baselineAssigned;
    static const CalibrationState baselineModelAssigned;
    static const CalibrationState linesIdentified;
    static const CalibrationState lineShapesFitted;
    static const CalibrationState clippedLines;
    static const CalibrationState referenceLineAssigned;
    static const CalibrationState hdrSpectrum;
    static const CalibrationState calibrationSpectrum;
    static const CalibrationState spectrumFitted;
    static const CalibrationState stretchParameterDerived;
    static const CalibrationState shiftParameterDerived;
    static const CalibrationState impactPositionIdentified;
    static const CalibrationState contaminationsRemoved;
    static const CalibrationState targetWaveformClipped;
    static const CalibrationState targetWaveformProcessed;
    static const CalibrationState targetWaveformFitted;
    static const CalibrationState ionGridWaveformClipped;
    static const CalibrationState ionGridWaveformProcessed;
    static const CalibrationState ionGridWaveformFitted;
    static const CalibrationState gridWaveformClipped;
    static const CalibrationState gridWaveformProcessed;
    static const CalibrationState gridWaveformFitted;
    static const CalibrationState impactorMaterialIdentified;
    static const CalibrationState compositionTypeIdentified;
    // Because the bit is shared with compositionTypeIdentified, inserting either option makes
    // contains answer true for both, and removing either removes both.
    static const CalibrationState impactorSpeedDerived;
    static const CalibrationState impactorMassDerived;
    static const CalibrationState impactorSizeDerived;
    static const CalibrationState impactorChargeDerived;
    static const CalibrationState impactorOriginIdentified;
    static const CalibrationState verified;

    void encode(platform::Encoder& encoder) const { encodeOptionSet(encoder, *this); }
    static CalibrationState decode(platform::Decoder& decoder) { return decodeOptionSet<CalibrationState>(decoder); }
};

namespace detail {
// The shift works on an unsigned 64-bit one and the result is then converted, so position 63 lands
// on the sign bit. The position must lie in 0 to 63; in a constexpr definition any other value is
// rejected by the compiler.
constexpr std::int64_t bit(int position) { return static_cast<std::int64_t>(std::uint64_t{1} << position); }
} // namespace detail

// The position fixes the coded number, so lines may move but bits may not:
// impactPositionIdentified on bit 13 is 8192 wherever its line stands.
inline constexpr CalibrationState CalibrationState::incompleteData{detail::bit(0)};
inline constexpr CalibrationState CalibrationState::massScaleAssigned{detail::bit(1)};
inline constexpr CalibrationState CalibrationState::baselineAssigned{detail::bit(2)};
inline constexpr CalibrationState CalibrationState::baselineModelAssigned{detail::bit(3)};
inline constexpr CalibrationState CalibrationState::linesIdentified{detail::bit(4)};
inline constexpr CalibrationState CalibrationState::lineShapesFitted{detail::bit(5)};
inline constexpr CalibrationState CalibrationState::clippedLines{detail::bit(6)};
inline constexpr CalibrationState CalibrationState::referenceLineAssigned{detail::bit(7)};
inline constexpr CalibrationState CalibrationState::hdrSpectrum{detail::bit(8)};
inline constexpr CalibrationState CalibrationState::calibrationSpectrum{detail::bit(9)};
inline constexpr CalibrationState CalibrationState::spectrumFitted{detail::bit(10)};
inline constexpr CalibrationState CalibrationState::stretchParameterDerived{detail::bit(11)};
inline constexpr CalibrationState CalibrationState::shiftParameterDerived{detail::bit(12)};
inline constexpr CalibrationState CalibrationState::impactPositionIdentified{detail::bit(13)};
inline constexpr CalibrationState CalibrationState::contaminationsRemoved{detail::bit(14)};
inline constexpr CalibrationState CalibrationState::targetWaveformClipped{detail::bit(15)};
inline constexpr CalibrationState CalibrationState::targetWaveformProcessed{detail::bit(16)};
inline constexpr CalibrationState CalibrationState::targetWaveformFitted{detail::bit(17)};
inline constexpr CalibrationState CalibrationState::ionGridWaveformClipped{detail::bit(18)};
inline constexpr CalibrationState CalibrationState::ionGridWaveformProcessed{detail::bit(19)};
inline constexpr CalibrationState CalibrationState::ionGridWaveformFitted{detail::bit(20)};
inline constexpr CalibrationState CalibrationState::gridWaveformClipped{detail::bit(21)};
inline constexpr CalibrationState CalibrationState::gridWaveformProcessed{detail::bit(22)};
inline constexpr CalibrationState CalibrationState::gridWaveformFitted{detail::bit(23)};
inline constexpr CalibrationState CalibrationState::impactorMaterialIdentified{detail::bit(24)};
inline constexpr CalibrationState CalibrationState::compositionTypeIdentified{detail::bit(25)};
// Peers have always sent this option on bit 25, the bit of compositionTypeIdentified, so the two
// cannot be told apart on the wire. The bit is kept for compatibility; nothing here derives one
// of the two from the other.
inline constexpr CalibrationState CalibrationState::impactorSpeedDerived{detail::bit(25)};
// The numbering goes on at bit 27. Bit 26 has no name here, so a set that arrives with it keeps
// it, but none of the named options tests it.
inline constexpr CalibrationState CalibrationState::impactorMassDerived{detail::bit(27)};
inline constexpr CalibrationState CalibrationState::impactorSizeDerived{detail::bit(28)};
inline constexpr CalibrationState CalibrationState::impactorChargeDerived{detail::bit(29)};
inline constexpr CalibrationState CalibrationState::impactorOriginIdentified{detail::bit(30)};
// The sign bit: alone it is -9223372036854775808, and every set that holds it has a negative raw
// value. Ask with contains, not with a comparison such as rawValue > 0.
inline constexpr CalibrationState CalibrationState::verified{detail::bit(63)};

/// The quality issues found in a waveform (the same bits as the waveform module's issue set).
class WaveformIssues : public OptionSet<WaveformIssues, std::int64_t> {
public:
    using OptionSet::OptionSet;

    static const WaveformIssues clipped;
    static const WaveformIssues notIncludesMaximum;
    static const WaveformIssues notIncludesT90;
    static const WaveformIssues lateTrigger;
    static const WaveformIssues nonMonotonic;
    static const WaveformIssues nonImpact;
    static const WaveformIssues lowResolution;

    void encode(platform::Encoder& encoder) const { encodeOptionSet(encoder, *this); }
    static WaveformIssues decode(platform::Decoder& decoder) { return decodeOptionSet<WaveformIssues>(decoder); }
};

// Each value is a separate power of two, so a sum can be taken apart again: 9 is clipped (1) with
// lateTrigger (8). A value such as 3 would not be a new issue but clipped and notIncludesMaximum
// together.
inline constexpr WaveformIssues WaveformIssues::clipped{1};
inline constexpr WaveformIssues WaveformIssues::notIncludesMaximum{2};
inline constexpr WaveformIssues WaveformIssues::notIncludesT90{4};
inline constexpr WaveformIssues WaveformIssues::lateTrigger{8};
inline constexpr WaveformIssues WaveformIssues::nonMonotonic{16};
inline constexpr WaveformIssues WaveformIssues::nonImpact{32};
inline constexpr WaveformIssues WaveformIssues::lowResolution{64};

} // namespace zorvikmodels
