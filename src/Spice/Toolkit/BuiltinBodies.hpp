#pragma once

#include <span>
#include <string_view>

namespace spice::toolkit::detail {

struct BuiltinBody {
    int code;
    std::string_view name;
};

/// The toolkit's built-in body names, in the order of precedence (later wins).
std::span<const BuiltinBody> builtinBodies();

} // namespace spice::toolkit::detail
