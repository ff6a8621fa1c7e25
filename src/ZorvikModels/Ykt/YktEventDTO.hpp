#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Ykt/YktAuxiliaryDTO.hpp"
#include "ZorvikModels/Ykt/YktLineDTO.hpp"

namespace zorvikmodels {

/// One dust-impact event of the second (spacecraft analyser) service.
struct YktEventDTO {
    std::int64_t id = 0;
    std::optional<std::int64_t> eventClassifier;
    std::optional<std::int64_t> calibrationRating;
    std::optional<std::int64_t> eventRating;
    std::int64_t sclk = 0;
    double baseline = 0;
    std::optional<platform::Date> changed;
    std::optional<platform::Date> generated;
    std::string model;
    std::int64_t isNoiseEvent = 0;
    std::int64_t mpLength = 0;
    std::string amplitude;
    std::optional<std::string> dnAmplitude;
    std::string time;
    std::optional<std::int64_t> preProcessingDenoising;
    std::optional<std::int64_t> preProcessingShrinking;
    std::optional<std::int64_t> nr;
    std::optional<std::int64_t> frameDescriptor;
    std::optional<std::int64_t> origin;
    std::optional<std::int64_t> compositionType;
    std::optional<double> projectilePotential;
    std::optional<double> projectileDeltaPotential;
    std::optional<double> projectileSpeed;
    std::optional<double> projectileDeltaSpeed;
    std::optional<double> projectileMass;
    std::optional<double> projectileDeltaMass;
    std::optional<double> projectileCharge;
    std::optional<double> projectileDeltaCharge;
    std::optional<std::int64_t> impactTarget;
    std::optional<double> genBasl;
    std::optional<double> rmsNoise;
    std::optional<std::int64_t> scaleId;
    std::optional<double> stretchParameter;
    std::optional<double> shiftParameter;
    std::optional<std::string> refLine;
    bool lateTrigger = false;
    std::optional<std::string> triggerChannel;
    std::optional<std::int64_t> backgroundModel;
    std::optional<std::int64_t> nModel;
    std::vector<double> backgroundModelAmplitudes;
    std::vector<double> backgroundModelTimes;
    std::vector<std::int64_t> clusterLength;
    std::optional<std::map<std::string, std::string>> instrumentSpecific;
    std::vector<YktAuxiliaryDTO> auxiliary;
    std::vector<YktLineDTO> lines;

    /// The arguments of the constructor from the second service's raw values, in its order
    /// (which is not the field order).
    struct RawValues {
        std::int64_t id = 0;
        std::optional<std::int64_t> eventClassifier;
        std::optional<std::int64_t> eventRating;
        std::optional<std::int64_t> calibrationRating;
        std::int64_t sclk = 0;
        double baseline = 0;
        std::optional<platform::Date> generated;
        std::optional<platform::Date> changed;
        std::string model;
        std::int64_t isNoiseEvent = 0;
        std::int64_t mpLength = 0;
        std::string amplitude;
        std::optional<std::string> dnAmplitude;
        std::string time;
        std::optional<std::int64_t> preProcessingDenoising;
        std::optional<std::int64_t> preProcessingShrinking;
        std::optional<std::int64_t> nr;
        std::optional<std::string> trigchannel;
        std::optional<std::int64_t> fdescr;
        std::optional<std::int64_t> origin;
        std::optional<std::int64_t> compositionType;
        std::optional<double> projectilePotential;
        std::optional<double> projectileDeltaPotential;
        std::optional<double> projectileSpeed;
        std::optional<double> projectileDeltaSpeed;
        std::optional<double> projectileMass;
        std::optional<double> projectileDeltaMass;
        std::optional<double> projectileCharge;
        std::optional<double> projectileDeltaCharge;
        std::optional<std::int64_t> impactTarget;
        std::optional<double> genBasl;
        std::optional<double> rmsNoise;
        std::optional<std::int64_t> scaleId;
        std::optional<double> stretchParameter;
        std::optional<double> shiftParameter;
        std::optional<std::string> refLine;
        std::optional<std::int64_t> lateTrigger;
        std::optional<std::int64_t> backgroundModel;
        std::optional<std::int64_t> nModel;
        std::vector<std::optional<double>> modelA;
        std::vector<std::optional<double>> modelT;
        std::vector<std::optional<std::int64_t>> clusterLength;
        std::optional<std::map<std::string, std::string>> instrumentSpecific;
        std::vector<YktAuxiliaryDTO> auxiliary;
        std::vector<YktLineDTO> lines;
    };
    /// `lateTrigger` is true only for the code 1; the model lists and cluster lengths drop their
    /// absent entries, and the model lists are cut to `nModel` values when it is at least 1.
    static YktEventDTO fromRawValues(const RawValues& raw);

    void encode(platform::Encoder& encoder) const;
    static YktEventDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
