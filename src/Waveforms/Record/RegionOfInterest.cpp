/*
 * Restores and stores a region under four keys, which both directions must spell alike. Decoding
 * replaces the default members one by one and checks neither the length nor the order of the two
 * ranges.
 */
#include "Waveforms/Record/RegionOfInterest.hpp"

namespace waveforms {

RegionOfInterest::RegionOfInterest(platform::Decoder& decoder) {
    const auto container = decoder.container();
    timeRange = container.decode<std::vector<double>>("timeRange");
    massRange = container.decode<std::vector<double>>("massRange");
    timeIntegral = container.decode<double>("timeIntegral");
    massIntegral = container.decode<double>("massIntegral");
}

void RegionOfInterest::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("timeRange", timeRange);
    container.encode("massRange", massRange);
    container.encode("timeIntegral", timeIntegral);
    container.encode("massIntegral", massIntegral);
}

} // namespace waveforms
