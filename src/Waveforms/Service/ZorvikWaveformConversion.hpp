#pragma once

// The data service's record of a waveform, built from a waveform record: with its samples
// (compressed sample buffers) or with its derived values alone.

#include <optional>
#include <string>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"

namespace waveforms {

/// A sample buffer that could not be compressed: "Waveform compression failed: " + payload.
class ZorvikWaveformError : public platform::Error {
public:
    enum class Case { waveformCompressionFailed };

    static ZorvikWaveformError waveformCompressionFailed(std::string text) {
        return ZorvikWaveformError(Case::waveformCompressionFailed, std::move(text));
    }
    Case kind() const noexcept { return kind_; }
    const std::string& payload() const noexcept { return payload_; }

private:
    ZorvikWaveformError(Case kind, std::string payload);
    Case kind_;
    std::string payload_;
};

/// The buffer compressed by `algorithm` (unchanged for none); ZorvikWaveformError on failure.
platform::Data compress(const platform::Data& data, zorvikmodels::CompressionAlgorithm algorithm);

/// The service record with the waveform's samples: physical samples (with `factor` in place of
/// the conversion factor of method factor) and DN samples compressed by `compression`, explicit
/// sample times uncompressed. Throws ZorvikWaveformError, or the JSON encoder's error.
///
/// Integer fields that have no 64-bit form (a value that is not finite or out of range) stay
/// absent and are logged; gain-switch indices without one leave the index list absent.
zorvikmodels::ZorvikWaveformDTO zorvikWaveformDTO(const Waveform& waveform, const platform::UUID& eventID,
                                                  const platform::UUID& definitionID, std::optional<float> factor,
                                                  zorvikmodels::CompressionAlgorithm compression);
/// The record without samples: compression none, an empty amplitude buffer, no DN samples or times.
zorvikmodels::ZorvikWaveformDTO zorvikWaveformMetadataDTO(const Waveform& waveform, const platform::UUID& eventID,
                                                          const platform::UUID& definitionID);

/// The service's model of the same case name (a user model loses its UUID, the triangular grid
/// feature becomes none).
zorvikmodels::WaveformModel zorvikWaveformModel(const WaveformModel& model) noexcept;
/// The channel kind of the same case.
WaveformType waveformType(zorvikmodels::WaveformType type) noexcept;

} // namespace waveforms
