#include "sky_sequence/sky_sequence.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "bsp/entity_values.hpp"
#include "render/sky_origin.hpp"
#include "sky_sequence/script_text.hpp"

namespace orr {

namespace {

std::optional<std::string> sky_origin_of(std::string_view body) { return find_thread_sky_origin_name(body); }

Result<void> load_viewpoint_cycle(SkySequences& state, std::string_view script, std::span<const MapEntity> entities,
                                  std::string_view map_name, const SkyViewpointCycle& rule) {
    for (const MapEntity& entity : entities) {
        const auto name = entity_value(entity, "targetname");
        if (!name || name->size() < 10 || !name->starts_with("sky_camera")) continue;
        const auto origin = entity_value(entity, "origin");
        if (!origin) continue;
        if (const auto at = parse_entity_vector(*origin)) state.viewpoints.insert_or_assign(std::string(*name), *at);
    }
    state.sky = sky_origin_of(script_function_body(script, rule.initial_function));
    for (int n = 1; n <= rule.switches; ++n) {
        const std::string function = fmt::format("{}{}", rule.switch_prefix, n);
        const auto target = sky_origin_of(script_function_body(script, function));
        if (!target) continue;
        if (!state.viewpoints.contains(*target)) return make_error("Missing sky target " + *target);
        state.triggers.insert_or_assign(function, SkyTrigger{target, {}, std::nullopt});
    }
    if (!state.sky || !state.viewpoints.contains(*state.sky))
        return make_error(fmt::format("Missing initial sky in {}", map_name));
    return {};
}

Result<void> load_fog_fades(SkySequences& state, std::string_view script, const SkyFogFades& rule) {
    const auto initial = read_script_numbers(script_function_body(script, rule.initial_function), "setfarplane");
    if (!initial) return make_error("Missing reviewed initial fog");
    const FogValues fog{(*initial)[0], (*initial)[1], (*initial)[2], (*initial)[3]};
    state.from = fog;
    state.to = fog;
    state.fog_override = true;
    for (const FogFadeRow& row : rule.fades) {
        const std::string body = script_function_body(script, row.function);
        const auto fade = read_script_numbers(body, "fadefog");
        if (!fade) return make_error("Missing reviewed fog fade");
        SkyTrigger trigger;
        trigger.gates = collect_trigger_gates(body);
        trigger.fog = SkyFogFade{{(*fade)[0], (*fade)[1], (*fade)[2], (*fade)[3]}, (*fade)[4]};
        state.triggers.insert_or_assign(std::string(row.trigger), std::move(trigger));
    }
    return {};
}

Result<void> load_named_viewpoints(SkySequences& state, std::span<const MapEntity> entities,
                                   const SkyNamedViewpoints& rule) {
    for (const NamedViewpointRow& row : rule.rows) {
        std::optional<Vec3> origin;
        for (const MapEntity& entity : entities) {
            if (entity_value(entity, "targetname") != row.viewpoint) continue;
            if (const auto text = entity_value(entity, "origin")) origin = parse_entity_vector(*text);
            break;
        }
        if (!origin) return make_error("Missing Zudoz Ezud sky viewpoint");
        state.viewpoints.insert_or_assign(std::string(row.viewpoint), *origin);
        state.triggers.insert_or_assign(std::string(row.trigger), SkyTrigger{std::string(row.viewpoint), {}, std::nullopt});
    }
    state.sky = std::string(rule.initial);
    state.accepts_saves_without_sky = rule.accepts_saves_without_sky;
    return {};
}

bool in_range(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

const SkySequenceRule* find_sky_sequence_rule(std::span<const SkySequenceRule> rules, std::string_view map_name) {
    for (const SkySequenceRule& rule : rules)
        if (rule.map == map_name) return &rule;
    return nullptr;
}

Result<SkySequences> build_sky_sequences(std::string_view script, std::span<const MapEntity> entities,
                                         std::string_view map_name, const SkySequenceRule* rule) {
    SkySequences state;
    if (!rule) return state;
    if (const auto* cycle = std::get_if<SkyViewpointCycle>(&rule->kind))
        TRY(load_viewpoint_cycle(state, script, entities, map_name, *cycle));
    else if (const auto* fades = std::get_if<SkyFogFades>(&rule->kind))
        TRY(load_fog_fades(state, script, *fades));
    else if (const auto* named = std::get_if<SkyNamedViewpoints>(&rule->kind))
        TRY(load_named_viewpoints(state, entities, *named));
    return state;
}

Result<SkySequences> load_sky_sequences(AssetPack& pack, std::span<const MapEntity> entities,
                                        std::string_view map_name, std::span<const SkySequenceRule> rules) {
    const std::string script = TRY(read_map_script(pack, map_name));
    return build_sky_sequences(script, entities, map_name, find_sky_sequence_rule(rules, map_name));
}

FogValues current_fog(const SkySequences& state) {
    const float t = state.duration > 0.0f ? std::clamp(state.elapsed / state.duration, 0.0f, 1.0f) : 1.0f;
    FogValues fog{};
    for (std::size_t i = 0; i < 4; ++i) fog[i] = state.from[i] + (state.to[i] - state.from[i]) * t;
    return fog;
}

bool fire_sky_trigger(SkySequences& state, std::string_view thread_name) {
    const auto found = state.triggers.find(thread_name);
    if (found == state.triggers.end()) return false;
    const SkyTrigger& trigger = found->second;
    const FogValues reached = current_fog(state);
    if (trigger.sky) state.sky = trigger.sky;
    for (const auto& [name, value] : trigger.gates) state.gates.insert_or_assign(name, value);
    if (trigger.fog && trigger.fog->target != state.to) {
        state.from = reached;
        state.to = trigger.fog->target;
        state.duration = trigger.fog->duration;
        state.elapsed = 0.0f;
    }
    return true;
}

void advance_sky_fade(SkySequences& state, float frame_time) {
    if (!std::isfinite(frame_time) || !(frame_time > 0.0f)) return;
    state.elapsed = std::min(state.elapsed + frame_time, state.duration);
}

SkyState snapshot_sky_state(const SkySequences& state) {
    return SkyState{state.gates, state.sky, state.from, state.to, state.elapsed, state.duration};
}

Result<void> restore_sky_state(SkySequences& state, SkyState saved) {
    if (state.accepts_saves_without_sky && !saved.sky) saved.sky = state.sky;
    for (const auto& [name, value] : saved.gates) {
        const bool known = std::any_of(state.triggers.begin(), state.triggers.end(),
                                       [&](const auto& t) { return t.second.gates.contains(name); });
        if (!known) return make_error("Invalid saved fog trigger gate");
    }
    if (saved.sky.has_value() != state.sky.has_value() || (saved.sky && !state.viewpoints.contains(*saved.sky)))
        return make_error("Invalid saved sky target");
    for (const FogValues* fog : {&saved.from, &saved.to})
        for (std::size_t i = 0; i < 4; ++i)
            if (!in_range((*fog)[i], 0.0f, i < 3 ? 1.0f : 100000.0f)) return make_error("Invalid saved fog");
    if (!in_range(saved.duration, 0.0f, 120.0f) || !in_range(saved.elapsed, 0.0f, saved.duration))
        return make_error("Invalid saved fog timing");
    state.gates = std::move(saved.gates);
    state.sky = std::move(saved.sky);
    state.from = saved.from;
    state.to = saved.to;
    state.elapsed = saved.elapsed;
    state.duration = saved.duration;
    return {};
}

SkyFrameState apply_sky_state(const SkySequences& state) {
    SkyFrameState frame;
    if (state.fog_override) {
        const FogValues fog = current_fog(state);
        frame.distance_fog = Vec4(fog[0], fog[1], fog[2], fog[3]);
    }
    if (state.sky)
        if (const auto at = state.viewpoints.find(*state.sky); at != state.viewpoints.end()) frame.sky_camera = at->second;
    return frame;
}

}  // namespace orr
