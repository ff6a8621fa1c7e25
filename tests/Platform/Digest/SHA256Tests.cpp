/*
 * Checks SHA-256 digests against published vectors, then checks the class against itself when a
 * text arrives in pieces. The helper hashes a text in one update on a fresh object and serves as
 * the yardstick for the piecewise run.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Digest/SHA256.hpp"

namespace {

using platform::SHA256;

std::string digestOf(const std::string& text) {
    SHA256 digest;
    digest.update(text);
    return digest.hexDigest();
}

TEST(SHA256, PublishedTestVectors) {
    // FIPS 180-2 examples and the empty message.
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(digestOf(c.message), c.digest) << c.message.size();
}

TEST(SHA256, PiecesGiveTheDigestOfTheWholeAndTheObjectStartsOver) {
    const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    SHA256 digest;
    // The 56 bytes arrive as eight pieces of 7, so the object has to carry a partly filled block
    // from one update to the next.
    for (std::size_t i = 0; i < text.size(); i += 7) digest.update(std::string_view(text).substr(i, 7));
    EXPECT_EQ(digest.hexDigest(), digestOf(text));
    // No reset is called: reading the digest above must have put the object back to its start, or
    // the earlier 56 bytes would count here too.
    digest.update("abc");
    EXPECT_EQ(digest.hexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::uint8_t bytes[] = {0x00, 0xab, 0xff};
    EXPECT_EQ(SHA256::hex(bytes), "00abff");
}

} // namespace
