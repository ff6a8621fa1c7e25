/*
 * Feeds bytes to an OpenSSL digest context held behind a unique_ptr and writes the 32-byte result
 * as text on request. Finishing also restarts the context, so one object can hash one stream after
 * another; the static helpers use a temporary object for a single buffer.
 */
#include "Platform/Digest/SHA256.hpp"

#include "Platform/Foundation/Error.hpp"

#include <openssl/evp.h>

namespace platform {

struct SHA256::Context {
    EVP_MD_CTX* handle = EVP_MD_CTX_new();
    Context() {
        if (!handle || EVP_DigestInit_ex(handle, EVP_sha256(), nullptr) != 1) throw platform::Error("SHA-256 unavailable");
    }
    ~Context() { EVP_MD_CTX_free(handle); }
};

SHA256::SHA256() : context_(std::make_unique<Context>()) {}
// Defaulted here, where Context is complete, because unique_ptr needs its destructor to delete it.
SHA256::~SHA256() = default;
SHA256::SHA256(SHA256&&) noexcept = default;
SHA256& SHA256::operator=(SHA256&&) noexcept = default;

void SHA256::update(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(context_->handle, bytes.data(), bytes.size()) != 1)
        throw platform::Error("SHA-256 update failed");
}

void SHA256::update(std::string_view text) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

SHA256::Digest SHA256::finish() {
    Digest digest{};
    unsigned int length = 0;
    // The order matters: the digest is taken first, then the same context is initialised again for
    // the next stream.
    if (EVP_DigestFinal_ex(context_->handle, digest.data(), &length) != 1 || length != digest.size() ||
        EVP_DigestInit_ex(context_->handle, EVP_sha256(), nullptr) != 1)
        throw platform::Error("SHA-256 finish failed");
    return digest;
}

std::string SHA256::hexDigest() {
    const auto digest = finish();
    return hex(digest);
}

SHA256::Digest SHA256::hash(std::span<const std::uint8_t> bytes) {
    SHA256 digest;
    digest.update(bytes);
    return digest.finish();
}

std::string SHA256::hexDigest(std::span<const std::uint8_t> bytes) { return hex(hash(bytes)); }

std::string SHA256::hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        // High half first: 0xAF gives "a", then "f".
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

} // namespace platform
