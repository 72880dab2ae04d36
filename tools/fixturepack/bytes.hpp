// Little-endian byte building, CRC-32 and whole-file I/O for the fixture writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr::fixturepack {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // Text in a fixed field, NUL padded; the caller checks that it fits.
    void fixed_text(std::string_view s, std::size_t field);
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    void pad_to(std::size_t alignment);
    void truncate(std::size_t size) { out_.resize(size); }
    void patch_u32(std::size_t at, std::uint32_t v);
    void patch_i32(std::size_t at, std::int32_t v) { patch_u32(at, static_cast<std::uint32_t>(v)); }

    std::size_t size() const { return out_.size(); }
    const Bytes& data() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

// The zip/PNG CRC-32 (reflected polynomial 0xEDB88320); `crc` continues a running value.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
inline std::uint32_t crc32(std::string_view s, std::uint32_t crc = 0) {
    return crc32(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), crc);
}

Bytes to_bytes(std::string_view s);

// Words of a fixture source line, split at spaces, tabs and carriage returns.
std::vector<std::string> split_words(std::string_view line);

Result<std::string> read_text_file(const std::filesystem::path& path);
Result<void> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// A name from a source file that becomes part of a path or archive entry:
// relative, no "..", "." or empty segments, no backslash or NUL.
Result<void> check_relative_name(std::string_view name);

}  // namespace orr::fixturepack
