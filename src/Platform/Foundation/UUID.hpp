#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A 128-bit universally unique identifier. Its text form is upper-case 8-4-4-4-12
/// hexadecimal; texts are read in either case.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// A new random (version 4) identifier.
    UUID();
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    /// A new random (version 4) identifier.
    static UUID random() { return UUID(); }
    /// The identifier of a text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hex digits in either case).
    static std::optional<UUID> fromString(std::string_view text);

    /// Upper-case 8-4-4-4-12 text.
    std::string uuidString() const;
    const Bytes& bytes() const noexcept { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend std::strong_ordering operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_;
};

} // namespace platform

template <> struct std::hash<platform::UUID> {
    std::size_t operator()(const platform::UUID& uuid) const noexcept;
};
