#include "fortress/fortress_objects.hpp"

#include <algorithm>

namespace orr {

namespace {

const Quat FORTRESS_SKY_ROTATION = quat_xyzw(-0.24632376f, 0.17247777f, 0.7812392f, 0.54702955f);


}  // namespace

bool is_fortress1_moving_object(const MapEntity& entity) {
    auto classname = entity_value(entity, "classname");
    return classname && (*classname == "func_fulcrum" || *classname == "script_object") && names_inline_model(entity);
}

bool is_fortress2_moving_object(const MapEntity& entity) {
    return entity_value(entity, "classname") == "script_object" && names_inline_model(entity);
}

bool is_fortress_sky_slab(std::uint64_t model, std::string_view shader, Vec3 mins, Vec3 maxs) {
    if (model != 0 || shader != "textures/common/black") return false;
    const bool placed = mins.y >= 1600.0f && (maxs.x <= 2752.0f || (mins.x >= 3144.0f && maxs.x <= 6720.0f &&
                                                                      mins.z >= 200.0f && maxs.z <= 1528.0f));
    const float largest = std::max({maxs.x - mins.x, maxs.y - mins.y, maxs.z - mins.z});
    return placed && largest >= 1000.0f;
}

std::span<const MapRenderRules> fortress_render_rules() {
    static const MapRenderRules RULES[] = {
        {.map = "fortress1",
         .draws_separately = is_fortress1_moving_object,
         .sky_slab = is_fortress_sky_slab,
         .sky_origin_offset = Vec3(0.0f, -64.0f, 40.0f),
         .sky_rotation = FORTRESS_SKY_ROTATION,
         .black_sky_backdrop = true,
         .pupil_owner = "window_portal"},
        {.map = "fortress2",
         .draws_separately = is_fortress2_moving_object,
         .sky_origin_offset = Vec3(0.0f, -40.0f, 32.0f),
         .sky_rotation = FORTRESS_SKY_ROTATION},
    };
    return RULES;
}

}  // namespace orr
