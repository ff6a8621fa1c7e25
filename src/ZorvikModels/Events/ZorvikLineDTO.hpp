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

/// One mass line identified in the spectrum of an event.
struct ZorvikLineDTO {
    std::optional<platform::UUID> id;
    platform::UUID eventID;
    std::optional<platform::UUID> lineTypeID;
    bool isReferenceLine = false;
    bool isTriggerLine = false;
    bool isLocked = false;
    bool isIgnored = false;
    double timeAtPeak = 0;
    std::optional<double> timeOfFlightAtPeak;
    std::optional<std::vector<double>> timesAtFWHM;
    std::optional<double> massAtPeak;
    std::optional<double> amplitude;
    std::optional<double> height;
    std::optional<double> massResolution;
    Quality quality = Quality::notApplicable;
    std::optional<double> s2n;
    std::optional<bool> isClipped;
    LineShapeModel shapeModel = LineShapeModel::none;
    std::optional<std::vector<double>> shapeFitParameter;
    std::optional<std::vector<double>> shapeFitParameterSigma;
    std::optional<std::string> shapeFitParameterInfo;
    std::optional<std::vector<double>> area;
    std::optional<std::vector<double>> shapeTimeRange;
    std::optional<double> shapeFitChi2;
    std::optional<std::vector<double>> abundance;
    std::optional<std::vector<double>> ringingRange;
    std::optional<std::vector<double>> ringingFitParameters;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikLineDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
