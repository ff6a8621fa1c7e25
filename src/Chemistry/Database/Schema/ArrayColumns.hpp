#pragma once

// List values stored in one BLOB column of the reference database: a keyed archive whose root is
// a data object holding the record as a binary property list ({"array": [reals]} or
// {"uuids": [UUID texts]}). Databases written by earlier builds hold exactly this layering.

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// An ordered list of doubles as one column value.
class DoubleArray {
public:
    static constexpr std::string_view declaredType = "BLOB";

    DoubleArray() = default;
    explicit DoubleArray(std::vector<double> values) : array_(std::move(values)) {}
    const std::vector<double>& array() const noexcept { return array_; }

    void encode(platform::Encoder& encoder) const;
    /// Fails (DecodingError) without the key "array".
    static DoubleArray decode(platform::Decoder& decoder);

    /// The column blob.
    platform::Data columnValue() const;
    /// None when the archive's root is nil; throws (platform::Error) when the blob is no keyed
    /// archive, its root is no data object or the bytes hold no DoubleArray.
    static std::optional<DoubleArray> fromColumnValue(const platform::Data& blob);

private:
    std::vector<double> array_;
};

/// An ordered list of UUIDs as one column value (a catalog's item list).
class UUIDArray {
public:
    static constexpr std::string_view declaredType = "BLOB";

    UUIDArray() = default;
    explicit UUIDArray(std::vector<platform::UUID> uuids) : uuids_(std::move(uuids)) {}
    const std::vector<platform::UUID>& uuids() const noexcept { return uuids_; }

    void encode(platform::Encoder& encoder) const;
    /// Fails (DecodingError) without the key "uuids" or with a text that is no UUID.
    static UUIDArray decode(platform::Decoder& decoder);

    platform::Data columnValue() const;
    /// As DoubleArray::fromColumnValue.
    static std::optional<UUIDArray> fromColumnValue(const platform::Data& blob);

    friend bool operator==(const UUIDArray&, const UUIDArray&) = default;

private:
    std::vector<platform::UUID> uuids_;
};

} // namespace chemistry
