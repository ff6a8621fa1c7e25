/*
 * Converts features and gain-switch records to and from keyed containers. Each encode and decode
 * pair must use the same key strings, since the keys alone connect a stored value to its field.
 */
#include "Waveforms/Feature.hpp"

namespace waveforms {

void Feature::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("time", time);
    c.encode("amplitude", amplitude);
    c.encode("name", name);
    c.encode("symbol", symbol);
    c.encode("times", times);
    c.encode("amplitudes", amplitudes);
}

Feature Feature::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    Feature feature;
    feature.name = c.decode<std::string>("name");
    feature.symbol = c.decode<std::string>("symbol");
    feature.time = c.decode<double>("time");
    feature.amplitude = c.decode<double>("amplitude");
    // The two lists may be absent and then become empty, while the four values above are decoded
    // as required.
    feature.times = c.decodeIfPresent<std::vector<double>>("times").value_or(std::vector<double>{});
    feature.amplitudes = c.decodeIfPresent<std::vector<double>>("amplitudes").value_or(std::vector<double>{});
    return feature;
}

void ChangedGainContainer::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // An unset list writes no key, so decoding gives nullopt again and not an empty list.
    c.encodeIfPresent("yktGainSwitchTimes", yktGainSwitchTimes);
    c.encodeIfPresent("yktGainSwitchIndices", yktGainSwitchIndices);
    c.encode("yktStagnatedSwitch", yktStagnatedSwitch);
}

ChangedGainContainer ChangedGainContainer::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    ChangedGainContainer container;
    container.yktGainSwitchTimes = c.decodeIfPresent<std::vector<double>>("yktGainSwitchTimes");
    container.yktGainSwitchIndices = c.decodeIfPresent<std::vector<std::int64_t>>("yktGainSwitchIndices");
    // Unlike the two lists, the flag is required, matching the unconditional encode above.
    container.yktStagnatedSwitch = c.decode<bool>("yktStagnatedSwitch");
    return container;
}

} // namespace waveforms
