// Validating readers over the bytes of a binary model file. Every read takes
// an absolute offset, checks its range and its value, and fails with a fixed
// message that names the offset, so a damaged file points at its bad byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

using ModelBytes = std::span<const std::uint8_t>;

Result<ModelBytes> read_model_bytes(ModelBytes data, std::uint64_t offset, std::uint64_t length);
// The bytes before the first zero inside a fixed field, as UTF-8.
Result<std::string> read_model_name(ModelBytes data, std::uint64_t offset, std::uint64_t size);
// A signed 32-bit value within 0..limit.
Result<std::uint32_t> read_model_count(ModelBytes data, std::uint64_t offset, std::uint32_t limit);
Result<float> read_model_f32(ModelBytes data, std::uint64_t offset);
Result<Vec3> read_model_vec3(ModelBytes data, std::uint64_t offset);
// Element `index` of a list of float pairs starting at `base`.
Result<Vec2> read_tan_tex_coord(ModelBytes data, std::uint64_t base, std::uint64_t index);

}  // namespace orr
