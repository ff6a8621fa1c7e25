// Questions about the stored definition of a family and version, each answered by loading it
// from the reference database; a failed load is logged and answered with the "no" value.

#include <exception>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerLog.hpp"

namespace instruments {

namespace {

// Runs one query in a fixed order: a missing family returns before a load is tried, then the load,
// then the answer. The result type comes from the "no" argument, so a caller with an optional
// result passes a typed empty optional, because a bare nullopt would fix the wrong type. The try
// block covers the load alone, so an exception thrown by the answer itself reaches the caller. The
// loaded object dies on return, so an answer must hand back a value and not a reference into it.
template <typename R, typename F>
R ask(const std::optional<std::string>& family, std::int64_t version, R no, F&& answer) {
    if (!family) return no;
    Spectrometer spectrometer;
    try {
        spectrometer.load(*family, version, false);
    } catch (const std::exception& error) {
        detail::spectrometerLog().error("failed to load spectrometer {} {}: {}", *family, version, error.what());
        return no;
    }
    return answer(spectrometer);
}

} // namespace

// Unlike the queries below, this lets the exception of a failed load reach the caller, so a
// returned pointer holds a loaded definition. Code with several questions about one family can
// call this once, since each query below loads again.
std::shared_ptr<Spectrometer> Spectrometer::withFamily(const std::string& family, std::int64_t version) {
    auto spectrometer = std::make_shared<Spectrometer>();
    spectrometer->load(family, version, false);
    return spectrometer;
}

// The empty optional stands for a missing family or a failed load, and a loaded definition gives
// an engaged one even if its name is empty.
std::optional<std::string> Spectrometer::name(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, std::optional<std::string>(),
               [](const Spectrometer& s) { return std::optional<std::string>(s.name()); });
}
// False has three causes: no family, a failed load, or a type other than reflectron. Callers that
// must tell them apart need withFamily.
bool Spectrometer::isReflectron(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false,
               [](const Spectrometer& s) { return s.spectrometerType() == SpectrometerType::reflectron; });
}
bool Spectrometer::needsSpiceData(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.needsSpiceData(); });
}
bool Spectrometer::isArticulatable(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.isArticulatable(); });
}
std::optional<spice::SpiceObject> Spectrometer::spiceSC(const std::optional<std::string>& family,
                                                        std::int64_t version) {
    return ask(family, version, std::optional<spice::SpiceObject>(),
               [](const Spectrometer& s) { return std::optional<spice::SpiceObject>(s.spiceSC()); });
}
bool Spectrometer::hasDynodeChannels(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.hasDynodeChannels(); });
}
bool Spectrometer::hasAdcNoise(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.hasAdcNoise(); });
}
bool Spectrometer::hasOrbitObservables(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.hasOrbitObservables(); });
}
// Compares with the dual case alone, so a single polarity of either sign gives false, as a failed
// load does.
bool Spectrometer::isDualPolarity(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false,
               [](const Spectrometer& s) { return s.polarity() == customunits::Polarity::dual; });
}
bool Spectrometer::isGainStage(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false, [](const Spectrometer& s) { return s.isGainStage(); });
}
bool Spectrometer::hasPacketData(const std::optional<std::string>& family, std::int64_t version) {
    return ask(family, version, false,
               [](const Spectrometer& s) { return s.eventDataSource() == EventDataSource::ccsdsPackets; });
}

} // namespace instruments
