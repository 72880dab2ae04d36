#include "render_fx/render_fx.hpp"

#include <algorithm>
#include <map>

#include "core/text.hpp"

namespace orr {

namespace {

thread_local std::vector<DynamicLight> t_lights;
thread_local std::map<std::uint32_t, std::weak_ptr<const StageTextureSet>> t_stage_sets;

}  // namespace

void publish_lights(std::vector<DynamicLight> lights) {
    if (lights.size() > MAX_PUBLISHED_LIGHTS) lights.resize(MAX_PUBLISHED_LIGHTS);
    t_lights = std::move(lights);
}

std::span<const DynamicLight> published_lights() { return t_lights; }

void register_stage_textures(std::uint32_t base_texture_id, const std::shared_ptr<const StageTextureSet>& set) {
    std::erase_if(t_stage_sets, [](const auto& entry) { return entry.second.expired(); });
    t_stage_sets.insert_or_assign(base_texture_id, set);
}

std::shared_ptr<const StageTextureSet> find_stage_textures(std::uint32_t base_texture_id) {
    auto it = t_stage_sets.find(base_texture_id);
    return it == t_stage_sets.end() ? nullptr : it->second.lock();
}

std::size_t registered_stage_texture_count() { return t_stage_sets.size(); }

std::optional<std::string> extract_script_thread(std::string_view script, std::string_view function) {
    const std::string head = "void " + std::string(function) + "(";
    const auto start = script.find(head);
    if (start == std::string_view::npos) return std::nullopt;
    const auto open = script.find('{', start);
    if (open == std::string_view::npos) return std::string(script.substr(start));
    int depth = 0;
    for (std::size_t i = open; i < script.size(); ++i) {
        if (script[i] == '{') ++depth;
        else if (script[i] == '}' && --depth == 0) return std::string(script.substr(start, i + 1 - start));
    }
    return std::string(script.substr(start));
}

std::optional<std::string> find_thread_sky_origin_name(std::string_view text) {
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_ascii_space(text.substr(at, end - at));
        if (line.starts_with('$')) {
            const auto effects = line.find(".rendereffects");
            if (effects != std::string_view::npos &&
                line.find("+skyorigin", effects + std::string_view(".rendereffects").size()) != std::string_view::npos)
                return std::string(line.substr(1, effects - 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace orr
