#include "core/digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orr {
namespace {

std::string hex_of(Result<Sha256Digest> digest) {
    if (!digest) return "error: " + digest.error().full();
    return to_hex(*digest);
}

struct KnownDigest {
    std::string input;
    std::string hex;
};

// FIPS 180-2 examples.
const std::vector<KnownDigest> KNOWN_DIGESTS = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

const std::string MILLION_A_HEX = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

TEST(Sha256, KnownVectors) {
    for (const KnownDigest& known : KNOWN_DIGESTS) {
        EXPECT_EQ(hex_of(sha256(known.input)), known.hex) << '"' << known.input << '"';

        Result<std::string> hex = sha256_hex(known.input);
        ASSERT_TRUE(hex) << hex.error().full();
        EXPECT_EQ(*hex, known.hex) << '"' << known.input << '"';

        std::vector<std::uint8_t> bytes(known.input.begin(), known.input.end());
        Result<std::string> bytes_hex = sha256_hex(bytes);
        ASSERT_TRUE(bytes_hex) << bytes_hex.error().full();
        EXPECT_EQ(*bytes_hex, known.hex) << '"' << known.input << '"';
    }
}

TEST(Sha256, MillionAStreamedInOddChunksEqualsOneShot) {
    const std::string all(1'000'000, 'a');
    EXPECT_EQ(hex_of(sha256(all)), MILLION_A_HEX);

    // Sizes that straddle the 64-byte block in every way.
    const std::vector<std::size_t> chunk_sizes = {1, 3, 63, 64, 65, 127, 1000, 4093};
    Sha256 hasher;
    std::size_t fed = 0;
    for (std::size_t i = 0; fed < all.size(); ++i) {
        std::size_t n = std::min(chunk_sizes[i % chunk_sizes.size()], all.size() - fed);
        if (i % 2 == 0) {
            hasher.update(std::string_view(all).substr(fed, n));
        } else {
            hasher.update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(all.data()) + fed, n));
        }
        fed += n;
    }
    EXPECT_EQ(hex_of(hasher.finish()), MILLION_A_HEX);
}

TEST(Sha256, TextWithNulBytesIsDigestedWhole) {
    const std::string text("a\0b", 3);
    const std::vector<std::uint8_t> bytes = {'a', 0, 'b'};
    std::string from_text = hex_of(sha256(text));
    EXPECT_EQ(from_text, hex_of(sha256(bytes)));
    EXPECT_NE(from_text, hex_of(sha256("a")));
    EXPECT_EQ(from_text.size(), 64u);
}

TEST(Sha256, EmptyUpdatesChangeNothing) {
    Sha256 hasher;
    hasher.update("");
    hasher.update("ab");
    hasher.update(std::span<const std::uint8_t>());
    hasher.update("c");
    EXPECT_EQ(hex_of(hasher.finish()), KNOWN_DIGESTS[1].hex);
}

TEST(Sha256, FinishStartsOver) {
    Sha256 hasher;
    hasher.update("abc");
    EXPECT_EQ(hex_of(hasher.finish()), KNOWN_DIGESTS[1].hex);
    EXPECT_EQ(hex_of(hasher.finish()), KNOWN_DIGESTS[0].hex);
    hasher.update("abc");
    EXPECT_EQ(hex_of(hasher.finish()), KNOWN_DIGESTS[1].hex);
}

TEST(Sha256, MoveCarriesTheStateAndLeavesAFreshHasher) {
    Sha256 first;
    first.update("ab");
    Sha256 second = std::move(first);
    second.update("c");
    EXPECT_EQ(hex_of(second.finish()), KNOWN_DIGESTS[1].hex);

    first.update("abc");
    EXPECT_EQ(hex_of(first.finish()), KNOWN_DIGESTS[1].hex);

    Sha256 third;
    third.update("xyz");
    third = std::move(second);
    third.update("abc");
    EXPECT_EQ(hex_of(third.finish()), KNOWN_DIGESTS[1].hex);
}

TEST(Hex, LowerCaseTwoDigitsPerByte) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{0x00}, "00"},
        {{0x0f}, "0f"},
        {{0xf0}, "f0"},
        {{0xff}, "ff"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, "0123456789abcdef"},
        {{0xde, 0xad, 0x00, 0xbe, 0xef}, "dead00beef"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_hex(c.bytes), c.text);
}

TEST(SecureRandom, FillsTheBufferAfresh) {
    std::vector<std::uint8_t> first(32, 0);
    std::vector<std::uint8_t> second(32, 0);
    Result<void> a = secure_random_bytes(first);
    Result<void> b = secure_random_bytes(second);
    ASSERT_TRUE(a) << a.error().full();
    ASSERT_TRUE(b) << b.error().full();
    // Equal only if nothing was written, or with odds of 2^-256.
    EXPECT_NE(first, second);

    std::span<std::uint8_t> none;
    Result<void> empty = secure_random_bytes(none);
    EXPECT_TRUE(empty);
}

}  // namespace
}  // namespace orr
