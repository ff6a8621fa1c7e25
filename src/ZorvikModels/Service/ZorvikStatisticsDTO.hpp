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

/// The data service's summary of its holdings. The two maps travel as arrays that
/// alternate an identifier and its count.
struct ZorvikStatisticsDTO {
    std::int64_t numberOfDatasets = 0;
    std::int64_t numberOfEvents = 0;
    std::int64_t numberOfWaveforms = 0;
    std::int64_t numberOfLines = 0;
    std::int64_t numberOfOrbits = 0;
    std::int64_t numberOfProcessing = 0;
    std::int64_t numberOfInstruments = 0;
    std::int64_t numberOfWaveformDefinitions = 0;
    std::int64_t numberOfTargets = 0;
    std::int64_t numberOfMaterials = 0;
    std::int64_t numberOfLineTypes = 0;
    std::int64_t numberOfCompositionTypes = 0;
    std::map<platform::UUID, std::int64_t> numberOfInstrumentEvents;
    std::map<platform::UUID, std::int64_t> numberOfDatasetEvents;

    void encode(platform::Encoder& encoder) const;
    static ZorvikStatisticsDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
