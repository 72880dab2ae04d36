// SHA-256 digests, lower-case hexadecimal text of bytes, and secure random
// bytes. The digest and the random source come from the crypto library, which
// only the .cpp sees.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"

struct evp_md_ctx_st;

namespace orr {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Streaming SHA-256: feed the input in pieces of any size; the digest equals
// the one-shot digest of the pieces joined. A failure inside the library is
// kept and reported by `finish`, so a half-fed digest never passes as good.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);

    // The digest of everything fed since construction or the previous finish;
    // the hasher then starts over empty.
    Result<Sha256Digest> finish();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* ctx) const noexcept;
    };

    void start();

    std::unique_ptr<evp_md_ctx_st, ContextDeleter> ctx_;
    std::optional<Error> failure_;
};

Result<Sha256Digest> sha256(std::span<const std::uint8_t> bytes);
Result<Sha256Digest> sha256(std::string_view text);

// The digest as 64 lower-case hexadecimal digits.
Result<std::string> sha256_hex(std::span<const std::uint8_t> bytes);
Result<std::string> sha256_hex(std::string_view text);

// Two lower-case hexadecimal digits per byte, high digit first, no separators.
std::string to_hex(std::span<const std::uint8_t> bytes);

// Fills `out` from the system's secure random source; on failure `out` must
// not be used.
Result<void> secure_random_bytes(std::span<std::uint8_t> out);

}  // namespace orr
