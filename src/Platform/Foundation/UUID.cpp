#include "Platform/Foundation/UUID.hpp"

#include <atomic>
#include <cstring>
#include <random>

#include <openssl/rand.h>
#include <pthread.h>

namespace platform {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// A forked child must not hand out the random bytes its parent drew already.
std::atomic<std::uint64_t> forkGeneration{0};

void afterFork() { forkGeneration.fetch_add(1, std::memory_order_relaxed); }

/// Random bytes drawn from the system's generator in batches: one call per identifier costs
/// microseconds, which lists of thousands of new records cannot afford. A call costs about a
/// microsecond and little more per byte, so a batch of 256 identifiers (4 KiB per thread) brings
/// an identifier to a few nanoseconds.
void randomBytes(UUID::Bytes& bytes) {
    static const bool registered = pthread_atfork(nullptr, nullptr, afterFork) == 0;
    constexpr std::size_t batch = 256 * sizeof(UUID::Bytes);
    thread_local std::array<std::uint8_t, batch> buffer;
    thread_local std::size_t used = batch;
    thread_local std::uint64_t generation = 0;
    const auto current = forkGeneration.load(std::memory_order_relaxed);
    if (!registered || generation != current) used = batch;
    if (used == batch) {
        if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
            // The system's entropy source failed; fall back to the standard library's.
            std::random_device device;
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
            return;
        }
        used = 0;
        generation = current;
    }
    std::memcpy(bytes.data(), buffer.data() + used, bytes.size());
    used += bytes.size();
}

} // namespace

UUID::UUID() {
    randomBytes(bytes_);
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
