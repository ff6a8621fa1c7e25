#include "Platform/Foundation/UUID.hpp"

#include <bit>
#include <cstring>
#include <random>

#include <openssl/rand.h>

namespace platform {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

namespace {

// xoshiro256**: identifiers need uniqueness, not secrecy, and drawing each one from the
// cryptographic generator costs more than a small fit. Each thread seeds its own state once from
// the system's entropy source.
class IdentifierGenerator {
public:
    IdentifierGenerator() {
        if (RAND_bytes(reinterpret_cast<unsigned char*>(state_.data()), static_cast<int>(sizeof state_)) != 1) {
            // The system's entropy source failed; fall back to the standard library's.
            std::random_device device;
            for (auto& word : state_) word = (std::uint64_t{device()} << 32) ^ device();
        }
        if (state_ == std::array<std::uint64_t, 4>{}) state_[0] = 1; // the one state that stays zero
    }

    std::uint64_t next() {
        const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }

private:
    std::array<std::uint64_t, 4> state_{};
};

} // namespace

UUID::UUID() {
    thread_local IdentifierGenerator generator;
    const std::uint64_t words[2] = {generator.next(), generator.next()};
    std::memcpy(bytes_.data(), words, sizeof words);
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40); // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0F];
    }
    return text;
}

} // namespace platform

std::size_t std::hash<platform::UUID>::operator()(const platform::UUID& uuid) const noexcept {
    // FNV-1a over the 16 bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (auto byte : uuid.bytes()) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}
