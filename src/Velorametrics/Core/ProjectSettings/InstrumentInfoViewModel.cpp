/*
 * Builds the display texts of a project's instrument in the constructor, from the project and from
 * the spectrometer entry that entry() looks up. A missing entry is a normal case: the texts then
 * fall back to placeholders and the three row tests answer false.
 */
#include "Velorametrics/Core/ProjectSettings/InstrumentInfoViewModel.hpp"

#include <fmt/format.h>

#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

// The placeholder stands in only when the formatter yields no string.
std::string text(const std::shared_ptr<const platform::NumberFormatter>& formatter, double value,
                 std::string_view missing = "?") {
    // With the digits the value needs: 0.5 mm is not "0 mm".
    return platform::exactString(*formatter, value).value_or(std::string(missing));
}

} // namespace

InstrumentInfoViewModel::InstrumentInfoViewModel(std::shared_ptr<const Project> project, bool restrictToDynamicRange,
                                                 const platform::Locale& locale)
    : project_(std::move(project)), formatter_(locale) {
    const Project& p = *project_;
    const Spectrometer* settings = entry();
    instrument = std::string(displayName(p.instrument));
    instrumentType = settings ? std::string(platform::description(settings->type)) : "Unknown";
    resolutionType = settings ? std::string(platform::description(settings->resolutionType)) : "Unknown";
    // A missing entry takes this branch too, so a mass resolution is still tried for it.
    if (!settings || settings->resolutionType == ResolutionType::spectrometerLimited) {
        detectorResponse = "-";
        try {
            // The namespace is spelled out because the member string of the same name hides the
            // free function here.
            massResolution = text(formatter_.resolutionFormatter, velorametrics::massResolution(p.instrument, p.spectrometers()));
        } catch (const std::exception&) {
            massResolution = "-";
        }
    } else {
        massResolution = "-";
        // A project without a detector response shows a formatted 0, not "-".
        detectorResponse = text(formatter_.nsFormatter, p.detectorResponse().value_or(0), "-");
    }
    accelerationVoltage = text(formatter_.voltFormatter, p.accelerationVoltage.value());
    reflectronVoltage = text(formatter_.voltFormatter, p.reflectronVoltage.value());
    driftLength = settings ? text(formatter_.mmFormatter, settings->driftLength.value()) : "?";
    const auto length = p.reflectronLength();
    // An absent reflectron length becomes 0, whereas an absent stretch parameter below becomes
    // "-".
    reflectronLength = text(formatter_.mmFormatter, length ? length->value() : 0);
    const auto stretch = p.stretchParameter();
    stretchParameter = stretch ? text(formatter_.nsFormatter, *stretch) : "-";
    // With the restriction off, a minimum abundance of 0.001 gives "1000".
    dynamicRange = fmt::format("{:.0f}", restrictToDynamicRange ? p.dynamicRange : 1 / p.minimumAbundance);
}

// Gives a non-owning pointer, null when the project has no entry for its instrument, so callers
// test it before use.
const Spectrometer* InstrumentInfoViewModel::entry() const {
    return project_->spectrometer(project_->instrument).get();
}

bool InstrumentInfoViewModel::isLargeAreaReflectron() const {
    const Spectrometer* settings = entry();
    return settings && settings->type == InstrumentType::largeAreaReflectron;
}

bool InstrumentInfoViewModel::isReflectron() const {
    const Spectrometer* settings = entry();
    return settings && settings->type == InstrumentType::reflectron;
}

bool InstrumentInfoViewModel::isDetectorLimited() const {
    const Spectrometer* settings = entry();
    return settings && settings->resolutionType == ResolutionType::detectorLimited;
}

} // namespace velorametrics
