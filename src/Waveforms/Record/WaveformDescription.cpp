// The text a waveform gives of itself for logs and debugging.

#include "Platform/Foundation/NumberText.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// A feature and the text printed in front of its value. The order of the arrays below is the order
// of the output.
struct Item {
    WaveformFeature feature;
    const char* label;
};

// The labels carry their own leading space as separator, so only the first one has none. Entries
// are read through featurePoint, so they should be features stored as a single point.
constexpr Item rawItems[] = {
    {WaveformFeature::rawMaximumAmplitude, "max: "},  {WaveformFeature::raw10PercentAmplitude, " 10%: "},
    {WaveformFeature::raw50PercentAmplitude, " 50%: "}, {WaveformFeature::raw90PercentAmplitude, " 90%: "},
    {WaveformFeature::rawImpactValue, " imp: "},       {WaveformFeature::rawDustValue, " dust: "},
    {WaveformFeature::rawGridValue, " grid: "},        {WaveformFeature::rawBulgeValue, " bulge: "},
};

// There is no bulge entry here because the enumeration has no physical bulge case.
constexpr Item physicalItems[] = {
    {WaveformFeature::physicalMaximumAmplitude, "max: "},   {WaveformFeature::physical10PercentAmplitude, " 10%: "},
    {WaveformFeature::physical50PercentAmplitude, " 50%: "}, {WaveformFeature::physical90PercentAmplitude, " 90%: "},
    {WaveformFeature::physicalImpactValue, " imp: "},       {WaveformFeature::physicalDustValue, " dust: "},
    {WaveformFeature::physicalGridValue, " grid: "},
};
} // namespace

std::string Waveform::description() const {
    std::string text = "Waveform (" + name() + ")";
    if (const auto counts = amplitudeDN()) text += " amplitudeDN: [" + std::to_string(counts->size()) + "]";
    text += " amplitude: [" + std::to_string(samplingPoints()) + "]";
    // Interval and start lists are printed only for an equidistant record; otherwise the time base
    // is a list with one time per sample, too long for a log.
    if (isEquidistant()) {
        const auto intervals = dt();
        const auto starts = t0();
        text += " dt: [" + platform::numberListText(intervals) + "]";
        text += " t0: [" + platform::numberListText(starts) + "]";
    } else {
        text += " not equidistant";
    }
    text += "\n raw: ";
    for (const auto& item : rawItems) {
        text += item.label;
        const auto point = featurePoint(item.feature);
        // The point is [time, amplitude] and is printed amplitude first. Times are scaled by 1e6
        // to microseconds, so 2.5e-5 prints as 25.000µs.
        text += point ? platform::stringWithFormat("%f @ %.3fµs", (*point)[1], (*point)[0] * 1e6) : "nil";
    }
    text += "\n phys: ";
    for (const auto& item : physicalItems) {
        text += item.label;
        const auto point = featurePoint(item.feature);
        // Amplitudes are scaled by 1e15 for the fC unit, so 3.2e-14 prints as 32.0fC.
        text += point ? platform::stringWithFormat("%.1ffC @ %.3fµs", (*point)[1] * 1e15, (*point)[0] * 1e6) : "nil";
    }
    // The stored value is used rather than riseTime(), which would fall back to a derived time or
    // 0 and hide that nothing is stored.
    const auto rise = storedRiseTime();
    text += rise ? " tRise: " + platform::numberText(*rise * 1e6) + "µs" : " tRise: nil";
    return text;
}

} // namespace waveforms
