#pragma once

// An ordered list of UUIDs in one BLOB column, by which a row of an instrument table names an
// ordered list of rows of another table. The blob is a keyed archive (secure coding) whose root
// is a data object holding the binary property list {"uuids": [UUID texts]}; reference
// databases of earlier builds hold exactly this.

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace instruments {

struct UUIDArray {
    static constexpr std::string_view declaredType = "BLOB";

    std::vector<platform::UUID> uuids;

    /// The UUIDs of the items, in list order.
    template <typename Range, typename Projection> static UUIDArray of(const Range& items, Projection uuidOf) {
        UUIDArray array;
        for (const auto& item : items) array.uuids.push_back(uuidOf(item));
        return array;
    }

    void encode(platform::Encoder& encoder) const;
    /// Fails (DecodingError) without the key "uuids" or with an element that is no UUID text.
    static UUIDArray decode(platform::Decoder& decoder);

    /// The column blob.
    platform::Data columnValue() const;
    /// None when the archive has no root object; throws platform::Error for bytes that are no
    /// keyed archive of a data object or do not decode to the record.
    static std::optional<UUIDArray> fromColumnValue(const platform::Data& blob);

    friend bool operator==(const UUIDArray&, const UUIDArray&) = default;
};

} // namespace instruments
