#include "pool/pool_objects.hpp"

namespace orr {

bool is_pool_moving_object(const MapEntity& entity) {
    auto classname = entity.find("classname");
    auto model = entity.find("model");
    auto targetname = entity.find("targetname");
    if (classname == entity.end() || model == entity.end() || targetname == entity.end()) return false;
    if (classname->second != "script_object" || !model->second.starts_with('*')) return false;
    const std::string& name = targetname->second;
    return name.starts_with("rideleaf") || name.starts_with("leaftrain") || name.starts_with("woblily") ||
           name == "swingingbranchobj";
}

}  // namespace orr
