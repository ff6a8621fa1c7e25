#pragma once

// A list of single-precision numbers in one BLOB column (a spectrometer's ADC noise): a keyed
// archive (secure coding) whose root is a data object holding the binary property list
// {"array": [reals]}.

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"

namespace instruments::detail {

struct FloatArray {
    static constexpr std::string_view declaredType = "BLOB";

    std::vector<float> array;

    void encode(platform::Encoder& encoder) const;
    /// Fails (DecodingError) without the key "array".
    static FloatArray decode(platform::Decoder& decoder);

    platform::Data columnValue() const;
    /// None when the archive has no root object; throws platform::Error for bytes that are no
    /// keyed archive of a data object or do not decode to the record.
    static std::optional<FloatArray> fromColumnValue(const platform::Data& blob);
};

} // namespace instruments::detail
