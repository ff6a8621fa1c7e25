/*
 * Cleans waveform samples in two stages. The overload for raw DN samples subtracts the ADC
 * pattern, converts to volts and hands the result to the overload for volts, which corrects the
 * baseline and then filters.
 */
#include "Waveforms/Denoising.hpp"

#include <optional>

#include "Platform/Concurrency/Task.hpp"

namespace waveforms {

std::vector<float> Denoising::denoise(const std::vector<std::uint16_t>& dnAmplitudes, const std::vector<double>& times,
                                      const std::shared_ptr<const numericalmethods::Background>& background,
                                      float noise, std::stop_token stop) const {
    // A missing table is a setting the user can get wrong, not a broken contract.
    if (!parameters.dn2v) throw ConversionTableError::invalidRange();
    // Working in float lets a corrected sample go below zero instead of wrapping: 3 minus 4.5
    // gives -1.5, which the table extrapolates.
    std::vector<float> amplitudes(dnAmplitudes.begin(), dnAmplitudes.end());
    const auto& pattern = parameters.adcNoise;
    // The check for an empty pattern also keeps the remainder below from dividing by zero.
    if (!pattern.empty())
        for (std::size_t i = 0; i < amplitudes.size(); ++i) amplitudes[i] -= pattern[i % pattern.size()];
    if (parameters.dn2v->rangeCount() == 0) throw ConversionTableError::invalidRange();
    amplitudes = parameters.dn2v->volts(amplitudes, 0);
    return denoise(std::move(amplitudes), times, background, noise, std::move(stop));
}

std::vector<float> Denoising::denoise(std::vector<float> amplitudes, const std::vector<double>& times,
                                      const std::shared_ptr<const numericalmethods::Background>& background,
                                      float noise, std::stop_token stop) const {
    platform::checkCancellation(stop);
    if (parameters.removeBackground) {
        // Without a background the samples stay as they are; `offset` is not used in its place.
        if (background) background->remove(times, amplitudes);
    } else if (parameters.offset != 0) {
        for (auto& amplitude : amplitudes) amplitude += parameters.offset;
    }
    platform::checkCancellation(stop);
    // Fewer than four samples are returned unfiltered.
    if (amplitudes.size() >= 4)
        parameters.filter.filter(amplitudes, parameters.filterDepth, std::nullopt, false, noise,
                                 parameters.waveletFrequencyCutoff, parameters.waveletType, parameters.waveletPar,
                                 parameters.waveletThreshold);
    return amplitudes;
}

} // namespace waveforms
