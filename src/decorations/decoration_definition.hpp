// The facts of a decoration's model definition that the placement needs: the
// origin offset of its set-up, and the animation, hiding and switched-off
// surfaces of its server start-up.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct DecorationDefinition {
    std::optional<std::string> animation;
    std::set<std::string, std::less<>> hidden_surfaces;
    Vec3 origin{0.0f};
    bool hidden = false;
    bool operator==(const DecorationDefinition&) const = default;
};

Result<DecorationDefinition> scan_decoration_definition(std::string_view text);

}  // namespace orr
