#pragma once

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/PlistValue.hpp"

namespace platform {

enum class PropertyListFormat { binary, xml };

namespace detail {
PlistValue plistFromNode(const Node& node);
Node nodeFromPlist(const PlistValue& value);
Data plistBytes(const PlistValue& value, PropertyListFormat format);
PlistValue plistFromBytesForDecoding(const Data& bytes);
} // namespace detail

/// Writes values as property lists: dates as plist dates, data as plist data, UUIDs as their
/// upper-case text, an empty optional as the string "$null".
class PropertyListEncoder {
public:
    PropertyListFormat outputFormat = PropertyListFormat::binary;
    CodingUserInfo userInfo;

    template <typename T> PlistValue encodeToValue(const T& value) const {
        detail::Node root;
        const detail::EncodingContext context{detail::Format::propertyList, userInfo};
        detail::encodeInto(root, nullptr, context, value);
        return detail::plistFromNode(root);
    }
    /// The bytes in `outputFormat`; EncodingError when a value cannot be written.
    template <typename T> Data encode(const T& value) const {
        return detail::plistBytes(encodeToValue(value), outputFormat);
    }
};

/// Reads values from property lists; "$null" and a missing key read alike as absent, an integer
/// is accepted where a real is expected.
class PropertyListDecoder {
public:
    CodingUserInfo userInfo;

    template <typename T> T decode(const PlistValue& value) const {
        const detail::Node root = detail::nodeFromPlist(value);
        detail::DecodingContext context;
        context.format = detail::Format::propertyList;
        context.userInfo = userInfo;
        return detail::decodeFrom<T>(root, nullptr, context);
    }
    /// Binary or XML bytes; data corrupted when they are no property list.
    template <typename T> T decode(const Data& bytes) const {
        return decode<T>(detail::plistFromBytesForDecoding(bytes));
    }
};

} // namespace platform
