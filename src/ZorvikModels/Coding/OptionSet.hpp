#pragma once

// A set of named options held as the bits of one integer raw value. Every bit is kept, also bits
// that name no option. Set operations follow the usual set-algebra semantics.

#include <concepts>
#include <initializer_list>
#include <optional>
#include <utility>

namespace zorvikmodels {

template <typename Derived, std::integral Raw> class OptionSet {
public:
    using RawValue = Raw;

    Raw rawValue = 0;

    constexpr OptionSet() = default;
    constexpr explicit OptionSet(Raw raw) : rawValue(raw) {}

    /// The union of the listed options; an empty list gives the empty set.
    static constexpr Derived of(std::initializer_list<Derived> options) {
        Derived result;
        for (const auto& option : options) result.rawValue |= option.rawValue;
        return result;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    /// True when every bit of `member` is in the set.
    constexpr bool contains(const Derived& member) const { return (rawValue & member.rawValue) == member.rawValue; }

    constexpr Derived unionWith(const Derived& other) const { return Derived(Raw(rawValue | other.rawValue)); }
    constexpr Derived intersection(const Derived& other) const { return Derived(Raw(rawValue & other.rawValue)); }
    constexpr Derived symmetricDifference(const Derived& other) const {
        return Derived(Raw(rawValue ^ other.rawValue));
    }
    constexpr Derived subtracting(const Derived& other) const { return Derived(Raw(rawValue & ~other.rawValue)); }

    constexpr void formUnion(const Derived& other) { rawValue |= other.rawValue; }
    constexpr void formIntersection(const Derived& other) { rawValue &= other.rawValue; }
    constexpr void formSymmetricDifference(const Derived& other) { rawValue ^= other.rawValue; }
    constexpr void subtract(const Derived& other) { rawValue &= ~other.rawValue; }

    /// Adds `member`; answers whether it was missing, and the member now in the set.
    constexpr std::pair<bool, Derived> insert(const Derived& member) {
        const Derived old = intersection(member);
        if (old.rawValue == member.rawValue) return {false, old};
        formUnion(member);
        return {true, member};
    }
    /// Removes `member`; answers the bits that were in the set, nothing when none was.
    constexpr std::optional<Derived> remove(const Derived& member) {
        const Derived old = intersection(member);
        if (old.isEmpty()) return std::nullopt;
        subtract(member);
        return old;
    }
    /// Adds `member`; answers the bits that were already in the set, nothing when none was.
    constexpr std::optional<Derived> update(const Derived& member) {
        const Derived old = intersection(member);
        formUnion(member);
        if (old.isEmpty()) return std::nullopt;
        return old;
    }

    friend constexpr bool operator==(const OptionSet& a, const OptionSet& b) { return a.rawValue == b.rawValue; }
};

} // namespace zorvikmodels
