#pragma once

// The property-list coders for large documents (a project file, say): the same bytes and values
// as PropertyListEncoder (binary format) and PropertyListDecoder, without the property-list tree
// between the bytes and the coders' own tree. A binary property list is read straight into the
// coders' tree, the elements of its large arrays near the top side by side, and that tree is
// freed side by side once the value is read.
//
//     const Data bytes = platform::binaryPropertyList(project);
//     auto read = platform::decodePropertyList<std::shared_ptr<Project>>(bytes);

#include "Platform/Coding/PlistObjectReader.hpp"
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

/// A property list whose top dictionary's array under one key is read later, element by element
/// (the spectra of a project, say, so that its window shows before they are read). Each element
/// is read and decoded on its own, with the checks and the coding path ("spectra.Index 7.…") of
/// the list read whole. Keeps the bytes for the elements.
///
///     const DeferredPropertyList list(bytes, "spectra");
///     auto project = list.decodeRoot<std::shared_ptr<Project>>();        // its spectra empty
///     auto spectrum = list.decodeElement<std::shared_ptr<Spectrum>>(7);   // any thread
class DeferredPropertyList {
public:
    /// Reads the bytes with that array left unread; data corrupted when they are no property
    /// list. XML bytes, a top object that is no dictionary or a value that is no array leave
    /// nothing unread.
    DeferredPropertyList(std::shared_ptr<const Data> bytes, std::string key);
    /// The same for bytes that `owner` keeps alive for as long as the list lives.
    DeferredPropertyList(std::shared_ptr<const void> owner, std::string_view bytes, std::string key);
    ~DeferredPropertyList();
    DeferredPropertyList(const DeferredPropertyList&) = delete;
    DeferredPropertyList& operator=(const DeferredPropertyList&) = delete;

    /// The tree read, the array left unread in it empty.
    const detail::Node& root() const noexcept { return root_; }
    /// The number of elements left unread.
    std::size_t deferredCount() const noexcept;

    template <typename T> T decodeRoot(const CodingUserInfo& userInfo = {}) const {
        return detail::decodeFrom<T>(root_, nullptr, context(userInfo));
    }
    /// Element `i` (below `deferredCount()`), read and decoded; thread-safe.
    template <typename T> T decodeElement(std::size_t i, const CodingUserInfo& userInfo = {}) const {
        const detail::Node node = element(i);
        return detail::decodeFrom<T>(node, detail::appendPath(detail::appendPath(nullptr, CodingKey(key_)),
                                                              CodingKey::index(static_cast<std::int64_t>(i))),
                                     context(userInfo));
    }

    /// Element `i` read straight from the bytes by `read(reader, element)`, which gives up (with
    /// PlistObjectReader::Unread, or any error) at a form it does not read; the element is then
    /// decoded as `decodeElement` does, whose result or error holds. Thread-safe.
    template <typename T, typename Read> T decodeElement(std::size_t i, Read&& read, const CodingUserInfo& userInfo = {}) const {
        PlistObjectReader::Ref element = 0;
        if (auto reader = elementReader(i, element)) {
            try {
                return read(*reader, element);
            } catch (...) {
                // Read again the generic way, which names what is wrong.
            }
        }
        return decodeElement<T>(i, userInfo);
    }

private:
    struct Reader;
    /// A reader of element i's objects (none for a list read whole) and its reference.
    std::optional<PlistObjectReader> elementReader(std::size_t i, PlistObjectReader::Ref& element) const;
    static detail::DecodingContext context(const CodingUserInfo& userInfo) {
        detail::DecodingContext context;
        context.format = detail::Format::propertyList;
        context.userInfo = userInfo;
        return context;
    }
    detail::Node element(std::size_t i) const;

    std::shared_ptr<const void> owner_;
    std::string_view bytes_;
    std::string key_;
    std::unique_ptr<Reader> reader_;
    detail::Node root_;
};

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
