#include "core/digest.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace orr {

namespace {

constexpr const char* DIGEST_FAILED = "SHA-256 digest failed";
constexpr const char* RANDOM_FAILED = "Secure random bytes are unavailable";

// The library's own reason becomes the cause under our sentence. The thread's
// error queue is emptied so a later failure does not report a stale reason.
Error crypto_error(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return Error(what);
    char reason[256] = {};
    ERR_error_string_n(code, reason, sizeof reason);
    Error error(reason);
    error.context(what);
    return error;
}

}  // namespace

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* ctx) const noexcept { EVP_MD_CTX_free(ctx); }

Sha256::Sha256() { start(); }

Sha256::~Sha256() = default;

Sha256::Sha256(Sha256&& other) noexcept
    : ctx_(std::move(other.ctx_)), failure_(std::exchange(other.failure_, std::nullopt)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    if (this != &other) {
        ctx_ = std::move(other.ctx_);
        failure_ = std::exchange(other.failure_, std::nullopt);
    }
    return *this;
}

void Sha256::start() {
    if (!ctx_) {
        ctx_.reset(EVP_MD_CTX_new());
        if (!ctx_) {
            failure_ = crypto_error(DIGEST_FAILED);
            return;
        }
    }
    if (EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) failure_ = crypto_error(DIGEST_FAILED);
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    // A moved-from hasher behaves like a new one.
    if (!ctx_ && !failure_) start();
    if (failure_ || bytes.empty()) return;
    if (EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) != 1) failure_ = crypto_error(DIGEST_FAILED);
}

void Sha256::update(std::string_view text) {
    update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<Sha256Digest> Sha256::finish() {
    if (!ctx_ && !failure_) start();
    if (failure_) {
        Error error = std::move(*failure_);
        failure_.reset();
        start();
        return error;
    }
    Sha256Digest digest{};
    unsigned int length = 0;
    bool good = EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length) == 1 && length == digest.size();
    Result<Sha256Digest> result = good ? Result<Sha256Digest>(digest) : Result<Sha256Digest>(crypto_error(DIGEST_FAILED));
    start();
    return result;
}

Result<Sha256Digest> sha256(std::span<const std::uint8_t> bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

Result<Sha256Digest> sha256(std::string_view text) {
    Sha256 hasher;
    hasher.update(text);
    return hasher.finish();
}

Result<std::string> sha256_hex(std::span<const std::uint8_t> bytes) {
    return sha256(bytes).transform([](const Sha256Digest& digest) { return to_hex(digest); });
}

Result<std::string> sha256_hex(std::string_view text) {
    return sha256(text).transform([](const Sha256Digest& digest) { return to_hex(digest); });
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = DIGITS[bytes[i] >> 4];
        text[2 * i + 1] = DIGITS[bytes[i] & 0x0f];
    }
    return text;
}

Result<void> secure_random_bytes(std::span<std::uint8_t> out) {
    // The library counts in int; larger requests go in pieces.
    while (!out.empty()) {
        std::size_t piece = std::min<std::size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1) return crypto_error(RANDOM_FAILED);
        out = out.subspan(piece);
    }
    return ok();
}

}  // namespace orr
