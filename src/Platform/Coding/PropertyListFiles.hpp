#pragma once

// The property-list coders for large documents (a project file, say): the same bytes and values
// as PropertyListEncoder (binary format) and PropertyListDecoder, without the property-list tree
// between the bytes and the coders' own tree. A binary property list is read straight into the
// coders' tree, the elements of its large arrays near the top side by side, and that tree is
// freed side by side once the value is read.
//
//     const Data bytes = platform::binaryPropertyList(project);
//     auto read = platform::decodePropertyList<std::shared_ptr<Project>>(bytes);

#include "Platform/Coding/PropertyListCoding.hpp"

namespace platform {

namespace detail {
/// The binary property list of a tree: plistBytes(plistFromNode(root), binary).
Data binaryPlistOfNode(const Node& root);
/// The tree of property-list bytes: nodeFromPlist(plistFromBytesForDecoding(bytes)).
Node nodeOfPlistBytes(const Data& bytes);
/// Frees a tree, the elements of its large arrays near the top side by side.
void releaseSideBySide(Node&& root);
} // namespace detail

/// PropertyListEncoder().encode(value) in the binary format; EncodingError when a value cannot be written.
template <typename T> Data binaryPropertyList(const T& value, const CodingUserInfo& userInfo = {}) {
    detail::Node root;
    const detail::EncodingContext context{detail::Format::propertyList, userInfo};
    detail::encodeInto(root, nullptr, context, value);
    Data bytes = detail::binaryPlistOfNode(root);
    detail::releaseSideBySide(std::move(root));
    return bytes;
}

/// PropertyListDecoder().decode<T>(bytes): binary or XML bytes; data corrupted when they are no
/// property list.
template <typename T> T decodePropertyList(const Data& bytes, const CodingUserInfo& userInfo = {}) {
    detail::Node root = detail::nodeOfPlistBytes(bytes);
    detail::DecodingContext context;
    context.format = detail::Format::propertyList;
    context.userInfo = userInfo;
    T value = detail::decodeFrom<T>(root, nullptr, context);
    detail::releaseSideBySide(std::move(root));
    return value;
}

} // namespace platform
