#pragma once

// SHA-256 digests, in one call or fed piece by piece as bytes arrive (a download streaming to
// disk hashes what it writes). OpenSSL's EVP interface does the work; no OpenSSL header leaks.
//
//     platform::SHA256 digest;
//     digest.update(chunk);                 // as often as needed
//     std::string hex = digest.hexDigest(); // 64 lower-case hexadecimal digits
//
// One object per stream; not to be shared between threads without a lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class SHA256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    SHA256();
    ~SHA256();
    SHA256(const SHA256&) = delete;
    SHA256& operator=(const SHA256&) = delete;
    SHA256(SHA256&&) noexcept;
    SHA256& operator=(SHA256&&) noexcept;

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);
    /// The digest of everything fed so far; the object is then ready for a new stream.
    Digest finish();
    /// `finish()` as 64 lower-case hexadecimal digits.
    std::string hexDigest();

    static Digest hash(std::span<const std::uint8_t> bytes);
    static std::string hexDigest(std::span<const std::uint8_t> bytes);
    /// Two lower-case hexadecimal digits per byte.
    static std::string hex(std::span<const std::uint8_t> bytes);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace platform
