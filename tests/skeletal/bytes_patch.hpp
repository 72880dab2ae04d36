// Little-endian patching of generated model files for fault tables.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace orr::test {

using PatchBytes = std::vector<std::uint8_t>;

inline std::uint32_t u32_at(const PatchBytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
inline void put_u32(PatchBytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put_i32(PatchBytes& b, std::size_t at, std::int32_t v) { put_u32(b, at, static_cast<std::uint32_t>(v)); }
inline void put_f32(PatchBytes& b, std::size_t at, float v) { put_u32(b, at, std::bit_cast<std::uint32_t>(v)); }
inline void put_i16(PatchBytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

}  // namespace orr::test
