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

/// One status sample of an instrument.
struct ZorvikStatusDTO {
    std::optional<platform::UUID> id;
    std::optional<std::int64_t> orderedID;
    std::optional<platform::UUID> dataSetID;
    platform::UUID instrumentID;
    platform::Date eventTime;
    std::optional<double> instrumentTime;
    std::optional<double> eventSCLK;
    StatusSource source = StatusSource::undefined;
    std::vector<std::string> states;
    std::optional<std::vector<double>> voltages;
    std::optional<std::vector<double>> currents;
    std::optional<std::vector<double>> temperatures;
    OperationMode operationMode = OperationMode::undefined;
    bool isOn = false;
    bool isSensitive = false;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikStatusDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
