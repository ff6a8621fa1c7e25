#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace support {

/// A LeCroy trace file that cannot be converted.
class LecroyError : public platform::Error {
public:
    enum class Kind { fileAccessFailed, headerError, incompleteFile };

    explicit LecroyError(Kind kind);
    LecroyError(Kind kind, std::string description) : Error(std::move(description)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }
    friend bool operator==(const LecroyError& a, const LecroyError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

enum class VerticalCoupling { dc50Ohms, dc1MOhm, ac1MOhm, ground };

/// One converted trace: scaled samples, time axis, trigger time and channel settings.
struct WaveSurferTrace {
    std::vector<float> amplitudes;
    double startTime = 0;    ///< HORIZ_OFFSET
    double samplingTime = 0; ///< HORIZ_INTERVAL
    std::optional<platform::Date> timeStamp;
    std::array<float, 2> range{}; ///< MIN_VALUE, MAX_VALUE as stored
    VerticalCoupling verticalCoupling = VerticalCoupling::dc50Ohms;
    double probeAttenuation = 0;
};

/// Converts a waveform file of a LeCroy WaveSurfer oscilloscope (binary format: an 11-byte
/// preamble, the WAVEDESC descriptor, further blocks whose lengths the descriptor gives, then the
/// data arrays) into a trace. All values are little-endian.
struct LecroyImport {
    std::shared_ptr<const platform::Logger> logger;

    /// The trace of the file's first data array (every segment of a sequence record, one after
    /// the other), samples scaled by the vertical gain and offset (negated when `inverted`).
    /// Samples are signed 16-bit words for COMM_TYPE 1; otherwise signed bytes when the array
    /// holds one byte per point, 32-bit floats when it holds four. Fails with LecroyError:
    /// headerError for a descriptor that cannot be read, is not a WAVEDESC, has an array length
    /// that fits no sample form or an undefined vertical coupling; incompleteFile when the data
    /// array is cut short. A file that cannot be opened fails with StreamError.
    WaveSurferTrace convert(const std::filesystem::path& waveSurferFile, bool inverted) const;
};

} // namespace support
