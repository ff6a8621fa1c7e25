/*
 * Fixes the numbers and the texts of the service's enumerations. Each enum class sets the raw
 * values, and a matching EnumerationTraits specialisation describes it to the table-driven
 * platform code: its name, whether it is listable, an optional fallback case for texts, and a
 * table that pairs each case with its text. The two halves are kept in step by hand, so a new
 * enumerator also needs a row in its table. The raw values are shared with peers and must stay as
 * they are, while the order of a table is free of them and in several enumerations differs from
 * the numeric order.
 */
#pragma once

// The service's enumerations. Each travels as its integer raw value; most have a text
// initialiser that falls back to a fixed default case (see ServiceEnumeration.hpp).

#include <array>
#include <cstdint>

#include "ZorvikModels/ServiceEnumeration.hpp"

namespace zorvikmodels {

// The fixed int8_t base lets a variable of this type hold any number from -128 to 127, named or
// not, so a switch over the four cases does not cover every value the type can have.
enum class BackgroundModel : std::int8_t {
    // Zero is what value initialisation gives, so a BackgroundModel member that was not set
    // otherwise reads as none.
    none = 0,
    flat = 1,
    userAssigned = 2,
    constrainedSplines = 3
};
// The numbers are the two-bit sequence flags of a CCSDS space packet header: 00 continuation, 01
// first, 10 last, 11 unsegmented. They come from that standard and cannot be renumbered to suit
// this module.
enum class CCSDSSequenceFlag : std::int8_t {
    continuationSegment = 0,
    firstSegment = 1,
    lastSegment = 2,
    unsegmented = 3
};
// A stored number tells the reader which algorithm to undo. If zlib and lz4 traded numbers, data
// written earlier with 2 would be opened as lz4, so a further algorithm has to take a number not
// yet used.
enum class CompressionAlgorithm : std::int8_t {
    none = 0,
    lzfse = 1,
    zlib = 2,
    lz4 = 3,
    lzma = 4
};
// Shares four names with ImpactType but not their numbers: space is 0 here and 1 there, waterBeam
// is 3 here and 4 there. Convert between the two by case; a cast of the raw value would turn space
// into ImpactType::unknown.
enum class DustSource : std::int8_t {
    space = 0,
    accelerator = 1,
    laser = 2,
    waterBeam = 3
};
enum class ElectrodeType : std::int8_t {
    electrode = 0,
    grid = 1
};
// Zero is kept for unknown, so a value-initialised source does not claim to come from packets,
// scope or CSV data.
enum class EventDataSource : std::int8_t {
    unknown = 0,
    ccsdsPackets = 1,
    scopeData = 2,
    csvData = 3
};
// Zero is a real kind of event here, so a value-initialised EventType looks the same as a
// targetImpact. Where absence matters, it has to be held outside the enum, for instance in a
// std::optional.
enum class EventType : std::int8_t {
    targetImpact = 0,
    gridImpact = 1,
    wallImpact = 2,
    qdImpact = 3,
    missingQd = 4,
    noise = 5,
    multipleQd = 6,
    detectorImpact = 7,
    altTargetImpact = 8,
    test = 9,
    wrongQd = 10
};
// With unknown at zero, the names shared with DustSource each sit one higher than there:
// accelerator is 2 here and 1 there. iceAccelerator has no counterpart in DustSource.
enum class ImpactType : std::int8_t {
    unknown = 0,
    space = 1,
    accelerator = 2,
    laser = 3,
    waterBeam = 4,
    iceAccelerator = 5
};
// Neither case stands for a missing choice, and a value-initialised NoiseModel is gaussian.
enum class NoiseModel : std::int8_t {
    gaussian = 0,
    poisson = 1
};
// The base is int64_t although the two cases would fit in one byte. The base is the type of the
// raw value, so code that assumes int8_t for all of these enumerations would narrow this one.
enum class OperationMode : std::int64_t {
    undefined = 0,
    flyby = 1
};
enum class RawDataConversionMethod : std::int8_t {
    none = 0,
    factor = 1,
    table = 2
};
// Zero is dnSignal, while the text fallback in the traits is waveform. An unset value and an
// unrecognised text therefore end up as different sources.
enum class RawDataSource : std::int8_t {
    dnSignal = 0,
    waveform = 1
};
// The zero case, spectrum, is a real choice, so a value-initialised ReferenceTime already selects
// a reference.
enum class ReferenceTime : std::int8_t {
    spectrum = 0,
    triggerTime = 1,
    spectrometer = 2
};
enum class SensorType : std::int8_t {
    unknown = 0,
    multiplier = 1,
    microChannelPlate = 2,
    channeltron = 3
};
// There is no neutral case: zero means collection, so a missing signal type cannot be expressed by
// a value of this enum.
enum class SignalType : std::int8_t {
    collection = 0,
    influence = 1
};
// The case event names where a snapshot comes from; it is unrelated to EventType and
// EventDataSource, whose numbers follow their own lists.
enum class SnapshotSource : std::int8_t {
    undefined = 0,
    state = 1,
    event = 2,
    catalog = 3
};
enum class SpectrometerType : std::int8_t {
    unknown = 0,
    linear = 1,
    reflectron = 2
};
enum class StatusSource : std::int8_t {
    undefined = 0,
    packets = 1,
    reconstruct = 2
};
enum class TargetType : std::int8_t {
    metal = 0,
    ice = 1
};
// A compound model has its own number and is not a combination of bits: sineLinear is 2, not sine
// (1) joined with linear (4), which would give 5 and so kevuCSA.
enum class TrendingModel : std::int8_t {
    none = 0,
    sine = 1,
    sineLinear = 2,
    powerLaw = 3,
    linear = 4,
    kevuCSA = 5
};
// The raw value of wf1 to wf8 is the channel number itself, counted from one; an index into a
// zero-based array is the raw value minus one. No case has the value zero, so a value-initialised
// AuxiliaryChannel names no case at all, not even undefined.
enum class AuxiliaryChannel : std::int64_t {
    wf1 = 1,
    wf2 = 2,
    wf3 = 3,
    wf4 = 4,
    wf5 = 5,
    wf6 = 6,
    wf7 = 7,
    wf8 = 8,
    // 999 lies well away from the channel numbers and needs a base wider than int8_t, which ends
    // at 127.
    undefined = 999
};
// Zero is cation and not undefined, so a value-initialised IonType states a definite charge sign.
// Set undefined (2) explicitly where the sign is not known.
enum class IonType : std::int8_t {
    anion = 1,
    cation = 0,
    undefined = 2
};
// The numbers do not line up with IonType by sign of charge: 1 is positive here but anion, a
// negative ion, there. A cast between the two enumerations would swap the signs.
enum class SpectrometerPolarity : std::int8_t {
    positive = 1,
    negative = 0,
    dual = 2
};
// Larger numbers are better, so cases can be compared with the built-in operators: quality >=
// Quality::fair accepts 2 to 5 and leaves out fail and notApplicable.
enum class Quality : std::int8_t {
    excellent = 5,
    veryGood = 4,
    good = 3,
    fair = 2,
    fail = 1,
    // Compares as lower than fail, although it stands for no rating. Code that looks for the worst
    // quality has to set it apart first, or it will win over every real rating.
    notApplicable = 0
};
// The enumerators stand in an order of their own and the numbers jump: gs is 11, fs is 3, lte is
// 1. The values in use are 0 to 12 and 14, so a loop from 0 to 14 would meet 13, which names no
// case.
enum class LineShapeModel : std::int8_t {
    none = 0,
    gs = 11,
    // Its text in the table is "gs+R", not the name of the enumerator.
    gsRinging = 14,
    fs = 3,
    poisson = 4,
    lte = 1,
    emg = 2,
    emg2 = 6,
    emg3 = 7,
    nsemg = 5,
    hemg11 = 8,
    hemg22 = 9,
    hemg33 = 10,
    user = 12
};
// The numbers run from 0 to 26 with 13 left out, which makes 26 cases. Neither the largest value
// nor the position in this list can stand in for the count or the raw value.
enum class MoleculeCategory : std::int8_t {
    undefined = 0,
    waterCluster = 1,
    saltWaterCluster = 2,
    metalCluster = 3,
    carboxylicAcid = 4,
    aminoAcid = 5,
    fattyAcid = 6,
    metal = 7,
    hydrogenCluster = 8,
    carbonCluster = 9,
    metalOxide = 10,
    organicWaterCluster = 11,
    alkaliMetal = 12,
    // The numbering jumps from 12 to 14 here, so from this case on the raw value is no longer the
    // position in the list.
    hydrocarbon = 14,
    peptide = 15,
    functionalGroup = 16,
    aminoAcidFragment = 17,
    fattyAcidFragment = 19,
    // Stands after fattyAcidFragment (19) but has the lower number, 18. Putting the two in numeric
    // order is harmless only if each keeps its own value.
    organicCluster = 18,
    metalWaterCluster = 20,
    cluster = 21,
    ammoniaCluster = 22,
    heavyWaterCluster = 23,
    heavyAmmoniaCluster = 24,
    heavyOrganicCluster = 25,
    pah = 26
};
// Related models stand side by side whatever their numbers are. The values run from 0 to 11
// without 6, so 6 names no model.
enum class WaveformModel : std::int8_t {
    none = 0,
    noShielding = 1,
    noShieldingImageCharge = 2,
    // Has the number 7 but stands between 2 and 3. If the explicit values were dropped, it would
    // silently become 3, the number of shielding.
    noShieldingImageChargeFlatTarget = 7,
    shielding = 3,
    shieldingImageCharge = 4,
    userModel = 5,
    diffuse = 11,
    onePulseDiffuse = 8,
    twoPulsesDiffuse = 9,
    threePulsesDiffuse = 10
};
// undefined (0) and other (100) are separate answers: the first is also what value initialisation
// and the text fallback give, while the second has to be chosen by number or by its own text.
enum class WaveformType : std::int8_t {
    undefined = 0,
    highGainWaveform = 1,
    midGainWaveform = 2,
    lowGainWaveform = 3,
    velocityGridWaveform = 4,
    targetWaveform = 5,
    ionGridWaveform = 6,
    highGainTargetWaveform = 7,
    lowGainTargetWaveform = 8,
    accelerationGridWaveform = 9,
    secondaryTargetWaveform = 10,
    // 100 still fits int8_t, whose largest value is 127, and leaves 11 to 99 free for further
    // waveform types.
    other = 100
};

// Describes BackgroundModel to the shared enumeration code. The other specialisations below have
// the same five parts, so a change to what that code expects touches all of them.
template <> struct EnumerationTraits<BackgroundModel> {
    // A plain string that does not follow the type: renaming the enum leaves it unchanged until it
    // is edited too.
    static constexpr std::string_view name = "BackgroundModel";
    static constexpr bool listable = true;
    // Empty, so there is no case to fall back to when a text matches no row; the other traits with
    // std::nullopt are alike in this.
    static constexpr std::optional<BackgroundModel> textDefault = std::nullopt;
    static std::span<const EnumerationCase<BackgroundModel>> cases() {
        // The table must be static, because cases() returns a view and not a copy; a plain local
        // array would be gone when the caller reads the span. The array size is deduced from the
        // rows, so a new row needs no count, but a forgotten one is not noticed here.
        static constexpr std::array table{
            EnumerationCase<BackgroundModel>{BackgroundModel::none, "none"},
            EnumerationCase<BackgroundModel>{BackgroundModel::flat, "flat"},
            EnumerationCase<BackgroundModel>{BackgroundModel::userAssigned, "userAssigned"},
            EnumerationCase<BackgroundModel>{BackgroundModel::constrainedSplines, "constrainedSplines"}};
        // The array converts to a span of its rows, with pointer and length taken from static
        // storage. It stays valid for the whole run, and callers have nothing to free.
        return table;
    }
};

template <> struct EnumerationTraits<CCSDSSequenceFlag> {
    static constexpr std::string_view name = "CCSDSSequenceFlag";
    // Marked as not listable, although the table below is complete. The flag and the table are
    // independent of each other.
    static constexpr bool listable = false;
    // An unrecognised text becomes unsegmented (3), a packet that is whole in itself, and not the
    // zero case continuationSegment.
    static constexpr std::optional<CCSDSSequenceFlag> textDefault = CCSDSSequenceFlag::unsegmented;
    static std::span<const EnumerationCase<CCSDSSequenceFlag>> cases() {
        static constexpr std::array table{
            EnumerationCase<CCSDSSequenceFlag>{CCSDSSequenceFlag::continuationSegment, "continuationSegment"},
            EnumerationCase<CCSDSSequenceFlag>{CCSDSSequenceFlag::firstSegment, "firstSegment"},
            EnumerationCase<CCSDSSequenceFlag>{CCSDSSequenceFlag::lastSegment, "lastSegment"},
            EnumerationCase<CCSDSSequenceFlag>{CCSDSSequenceFlag::unsegmented, "unsegmented"}};
        return table;
    }
};

template <> struct EnumerationTraits<CompressionAlgorithm> {
    static constexpr std::string_view name = "CompressionAlgorithm";
    static constexpr bool listable = true;
    // Without a fallback, an unrecognised algorithm text cannot pass for none, which would present
    // compressed bytes as plain ones.
    static constexpr std::optional<CompressionAlgorithm> textDefault = std::nullopt;
    static std::span<const EnumerationCase<CompressionAlgorithm>> cases() {
        static constexpr std::array table{EnumerationCase<CompressionAlgorithm>{CompressionAlgorithm::none, "none"},
                                          EnumerationCase<CompressionAlgorithm>{CompressionAlgorithm::lzfse, "lzfse"},
                                          EnumerationCase<CompressionAlgorithm>{CompressionAlgorithm::zlib, "zlib"},
                                          EnumerationCase<CompressionAlgorithm>{CompressionAlgorithm::lz4, "lz4"},
                                          EnumerationCase<CompressionAlgorithm>{CompressionAlgorithm::lzma, "lzma"}};
        return table;
    }
};

template <> struct EnumerationTraits<DustSource> {
    static constexpr std::string_view name = "DustSource";
    static constexpr bool listable = true;
    // The fallback is accelerator (1) and not the zero case, so an unrecognised text gives
    // accelerator, while a value-initialised DustSource is space.
    static constexpr std::optional<DustSource> textDefault = DustSource::accelerator;
    static std::span<const EnumerationCase<DustSource>> cases() {
        static constexpr std::array table{EnumerationCase<DustSource>{DustSource::space, "space"},
                                          EnumerationCase<DustSource>{DustSource::accelerator, "accelerator"},
                                          EnumerationCase<DustSource>{DustSource::laser, "laser"},
                                          EnumerationCase<DustSource>{DustSource::waterBeam, "waterBeam"}};
        return table;
    }
};

template <> struct EnumerationTraits<ElectrodeType> {
    static constexpr std::string_view name = "ElectrodeType";
    static constexpr bool listable = true;
    // The fallback is also the zero case, so an unrecognised text and an unset value both give
    // electrode.
    static constexpr std::optional<ElectrodeType> textDefault = ElectrodeType::electrode;
    static std::span<const EnumerationCase<ElectrodeType>> cases() {
        static constexpr std::array table{EnumerationCase<ElectrodeType>{ElectrodeType::electrode, "electrode"},
                                          EnumerationCase<ElectrodeType>{ElectrodeType::grid, "grid"}};
        return table;
    }
};

template <> struct EnumerationTraits<EventDataSource> {
    static constexpr std::string_view name = "EventDataSource";
    static constexpr bool listable = true;
    // An unrecognised text ends as unknown and can still be told apart from the three real
    // sources.
    static constexpr std::optional<EventDataSource> textDefault = EventDataSource::unknown;
    static std::span<const EnumerationCase<EventDataSource>> cases() {
        static constexpr std::array table{
            EnumerationCase<EventDataSource>{EventDataSource::unknown, "unknown"},
            EnumerationCase<EventDataSource>{EventDataSource::ccsdsPackets, "ccsdsPackets"},
            EnumerationCase<EventDataSource>{EventDataSource::scopeData, "scopeData"},
            EnumerationCase<EventDataSource>{EventDataSource::csvData, "csvData"}};
        return table;
    }
};

template <> struct EnumerationTraits<EventType> {
    static constexpr std::string_view name = "EventType";
    static constexpr bool listable = true;
    // The fallback is a real event kind. After reading from text, targetImpact may therefore mean
    // that the text said so or that it matched nothing; a caller that needs the difference has to
    // check the text itself.
    static constexpr std::optional<EventType> textDefault = EventType::targetImpact;
    static std::span<const EnumerationCase<EventType>> cases() {
        static constexpr std::array table{EnumerationCase<EventType>{EventType::targetImpact, "targetImpact"},
                                          EnumerationCase<EventType>{EventType::gridImpact, "gridImpact"},
                                          EnumerationCase<EventType>{EventType::wallImpact, "wallImpact"},
                                          EnumerationCase<EventType>{EventType::qdImpact, "qdImpact"},
                                          EnumerationCase<EventType>{EventType::missingQd, "missingQd"},
                                          EnumerationCase<EventType>{EventType::noise, "noise"},
                                          EnumerationCase<EventType>{EventType::multipleQd, "multipleQd"},
                                          EnumerationCase<EventType>{EventType::detectorImpact, "detectorImpact"},
                                          EnumerationCase<EventType>{EventType::altTargetImpact, "altTargetImpact"},
                                          EnumerationCase<EventType>{EventType::test, "test"},
                                          EnumerationCase<EventType>{EventType::wrongQd, "wrongQd"}};
        return table;
    }
};

template <> struct EnumerationTraits<ImpactType> {
    static constexpr std::string_view name = "ImpactType";
    static constexpr bool listable = true;
    // Here the fallback is unknown, unlike DustSource, where the same unrecognised text would
    // become accelerator.
    static constexpr std::optional<ImpactType> textDefault = ImpactType::unknown;
    static std::span<const EnumerationCase<ImpactType>> cases() {
        static constexpr std::array table{EnumerationCase<ImpactType>{ImpactType::unknown, "unknown"},
                                          EnumerationCase<ImpactType>{ImpactType::space, "space"},
                                          EnumerationCase<ImpactType>{ImpactType::accelerator, "accelerator"},
                                          EnumerationCase<ImpactType>{ImpactType::laser, "laser"},
                                          EnumerationCase<ImpactType>{ImpactType::waterBeam, "waterBeam"},
                                          EnumerationCase<ImpactType>{ImpactType::iceAccelerator, "iceAccelerator"}};
        return table;
    }
};

template <> struct EnumerationTraits<NoiseModel> {
    static constexpr std::string_view name = "NoiseModel";
    static constexpr bool listable = true;
    // No fallback case: a text other than those of the two rows does not select a model.
    static constexpr std::optional<NoiseModel> textDefault = std::nullopt;
    static std::span<const EnumerationCase<NoiseModel>> cases() {
        static constexpr std::array table{EnumerationCase<NoiseModel>{NoiseModel::gaussian, "gaussian"},
                                          EnumerationCase<NoiseModel>{NoiseModel::poisson, "poisson"}};
        return table;
    }
};

template <> struct EnumerationTraits<OperationMode> {
    static constexpr std::string_view name = "OperationMode";
    // Not listable, like CCSDSSequenceFlag, TrendingModel and WaveformType; the remaining
    // enumerations in this header set the flag to true.
    static constexpr bool listable = false;
    static constexpr std::optional<OperationMode> textDefault = OperationMode::undefined;
    static std::span<const EnumerationCase<OperationMode>> cases() {
        static constexpr std::array table{EnumerationCase<OperationMode>{OperationMode::undefined, "undefined"},
                                          EnumerationCase<OperationMode>{OperationMode::flyby, "flyby"}};
        return table;
    }
};

template <> struct EnumerationTraits<RawDataConversionMethod> {
    static constexpr std::string_view name = "RawDataConversionMethod";
    static constexpr bool listable = true;
    // An unrecognised method text becomes none, the same case as an unset value, so a misspelt
    // "factor" reads as no conversion.
    static constexpr std::optional<RawDataConversionMethod> textDefault = RawDataConversionMethod::none;
    static std::span<const EnumerationCase<RawDataConversionMethod>> cases() {
        static constexpr std::array table{
            EnumerationCase<RawDataConversionMethod>{RawDataConversionMethod::none, "none"},
            EnumerationCase<RawDataConversionMethod>{RawDataConversionMethod::factor, "factor"},
            EnumerationCase<RawDataConversionMethod>{RawDataConversionMethod::table, "table"}};
        return table;
    }
};

template <> struct EnumerationTraits<RawDataSource> {
    static constexpr std::string_view name = "RawDataSource";
    static constexpr bool listable = true;
    // Falls back to waveform (1), not to the zero case dnSignal.
    static constexpr std::optional<RawDataSource> textDefault = RawDataSource::waveform;
    static std::span<const EnumerationCase<RawDataSource>> cases() {
        static constexpr std::array table{EnumerationCase<RawDataSource>{RawDataSource::dnSignal, "dnSignal"},
                                          EnumerationCase<RawDataSource>{RawDataSource::waveform, "waveform"}};
        return table;
    }
};

template <> struct EnumerationTraits<ReferenceTime> {
    static constexpr std::string_view name = "ReferenceTime";
    static constexpr bool listable = true;
    // Empty, as none of the three cases is neutral: falling back to any of them would pick a time
    // reference that the text did not name.
    static constexpr std::optional<ReferenceTime> textDefault = std::nullopt;
    static std::span<const EnumerationCase<ReferenceTime>> cases() {
        static constexpr std::array table{EnumerationCase<ReferenceTime>{ReferenceTime::spectrum, "spectrum"},
                                          EnumerationCase<ReferenceTime>{ReferenceTime::triggerTime, "triggerTime"},
                                          EnumerationCase<ReferenceTime>{ReferenceTime::spectrometer, "spectrometer"}};
        return table;
    }
};

template <> struct EnumerationTraits<SensorType> {
    static constexpr std::string_view name = "SensorType";
    static constexpr bool listable = true;
    // unknown is both the fallback and the zero case, so sensors with an unrecognised text and
    // unset ones look alike.
    static constexpr std::optional<SensorType> textDefault = SensorType::unknown;
    static std::span<const EnumerationCase<SensorType>> cases() {
        static constexpr std::array table{
            EnumerationCase<SensorType>{SensorType::unknown, "unknown"},
            EnumerationCase<SensorType>{SensorType::multiplier, "multiplier"},
            EnumerationCase<SensorType>{SensorType::microChannelPlate, "microChannelPlate"},
            EnumerationCase<SensorType>{SensorType::channeltron, "channeltron"}};
        return table;
    }
};

template <> struct EnumerationTraits<SignalType> {
    static constexpr std::string_view name = "SignalType";
    static constexpr bool listable = true;
    // Empty for want of a neutral case; a fallback would have to claim either collection or
    // influence.
    static constexpr std::optional<SignalType> textDefault = std::nullopt;
    static std::span<const EnumerationCase<SignalType>> cases() {
        static constexpr std::array table{EnumerationCase<SignalType>{SignalType::collection, "collection"},
                                          EnumerationCase<SignalType>{SignalType::influence, "influence"}};
        return table;
    }
};

template <> struct EnumerationTraits<SnapshotSource> {
    static constexpr std::string_view name = "SnapshotSource";
    static constexpr bool listable = true;
    // Unrecognised texts become undefined, which leaves state, event and catalog for texts that
    // name them.
    static constexpr std::optional<SnapshotSource> textDefault = SnapshotSource::undefined;
    static std::span<const EnumerationCase<SnapshotSource>> cases() {
        static constexpr std::array table{EnumerationCase<SnapshotSource>{SnapshotSource::undefined, "undefined"},
                                          EnumerationCase<SnapshotSource>{SnapshotSource::state, "state"},
                                          EnumerationCase<SnapshotSource>{SnapshotSource::event, "event"},
                                          EnumerationCase<SnapshotSource>{SnapshotSource::catalog, "catalog"}};
        return table;
    }
};

template <> struct EnumerationTraits<SpectrometerType> {
    static constexpr std::string_view name = "SpectrometerType";
    static constexpr bool listable = true;
    // With unknown as the fallback, an unrecognised text is not taken for either of the two real
    // designs, linear and reflectron.
    static constexpr std::optional<SpectrometerType> textDefault = SpectrometerType::unknown;
    static std::span<const EnumerationCase<SpectrometerType>> cases() {
        static constexpr std::array table{
            EnumerationCase<SpectrometerType>{SpectrometerType::unknown, "unknown"},
            EnumerationCase<SpectrometerType>{SpectrometerType::linear, "linear"},
            EnumerationCase<SpectrometerType>{SpectrometerType::reflectron, "reflectron"}};
        return table;
    }
};

template <> struct EnumerationTraits<StatusSource> {
    static constexpr std::string_view name = "StatusSource";
    static constexpr bool listable = true;
    // Same pattern as SnapshotSource: undefined is at once the fallback, the zero case and the
    // first row.
    static constexpr std::optional<StatusSource> textDefault = StatusSource::undefined;
    static std::span<const EnumerationCase<StatusSource>> cases() {
        static constexpr std::array table{EnumerationCase<StatusSource>{StatusSource::undefined, "undefined"},
                                          EnumerationCase<StatusSource>{StatusSource::packets, "packets"},
                                          EnumerationCase<StatusSource>{StatusSource::reconstruct, "reconstruct"}};
        return table;
    }
};

template <> struct EnumerationTraits<TargetType> {
    static constexpr std::string_view name = "TargetType";
    static constexpr bool listable = true;
    // The fallback is a real material. An unrecognised target text becomes metal and can no longer
    // be told from a target that was named as metal.
    static constexpr std::optional<TargetType> textDefault = TargetType::metal;
    static std::span<const EnumerationCase<TargetType>> cases() {
        static constexpr std::array table{EnumerationCase<TargetType>{TargetType::metal, "metal"},
                                          EnumerationCase<TargetType>{TargetType::ice, "ice"}};
        return table;
    }
};

template <> struct EnumerationTraits<TrendingModel> {
    static constexpr std::string_view name = "TrendingModel";
    // Kept out of the listable enumerations even though every model has a row and a text.
    static constexpr bool listable = false;
    static constexpr std::optional<TrendingModel> textDefault = TrendingModel::none;
    static std::span<const EnumerationCase<TrendingModel>> cases() {
        static constexpr std::array table{EnumerationCase<TrendingModel>{TrendingModel::none, "none"},
                                          EnumerationCase<TrendingModel>{TrendingModel::sine, "sine"},
                                          EnumerationCase<TrendingModel>{TrendingModel::sineLinear, "sineLinear"},
                                          EnumerationCase<TrendingModel>{TrendingModel::powerLaw, "powerLaw"},
                                          EnumerationCase<TrendingModel>{TrendingModel::linear, "linear"},
                                          EnumerationCase<TrendingModel>{TrendingModel::kevuCSA, "kevuCSA"}};
        return table;
    }
};

template <> struct EnumerationTraits<AuxiliaryChannel> {
    static constexpr std::string_view name = "AuxiliaryChannel";
    static constexpr bool listable = true;
    // Gives the value 999, so it must not be used as a channel index; test for undefined before
    // turning the raw value into one.
    static constexpr std::optional<AuxiliaryChannel> textDefault = AuxiliaryChannel::undefined;
    static std::span<const EnumerationCase<AuxiliaryChannel>> cases() {
        // The rows follow the channel numbers with undefined at the end, so row 0 is wf1 with raw
        // value 1 and row 8 is undefined with raw value 999.
        static constexpr std::array table{EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf1, "wf1"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf2, "wf2"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf3, "wf3"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf4, "wf4"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf5, "wf5"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf6, "wf6"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf7, "wf7"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::wf8, "wf8"},
                                          EnumerationCase<AuxiliaryChannel>{AuxiliaryChannel::undefined, "undefined"}};
        return table;
    }
};

template <> struct EnumerationTraits<IonType> {
    static constexpr std::string_view name = "IonType";
    static constexpr bool listable = true;
    // The fallback is undefined (2), whereas value initialisation gives cation (0). Only the text
    // path yields undefined by itself.
    static constexpr std::optional<IonType> textDefault = IonType::undefined;
    static std::span<const EnumerationCase<IonType>> cases() {
        // The rows stand in declaration order, with raw values 1, 0, 2. Taking a row index for a
        // raw value would swap anion and cation.
        static constexpr std::array table{EnumerationCase<IonType>{IonType::anion, "anion"},
                                          EnumerationCase<IonType>{IonType::cation, "cation"},
                                          EnumerationCase<IonType>{IonType::undefined, "undefined"}};
        return table;
    }
};

template <> struct EnumerationTraits<SpectrometerPolarity> {
    static constexpr std::string_view name = "SpectrometerPolarity";
    static constexpr bool listable = true;
    // An unrecognised text becomes positive (1), while an unset value is negative (0), so the two
    // kinds of missing input give opposite polarities.
    static constexpr std::optional<SpectrometerPolarity> textDefault = SpectrometerPolarity::positive;
    static std::span<const EnumerationCase<SpectrometerPolarity>> cases() {
        static constexpr std::array table{
            EnumerationCase<SpectrometerPolarity>{SpectrometerPolarity::positive, "positive"},
            EnumerationCase<SpectrometerPolarity>{SpectrometerPolarity::negative, "negative"},
            EnumerationCase<SpectrometerPolarity>{SpectrometerPolarity::dual, "dual"}};
        return table;
    }
};

template <> struct EnumerationTraits<Quality> {
    static constexpr std::string_view name = "Quality";
    static constexpr bool listable = true;
    // An unrecognised text counts as not rated instead of as fail, and so does an unset value, as
    // both are 0.
    static constexpr std::optional<Quality> textDefault = Quality::notApplicable;
    static std::span<const EnumerationCase<Quality>> cases() {
        // The rows run from best to worst, so the raw values fall from 5 to 0; the row index is 5
        // minus the raw value.
        static constexpr std::array table{EnumerationCase<Quality>{Quality::excellent, "excellent"},
                                          EnumerationCase<Quality>{Quality::veryGood, "veryGood"},
                                          EnumerationCase<Quality>{Quality::good, "good"},
                                          EnumerationCase<Quality>{Quality::fair, "fair"},
                                          EnumerationCase<Quality>{Quality::fail, "fail"},
                                          EnumerationCase<Quality>{Quality::notApplicable, "notApplicable"}};
        return table;
    }
};

template <> struct EnumerationTraits<LineShapeModel> {
    static constexpr std::string_view name = "LineShapeModel";
    static constexpr bool listable = true;
    // An unrecognised text becomes none, and this includes "gsRinging", since the table knows that
    // model only as "gs+R".
    static constexpr std::optional<LineShapeModel> textDefault = LineShapeModel::none;
    static std::span<const EnumerationCase<LineShapeModel>> cases() {
        // Fourteen rows in declaration order, not in order of raw value: row 1 is gs with 11, and
        // row 13 is user with 12. Go by the value stored in the row, not by its index.
        static constexpr std::array table{EnumerationCase<LineShapeModel>{LineShapeModel::none, "none"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::gs, "gs"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::gsRinging, "gs+R"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::fs, "fs"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::poisson, "poisson"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::lte, "lte"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::emg, "emg"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::emg2, "emg2"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::emg3, "emg3"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::nsemg, "nsemg"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::hemg11, "hemg11"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::hemg22, "hemg22"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::hemg33, "hemg33"},
                                          EnumerationCase<LineShapeModel>{LineShapeModel::user, "user"}};
        return table;
    }
};

template <> struct EnumerationTraits<MoleculeCategory> {
    static constexpr std::string_view name = "MoleculeCategory";
    static constexpr bool listable = true;
    // undefined catches unrecognised texts. The broad case cluster (21) is a category of its own
    // and does not serve as a fallback.
    static constexpr std::optional<MoleculeCategory> textDefault = MoleculeCategory::undefined;
    static std::span<const EnumerationCase<MoleculeCategory>> cases() {
        // Row index and raw value agree up to alkaliMetal (12). Then row 13 is hydrocarbon with
        // 14, row 17 is fattyAcidFragment with 19, and the last row, 25, is pah with 26.
        static constexpr std::array table{
            EnumerationCase<MoleculeCategory>{MoleculeCategory::undefined, "undefined"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::waterCluster, "waterCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::saltWaterCluster, "saltWaterCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::metalCluster, "metalCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::carboxylicAcid, "carboxylicAcid"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::aminoAcid, "aminoAcid"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::fattyAcid, "fattyAcid"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::metal, "metal"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::hydrogenCluster, "hydrogenCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::carbonCluster, "carbonCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::metalOxide, "metalOxide"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::organicWaterCluster, "organicWaterCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::alkaliMetal, "alkaliMetal"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::hydrocarbon, "hydrocarbon"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::peptide, "peptide"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::functionalGroup, "functionalGroup"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::aminoAcidFragment, "aminoAcidFragment"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::fattyAcidFragment, "fattyAcidFragment"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::organicCluster, "organicCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::metalWaterCluster, "metalWaterCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::cluster, "cluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::ammoniaCluster, "ammoniaCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::heavyWaterCluster, "heavyWaterCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::heavyAmmoniaCluster, "heavyAmmoniaCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::heavyOrganicCluster, "heavyOrganicCluster"},
            EnumerationCase<MoleculeCategory>{MoleculeCategory::pah, "pah"}};
        return table;
    }
};

template <> struct EnumerationTraits<WaveformModel> {
    static constexpr std::string_view name = "WaveformModel";
    static constexpr bool listable = true;
    // An unrecognised model text becomes none, the same as an unset value, and not userModel.
    static constexpr std::optional<WaveformModel> textDefault = WaveformModel::none;
    static std::span<const EnumerationCase<WaveformModel>> cases() {
        // The texts repeat the enumerator names in full. Rows and raw values part at row 3, which
        // is noShieldingImageChargeFlatTarget with 7; shielding follows in row 4 with 3.
        static constexpr std::array table{
            EnumerationCase<WaveformModel>{WaveformModel::none, "none"},
            EnumerationCase<WaveformModel>{WaveformModel::noShielding, "noShielding"},
            EnumerationCase<WaveformModel>{WaveformModel::noShieldingImageCharge, "noShieldingImageCharge"},
            EnumerationCase<WaveformModel>{WaveformModel::noShieldingImageChargeFlatTarget,
                                           "noShieldingImageChargeFlatTarget"},
            EnumerationCase<WaveformModel>{WaveformModel::shielding, "shielding"},
            EnumerationCase<WaveformModel>{WaveformModel::shieldingImageCharge, "shieldingImageCharge"},
            EnumerationCase<WaveformModel>{WaveformModel::userModel, "userModel"},
            EnumerationCase<WaveformModel>{WaveformModel::diffuse, "diffuse"},
            EnumerationCase<WaveformModel>{WaveformModel::onePulseDiffuse, "onePulseDiffuse"},
            EnumerationCase<WaveformModel>{WaveformModel::twoPulsesDiffuse, "twoPulsesDiffuse"},
            EnumerationCase<WaveformModel>{WaveformModel::threePulsesDiffuse, "threePulsesDiffuse"}};
        return table;
    }
};

template <> struct EnumerationTraits<WaveformType> {
    static constexpr std::string_view name = "WaveformType";
    // Not listable, though each of the twelve types has a row below.
    static constexpr bool listable = false;
    // An unrecognised text becomes undefined and not other, which is reached through its own row.
    static constexpr std::optional<WaveformType> textDefault = WaveformType::undefined;
    static std::span<const EnumerationCase<WaveformType>> cases() {
        // Rows 0 to 10 match their raw values, but the last one, row 11, holds other with 100, so
        // even here the index cannot replace the stored value.
        static constexpr std::array table{
            EnumerationCase<WaveformType>{WaveformType::undefined, "undefined"},
            EnumerationCase<WaveformType>{WaveformType::highGainWaveform, "highGainWaveform"},
            EnumerationCase<WaveformType>{WaveformType::midGainWaveform, "midGainWaveform"},
            EnumerationCase<WaveformType>{WaveformType::lowGainWaveform, "lowGainWaveform"},
            EnumerationCase<WaveformType>{WaveformType::velocityGridWaveform, "velocityGridWaveform"},
            EnumerationCase<WaveformType>{WaveformType::targetWaveform, "targetWaveform"},
            EnumerationCase<WaveformType>{WaveformType::ionGridWaveform, "ionGridWaveform"},
            EnumerationCase<WaveformType>{WaveformType::highGainTargetWaveform, "highGainTargetWaveform"},
            EnumerationCase<WaveformType>{WaveformType::lowGainTargetWaveform, "lowGainTargetWaveform"},
            EnumerationCase<WaveformType>{WaveformType::accelerationGridWaveform, "accelerationGridWaveform"},
            EnumerationCase<WaveformType>{WaveformType::secondaryTargetWaveform, "secondaryTargetWaveform"},
            EnumerationCase<WaveformType>{WaveformType::other, "other"}};
        return table;
    }
};

} // namespace zorvikmodels
