/*
 * Maps the waveform value types to display texts, noise figures and channel kinds, mostly by
 * lookup in two constant tables. The issue table drives the list of options, the joined
 * description and the single-option name, so these agree on order and wording. The type table
 * serves both name functions through one search. The lists handed out by reference are built on
 * first call and live until the program ends, so callers may keep the references.
 */
#include "Waveforms/Record/WaveformValueTypes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace waveforms {

namespace {
// Each entry holds a single bit, and the row order is the order of allCases() and of the joined
// description. A new flag needs a row here to get a text.
constexpr std::array<std::pair<std::int64_t, std::string_view>, 7> issueTexts{{
    {WaveformIssues::clipped, "Clipped"},
    {WaveformIssues::notIncludesMaximum, "Not includes maximum"},
    {WaveformIssues::notIncludesT90, "Not includes T90"},
    {WaveformIssues::lateTrigger, "Late trigger"},
    {WaveformIssues::nonMonotonic, "Non monotonic"},
    {WaveformIssues::nonImpact, "Non impact"},
    {WaveformIssues::lowResolution, "Low resolution"},
}};

struct TypeNames {
    WaveformType type;
    std::string_view name;
    std::string_view shortName;
};
// The undefined row has to stay first, because namesOf() returns element 0 for a value that has no
// row.
constexpr std::array<TypeNames, 12> typeNames{{
    {WaveformType::undefined, "?", "?"},
    {WaveformType::highGainWaveform, "High Gain TOF", "HG TOF"},
    {WaveformType::midGainWaveform, "Mid Gain TOF", "MG TOF"},
    {WaveformType::lowGainWaveform, "Low Gain TOF", "LG TOF"},
    {WaveformType::velocityGridWaveform, "Velocity Grid", "QV"},
    {WaveformType::targetWaveform, "Target", "QT"},
    {WaveformType::ionGridWaveform, "Ion Grid", "QI"},
    {WaveformType::highGainTargetWaveform, "High Gain Target", "HG QT"},
    {WaveformType::lowGainTargetWaveform, "Low Gain Target", "LG QT"},
    {WaveformType::accelerationGridWaveform, "Acceleration Grid", "QA"},
    {WaveformType::secondaryTargetWaveform, "Secondary Target", "QT2"},
    {WaveformType::other, "Other", "Other"},
}};

const TypeNames& namesOf(WaveformType type) {
    for (const auto& entry : typeNames)
        if (entry.type == type) return entry;
    return typeNames[0];
}
} // namespace

const std::vector<WaveformIssues>& WaveformIssues::allCases() {
    static const std::vector<WaveformIssues> cases = [] {
        std::vector<WaveformIssues> result;
        for (const auto& [bit, text] : issueTexts) result.emplace_back(bit);
        return result;
    }();
    return cases;
}

// Tests each table bit against the value: 5 is 1 + 4 and gives "Clipped, Not includes T90". A
// value of 0, or one with only bits outside the table such as 128, gives an empty string.
std::string WaveformIssues::description() const {
    std::string text;
    for (const auto& [bit, name] : issueTexts) {
        if ((rawValue & bit) != bit) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// Compares the whole value instead of testing bits, so 4 gives "Not includes T90", while 5 and 0
// both give "Unknown".
std::string_view WaveformIssues::optionName() const {
    for (const auto& [bit, name] : issueTexts)
        if (rawValue == bit) return name;
    return "Unknown";
}

const std::vector<WaveformNoise>& waveformNoisePreferredOrder() {
    static const std::vector<WaveformNoise> order{WaveformNoise::gaussian, WaveformNoise::poisson};
    return order;
}

std::vector<double> standardDeviations(WaveformNoise noise, const std::vector<double>& amplitudes, double sigma,
                                       double scale) {
    // Prefilled with sigma, which is already the complete gaussian answer; scale plays no part in
    // that case.
    std::vector<double> result(amplitudes.size(), sigma);
    if (noise == WaveformNoise::gaussian) return result;
    const double factor = 1.0 / std::sqrt(scale);
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        result[i] = std::max(std::sqrt(std::fabs(amplitudes[i])) * factor, sigma);
    return result;
}

std::vector<float> standardDeviations(WaveformNoise noise, const std::vector<float>& amplitudes, double sigma,
                                      double scale) {
    const auto sigmaF = static_cast<float>(sigma);
    std::vector<float> result(amplitudes.size(), sigmaF);
    if (noise == WaveformNoise::gaussian) return result;
    // The factor is computed in double and narrowed once, so the loop itself runs in float
    // throughout.
    const auto factor = static_cast<float>(1.0 / std::sqrt(scale));
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        result[i] = std::max(std::sqrt(std::fabs(amplitudes[i])) * factor, sigmaF);
    return result;
}

std::string_view name(WaveformType type) noexcept { return namesOf(type).name; }
std::string_view shortName(WaveformType type) noexcept { return namesOf(type).shortName; }

// Works on the numeric codes, so the three gain channels must keep the contiguous codes 1 to 3.
bool isTOFChannel(WaveformType type) noexcept {
    const auto code = platform::rawValue(type);
    return code >= 1 && code <= 3;
}

// Codes 4 to 10 take in the grids and all target channels; undefined (0) and other (100) belong to
// neither this group nor the TOF one.
bool isChargeChannel(WaveformType type) noexcept {
    const auto code = platform::rawValue(type);
    return code >= 4 && code <= 10;
}

const std::vector<WaveformType>& waveformTypePreferredOrder() {
    using T = WaveformType;
    static const std::vector<T> order{T::highGainWaveform,        T::midGainWaveform,        T::lowGainWaveform,
                                      T::targetWaveform,          T::secondaryTargetWaveform, T::ionGridWaveform,
                                      T::velocityGridWaveform,    T::accelerationGridWaveform, T::highGainTargetWaveform,
                                      T::lowGainTargetWaveform,   T::other,                  T::undefined};
    return order;
}

// Takes the gains by value because it sorts them. The rank of the first gain less than 0.75 away
// from the requested one picks the channel: gains {40, 1, 10} with gain 10.5 sort to {1, 10, 40},
// match at position 1 and give the mid gain channel.
std::optional<WaveformType> waveformTypeFromGains(std::vector<double> gains, double gain) {
    if (gains.size() > 3) return std::nullopt;
    std::sort(gains.begin(), gains.end());
    const auto found = std::find_if(gains.begin(), gains.end(), [gain](double g) { return std::fabs(g - gain) < 0.75; });
    // An empty list also leaves here, which keeps gains.size() - 1 below from wrapping around.
    if (found == gains.end()) return std::nullopt;
    const auto position = found - gains.begin();
    // The row is the number of gains less one, the column the rank from lowest to highest.
    // Unfilled places in the shorter rows are never read, since the position stays below the
    // number of gains.
    static constexpr std::array<std::array<WaveformType, 3>, 3> byCount{{
        {WaveformType::highGainWaveform},
        {WaveformType::lowGainWaveform, WaveformType::highGainWaveform},
        {WaveformType::lowGainWaveform, WaveformType::midGainWaveform, WaveformType::highGainWaveform},
    }};
    return byCount[gains.size() - 1][static_cast<std::size_t>(position)];
}

WaveformType randomWaveformType() {
    // One generator per thread, seeded once, so concurrent calls share no state and need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> code(0, 9);
    // Every code from 0 to 9 is a declared case, so the optional holds a value; widening the range
    // past 10 would break that.
    return *platform::enumFromRawValue<WaveformType>(code(generator));
}

WaveformType waveformTypeFromDatabase(std::int64_t value) noexcept {
    return platform::enumFromRawValue<WaveformType>(value).value_or(WaveformType::undefined);
}

} // namespace waveforms
