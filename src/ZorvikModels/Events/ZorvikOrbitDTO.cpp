#include "ZorvikModels/Events/ZorvikOrbitDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikOrbitDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(sc), ZORVIK_FIELD(planet), ZORVIK_FIELD(scPlanetDistance),
    ZORVIK_FIELD(scSunDistance), ZORVIK_FIELD(scLongitude), ZORVIK_FIELD(scLatitude), ZORVIK_FIELD(scElevation),
    ZORVIK_FIELD(scHourAngle), ZORVIK_FIELD(scPlanetL), ZORVIK_FIELD(scPlanetLambda), ZORVIK_FIELD(moon1),
    ZORVIK_FIELD(scMoon1Distance), ZORVIK_FIELD(scMoon1OrbitDistance), ZORVIK_FIELD(moon2),
    ZORVIK_FIELD(scMoon2Distance), ZORVIK_FIELD(scMoon2OrbitDistance), ZORVIK_FIELD(moon3),
    ZORVIK_FIELD(scMoon3Distance), ZORVIK_FIELD(scMoon3OrbitDistance), ZORVIK_FIELD(scSpeed),
    ZORVIK_FIELD(impactKeplerSpeed), ZORVIK_FIELD(impactRetrogradeKeplerSpeed), ZORVIK_FIELD(instrumentSunAngle),
    ZORVIK_FIELD(instrumentPlanetAngle), ZORVIK_FIELD(instrumentScApexAngle), ZORVIK_FIELD(instrumentKeplerRamAngle),
    ZORVIK_FIELD(instrumentRetrogradeKeplerRamAngle), ZORVIK_FIELD(instrumentPlasmaRamAngle),
    ZORVIK_FIELD(instrumentRingplaneAngle), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikOrbitDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikOrbitDTO ZorvikOrbitDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikOrbitDTO>(decoder, fields);
}

} // namespace zorvikmodels
