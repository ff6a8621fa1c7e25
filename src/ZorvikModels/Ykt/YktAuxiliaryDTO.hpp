#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace zorvikmodels {

/// One auxiliary signal of a second-service event.
struct YktAuxiliaryDTO {
    std::string name;
    std::int64_t length = 0;
    std::string amplitude;
    std::optional<std::string> dnAmplitude;
    std::string time;
    std::optional<double> maximumAmplitude;
    std::optional<double> baseline;
    std::optional<double> rmsNoise;
    std::optional<double> timeAt10PercentAmplitude;
    std::optional<double> timeAt90PercentAmplitude;
    std::optional<double> timeAtMaximumAmplitude;
    std::optional<std::int64_t> preProcessingDenoising;
    std::optional<std::int64_t> preProcessingShrinking;
    std::vector<std::int64_t> wfSwitch;
    std::vector<double> fitParameters;
    std::vector<double> fitParameterUncertainties;
    std::optional<std::int64_t> fitModel;
    bool isFitted = false;
    bool isClipped = false;
    std::optional<double> amplitudeFactor;
    std::optional<std::vector<double>> gridTimes;
    std::optional<std::vector<double>> gridAmplitudes;
    std::optional<double> mass;
    std::optional<double> speed;
    std::optional<double> radius;

    /// The arguments of the constructor from the second service's raw values, in its order.
    struct RawValues {
        std::string name;
        std::int64_t length = 0;
        std::string amplitude;
        std::optional<std::string> dnAmplitude;
        std::optional<std::int64_t> isComplete;
        std::optional<double> maximumAmplitude;
        std::string time;
        std::optional<double> baseline;
        std::optional<double> rmsNoise;
        std::optional<double> timeAt10PercentAmplitude;
        std::optional<double> timeAt90PercentAmplitude;
        std::optional<double> timeAtMaximumAmplitude;
        std::optional<std::int64_t> preProcessingDenoising;
        std::optional<std::int64_t> preProcessingShrinking;
        std::vector<std::optional<std::int64_t>> wfSwitch;
        std::vector<std::optional<double>> fitParameters;
        std::vector<std::optional<double>> fitParameterUncertainties;
        std::optional<std::int64_t> fitModel;
        std::optional<std::int64_t> isFitted;
        std::optional<double> ampFac;
        std::optional<std::vector<double>> gridTimes;
        std::optional<std::vector<double>> gridAmplitudes;
        std::optional<double> mass;
        std::optional<double> speed;
        std::optional<double> radius;
    };
    /// `isFitted` is true only for the code 1; `isClipped` is true when a completeness code is
    /// given and is not 1; the three lists drop their absent entries.
    static YktAuxiliaryDTO fromRawValues(const RawValues& raw);

    void encode(platform::Encoder& encoder) const;
    static YktAuxiliaryDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
