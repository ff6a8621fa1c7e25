#pragma once

// The values that identify a statistics or catalog window: the window group of the locator's
// kind shows the window of an equal value or makes a new one.
//
// Each locator record names its window kind (`windowKind`, the key of its entry in the window
// kind registry: the raw value of its `AppWindows` case) and lists its fields once (`fields()`),
// from which its hash follows; `WindowLocator` holds any of them, so a new kind of window brings
// its record and its registry entry and nothing else.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Intents/AppWindows.hpp"

namespace velorametrics {

namespace detail {
inline void combineHash(std::size_t& seed, std::size_t value) noexcept {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
} // namespace detail

/// The cluster sequence window of a project's spectrum.
/// Coded with the keys "id" and "spectrumID", the latter only when present; a missing or null
/// "spectrumID" reads as absent.
struct ClusterSequenceWindowLocator {
    static constexpr std::string_view windowKind = rawValue(AppWindows::clusterSequenceView);
    platform::UUID id;
    std::optional<platform::UUID> spectrumID;
    friend bool operator==(const ClusterSequenceWindowLocator&, const ClusterSequenceWindowLocator&) = default;
    auto fields() const noexcept { return std::tie(id, spectrumID); }

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
        c.encodeIfPresent("spectrumID", spectrumID);
    }
    static ClusterSequenceWindowLocator decode(platform::Decoder& decoder) {
        const auto c = decoder.container();
        return {c.decode<platform::UUID>("id"), c.decodeIfPresent<platform::UUID>("spectrumID")};
    }
};

/// The molecule sequence window of a project's spectrum.
/// Coded with the keys "id" and "spectrumID", both required.
struct MoleculeSequenceWindowLocator {
    static constexpr std::string_view windowKind = rawValue(AppWindows::moleculeSequenceView);
    platform::UUID id;
    platform::UUID spectrumID;
    friend bool operator==(const MoleculeSequenceWindowLocator&, const MoleculeSequenceWindowLocator&) = default;
    auto fields() const noexcept { return std::tie(id, spectrumID); }

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
        c.encode("spectrumID", spectrumID);
    }
    static MoleculeSequenceWindowLocator decode(platform::Decoder& decoder) {
        const auto c = decoder.container();
        return {c.decode<platform::UUID>("id"), c.decode<platform::UUID>("spectrumID")};
    }
};

/// A statistics window of one project: its locator holds the project's id alone, coded as
/// {"id": "<UUID>"}. Each window is its own type, so equal ids of two kinds never compare equal.
template <AppWindows Window> struct ProjectStatisticsWindowLocator {
    static constexpr std::string_view windowKind = rawValue(Window);
    platform::UUID id;
    friend bool operator==(const ProjectStatisticsWindowLocator&, const ProjectStatisticsWindowLocator&) = default;
    auto fields() const noexcept { return std::tie(id); }

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
    }
    static ProjectStatisticsWindowLocator decode(platform::Decoder& decoder) {
        return {decoder.container().decode<platform::UUID>("id")};
    }
};

/// The speed-dependence study windows of a project.
using CompositionSpeedDependenceWindowLocator = ProjectStatisticsWindowLocator<AppWindows::compositionSpeedDependenceView>;
using LineAreaSpeedDependenceWindowLocator = ProjectStatisticsWindowLocator<AppWindows::lineAreaSpeedDependenceView>;
using MoleculeSpeedDependenceWindowLocator = ProjectStatisticsWindowLocator<AppWindows::moleculeSpeedDependenceView>;

/// A catalog window; one project id can name one window of each kind. Coded as
/// {"projectID": "<UUID>"}; decoding fails with the coder's missing-key or type-mismatch error.
/// The windows show the current document's catalogs, whatever project the locator names.
template <AppWindows Window> struct CatalogWindowLocator {
    static constexpr std::string_view windowKind = rawValue(Window);
    platform::UUID projectID;
    friend bool operator==(const CatalogWindowLocator&, const CatalogWindowLocator&) = default;
    auto fields() const noexcept { return std::tie(projectID); }

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("projectID", projectID);
    }
    static CatalogWindowLocator decode(platform::Decoder& decoder) {
        return {decoder.container().decode<platform::UUID>("projectID")};
    }
};

using LineCatalogWindowLocator = CatalogWindowLocator<AppWindows::lineCatalogView>;
using CompositionTypeCatalogWindowLocator = CatalogWindowLocator<AppWindows::compositionTypeCatalogView>;
using ClusterCatalogWindowLocator = CatalogWindowLocator<AppWindows::clusterCatalogView>;

/// A locator record: it names its window kind and compares by value.
template <class L>
concept WindowLocatorRecord = requires(const L& a, const L& b) {
    { L::windowKind } -> std::convertible_to<std::string_view>;
    { a == b } -> std::convertible_to<bool>;
};

/// A locator record that lists its fields: it hashes by them.
template <class L>
concept HashableWindowLocatorRecord = WindowLocatorRecord<L> && requires(const L& a) { a.fields(); };

/// The hash of a record's fields, in their order (an absent optional hashes apart from every id).
template <HashableWindowLocatorRecord L> std::size_t hashValue(const L& locator) noexcept {
    std::size_t seed = std::hash<std::string_view>{}(L::windowKind);
    std::apply(
        [&seed](const auto&... field) {
            (detail::combineHash(seed, std::hash<std::remove_cvref_t<decltype(field)>>{}(field)), ...);
        },
        locator.fields());
    return seed;
}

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

/// Every locator record that lists its fields hashes by them.
template <velorametrics::HashableWindowLocatorRecord L> struct std::hash<L> {
    std::size_t operator()(const L& locator) const noexcept { return velorametrics::hashValue(locator); }
};
