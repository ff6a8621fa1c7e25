#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Events/OrbitObject.hpp"

namespace zorvikmodels {

/// The orbital geometry of one dust-impact event.
struct ZorvikOrbitDTO {
    std::optional<platform::UUID> id;
    OrbitObject sc = OrbitObject::unknown;
    std::optional<OrbitObject> planet;
    std::optional<double> scPlanetDistance;
    std::optional<double> scSunDistance;
    std::optional<double> scLongitude;
    std::optional<double> scLatitude;
    std::optional<double> scElevation;
    std::optional<double> scHourAngle;
    std::optional<double> scPlanetL;
    std::optional<double> scPlanetLambda;
    std::optional<OrbitObject> moon1;
    std::optional<double> scMoon1Distance;
    std::optional<double> scMoon1OrbitDistance;
    std::optional<OrbitObject> moon2;
    std::optional<double> scMoon2Distance;
    std::optional<double> scMoon2OrbitDistance;
    std::optional<OrbitObject> moon3;
    std::optional<double> scMoon3Distance;
    std::optional<double> scMoon3OrbitDistance;
    std::optional<double> scSpeed;
    std::optional<double> impactKeplerSpeed;
    std::optional<double> impactRetrogradeKeplerSpeed;
    std::optional<double> instrumentSunAngle;
    std::optional<double> instrumentPlanetAngle;
    std::optional<double> instrumentScApexAngle;
    std::optional<double> instrumentKeplerRamAngle;
    std::optional<double> instrumentRetrogradeKeplerRamAngle;
    std::optional<double> instrumentPlasmaRamAngle;
    std::optional<double> instrumentRingplaneAngle;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikOrbitDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
