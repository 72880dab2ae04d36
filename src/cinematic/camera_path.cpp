#include "cinematic/camera_path.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/core.h>

#include "bsp/entity_values.hpp"
#include "core/rotation.hpp"
#include "core/text.hpp"
#include "materials/material.hpp"

namespace orr {

namespace {

constexpr float MAX_CAMERA_COORDINATE = 100'000.0f;
constexpr float MIN_CAMERA_SPEED = 0.01f;
constexpr float MAX_CAMERA_SPEED = 100.0f;

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Three numbers separated by white space; they may be non-finite here.
std::optional<Vec3> three_numbers(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_ascii_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_ascii_space(text[i])) ++i;
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    if (parts.size() != 3) return std::nullopt;
    Vec3 out;
    for (int k = 0; k < 3; ++k) {
        const auto value = parse_entity_float(parts[static_cast<std::size_t>(k)]);
        if (!value) return std::nullopt;
        out[k] = *value;
    }
    return out;
}

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct NodeLine {
    const std::string* targetname = nullptr;
    const std::string* origin = nullptr;
    const std::string* angles = nullptr;
    const std::string* speed = nullptr;
    const std::string* target = nullptr;
};

// The key/value pairs after "spawn SplinePath"; a key given twice keeps its last value.
NodeLine read_node_keys(const std::vector<std::string>& tokens) {
    NodeLine line;
    for (std::size_t i = 2; i + 1 < tokens.size(); i += 2) {
        const std::string& key = tokens[i];
        const std::string* value = &tokens[i + 1];
        if (key == "targetname") line.targetname = value;
        else if (key == "origin") line.origin = value;
        else if (key == "angles") line.angles = value;
        else if (key == "speed") line.speed = value;
        else if (key == "target") line.target = value;
    }
    return line;
}

}  // namespace

std::string camera_path_file(std::string_view name) { return fmt::format("cams/{}.cam", name); }

Result<CameraPath> parse_camera_path(std::string_view text) {
    if (text.size() > MAX_CAMERA_PATH_BYTES) return Error("Camera path too large");
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    CameraPath path;
    std::optional<std::string> expected;
    float running = 0.0f;
    for (const std::vector<std::string>& tokens : split_material_lines(text)) {
        if (tokens[0] == "end") break;
        if (tokens.size() < 8 || tokens.size() % 2 != 0 || tokens[0] != "spawn" || tokens[1] != "SplinePath") {
            return Error("Unsupported camera declaration");
        }
        const NodeLine line = read_node_keys(tokens);
        if (!line.targetname) return Error("Unnamed camera node");
        if (expected && *line.targetname != *expected) return Error("Broken camera path links");
        const std::optional<Vec3> origin = line.origin ? three_numbers(*line.origin) : std::nullopt;
        if (!origin) return Error("Invalid camera origin");
        const std::optional<Vec3> angles = line.angles ? three_numbers(*line.angles) : std::nullopt;
        if (!angles) return Error("Invalid camera angles");
        if (!line.speed) return Error("Missing camera speed");
        const std::optional<float> speed = parse_entity_float(*line.speed);
        if (!speed) return Error("invalid float literal");
        const float largest = std::max({std::fabs(origin->x), std::fabs(origin->y), std::fabs(origin->z)});
        if (!finite3(*origin) || !(largest < MAX_CAMERA_COORDINATE) || !finite3(*angles) ||
            !(*speed >= MIN_CAMERA_SPEED && *speed <= MAX_CAMERA_SPEED) || path.nodes.size() >= MAX_CAMERA_NODES) {
            return Error("Invalid camera node");
        }
        // Angles are pitch, yaw, roll: roll about X, pitch about Y, yaw about Z, composed Z Y X.
        const Quat rotation = quat_from_euler_degrees(Vec3(angles->z, angles->x, angles->y));
        path.nodes.push_back(CameraNode{rotation, *origin, running, *speed});
        running += 1.0f / *speed;
        expected = line.target ? std::optional<std::string>(*line.target) : std::nullopt;
    }
    if (path.nodes.empty() || expected) return Error("Incomplete camera path");
    return path;
}

Result<CameraPath> load_camera_path(AssetPack& pack, std::string_view name) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, camera_path_file(name)));
    const std::string text = TRY(decode_utf8(bytes));
    return parse_camera_path(text);
}

CameraPose sample_camera_path(const CameraPath& path, float t) {
    auto pose_of = [](const Vec3& eye, const Quat& rotation) {
        return CameraPose{eye, eye + rotate_vector(rotation, Vec3(1.0f, 0.0f, 0.0f)) * 100.0f,
                          rotate_vector(rotation, Vec3(0.0f, 0.0f, 1.0f))};
    };
    const std::vector<CameraNode>& nodes = path.nodes;
    if (nodes.size() == 1) return pose_of(nodes[0].origin, nodes[0].rotation);
    const float from = std::max(t, 0.0f);
    std::size_t k = nodes.size() - 1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].start_time >= from) {
            k = i;
            break;
        }
    }
    if (k == 0) k = 1;
    const CameraNode& a = nodes[k - 1];
    const CameraNode& b = nodes[k];
    const float u = std::clamp((t - a.start_time) / (b.start_time - a.start_time), 0.0f, 1.0f);
    const Vec3 eye = a.origin + (b.origin - a.origin) * u;
    return pose_of(eye, slerp_rotation(a.rotation, b.rotation, u));
}

}  // namespace orr
