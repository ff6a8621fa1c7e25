/*
 * Applies a denoising setting to samples, and encodes, decodes and hashes that setting. The
 * copying variant takes its samples by value and hands them to the in-place filter, which picks an
 * algorithm by kind. Moving average and Lee run on shifted samples and add the shift back
 * afterwards. The kind also decides which of the other two fields count.
 */
#include "NumericalMethods/Signal/DenoisingFilter.hpp"

#include <algorithm>

#include "NumericalMethods/Signal/NoiseFilter.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("NumericalMethods", "DenoisingFilter");
    return instance;
}

void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::vector<DenoisingFilter> DenoisingFilter::allCases() {
    return {none(), smooth(2), lee(2), median(2), wavelet(WlWaveletType::symlet, 8)};
}

std::optional<std::int64_t> DenoisingFilter::depth() const {
    if (kind_ == Kind::none)
        return std::nullopt;
    return value_;
}

std::optional<WlWaveletType> DenoisingFilter::waveletType() const {
    if (kind_ != Kind::wavelet)
        return std::nullopt;
    return type_;
}

std::string DenoisingFilter::description() const { return std::string(platform::description(kind_)); }

void DenoisingFilter::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    // Opened before the switch so that none, too, leaves its key behind; decode finds the kind
    // from that key.
    auto nested = container.nestedContainer(platform::caseName(kind_));
    switch (kind_) {
    case Kind::none: break;
    case Kind::smooth:
    case Kind::lee:
    case Kind::median: nested.encode("_0", value_); break;
    case Kind::wavelet:
        nested.encode("_0", type_);
        nested.encode("_1", value_);
        break;
    }
}

DenoisingFilter DenoisingFilter::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    const Kind found = platform::decodeCaseKey<Kind>(container);
    const auto nested = container.nestedContainer(platform::caseName(found));
    switch (found) {
    case Kind::none: return none();
    case Kind::smooth: return smooth(nested.decode<std::int64_t>("_0"));
    case Kind::lee: return lee(nested.decode<std::int64_t>("_0"));
    case Kind::median: return median(nested.decode<std::int64_t>("_0"));
    case Kind::wavelet: {
        const auto type = nested.decode<WlWaveletType>("_0");
        return wavelet(type, nested.decode<std::int64_t>("_1"));
    }
    }
    return none();
}

// Skipping fields loses nothing, because the factories leave the skipped ones at fixed defaults: 0
// for the value of none, haar for the family of anything but wavelet.
std::size_t DenoisingFilter::hashValue() const noexcept {
    std::size_t seed = std::hash<std::int64_t>()(static_cast<std::int64_t>(kind_));
    if (kind_ == Kind::wavelet)
        hashCombine(seed, std::hash<std::int64_t>()(static_cast<std::int64_t>(type_)));
    if (kind_ != Kind::none)
        hashCombine(seed, std::hash<std::int64_t>()(value_));
    return seed;
}

void DenoisingFilter::filter(std::vector<float>& samples, std::optional<float> offset, bool isTruncatingEdge,
                             float sigma, std::int64_t waveletFrequencyCutoff, WlThresholding threshold) const {
    // On an empty range min_element returns the end iterator, which the cases below would
    // dereference.
    if (samples.empty())
        return;
    auto shift = [&samples](float value) {
        for (float& v : samples)
            v += value;
    };
    switch (kind_) {
    case Kind::none: return;
    case Kind::smooth: {
        // Brings the minimum to 0 for the averaging: {-3, 1, 5} is smoothed as {0, 4, 8}, then
        // lowered by 3 again.
        const float m = *std::min_element(samples.begin(), samples.end());
        if (m != 0)
            shift(-m);
        // Qualified because the static factory smooth hides the free function inside this class.
        numericalmethods::smooth(samples, value_, isTruncatingEdge);
        if (m != 0)
            shift(m);
        return;
    }
    case Kind::lee: {
        // An offset of 0 counts as given and turns the shift off; only an absent one falls back to
        // the minimum. With offset 2, {-3, 1, 5} is filtered as {-5, -1, 3}.
        const float o = offset.value_or(*std::min_element(samples.begin(), samples.end()));
        if (o != 0)
            shift(-o);
        detail::leeFilter(samples, value_, {}, logger());
        if (o != 0)
            shift(o);
        return;
    }
    case Kind::median: medianFilter(samples, value_); return;
    case Kind::wavelet: {
        auto result = detail::waveletShrinkage(samples, sigma, waveletFrequencyCutoff, type_, value_, threshold, {},
                                               logger());
        // The samples are replaced as a whole, and only when the shrinkage returned a result.
        if (result)
            samples = std::move(*result);
        return;
    }
    }
}

std::vector<float> DenoisingFilter::filtered(std::vector<float> samples, std::optional<float> offset,
                                             bool isTruncatingEdge, float sigma, std::int64_t waveletFrequencyCutoff,
                                             std::int64_t /*waveletPar*/, WlThresholding threshold) const {
    // This limit belongs to the copying variant alone: a direct call of filter also works on one
    // to three samples.
    if (samples.size() < 4)
        return samples;
    filter(samples, offset, isTruncatingEdge, sigma, waveletFrequencyCutoff, threshold);
    return samples;
}

} // namespace numericalmethods
