/*
 * Turns a float list into an archive blob for a column and back; encode and decode define the
 * record inside it.
 */
#include "Instruments/Tables/FloatArray.hpp"

#include "Platform/Archiving/ArchivedRecord.hpp"

namespace instruments::detail {

void FloatArray::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    // The key is part of the stored format: unless decode uses the same one, existing blobs no
    // longer decode.
    container.encode("array", array);
}

FloatArray FloatArray::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    return FloatArray{container.decode<std::vector<float>>("array")};
}

platform::Data FloatArray::columnValue() const { return platform::archivedRecord(*this, "FloatArray"); }

std::optional<FloatArray> FloatArray::fromColumnValue(const platform::Data& blob) {
    return platform::unarchivedRecord<FloatArray>(blob);
}

} // namespace instruments::detail
