#pragma once

// The definition of one instrument: identity, version and provenance, detector, polarity, time
// and mass windows, stretch parameter, SPICE settings and the lists of its waveform, electrode,
// gain-stage and artefact definitions. A reference type: hold it in a std::shared_ptr.
//
// Threads: every stored property but `spectrumDefinition` lives in a box of the module's serial
// queue, so each single read or write is atomic; operations that touch several properties
// (copying, coding, saving) are not. `spectrumDefinition` is a plain field: change it from one
// thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Instruments/ProgramDatabase.hpp"
#include "Instruments/Spectrometer/SpectrometerError.hpp"
#include "Instruments/Spectrometer/SpectrometerProperties.hpp"
#include "Instruments/Synchronized.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "ZorvikModels/Instruments/ZorvikInstrumentDTO.hpp"

namespace instruments {

class Spectrometer {
public:
    using Text = spectrometerfields::Text;
    using OptionalText = spectrometerfields::OptionalText;
    using OptionalInteger = spectrometerfields::OptionalInteger;
    using Doubles = spectrometerfields::Doubles;
    using Floats = spectrometerfields::Floats;
    using GainStages = spectrometerfields::GainStages;
    using WaveformDefinitions = spectrometerfields::WaveformDefinitions;
    using ElectrodeDefinitions = spectrometerfields::ElectrodeDefinitions;
    using Artefacts = spectrometerfields::Artefacts;
    using OrbitObservables = spectrometerfields::OrbitObservables;

    /// Every stored property, for the full initialiser; the defaults are the initial values.
    struct Values {
#define VELO_SPECTROMETER_VALUES_MEMBER(Type, name, Name, initial, rule) Type name = initial;
        VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_VALUES_MEMBER)
#undef VELO_SPECTROMETER_VALUES_MEMBER
        WaveformDefinition spectrumDefinition;
    };

    /// A new spectrometer with the initial values and a new random uuid.
    Spectrometer();
    /// The full initialiser: every property from `values`; the artefacts are stored as new
    /// objects with the given values, never the caller's objects.
    explicit Spectrometer(const Values& values);
    Spectrometer(const Spectrometer&) = delete;
    Spectrometer& operator=(const Spectrometer&) = delete;

    // Boxed properties: name(), setName(v), modifyName(f) (a read and a write, not atomic).
#define VELO_SPECTROMETER_ACCESSORS(Type, name, Name, initial, rule)                                                  \
    Type name() const { return name##_.wrappedValue(); }                                                               \
    void set##Name(Type value) { name##_.setWrappedValue(std::move(value)); }                                          \
    template <typename F> void modify##Name(F&& change) { name##_.modify(std::forward<F>(change)); }
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_ACCESSORS)
#undef VELO_SPECTROMETER_ACCESSORS

    // The one plain property.
    WaveformDefinition spectrumDefinition() const { return spectrumDefinition_; }
    void setSpectrumDefinition(WaveformDefinition value) { spectrumDefinition_ = std::move(value); }
    template <typename F> void modifySpectrumDefinition(F&& change) { change(spectrumDefinition_); }

    /// The identity: the uuid.
    platform::UUID id() const { return uuid(); }
    /// Every property of the values; artefacts as new objects.
    Values values() const;

    /// Takes over every property of `other`, its uuid included; the artefacts as new objects.
    /// Nothing when `other` is this object.
    void copy(const Spectrometer& other);
    /// A new spectrometer holding this one's values (and uuid).
    std::shared_ptr<Spectrometer> copy() const;

    // Derived queries; each reads its property once.
    std::optional<WaveformDefinition> auxiliaryDefinition(waveforms::WaveformType type) const;
    std::optional<float> conversion(waveforms::WaveformType type) const;
    std::optional<ElectrodeDefinition> electrodeDefinition(ElectrodeType type) const;
    std::int64_t gainStageCount() const;
    bool hasDynodeChannels() const;
    bool hasAuxiliaryDefinitions() const;
    bool hasElectrodeDefinitions() const;
    bool hasArtefacts() const;
    bool hasOrbitObservables() const;
    /// The conversion table of the spectrum channel; none for a channel of raw source waveform.
    /// Throws the table's ConversionTableError.
    std::optional<waveforms::ConversionTable> loadConversionTable() const;

    // ---- Per-channel questions: the first auxiliary definition on the channel answers --------
    std::vector<AuxiliaryChannel> auxiliaryChannels() const;
    std::optional<WaveformDefinition> auxiliaryDefinition(AuxiliaryChannel channel) const;
    /// None also for a conversion of 0.
    std::optional<double> conversionFactor(AuxiliaryChannel channel) const;
    std::optional<AuxiliaryElectrodeType> electrodeType(AuxiliaryChannel channel) const;
    std::optional<SignalType> signalType(AuxiliaryChannel channel) const;
    std::optional<waveforms::WaveformType> waveformType(AuxiliaryChannel channel) const;
    bool isAnyTargetWaveform(AuxiliaryChannel channel) const;
    /// The transmission of a grid; 0 for an electrode.
    std::optional<double> transmission(AuxiliaryChannel channel) const;
    /// 1 for the reference channel (of the alternate target when asked), else its scaling factor.
    std::optional<double> scalingFactor(AuxiliaryChannel channel, bool alternateTarget) const;
    /// The distance of a grid; 0 for an electrode.
    std::optional<double> gridToTargetDistance(AuxiliaryChannel channel) const;
    std::optional<std::string> name(AuxiliaryChannel channel) const;
    std::optional<std::string> shortName(AuxiliaryChannel channel) const;
    std::optional<std::string> symbol(AuxiliaryChannel channel) const;
    std::optional<std::string> unit(AuxiliaryChannel channel) const;
    std::optional<waveforms::RawDataSource> rawDataSource(AuxiliaryChannel channel) const;
    bool isInfluenceSignal(AuxiliaryChannel channel) const;
    bool isChargeCollection(AuxiliaryChannel channel) const;
    bool isReference(AuxiliaryChannel channel, bool alternateTarget) const;
    bool hasImpactChargeFeature(AuxiliaryChannel channel) const;
    bool impactChargeFeatureIsMaximumAmplitude(AuxiliaryChannel channel) const;
    bool hasMaximumAmplitudeImpactChargeFeature(AuxiliaryChannel channel) const;
    bool auxiliaryHasDustChargeFeature(AuxiliaryChannel channel) const;
    bool dustChargeIsGridFeatureAmplitude(AuxiliaryChannel channel) const;
    bool hasBulge(AuxiliaryChannel channel) const;
    bool hasGridSensorDefinition(AuxiliaryChannel channel) const;
    bool hasGridSensorDefinitions() const;
    /// A user model counts as a model.
    bool hasWaveformModel(AuxiliaryChannel channel) const;
    /// The model only when its parameter list is not empty.
    std::optional<waveforms::WaveformModel> waveformModel(AuxiliaryChannel channel) const;
    std::optional<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>> waveformModelParameterInfo(
        AuxiliaryChannel channel) const;

    // ---- Notification names (declared; nothing posts them) --------------------------------
    static const std::string& notificationPrefix();
    static const std::string& didSendNotification();
    static const std::string& willChangeNotification();
    static const std::string& didChangeNotification();
    static const std::string& listDidChangeNotification();
    static const std::string& sensorDefinitionsWillChangeNotification();
    static const std::string& sensorDefinitionsDidChangeNotification();
    static const std::string& labDefinitionsWillChangeNotification();
    static const std::string& labDefinitionsDidChangeNotification();
    static const std::string& auxDefinitionsWillChangeNotification();
    static const std::string& auxDefinitionsDidChangeNotification();
    static const std::string& spiceDefinitionsWillChangeNotification();
    static const std::string& spiceDefinitionsDidChangeNotification();

    // ---- Class-level values (each read or write under one global lock) ------------------------
    using KnownSpectrometers = std::map<std::string, std::map<std::int64_t, std::filesystem::path>>;
    static std::optional<std::filesystem::path> spectrometersDirectory();
    static void setSpectrometersDirectory(std::optional<std::filesystem::path> folder);
    static void modifySpectrometersDirectory(const std::function<void(std::optional<std::filesystem::path>&)>& change);
    static KnownSpectrometers knownSpectrometers();
    static void setKnownSpectrometers(KnownSpectrometers value);
    static void modifyKnownSpectrometers(const std::function<void(KnownSpectrometers&)>& change);
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase() { return programDatabase(); }
    static constexpr float currentCatalogVersion = 2.0f;
    static platform::UUID builtInIdentifier1();
    static platform::UUID builtInIdentifier2();
    static platform::UUID builtInIdentifier3();
    static platform::UUID builtInIdentifier4();
    static platform::UUID builtInIdentifier5();
    static void setBuiltInIdentifier1(platform::UUID value);
    static void setBuiltInIdentifier2(platform::UUID value);
    static void setBuiltInIdentifier3(platform::UUID value);
    static void setBuiltInIdentifier4(platform::UUID value);
    static void setBuiltInIdentifier5(platform::UUID value);

    // ---- Coded form and archives ---------------------------------------------------------------
    void encode(platform::Encoder& encoder) const;
    /// Decodes a new spectrometer; the first missing required key (in record order) fails.
    static std::shared_ptr<Spectrometer> decode(platform::Decoder& decoder);
    /// "spectrometer" + the upper-case uuid + ".instrument".
    std::string archiveName() const;
    /// The property list (binary) inside a keyed archive, written atomically; archiveError.
    void writeArchive(const std::filesystem::path& file) const;
    /// The spectrometer of an archive file; nullptr when the archive has no root object;
    /// archiveError "Failed to unarchive Spectrometer object." for anything unreadable.
    static std::shared_ptr<Spectrometer> unarchive(const std::filesystem::path& file);
    /// The same for the bytes of an archive.
    static std::shared_ptr<Spectrometer> unarchiveData(const platform::Data& bytes);

    // ---- Property-list dictionary form and built-in spectrometers ------------------------------
    /// One entry of the built-in list; never fails (unsuitable values give the form's defaults).
    static std::shared_ptr<Spectrometer> fromDictionary(const platform::PlistValue::Dictionary& dictionary);
    /// A new spectrometer filled from the built-in entry `id` (initial values when none matches).
    static std::shared_ptr<Spectrometer> builtIn(std::int64_t id);
    /// Fills this spectrometer from the built-in entry `id`; an unreadable or missing list, or no
    /// matching entry, leaves it at its values (a missing list is logged).
    void loadBuiltIn(std::int64_t id);

    // ---- Registry of the archive folder ------------------------------------------------------------
    static void loadKnownSpectrometers();
    static bool prepareKnownSpectrometers();
    static std::vector<std::string> archiveFileNames(const std::filesystem::path& folder);
    void write(const std::string& path) const;
    std::optional<double> stretchParameterValue(
        const std::string& script, bool flag,
        const std::function<std::optional<double>(const std::string&, bool)>& evaluator = nullptr) const;
    std::optional<std::int64_t> electrodeID(ElectrodeType type) const;

    // ---- Queries by family and version over the reference database -------------------------
    /// A new spectrometer holding the stored definition of this family and version.
    static std::shared_ptr<Spectrometer> withFamily(const std::string& family, std::int64_t version);
    static std::optional<std::string> name(const std::optional<std::string>& family, std::int64_t version);
    static bool isReflectron(const std::optional<std::string>& family, std::int64_t version);
    static bool needsSpiceData(const std::optional<std::string>& family, std::int64_t version);
    static bool isArticulatable(const std::optional<std::string>& family, std::int64_t version);
    static std::optional<spice::SpiceObject> spiceSC(const std::optional<std::string>& family, std::int64_t version);
    static bool hasDynodeChannels(const std::optional<std::string>& family, std::int64_t version);
    static bool hasAdcNoise(const std::optional<std::string>& family, std::int64_t version);
    static bool hasOrbitObservables(const std::optional<std::string>& family, std::int64_t version);
    static bool isDualPolarity(const std::optional<std::string>& family, std::int64_t version);
    static bool isGainStage(const std::optional<std::string>& family, std::int64_t version);
    static bool hasPacketData(const std::optional<std::string>& family, std::int64_t version);

    // ---- Persistence: archive false works on the reference database, true on the folder ------
    /// Fills this spectrometer from the stored row of `uuid`. noReferenceDatabase without a
    /// database; ReferenceDatabaseError notFound when no row has it.
    void load(const platform::UUID& uuid);
    /// A new spectrometer filled by load(uuid).
    static std::shared_ptr<Spectrometer> withUUID(const platform::UUID& uuid);
    void load(const std::string& family, std::int64_t version, bool archive);
    void reload();
    void loadArchive(const std::string& family, std::int64_t version);
    bool load(const std::string& name, bool archive);
    /// Raises `revision`, stamps `lastSaved` and `catalogVersion` 2.0 and writes; when nothing is
    /// written (no store, or the write fails) the three values are put back. noReferenceDatabase /
    /// directoryDoesNotExist without the store.
    void save(bool archive);
    void remove(bool archive);
    std::string familyAndVersion() const;
    /// Fills this spectrometer from an archive file, then upgrades it.
    void load(const std::filesystem::path& file);
    /// Renumbers the electrode indices by id; an older catalog version is raised to 2.0 and saved
    /// to the database when one is set.
    void upgrade();
    static std::optional<std::vector<std::string>> names(bool archive);
    static std::optional<std::vector<std::string>> families(bool archive);
    static std::optional<std::vector<std::string>> versions(const std::string& family, bool archive);
    static std::optional<std::int64_t> latestVersion(const std::string& family, bool archive);
    static std::optional<std::int64_t> earliestVersion(const std::string& family, bool archive);
    static void refreshKnownSpectrometers();

    // ---- Service records -------------------------------------------------------------------------
    using Content = zorvikmodels::ZorvikInstrumentDTO;
    static constexpr std::string_view contentName() { return "Instrument DTO"; }
    /// The instrument record. An electrode definition or artefact that cannot be encoded fails the
    /// conversion with its encoding error (the record never goes out with a shortened list).
    zorvikmodels::ZorvikInstrumentDTO content() const;
    /// A new spectrometer from an instrument record; throws the first conversion or decoding error.
    static std::shared_ptr<Spectrometer> fromContent(const zorvikmodels::ZorvikInstrumentDTO& content);

private:
    void save(bool archive, bool requireStore);

#define VELO_SPECTROMETER_BOX_MEMBER(Type, name, Name, initial, rule) Synchronized<Type> name##_{initial};
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_BOX_MEMBER)
#undef VELO_SPECTROMETER_BOX_MEMBER
    WaveformDefinition spectrumDefinition_;
};

static_assert(Copy<Spectrometer>);

// Channel lists and maps of an optional spectrometer (empty or none without one).
/// The channels of the auxiliary definitions, sorted stably by raw value.
std::vector<AuxiliaryChannel> channels(const Spectrometer* spectrometer);
/// Channel to definition; a channel defined twice maps to the later definition.
std::map<AuxiliaryChannel, WaveformDefinition> definitionsByChannel(const Spectrometer* spectrometer);
/// The same in ascending channel order, as a list of pairs.
std::vector<std::pair<AuxiliaryChannel, WaveformDefinition>> orderedDefinitionsByChannel(
    const Spectrometer* spectrometer);
/// The auxiliary definitions; none when there are none.
std::optional<std::vector<WaveformDefinition>> auxiliaryDefinitions(const Spectrometer* spectrometer);
/// The definition at the channel's index in the list, whatever channel it names.
std::optional<WaveformDefinition> positionalDefinition(AuxiliaryChannel channel, const Spectrometer* spectrometer);
std::optional<waveforms::WaveformType> positionalWaveformType(AuxiliaryChannel channel,
                                                              const Spectrometer* spectrometer);

} // namespace instruments
