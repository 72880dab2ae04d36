#include "tan/model_reader.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/le_bytes.hpp"
#include "core/text.hpp"

namespace orr {

Result<ModelBytes> read_model_bytes(ModelBytes data, std::uint64_t offset, std::uint64_t length) {
    if (offset > UINT64_MAX - length) return make_error("Model range overflow");
    if (offset + length > data.size()) return make_error("Truncated model data");
    return data.subspan(offset, length);
}

Result<std::string> read_model_name(ModelBytes data, std::uint64_t offset, std::uint64_t size) {
    auto field = TRY(read_model_bytes(data, offset, size));
    std::size_t end = 0;
    while (end < field.size() && field[end] != 0) ++end;
    if (end == field.size()) return make_error("Unterminated model name");
    return decode_utf8(field.first(end));
}

Result<std::uint32_t> read_model_count(ModelBytes data, std::uint64_t offset, std::uint32_t limit) {
    TRY(read_model_bytes(data, offset, 4));
    const std::int32_t value = load_i32_le(data, offset);
    if (value < 0 || static_cast<std::uint32_t>(value) > limit)
        return make_error(fmt::format("Invalid model count/offset at {}: {}", offset, value));
    return static_cast<std::uint32_t>(value);
}

Result<float> read_model_f32(ModelBytes data, std::uint64_t offset) {
    TRY(read_model_bytes(data, offset, 4));
    const float value = load_f32_le(data, offset);
    if (!std::isfinite(value)) return make_error(fmt::format("Non-finite model value at {}", offset));
    return value;
}

Result<Vec3> read_model_vec3(ModelBytes data, std::uint64_t offset) {
    const float x = TRY(read_model_f32(data, offset));
    const float y = TRY(read_model_f32(data, offset + 4));
    const float z = TRY(read_model_f32(data, offset + 8));
    return Vec3(x, y, z);
}

Result<Vec2> read_tan_tex_coord(ModelBytes data, std::uint64_t base, std::uint64_t index) {
    const std::uint64_t at = base + index * 8;
    const float s = TRY(read_model_f32(data, at));
    const float t = TRY(read_model_f32(data, at + 4));
    return Vec2(s, t);
}

}  // namespace orr
