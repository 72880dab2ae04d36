// Ambient animations: decorative vertex-animated models (book stacks in the
// schools, the hatter maps' clocks) that loop a clip on their own, and the
// check that the maps' authored placements still animate.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "bsp/entity_text.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "skeletal/skeletal.hpp"
#include "tan/tan_model.hpp"

namespace orr {

inline constexpr std::string_view SWAY_CLIP = "sway";
inline constexpr std::string_view HANDS_CLIP = "handsmove";
inline constexpr std::array<std::string_view, 4> AMBIENT_CHECK_MAPS{"skool1", "skool2", "hatter1", "hatter2"};
inline constexpr std::size_t AMBIENT_CHECK_PLACEMENTS = 10;

// A placed ambient model as the decoration spawner builds it: every frame holds
// the position of every vertex (surfaces one after another).
struct AmbientInstance {
    std::vector<std::vector<Vec3>> frames;
    float seconds_per_frame = 0.0f;
    Quat rotation = QUAT_IDENTITY;
    Vec3 translation{0.0f};
    float scale = 1.0f;
};

// The entity's ambient clip on this map, if any.
std::optional<std::string> ambient_clip_name(std::string_view map, const MapEntity& entity);

// The clip's TAN model, read from "{animation folder}/{file}".
Result<TanModel> load_ambient_animation(AssetPack& pack, const SkeletalDefinition& definition,
                                        std::string_view clip);

// The model's frames flattened across its surfaces, placed as given.
AmbientInstance make_ambient_instance(const TanModel& model, const Quat& rotation, Vec3 translation, float scale);

// The vertex's world position `t` seconds into the loop; none for a vertex
// the model does not have.
std::optional<Vec3> ambient_vertex_position(const AmbientInstance& instance, std::size_t vertex, float t);

// The four maps' book stacks and clocks: each bound in its map script, each
// clip moving; prints the PASS line.
Result<void> run_ambient_animation_check(AssetPack& pack);

}  // namespace orr
