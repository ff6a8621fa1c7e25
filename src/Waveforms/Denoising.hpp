#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "NumericalMethods/Signal/Background.hpp"
#include "NumericalMethods/Signal/NoiseFilter.hpp"
#include "NumericalMethods/Wavelets/WlThresholding.hpp"
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"
#include "Waveforms/ConversionTable.hpp"

namespace waveforms {

/// How a waveform is denoised; made field by field, not stored.
struct DenoisingParameters {
    numericalmethods::NoiseFilter filter;
    std::int64_t filterDepth = 0;
    std::int64_t waveletFrequencyCutoff = 0;
    numericalmethods::WlWaveletType waveletType{};
    std::int64_t waveletPar = 0;
    numericalmethods::WlThresholding waveletThreshold{};
    /// Subtract `adcNoise` from the raw DN samples and convert them with `dn2v`.
    bool removeADCNoise = false;
    /// The ADC noise pattern in DN, repeated along the samples.
    std::vector<float> adcNoise;
    /// The table whose first row converts the corrected DN samples to volts.
    std::shared_ptr<const ConversionTable> dn2v;
    /// Subtract the background given to the call; when false, add `offset` instead.
    bool removeBackground = false;
    std::shared_ptr<const numericalmethods::Background> background;
    float offset = 0;
    bool enforce = false;
};

/// Denoises amplitudes in up to four steps: ADC-noise subtraction and conversion to volts (DN
/// samples only), background subtraction or offset, and the noise filter scaled by the noise
/// level. Each call runs on the caller's thread and checks `stop` before the background step and
/// before the filter step, throwing `platform::CancellationError` when a stop was requested.
struct Denoising {
    DenoisingParameters parameters;

    /// Raw DN samples: sample i loses adcNoise[i mod m] (nothing when the pattern is empty), then
    /// the first row of `dn2v` converts them to volts. Throws `ConversionTableError::invalidRange`
    /// without a table or when the table cannot convert (no row, a row shorter than the DN axis).
    std::vector<float> denoise(const std::vector<std::uint16_t>& dnAmplitudes, const std::vector<double>& times,
                               const std::shared_ptr<const numericalmethods::Background>& background, float noise,
                               std::stop_token stop = {}) const;

    /// Amplitudes already in volts. Throws the background's error when its subtraction fails.
    std::vector<float> denoise(std::vector<float> amplitudes, const std::vector<double>& times,
                               const std::shared_ptr<const numericalmethods::Background>& background, float noise,
                               std::stop_token stop = {}) const;
};

} // namespace waveforms
