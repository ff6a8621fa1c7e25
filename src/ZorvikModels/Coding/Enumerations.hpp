/*
 * Defines the integer-backed enumerations of the models and, for each, a traits specialisation
 * that pairs its cases with texts. The enums live in zorvikmodels, while the specialisations
 * follow after that namespace is closed, because a template of namespace platform cannot be
 * specialised from inside an unrelated one. Only the case table links the two halves: a new
 * enumerator compiles without a row, but then the table has no text for it. Raw values are written
 * out for every case, so moving a declaration leaves them alone, whereas renumbering one changes
 * the meaning of data already coded.
 */
#pragma once

// The service's enumerations. Each travels as its integer raw value; most have a text
// initialiser that falls back to a fixed default case (see Platform/Coding/Enumeration.hpp).

#include <array>
#include <cstdint>

#include "ZorvikModels/Coding/ServiceEnumeration.hpp"

namespace zorvikmodels {

// A value-initialised BackgroundModel{} is none, because the raw value starts at zero. That does
// not give a neutral case in every enum below; AuxiliaryChannel, IonType and SpectrometerPolarity
// are examples where it does not.
enum class BackgroundModel : std::int8_t {
    none = 0,
    flat = 1,
    userAssigned = 2,
    constrainedSplines = 3
};
// The numbers equal the two-bit sequence flags of a CCSDS space packet header, so flags moved down
// to the lowest bits convert directly: binary 10 is 2, lastSegment. Renumbering would break that
// match.
enum class CCSDSSequenceFlag : std::int8_t {
    continuationSegment = 0,
    firstSegment = 1,
    lastSegment = 2,
    unsegmented = 3
};
enum class CompressionAlgorithm : std::int8_t {
    none = 0,
    lzfse = 1,
    zlib = 2,
    lz4 = 3,
    lzma = 4
};
// Shares four case names with ImpactType, but each number is one lower there than here is not the
// rule; it is the reverse: laser is 2 here and 3 in ImpactType. Convert between the two by case,
// since a cast of raw value 2 would turn laser into accelerator.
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
enum class EventDataSource : std::int8_t {
    unknown = 0,
    ccsdsPackets = 1,
    scopeData = 2,
    csvData = 3
};
// Zero is targetImpact, a real kind of event, so a zeroed value reads as an impact and not as an
// unset one.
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
// Zero is kept for unknown, which moves the four names shared with DustSource up by one;
// iceAccelerator has no counterpart there.
enum class ImpactType : std::int8_t {
    unknown = 0,
    space = 1,
    accelerator = 2,
    laser = 3,
    waterBeam = 4,
    iceAccelerator = 5
};
enum class NoiseModel : std::int8_t {
    gaussian = 0,
    poisson = 1
};
// Backed by 64 bits although its values are 0 and 1. Generic code should take the width from
// std::underlying_type_t and not assume the int8_t that most enums here use.
enum class OperationMode : std::int64_t {
    undefined = 0,
    flyby = 1
};
enum class RawDataConversionMethod : std::int8_t {
    none = 0,
    factor = 1,
    table = 2
};
enum class RawDataSource : std::int8_t {
    dnSignal = 0,
    waveform = 1
};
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
enum class SignalType : std::int8_t {
    collection = 0,
    influence = 1
};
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
// There is no unknown case, so a target whose type was not set cannot be told from a metal one by
// this value alone.
enum class TargetType : std::int8_t {
    metal = 0,
    ice = 1
};
enum class TrendingModel : std::int8_t {
    none = 0,
    sine = 1,
    sineLinear = 2,
    powerLaw = 3,
    linear = 4,
    kevuCSA = 5
};
// Needs a type wider than int8_t because undefined is 999, far above that type's limit of 127.
// Channel numbers start at 1, so wf3 has raw value 3, and a zeroed value matches no enumerator;
// initialise with undefined explicitly.
enum class AuxiliaryChannel : std::int64_t {
    wf1 = 1,
    wf2 = 2,
    wf3 = 3,
    wf4 = 4,
    wf5 = 5,
    wf6 = 6,
    wf7 = 7,
    wf8 = 8,
    undefined = 999
};
// Zero is cation, not undefined, so IonType{} already states a polarity. Members of this type need
// an explicit undefined initialiser when the ion type is not known yet.
enum class IonType : std::int8_t {
    anion = 1,
    cation = 0,
    undefined = 2
};
// The raw value is a label and not a sign: negative is 0, positive is 1 and dual is 2. Multiplying
// by it or testing it for being below zero does not give the polarity.
enum class SpectrometerPolarity : std::int8_t {
    positive = 1,
    negative = 0,
    dual = 2
};
// Larger numbers are better grades, from fail at 1 to excellent at 5. notApplicable is 0 and
// therefore sorts below fail, so leave it out before averaging grades or looking for the lowest
// one.
enum class Quality : std::int8_t {
    excellent = 5,
    veryGood = 4,
    good = 3,
    fair = 2,
    fail = 1,
    notApplicable = 0
};
// Declaration order and digits in the names say nothing about the raw values: emg is 2, while emg2
// is 6 and hemg11 is 8. The values run from 0 to 12 and then jump to 14, so 13 converts to no
// named case.
enum class LineShapeModel : std::int8_t {
    none = 0,
    gs = 11,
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
// The values cover 0 to 26 except 13, which names no case, so a loop over the integers would meet
// a gap; go through the case table instead. fattyAcidFragment (19) is declared ahead of
// organicCluster (18), so position and raw value differ there as well.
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
    hydrocarbon = 14,
    peptide = 15,
    functionalGroup = 16,
    aminoAcidFragment = 17,
    fattyAcidFragment = 19,
    organicCluster = 18,
    metalWaterCluster = 20,
    cluster = 21,
    ammoniaCluster = 22,
    heavyWaterCluster = 23,
    heavyAmmoniaCluster = 24,
    heavyOrganicCluster = 25,
    pah = 26
};
// Related models do not have neighbouring numbers: the flat-target variant is 7 although it
// follows 2, and diffuse is 11 although its one-, two- and three-pulse forms are 8, 9 and 10.
// Compare with named cases and not with ranges. The value 6 names no case.
enum class WaveformModel : std::int8_t {
    none = 0,
    noShielding = 1,
    noShieldingImageCharge = 2,
    noShieldingImageChargeFlatTarget = 7,
    shielding = 3,
    shieldingImageCharge = 4,
    userModel = 5,
    diffuse = 11,
    onePulseDiffuse = 8,
    twoPulsesDiffuse = 9,
    threePulsesDiffuse = 10
};
// The values run from 0 to 10, then other stands apart at 100, which still fits int8_t. The raw
// value is thus no index into an array sized by the number of cases. undefined and other are
// separate answers and should not be merged.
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
    other = 100
};

} // namespace zorvikmodels

// An explicit specialisation inherits nothing from the primary template, so a member left out
// here, such as textDefault or listable, does not exist in this type. Code that reads the traits
// has to allow for that absence. With no textDefault, this enum names no case to stand in for an
// unmatched text.
template <> struct platform::EnumerationTraits<zorvikmodels::BackgroundModel> {
    using E = zorvikmodels::BackgroundModel;
    static constexpr std::string_view name = "BackgroundModel";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::flat, "flat"},
        {E::userAssigned, "userAssigned"},
        {E::constrainedSplines, "constrainedSplines"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::CCSDSSequenceFlag> {
    using E = zorvikmodels::CCSDSSequenceFlag;
    static constexpr std::string_view name = "CCSDSSequenceFlag";
    // Sets the flag that most specialisations leave out; it marks this enum as not listable,
    // although its case table is complete.
    static constexpr bool listable = false;
    // An unmatched text gives raw value 3, not the zero case, which would be continuationSegment.
    static constexpr std::optional<E> textDefault = E::unsegmented;
    static constexpr EnumerationCase<E> cases[]{
        {E::continuationSegment, "continuationSegment"},
        {E::firstSegment, "firstSegment"},
        {E::lastSegment, "lastSegment"},
        {E::unsegmented, "unsegmented"},
    };
};

// Leaves out textDefault, so no algorithm is named as the substitute for an unmatched text; none
// is available only as an ordinary case with its own row.
template <> struct platform::EnumerationTraits<zorvikmodels::CompressionAlgorithm> {
    using E = zorvikmodels::CompressionAlgorithm;
    static constexpr std::string_view name = "CompressionAlgorithm";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::lzfse, "lzfse"},
        {E::zlib, "zlib"},
        {E::lz4, "lz4"},
        {E::lzma, "lzma"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::DustSource> {
    using E = zorvikmodels::DustSource;
    static constexpr std::string_view name = "DustSource";
    // The fallback is accelerator, raw value 1, while a zeroed DustSource is space. A text that
    // matches no row and a value that was never set therefore end up as different sources.
    static constexpr std::optional<E> textDefault = E::accelerator;
    static constexpr EnumerationCase<E> cases[]{
        {E::space, "space"},
        {E::accelerator, "accelerator"},
        {E::laser, "laser"},
        {E::waterBeam, "waterBeam"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::ElectrodeType> {
    using E = zorvikmodels::ElectrodeType;
    static constexpr std::string_view name = "ElectrodeType";
    static constexpr std::optional<E> textDefault = E::electrode;
    // With both cases in the table, the text "grid" stands for raw value 1; an unmatched text ends
    // as electrode, raw value 0.
    static constexpr EnumerationCase<E> cases[]{{E::electrode, "electrode"}, {E::grid, "grid"}};
};

template <> struct platform::EnumerationTraits<zorvikmodels::EventDataSource> {
    using E = zorvikmodels::EventDataSource;
    static constexpr std::string_view name = "EventDataSource";
    // Falls back to a case that says the source is not known, so an unmatched text does not pass
    // for packet, scope or CSV data.
    static constexpr std::optional<E> textDefault = E::unknown;
    static constexpr EnumerationCase<E> cases[]{
        {E::unknown, "unknown"},
        {E::ccsdsPackets, "ccsdsPackets"},
        {E::scopeData, "scopeData"},
        {E::csvData, "csvData"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::EventType> {
    using E = zorvikmodels::EventType;
    static constexpr std::string_view name = "EventType";
    // An unmatched text becomes a target impact and afterwards looks the same as one that was
    // spelled out. Check the text against the table first if the difference matters.
    static constexpr std::optional<E> textDefault = E::targetImpact;
    static constexpr EnumerationCase<E> cases[]{
        {E::targetImpact, "targetImpact"},
        {E::gridImpact, "gridImpact"},
        {E::wallImpact, "wallImpact"},
        {E::qdImpact, "qdImpact"},
        {E::missingQd, "missingQd"},
        {E::noise, "noise"},
        {E::multipleQd, "multipleQd"},
        {E::detectorImpact, "detectorImpact"},
        {E::altTargetImpact, "altTargetImpact"},
        {E::test, "test"},
        {E::wrongQd, "wrongQd"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::ImpactType> {
    using E = zorvikmodels::ImpactType;
    static constexpr std::string_view name = "ImpactType";
    // Unlike DustSource, which falls back to accelerator, the same unmatched text gives unknown
    // here, so the two enums can disagree about one input.
    static constexpr std::optional<E> textDefault = E::unknown;
    static constexpr EnumerationCase<E> cases[]{
        {E::unknown, "unknown"},
        {E::space, "space"},
        {E::accelerator, "accelerator"},
        {E::laser, "laser"},
        {E::waterBeam, "waterBeam"},
        {E::iceAccelerator, "iceAccelerator"},
    };
};

// Names no textDefault, so neither gaussian nor poisson is declared as the choice for an unmatched
// text, even though a zeroed value is gaussian.
template <> struct platform::EnumerationTraits<zorvikmodels::NoiseModel> {
    using E = zorvikmodels::NoiseModel;
    static constexpr std::string_view name = "NoiseModel";
    static constexpr EnumerationCase<E> cases[]{{E::gaussian, "gaussian"}, {E::poisson, "poisson"}};
};

template <> struct platform::EnumerationTraits<zorvikmodels::OperationMode> {
    using E = zorvikmodels::OperationMode;
    static constexpr std::string_view name = "OperationMode";
    // Marked as not listable, while textDefault is still given: the two settings are independent,
    // and text conversion has its fallback either way.
    static constexpr bool listable = false;
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{{E::undefined, "undefined"}, {E::flyby, "flyby"}};
};

template <> struct platform::EnumerationTraits<zorvikmodels::RawDataConversionMethod> {
    using E = zorvikmodels::RawDataConversionMethod;
    static constexpr std::string_view name = "RawDataConversionMethod";
    // An unmatched text selects none, so a misspelt "factor" ends as no conversion method and not
    // as an error value of this enum.
    static constexpr std::optional<E> textDefault = E::none;
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::factor, "factor"},
        {E::table, "table"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::RawDataSource> {
    using E = zorvikmodels::RawDataSource;
    static constexpr std::string_view name = "RawDataSource";
    // The fallback is waveform, raw value 1, whereas a zeroed value is dnSignal. Do not replace
    // one by the other when choosing an initial value.
    static constexpr std::optional<E> textDefault = E::waveform;
    static constexpr EnumerationCase<E> cases[]{{E::dnSignal, "dnSignal"}, {E::waveform, "waveform"}};
};

// Has no textDefault, since none of the three cases is declared as a substitute; a caller that
// converts from text has to handle the unmatched case itself.
template <> struct platform::EnumerationTraits<zorvikmodels::ReferenceTime> {
    using E = zorvikmodels::ReferenceTime;
    static constexpr std::string_view name = "ReferenceTime";
    static constexpr EnumerationCase<E> cases[]{
        {E::spectrum, "spectrum"},
        {E::triggerTime, "triggerTime"},
        {E::spectrometer, "spectrometer"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::SensorType> {
    using E = zorvikmodels::SensorType;
    static constexpr std::string_view name = "SensorType";
    // Both the fallback and the zero value are unknown, so an unset sensor type and an unmatched
    // text look alike afterwards.
    static constexpr std::optional<E> textDefault = E::unknown;
    static constexpr EnumerationCase<E> cases[]{
        {E::unknown, "unknown"},
        {E::multiplier, "multiplier"},
        {E::microChannelPlate, "microChannelPlate"},
        {E::channeltron, "channeltron"},
    };
};

// No textDefault is given, so collection is the zero value but not a declared fallback for text.
template <> struct platform::EnumerationTraits<zorvikmodels::SignalType> {
    using E = zorvikmodels::SignalType;
    static constexpr std::string_view name = "SignalType";
    static constexpr EnumerationCase<E> cases[]{{E::collection, "collection"}, {E::influence, "influence"}};
};

template <> struct platform::EnumerationTraits<zorvikmodels::SnapshotSource> {
    using E = zorvikmodels::SnapshotSource;
    static constexpr std::string_view name = "SnapshotSource";
    // The fallback agrees with raw value 0, which leaves undefined as the single case for an unset
    // or unmatched source.
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{
        {E::undefined, "undefined"},
        {E::state, "state"},
        {E::event, "event"},
        {E::catalog, "catalog"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::SpectrometerType> {
    using E = zorvikmodels::SpectrometerType;
    static constexpr std::string_view name = "SpectrometerType";
    // An unmatched text yields unknown and does not suggest a linear or a reflectron instrument.
    static constexpr std::optional<E> textDefault = E::unknown;
    static constexpr EnumerationCase<E> cases[]{
        {E::unknown, "unknown"},
        {E::linear, "linear"},
        {E::reflectron, "reflectron"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::StatusSource> {
    using E = zorvikmodels::StatusSource;
    static constexpr std::string_view name = "StatusSource";
    // A text such as "packet", which lacks the final letter of the table's "packets", matches no
    // row and so falls under this default.
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{
        {E::undefined, "undefined"},
        {E::packets, "packets"},
        {E::reconstruct, "reconstruct"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::TargetType> {
    using E = zorvikmodels::TargetType;
    static constexpr std::string_view name = "TargetType";
    // Equals the initial value of ZorvikTargetDTO::type, so an unmatched text and an untouched
    // record both give metal.
    static constexpr std::optional<E> textDefault = E::metal;
    static constexpr EnumerationCase<E> cases[]{{E::metal, "metal"}, {E::ice, "ice"}};
};

template <> struct platform::EnumerationTraits<zorvikmodels::TrendingModel> {
    using E = zorvikmodels::TrendingModel;
    static constexpr std::string_view name = "TrendingModel";
    // Marks the enum as not listable; the table below still holds a text for each of the six
    // cases.
    static constexpr bool listable = false;
    static constexpr std::optional<E> textDefault = E::none;
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::sine, "sine"},
        {E::sineLinear, "sineLinear"},
        {E::powerLaw, "powerLaw"},
        {E::linear, "linear"},
        {E::kevuCSA, "kevuCSA"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::AuxiliaryChannel> {
    using E = zorvikmodels::AuxiliaryChannel;
    static constexpr std::string_view name = "AuxiliaryChannel";
    // Here the fallback has raw value 999 and not 0, so test for the named case and not for zero
    // to find an undefined channel.
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{
        {E::wf1, "wf1"},
        {E::wf2, "wf2"},
        {E::wf3, "wf3"},
        {E::wf4, "wf4"},
        {E::wf5, "wf5"},
        {E::wf6, "wf6"},
        {E::wf7, "wf7"},
        {E::wf8, "wf8"},
        {E::undefined, "undefined"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::IonType> {
    using E = zorvikmodels::IonType;
    static constexpr std::string_view name = "IonType";
    // Needed as an explicit choice, because the zero value would be cation; with it, an unmatched
    // text claims no charge sign.
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{
        {E::anion, "anion"},
        {E::cation, "cation"},
        {E::undefined, "undefined"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::SpectrometerPolarity> {
    using E = zorvikmodels::SpectrometerPolarity;
    static constexpr std::string_view name = "SpectrometerPolarity";
    // An unmatched text gives positive, raw value 1, while a zeroed value is negative. The two
    // starting points are opposite polarities, so set the member explicitly.
    static constexpr std::optional<E> textDefault = E::positive;
    static constexpr EnumerationCase<E> cases[]{
        {E::positive, "positive"},
        {E::negative, "negative"},
        {E::dual, "dual"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::Quality> {
    using E = zorvikmodels::Quality;
    static constexpr std::string_view name = "Quality";
    // An unmatched text counts as not graded and not as fail, which keeps it apart from a real bad
    // grade.
    static constexpr std::optional<E> textDefault = E::notApplicable;
    static constexpr EnumerationCase<E> cases[]{
        {E::excellent, "excellent"},
        {E::veryGood, "veryGood"},
        {E::good, "good"},
        {E::fair, "fair"},
        {E::fail, "fail"},
        {E::notApplicable, "notApplicable"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::LineShapeModel> {
    using E = zorvikmodels::LineShapeModel;
    static constexpr std::string_view name = "LineShapeModel";
    static constexpr std::optional<E> textDefault = E::none;
    // The text of gsRinging is "gs+R", the one text in these tables that differs from its
    // enumerator's name. Text built from the enumerator name would miss its row, and the fallback
    // would then be none.
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::gs, "gs"},
        {E::gsRinging, "gs+R"},
        {E::fs, "fs"},
        {E::poisson, "poisson"},
        {E::lte, "lte"},
        {E::emg, "emg"},
        {E::emg2, "emg2"},
        {E::emg3, "emg3"},
        {E::nsemg, "nsemg"},
        {E::hemg11, "hemg11"},
        {E::hemg22, "hemg22"},
        {E::hemg33, "hemg33"},
        {E::user, "user"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::MoleculeCategory> {
    using E = zorvikmodels::MoleculeCategory;
    static constexpr std::string_view name = "MoleculeCategory";
    // An unmatched category text ends as undefined, which is also the initial value of the
    // category in a line type record.
    static constexpr std::optional<E> textDefault = E::undefined;
    // Each row takes its number from the enumerator, so the gap at 13 needs no filler row and the
    // table's position is not the raw value: hydrocarbon stands at index 13 but has raw value 14.
    static constexpr EnumerationCase<E> cases[]{
        {E::undefined, "undefined"},
        {E::waterCluster, "waterCluster"},
        {E::saltWaterCluster, "saltWaterCluster"},
        {E::metalCluster, "metalCluster"},
        {E::carboxylicAcid, "carboxylicAcid"},
        {E::aminoAcid, "aminoAcid"},
        {E::fattyAcid, "fattyAcid"},
        {E::metal, "metal"},
        {E::hydrogenCluster, "hydrogenCluster"},
        {E::carbonCluster, "carbonCluster"},
        {E::metalOxide, "metalOxide"},
        {E::organicWaterCluster, "organicWaterCluster"},
        {E::alkaliMetal, "alkaliMetal"},
        {E::hydrocarbon, "hydrocarbon"},
        {E::peptide, "peptide"},
        {E::functionalGroup, "functionalGroup"},
        {E::aminoAcidFragment, "aminoAcidFragment"},
        {E::fattyAcidFragment, "fattyAcidFragment"},
        {E::organicCluster, "organicCluster"},
        {E::metalWaterCluster, "metalWaterCluster"},
        {E::cluster, "cluster"},
        {E::ammoniaCluster, "ammoniaCluster"},
        {E::heavyWaterCluster, "heavyWaterCluster"},
        {E::heavyAmmoniaCluster, "heavyAmmoniaCluster"},
        {E::heavyOrganicCluster, "heavyOrganicCluster"},
        {E::pah, "pah"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::WaveformModel> {
    using E = zorvikmodels::WaveformModel;
    static constexpr std::string_view name = "WaveformModel";
    // An unmatched model name selects none, so a misspelt name looks the same afterwards as a
    // waveform for which no model was chosen.
    static constexpr std::optional<E> textDefault = E::none;
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::noShielding, "noShielding"},
        {E::noShieldingImageCharge, "noShieldingImageCharge"},
        {E::noShieldingImageChargeFlatTarget, "noShieldingImageChargeFlatTarget"},
        {E::shielding, "shielding"},
        {E::shieldingImageCharge, "shieldingImageCharge"},
        {E::userModel, "userModel"},
        {E::diffuse, "diffuse"},
        {E::onePulseDiffuse, "onePulseDiffuse"},
        {E::twoPulsesDiffuse, "twoPulsesDiffuse"},
        {E::threePulsesDiffuse, "threePulsesDiffuse"},
    };
};

template <> struct platform::EnumerationTraits<zorvikmodels::WaveformType> {
    using E = zorvikmodels::WaveformType;
    static constexpr std::string_view name = "WaveformType";
    // Marks the enum as not listable, yet other and undefined keep their rows, so both still have
    // a text.
    static constexpr bool listable = false;
    // The fallback is undefined and not other: an unmatched text gives raw value 0, while 100
    // comes only from the text "other".
    static constexpr std::optional<E> textDefault = E::undefined;
    static constexpr EnumerationCase<E> cases[]{
        {E::undefined, "undefined"},
        {E::highGainWaveform, "highGainWaveform"},
        {E::midGainWaveform, "midGainWaveform"},
        {E::lowGainWaveform, "lowGainWaveform"},
        {E::velocityGridWaveform, "velocityGridWaveform"},
        {E::targetWaveform, "targetWaveform"},
        {E::ionGridWaveform, "ionGridWaveform"},
        {E::highGainTargetWaveform, "highGainTargetWaveform"},
        {E::lowGainTargetWaveform, "lowGainTargetWaveform"},
        {E::accelerationGridWaveform, "accelerationGridWaveform"},
        {E::secondaryTargetWaveform, "secondaryTargetWaveform"},
        {E::other, "other"},
    };
};
