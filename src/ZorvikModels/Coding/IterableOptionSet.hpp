#pragma once

// Option sets whose options are the cases of an enumeration with a text form: the bit of an
// option is 1 shifted left by its position in the enumeration, and the set can be listed, set
// and coded by the options' texts.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/Coding.hpp"

namespace zorvikmodels {

/// Specialised per option enumeration with
///   static std::span<const std::pair<O, std::string_view>> cases();   declaration order, with texts
template <typename O> struct OptionSetOptionTraits;

/// An enumeration of named options: listable, comparable, with a lossless text form.
template <typename O>
concept OptionSetOption = std::equality_comparable<O> && requires {
    { OptionSetOptionTraits<O>::cases() } -> std::convertible_to<std::span<const std::pair<O, std::string_view>>>;
};

template <OptionSetOption O> std::vector<O> allOptions() {
    std::vector<O> result;
    for (const auto& [option, text] : OptionSetOptionTraits<O>::cases()) result.push_back(option);
    return result;
}

/// The option's text (for options with a string raw value: that raw value).
template <OptionSetOption O> std::string_view description(O option) {
    for (const auto& [candidate, text] : OptionSetOptionTraits<O>::cases())
        if (candidate == option) return text;
    return {};
}

/// The option whose text is exactly `text`, or nothing.
template <OptionSetOption O> std::optional<O> optionFromDescription(std::string_view text) {
    for (const auto& [option, name] : OptionSetOptionTraits<O>::cases())
        if (name == text) return option;
    return std::nullopt;
}

template <typename Derived, OptionSetOption O, std::unsigned_integral Raw> class IterableOptionSet {
public:
    using Option = O;
    using RawValue = Raw;

    Raw rawValue = 0;

    constexpr IterableOptionSet() = default;
    /// Keeps every bit given, also bits that name no option.
    constexpr explicit IterableOptionSet(Raw raw) : rawValue(raw) {}
    IterableOptionSet(std::initializer_list<O> options) { for (O option : options) rawValue |= bit(option); }
    explicit IterableOptionSet(const std::vector<O>& options) {
        for (O option : options) rawValue |= bit(option);
    }

    /// 1 shifted left by the option's position in declaration order.
    static Raw bit(O option) {
        const auto cases = OptionSetOptionTraits<O>::cases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].first == option) return Raw{1} << i;
        return 0;
    }

    /// The texts of the options in the set, in declaration order.
    std::vector<std::string> descriptions() const {
        std::vector<std::string> names;
        for (const auto& [option, text] : OptionSetOptionTraits<O>::cases())
            if (rawValue & bit(option)) names.emplace_back(text);
        return names;
    }
    /// Replaces every bit by those of the named options; names of no option are skipped.
    void setDescriptions(const std::vector<std::string>& names) {
        Raw raw = 0;
        for (const auto& name : names)
            if (auto option = optionFromDescription<O>(name)) raw |= bit(*option);
        rawValue = raw;
    }

    bool contains(O option) const { return (rawValue & bit(option)) != 0; }
    /// Answers whether the option was inserted, and the option now in the set.
    std::pair<bool, O> insert(O option) {
        if (contains(option)) return {false, option};
        rawValue |= bit(option);
        return {true, option};
    }
    /// Answers the removed option, nothing when it was not in the set.
    std::optional<O> remove(O option) {
        if (!contains(option)) return std::nullopt;
        rawValue &= ~bit(option);
        return option;
    }
    /// Answers the option when it was already in the set, nothing when it was inserted.
    std::optional<O> update(O option) {
        if (contains(option)) return option;
        rawValue |= bit(option);
        return std::nullopt;
    }

    Derived unionWith(const Derived& other) const { return Derived(Raw(rawValue | other.rawValue)); }
    Derived intersection(const Derived& other) const { return Derived(Raw(rawValue & other.rawValue)); }
    Derived symmetricDifference(const Derived& other) const { return Derived(Raw(rawValue ^ other.rawValue)); }
    Derived subtracting(const Derived& other) const { return Derived(Raw(rawValue & ~other.rawValue)); }
    void formUnion(const Derived& other) { rawValue |= other.rawValue; }
    void formIntersection(const Derived& other) { rawValue &= other.rawValue; }
    void formSymmetricDifference(const Derived& other) { rawValue ^= other.rawValue; }
    void subtract(const Derived& other) { rawValue &= ~other.rawValue; }

    bool isSubset(const Derived& other) const { return (rawValue & ~other.rawValue) == 0; }
    bool isSuperset(const Derived& other) const { return (rawValue & other.rawValue) == other.rawValue; }
    bool isDisjoint(const Derived& other) const { return (rawValue & other.rawValue) == 0; }
    bool isEmpty() const { return rawValue == 0; }

    friend bool operator==(const IterableOptionSet& a, const IterableOptionSet& b) {
        return a.rawValue == b.rawValue;
    }

    /// {"rawValue": number, "descriptions": [texts]}.
    void encode(platform::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode("rawValue", rawValue);
        container.encode("descriptions", descriptions());
    }
    /// The names decide when "descriptions" is present; otherwise "rawValue" is read.
    static Derived decode(platform::Decoder& decoder) {
        auto container = decoder.container();
        Derived set;
        if (container.contains("descriptions"))
            set.setDescriptions(container.decode<std::vector<std::string>>("descriptions"));
        else
            set.rawValue = container.decode<Raw>("rawValue");
        return set;
    }
};

} // namespace zorvikmodels
