#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ZorvikModels/Coding/IterableOptionSet.hpp"

namespace zorvikmodels {

/// One right of an account; its text is the case name. Reached as ZorvikPermissions::Option.
enum class ZorvikPermissionsOption {
    yktReadPermission,
    zorvikReadPermission,
    zorvikUpdatePermission,
    zorvikWritePermission,
    zorvikDropPermission,
};

template <> struct OptionSetOptionTraits<ZorvikPermissionsOption> {
    static std::span<const std::pair<ZorvikPermissionsOption, std::string_view>> cases() {
        using O = ZorvikPermissionsOption;
        static constexpr std::array<std::pair<O, std::string_view>, 5> table{{
            {O::yktReadPermission, "yktReadPermission"},
            {O::zorvikReadPermission, "zorvikReadPermission"},
            {O::zorvikUpdatePermission, "zorvikUpdatePermission"},
            {O::zorvikWritePermission, "zorvikWritePermission"},
            {O::zorvikDropPermission, "zorvikDropPermission"},
        }};
        return table;
    }
};

/// The rights the data service grants an account, as the bits of an unsigned 64-bit number.
class ZorvikPermissions : public IterableOptionSet<ZorvikPermissions, ZorvikPermissionsOption, std::uint64_t> {
public:
    using IterableOptionSet::IterableOptionSet;

    /// The names of all options, in declaration order.
    static std::vector<std::string> allPermissions() {
        std::vector<std::string> names;
        for (const auto& [option, text] : OptionSetOptionTraits<Option>::cases()) names.emplace_back(text);
        return names;
    }
};

} // namespace zorvikmodels
