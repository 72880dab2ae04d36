#include "village/village_objects.hpp"

namespace orr {

bool is_pandemonium_moving_object(const MapEntity& entity) {
    auto classname = entity.find("classname");
    auto model = entity.find("model");
    if (classname == entity.end() || model == entity.end()) return false;
    return (classname->second == "func_rope" || classname->second == "script_object") && model->second.starts_with('*');
}

}  // namespace orr
