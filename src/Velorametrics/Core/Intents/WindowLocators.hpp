#pragma once

// The values that identify a statistics or catalog window: the window group of the locator's
// kind shows the window of an equal value or makes a new one.
//
// Each locator record names its window kind (`windowKind`, the key of its entry in the window
// kind registry); `WindowLocator` holds any of them, so a new kind of window brings its record
// and its registry entry and nothing else.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

namespace detail {
inline void combineHash(std::size_t& seed, std::size_t value) noexcept {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
/// The coded form of a locator of one project: the single key "id".
inline void encodeProjectIDAsID(platform::Encoder& encoder, const platform::UUID& id) {
    auto c = encoder.container();
    c.encode("id", id);
}
inline platform::UUID decodeProjectIDAsID(platform::Decoder& decoder) {
    return decoder.container().decode<platform::UUID>("id");
}
} // namespace detail

/// Hashes a locator by its own `hash()`.
struct WindowLocatorHash {
    template <class L> std::size_t operator()(const L& locator) const noexcept { return locator.hash(); }
};

/// The cluster sequence window of a project's spectrum.
/// Coded with the keys "id" and "spectrumID", the latter only when present; a missing or null
/// "spectrumID" reads as absent.
struct ClusterSequenceWindowLocator {
    static constexpr std::string_view windowKind = "clusterSequenceView";
    platform::UUID id;
    std::optional<platform::UUID> spectrumID;
    friend bool operator==(const ClusterSequenceWindowLocator&, const ClusterSequenceWindowLocator&) = default;

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
        c.encodeIfPresent("spectrumID", spectrumID);
    }
    static ClusterSequenceWindowLocator decode(platform::Decoder& decoder) {
        const auto c = decoder.container();
        return {c.decode<platform::UUID>("id"), c.decodeIfPresent<platform::UUID>("spectrumID")};
    }
    /// `id`, then a 0 marker for an absent spectrum or a 1 marker and the spectrum's id.
    std::size_t hash() const noexcept {
        std::size_t seed = std::hash<platform::UUID>{}(id);
        detail::combineHash(seed, spectrumID ? 1 : 0);
        if (spectrumID) detail::combineHash(seed, std::hash<platform::UUID>{}(*spectrumID));
        return seed;
    }
};

/// The molecule sequence window of a project's spectrum.
/// Coded with the keys "id" and "spectrumID", both required.
struct MoleculeSequenceWindowLocator {
    static constexpr std::string_view windowKind = "moleculeSequenceView";
    platform::UUID id;
    platform::UUID spectrumID;
    friend bool operator==(const MoleculeSequenceWindowLocator&, const MoleculeSequenceWindowLocator&) = default;

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
        c.encode("spectrumID", spectrumID);
    }
    static MoleculeSequenceWindowLocator decode(platform::Decoder& decoder) {
        const auto c = decoder.container();
        return {c.decode<platform::UUID>("id"), c.decode<platform::UUID>("spectrumID")};
    }
    std::size_t hash() const noexcept {
        std::size_t seed = std::hash<platform::UUID>{}(id);
        detail::combineHash(seed, std::hash<platform::UUID>{}(spectrumID));
        return seed;
    }
};

/// The speed-dependence study windows of a project, each coded with the single key "id".
struct CompositionSpeedDependenceWindowLocator {
    static constexpr std::string_view windowKind = "compositionSpeedDependenceView";
    platform::UUID id;
    friend bool operator==(const CompositionSpeedDependenceWindowLocator&,
                           const CompositionSpeedDependenceWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectIDAsID(encoder, id); }
    static CompositionSpeedDependenceWindowLocator decode(platform::Decoder& decoder) { return {detail::decodeProjectIDAsID(decoder)}; }
    std::size_t hash() const noexcept { return std::hash<platform::UUID>{}(id); }
};
struct LineAreaSpeedDependenceWindowLocator {
    static constexpr std::string_view windowKind = "lineAreaSpeedDependenceView";
    platform::UUID id;
    friend bool operator==(const LineAreaSpeedDependenceWindowLocator&,
                           const LineAreaSpeedDependenceWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectIDAsID(encoder, id); }
    static LineAreaSpeedDependenceWindowLocator decode(platform::Decoder& decoder) { return {detail::decodeProjectIDAsID(decoder)}; }
    std::size_t hash() const noexcept { return std::hash<platform::UUID>{}(id); }
};
struct MoleculeSpeedDependenceWindowLocator {
    static constexpr std::string_view windowKind = "moleculeSpeedDependenceView";
    platform::UUID id;
    friend bool operator==(const MoleculeSpeedDependenceWindowLocator&,
                           const MoleculeSpeedDependenceWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectIDAsID(encoder, id); }
    static MoleculeSpeedDependenceWindowLocator decode(platform::Decoder& decoder) { return {detail::decodeProjectIDAsID(decoder)}; }
    std::size_t hash() const noexcept { return std::hash<platform::UUID>{}(id); }
};

/// The catalog windows; one project id can name one window of each kind. Each is coded as
/// {"projectID": "<UUID>"}; decoding fails with the coder's missing-key or type-mismatch error.
/// The windows show the current document's catalogs, whatever project the locator names.
namespace detail {
void encodeProjectID(platform::Encoder& encoder, const platform::UUID& projectID);
platform::UUID decodeProjectID(platform::Decoder& decoder);
} // namespace detail

struct LineCatalogWindowLocator {
    static constexpr std::string_view windowKind = "lineCatalogView";
    platform::UUID projectID;
    friend bool operator==(const LineCatalogWindowLocator&, const LineCatalogWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectID(encoder, projectID); }
    static LineCatalogWindowLocator decode(platform::Decoder& decoder) { return {detail::decodeProjectID(decoder)}; }
};
struct CompositionTypeCatalogWindowLocator {
    static constexpr std::string_view windowKind = "compositionTypeCatalogView";
    platform::UUID projectID;
    friend bool operator==(const CompositionTypeCatalogWindowLocator&,
                           const CompositionTypeCatalogWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectID(encoder, projectID); }
    static CompositionTypeCatalogWindowLocator decode(platform::Decoder& decoder) {
        return {detail::decodeProjectID(decoder)};
    }
};
struct ClusterCatalogWindowLocator {
    static constexpr std::string_view windowKind = "clusterCatalogView";
    platform::UUID projectID;
    friend bool operator==(const ClusterCatalogWindowLocator&, const ClusterCatalogWindowLocator&) = default;
    void encode(platform::Encoder& encoder) const { detail::encodeProjectID(encoder, projectID); }
    static ClusterCatalogWindowLocator decode(platform::Decoder& decoder) { return {detail::decodeProjectID(decoder)}; }
};

/// A locator record: it names its window kind and compares by value.
template <class L>
concept WindowLocatorRecord = requires(const L& a, const L& b) {
    { L::windowKind } -> std::convertible_to<std::string_view>;
    { a == b } -> std::convertible_to<bool>;
};

/// Any window locator, an immutable value: equal when of the same record type with equal fields.
class WindowLocator {
public:
    template <WindowLocatorRecord L>
        requires(!std::is_same_v<std::remove_cvref_t<L>, WindowLocator>)
    WindowLocator(L locator) // NOLINT(google-explicit-constructor): a record is a locator
        : value_(std::make_shared<const Holder<L>>(std::move(locator))) {}

    /// The key of the window kind, equal to the record's `windowKind`.
    std::string_view kind() const noexcept { return value_->kind(); }
    /// The record, or none when the locator holds another type.
    template <WindowLocatorRecord L> const L* as() const noexcept {
        const auto* held = dynamic_cast<const Holder<L>*>(value_.get());
        return held ? &held->value : nullptr;
    }

    friend bool operator==(const WindowLocator& a, const WindowLocator& b) { return a.value_->equals(*b.value_); }

private:
    struct Value {
        virtual ~Value() = default;
        virtual std::string_view kind() const noexcept = 0;
        virtual bool equals(const Value& other) const = 0;
    };
    template <class L> struct Holder final : Value {
        explicit Holder(L value) : value(std::move(value)) {}
        std::string_view kind() const noexcept override { return L::windowKind; }
        bool equals(const Value& other) const override {
            const auto* same = dynamic_cast<const Holder*>(&other);
            return same && same->value == value;
        }
        L value;
    };

    std::shared_ptr<const Value> value_;
};

} // namespace velorametrics

template <> struct std::hash<velorametrics::ClusterSequenceWindowLocator> : velorametrics::WindowLocatorHash {};
template <> struct std::hash<velorametrics::MoleculeSequenceWindowLocator> : velorametrics::WindowLocatorHash {};
template <> struct std::hash<velorametrics::CompositionSpeedDependenceWindowLocator> : velorametrics::WindowLocatorHash {};
template <> struct std::hash<velorametrics::LineAreaSpeedDependenceWindowLocator> : velorametrics::WindowLocatorHash {};
template <> struct std::hash<velorametrics::MoleculeSpeedDependenceWindowLocator> : velorametrics::WindowLocatorHash {};
