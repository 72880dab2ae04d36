// Little-endian reads from a byte span, shared by every binary reader; callers check the bounds first.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace orr {

inline std::uint32_t load_u32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
inline std::int32_t load_i32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::bit_cast<std::int32_t>(load_u32_le(bytes, offset));
}
inline float load_f32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::bit_cast<float>(load_u32_le(bytes, offset));
}

}  // namespace orr
