/*
 * Writes a project id under the key "projectID" and reads it back under the same key, so both
 * functions must change together.
 */
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics::detail {

void encodeProjectID(platform::Encoder& encoder, const platform::UUID& projectID) {
    auto container = encoder.container();
    container.encode("projectID", projectID);
}

platform::UUID decodeProjectID(platform::Decoder& decoder) {
    return decoder.container().decode<platform::UUID>("projectID");
}

} // namespace velorametrics::detail
