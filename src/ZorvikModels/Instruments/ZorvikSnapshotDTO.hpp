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

/// One snapshot of an instrument: values taken at an event time, and corrected.
struct ZorvikSnapshotDTO {
    std::optional<platform::UUID> id;
    std::optional<std::int64_t> orderedID;
    std::optional<platform::UUID> dataSetID;
    platform::UUID instrumentID;
    platform::Date eventTime;
    std::optional<double> instrumentTime;
    std::optional<double> eventSCLK;
    std::vector<std::int64_t> snapshot;
    std::vector<std::int64_t> snapshotCorrected;
    SnapshotSource source = SnapshotSource::undefined;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikSnapshotDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
