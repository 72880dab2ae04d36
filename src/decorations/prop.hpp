// Animated props loaded from their model definitions with one chosen
// animation: a vertex-animated TAN model, or a skeleton with one skeletal
// animation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/error.hpp"
#include "render/render_world.hpp"
#include "skeletal/skeletal.hpp"
#include "tan/tan_model.hpp"

namespace orr {

struct AssetPack;

struct SkeletalProp {
    Skeleton skeleton;
    SkeletalAnimation animation;
    // Named entries of the skeleton; a later name wins.
    std::map<std::string, std::uint32_t, std::less<>> bones;
    std::map<std::string, std::uint32_t, std::less<>> surfaces;
};

struct Prop {
    SkeletalDefinition definition;
    std::variant<TanModel, SkeletalProp> model;
};

// The entry of the animation table the prop loads: the name itself, else the
// name followed by digits only (first in name order); none without such an
// entry. Without a name: the definition's default rule.
Result<std::string> choose_prop_animation(const SkeletalDefinition& definition, std::string_view model_name,
                                          const std::optional<std::string>& animation);

// Reads "models/{model_name}.tik"; further files lie in its folder.
Result<Prop> load_animated_prop(AssetPack& pack, std::string_view model_name,
                                const std::optional<std::string>& animation);

// The prop as the renderer draws a decoration: per surface its vertex
// positions per animation frame (a skeletal prop posed at each frame).
Result<DecorationModel> prop_decoration_model(const Prop& prop);

}  // namespace orr
