/*
 * Implements the value side of a spectrometer: building, reading out and copying its properties,
 * simple queries over its definition lists, and the process-wide values shared by all
 * spectrometers. The field-list macro drives the constructor, values() and copy(), so one list
 * decides which boxed properties travel; the plain spectrum definition and the artefact objects
 * are handled separately after it. Class-level values sit in static boxes behind a single lock,
 * while instance properties use their own boxes. The gain list at the end is derived from the
 * number of dynode definitions.
 */
#include "Instruments/Spectrometer/Spectrometer.hpp"

#include <algorithm>
#include <utility>

#include "Instruments/Gain.hpp"
#include "Primitives/Locking/Lock.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace instruments {

namespace {

// Copies each artefact object, not just its pointer, so two spectrometers never share one that
// either could change. Null entries are dropped, so the result can be shorter than the input.
Spectrometer::Artefacts copiedArtefacts(const Spectrometer::Artefacts& artefacts) {
    Spectrometer::Artefacts result;
    result.reserve(artefacts.size());
    for (const auto& artefact : artefacts)
        if (artefact) result.push_back(artefact->copy());
    return result;
}

// The one lock of the class-level values: every box below stands for the same lock.
class ClassLock {
public:
    // Holds no state of its own: each ClassLock object forwards to the same static lock. A body
    // passed in should be short and should not call the class-level accessors, which wait on this
    // lock too.
    template <class F> std::invoke_result_t<F&> withLock(F&& body) const {
        return instance().withLock(std::forward<F>(body));
    }

private:
    static primitives::DarwinLock& instance() {
        static primitives::DarwinLock lock;
        return lock;
    }
};

template <typename T> using ClassBox = primitives::Locked<T, ClassLock>;

// Holds no folder until one is set.
ClassBox<std::optional<std::filesystem::path>>& directoryBox() {
    static ClassBox<std::optional<std::filesystem::path>> box;
    return box;
}
ClassBox<Spectrometer::KnownSpectrometers>& knownBox() {
    static ClassBox<Spectrometer::KnownSpectrometers> box;
    return box;
}

// The number must be 1 to 5, as it is turned straight into an array index: 1 picks boxes[0] and 5
// picks boxes[4].
ClassBox<platform::UUID>& identifierBox(int number) {
    // Built once, on the first call. Each parse result is dereferenced at once, so a literal
    // edited here must remain a well-formed UUID.
    static ClassBox<platform::UUID> boxes[5]{
        ClassBox<platform::UUID>(*platform::UUID::fromString("4DC7F89D-3C73-41CB-9AF5-02BBBA60DEF3")),
        ClassBox<platform::UUID>(*platform::UUID::fromString("81354F21-13A7-4C29-97E4-419220D39957")),
        ClassBox<platform::UUID>(*platform::UUID::fromString("D521CB3F-B505-4714-8E4C-2FCE146FCC40")),
        ClassBox<platform::UUID>(*platform::UUID::fromString("1A9670A6-16C0-4795-BDDA-73A5C6592EFF")),
        ClassBox<platform::UUID>(*platform::UUID::fromString("43F3D486-C449-4E8C-BB41-8C34DCAE49D7")),
    };
    return boxes[number - 1];
}

} // namespace

Spectrometer::Spectrometer() = default;

// Initialising the uuid box from the values replaces its default initialiser, so no random uuid is
// made just to be overwritten.
Spectrometer::Spectrometer(const Values& values) : uuid_(values.uuid) {
// Expands to one setter call per listed field. A property added to the list is picked up here and
// in the two expansions below; one kept outside it, like the spectrum definition, needs its own
// line in all three places.
#define VELO_SPECTROMETER_STORE(Type, name, Name, initial, rule) set##Name(values.name);
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_STORE)
#undef VELO_SPECTROMETER_STORE
    spectrumDefinition_ = values.spectrumDefinition;
    // Must follow the expansion, which has just stored the caller's own artefact pointers; this
    // replaces them with copies.
    setArtefacts(copiedArtefacts(values.artefacts));
}

Spectrometer::Values Spectrometer::values() const {
    Values result;
#define VELO_SPECTROMETER_READ(Type, name, Name, initial, rule) result.name = name();
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_READ)
#undef VELO_SPECTROMETER_READ
    result.spectrumDefinition = spectrumDefinition_;
    // The expansion filled the list with this object's own pointers; swapping in copies lets the
    // caller edit the result without touching this spectrometer.
    result.artefacts = copiedArtefacts(result.artefacts);
    return result;
}

// Properties are read and written one at a time, so a writer working on either object meanwhile
// can leave a mix of old and new values.
void Spectrometer::copy(const Spectrometer& other) {
    // Without this, copying onto itself would swap the artefacts for new objects and cut off
    // holders of the current ones.
    if (&other == this) return;
#define VELO_SPECTROMETER_COPY(Type, name, Name, initial, rule) set##Name(other.name());
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_COPY)
#undef VELO_SPECTROMETER_COPY
    spectrumDefinition_ = other.spectrumDefinition_;
    setArtefacts(copiedArtefacts(other.artefacts()));
}

std::shared_ptr<Spectrometer> Spectrometer::copy() const {
    // Starts with a fresh random uuid, which the copy on the next line overwrites with this
    // object's.
    auto result = std::make_shared<Spectrometer>();
    result->copy(*this);
    return result;
}

// ---- Derived queries -------------------------------------------------------------------------------

std::optional<WaveformDefinition> Spectrometer::auxiliaryDefinition(waveforms::WaveformType type) const {
    return first(auxiliaryDefinitions(), type);
}

// A stored conversion of 0 is passed on as it is, unlike in conversionFactor, which answers none
// for it.
std::optional<float> Spectrometer::conversion(waveforms::WaveformType type) const {
    if (auto definition = auxiliaryDefinition(type)) return definition->conversion;
    return std::nullopt;
}

std::optional<ElectrodeDefinition> Spectrometer::electrodeDefinition(ElectrodeType type) const {
    // The accessor returns a new list on each call, so it is held in a local: begin, end and the
    // found position must all belong to the same list.
    const auto list = electrodeDefinitions();
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.type == type; });
    if (found == list.end()) return std::nullopt;
    return *found;
}

std::int64_t Spectrometer::gainStageCount() const { return static_cast<std::int64_t>(dynodesDefinition().size()); }
// A single stage counts in gainStageCount but offers no choice of channel, so two are needed here;
// available() below uses the same limit.
bool Spectrometer::hasDynodeChannels() const { return dynodesDefinition().size() > 1; }
bool Spectrometer::hasAuxiliaryDefinitions() const { return !auxiliaryDefinitions().empty(); }
bool Spectrometer::hasElectrodeDefinitions() const { return !electrodeDefinitions().empty(); }
bool Spectrometer::hasArtefacts() const { return !artefacts().empty(); }
// Both a missing list and an empty one answer false.
bool Spectrometer::hasOrbitObservables() const {
    const auto observables = orbitObservables();
    return observables && !observables->empty();
}

std::optional<waveforms::ConversionTable> Spectrometer::loadConversionTable() const {
    const auto definition = spectrumDefinition();
    if (definition.rawDataSource == waveforms::RawDataSource::waveform) return std::nullopt;
    return waveforms::ConversionTable(definition.conversionTable);
}

// ---- Notification names ------------------------------------------------------------------------------

#define VELO_SPECTROMETER_NOTIFICATION(function, text)                                                                \
    const std::string& Spectrometer::function() {                                                                      \
        static const std::string name(text);                                                                           \
        return name;                                                                                                   \
    }
// Each expansion defines one function with its own static string, so the returned reference stays
// valid after the call and no string is built on later calls.
VELO_SPECTROMETER_NOTIFICATION(notificationPrefix, "com.Tolvo.Spectrometer")
VELO_SPECTROMETER_NOTIFICATION(didSendNotification, "com.Tolvo.Spectrometer.DidSendNoticiation")
VELO_SPECTROMETER_NOTIFICATION(willChangeNotification, "com.Tolvo.Spectrometer.SpectrometerWillChange")
VELO_SPECTROMETER_NOTIFICATION(didChangeNotification, "com.Tolvo.Spectrometer.SpectrometerDidChange")
VELO_SPECTROMETER_NOTIFICATION(listDidChangeNotification, "com.Tolvo.Spectrometer.SpectrometerListDidChange")
VELO_SPECTROMETER_NOTIFICATION(sensorDefinitionsWillChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerSensorDefinitionsWillChange")
VELO_SPECTROMETER_NOTIFICATION(sensorDefinitionsDidChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerSensorDefinitionsDidChange")
VELO_SPECTROMETER_NOTIFICATION(labDefinitionsWillChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerLabDefinitionsWillChange")
VELO_SPECTROMETER_NOTIFICATION(labDefinitionsDidChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerLabDefinitionsDidChange")
VELO_SPECTROMETER_NOTIFICATION(auxDefinitionsWillChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerAuxDefinitionsWillChange")
VELO_SPECTROMETER_NOTIFICATION(auxDefinitionsDidChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerAuxDefinitionsDidChange")
VELO_SPECTROMETER_NOTIFICATION(spiceDefinitionsWillChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerSpiceDefinitionsWillChange")
VELO_SPECTROMETER_NOTIFICATION(spiceDefinitionsDidChangeNotification,
                               "com.Tolvo.Spectrometer.SpectrometerSpiceDefinitionsDidChange")
#undef VELO_SPECTROMETER_NOTIFICATION

// ---- Class-level values ----------------------------------------------------------------------------

std::optional<std::filesystem::path> Spectrometer::spectrometersDirectory() { return directoryBox().wrappedValue(); }
void Spectrometer::setSpectrometersDirectory(std::optional<std::filesystem::path> folder) {
    directoryBox().setWrappedValue(std::move(folder));
}
// The change runs on the stored value while the lock is held, so reading and writing form one
// step. A separate get and set would let another thread's write in between be lost.
void Spectrometer::modifySpectrometersDirectory(
    const std::function<void(std::optional<std::filesystem::path>&)>& change) {
    // An empty function would throw std::bad_function_call here.
    directoryBox().withLock([&](std::optional<std::filesystem::path>& value) { change(value); });
}

// Hands out a copy of the whole map, so editing the result changes nothing stored; use
// modifyKnownSpectrometers to add or drop a single entry.
Spectrometer::KnownSpectrometers Spectrometer::knownSpectrometers() { return knownBox().wrappedValue(); }
void Spectrometer::setKnownSpectrometers(KnownSpectrometers value) { knownBox().setWrappedValue(std::move(value)); }
void Spectrometer::modifyKnownSpectrometers(const std::function<void(KnownSpectrometers&)>& change) {
    knownBox().withLock([&](KnownSpectrometers& value) { change(value); });
}


platform::UUID Spectrometer::builtInIdentifier1() { return identifierBox(1).wrappedValue(); }
platform::UUID Spectrometer::builtInIdentifier2() { return identifierBox(2).wrappedValue(); }
platform::UUID Spectrometer::builtInIdentifier3() { return identifierBox(3).wrappedValue(); }
platform::UUID Spectrometer::builtInIdentifier4() { return identifierBox(4).wrappedValue(); }
platform::UUID Spectrometer::builtInIdentifier5() { return identifierBox(5).wrappedValue(); }
// The setters replace the value for the running process only; the boxes start from their literals
// again in the next one.
void Spectrometer::setBuiltInIdentifier1(platform::UUID value) { identifierBox(1).setWrappedValue(value); }
void Spectrometer::setBuiltInIdentifier2(platform::UUID value) { identifierBox(2).setWrappedValue(value); }
void Spectrometer::setBuiltInIdentifier3(platform::UUID value) { identifierBox(3).setWrappedValue(value); }
void Spectrometer::setBuiltInIdentifier4(platform::UUID value) { identifierBox(4).setWrappedValue(value); }
void Spectrometer::setBuiltInIdentifier5(platform::UUID value) { identifierBox(5).setWrappedValue(value); }


// ---- Gains offered ---------------------------------------------------------------------------------

std::vector<Gain> available(const Spectrometer* spectrometer) {
    // No spectrometer offers no gains, so callers may pass a null pointer.
    if (!spectrometer) return {};
    const auto count = spectrometer->dynodesDefinition().size();
    // With 0 or 1 stages there is nothing to choose between, so the list is empty rather than
    // holding one gain.
    if (count < 2) return {};
    std::vector<Gain> result;
    // Gains are numbered from 1 and stop at 9: 3 stages give gains 1, 2 and 3, while 12 stages
    // give 1 to 9 and the other three are not offered.
    for (std::size_t position = 0; position < 9 && position < count; ++position)
        result.push_back(static_cast<Gain>(position + 1));
    return result;
}

} // namespace instruments
