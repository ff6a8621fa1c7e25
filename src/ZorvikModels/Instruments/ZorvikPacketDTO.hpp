#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"

namespace zorvikmodels {

/// One CCSDS space packet of an instrument; `data` is compressed as `compression` says.
struct ZorvikPacketDTO {
    std::optional<platform::UUID> id;
    std::optional<std::int64_t> orderedID;
    std::optional<platform::UUID> dataSetID;
    std::optional<std::int64_t> datasetIdentifier;
    platform::UUID instrumentID;
    std::int64_t apid = 0;
    std::int64_t sequenceCount = 0;
    CCSDSSequenceFlag sequenceFlag = CCSDSSequenceFlag::unsegmented;
    std::int64_t length = 0;
    double packetGenerationTime = 0;
    platform::Date packetGenerationUTCTime;
    std::optional<platform::Data> data;
    CompressionAlgorithm compression = CompressionAlgorithm::none;
    bool isScienceData = false;
    bool isCatalogData = false;
    bool isStatusData = false;
    bool isMemoryData = false;
    bool isLog = false;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikPacketDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
