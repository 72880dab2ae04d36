#include "levels/qlair/lair_emitters.hpp"

namespace orr::qlair {

namespace {

OwnerBinding at(const Transform& t, EmitterGate gate) {
    return {std::move(gate), [t](const Emitter&, float) { return t; }};
}

}  // namespace

std::optional<EmitterRow> sphere_row(const LairState& s) {
    if (s.teleport_state < 7 || s.teleport_state > 9) return std::nullopt;
    if (!(s.sphere_clock >= s.teleport_clip_length)) return std::nullopt;
    const float now = s.sphere_clock - s.teleport_clip_length;
    if (s.pull) {
        return EmitterRow{now, 1.0f,
                          at(Transform{QUAT_IDENTITY, s.zurod.translation + Vec3(0, 0, 64)},
                             [](const Emitter& e, float) { return e.declaration().name == "pullsparkle"; })};
    }
    return EmitterRow{now, 1.0f,
                      at(Transform{QUAT_IDENTITY, s.sphere_point + Vec3(0, 0, 32)}, [](const Emitter& e, float birth) {
                          return e.declaration().name == "sparkle" && birth < 1.666f;
                      })};
}

std::optional<EmitterRow> death_light_row(const LairState& s) {
    if (s.phase != 3) return std::nullopt;
    const float end = s.pullthrough_length ? *s.pullthrough_length + 23.5f + 1.0f : 25.5f;
    if (!(s.death_clock >= 16.0f && s.death_clock < end)) return std::nullopt;
    const auto spot = s.spots.find("zurod_magic_power");
    if (spot == s.spots.end()) return std::nullopt;
    return EmitterRow{s.death_clock - 16.0f, 1.0f, at(spot->second, open_gate)};
}

std::optional<EmitterRow> halo_row(const LairState& s, const TagModel& halo_model) {
    if (!s.halo) return std::nullopt;
    const Transform base{s.zurod.rotation, s.zurod.translation + Vec3(0, 0, 30)};
    return EmitterRow{s.halo_clock, 1.0f, OwnerBinding{open_gate, [base, halo_model](const Emitter& e, float) {
                                                           const auto& tag = e.declaration().tag;
                                                           return Transform{base.rotation,
                                                                            find_model_tag(halo_model, base,
                                                                                           tag ? *tag : "tag_halo1", 1.0f)};
                                                       }}};
}

std::optional<EmitterRow> finale_projectile_row(const FinaleProjectile& projectile) {
    if (projectile.state != 0) return std::nullopt;
    return EmitterRow{projectile.age, 1.0f, OwnerBinding{open_gate, [projectile](const Emitter&, float birth) {
                                                             return sample_finale_trail(projectile, birth);
                                                         }}};
}

bool tentacle_bursts_run(float health) { return health != 0.0f && health <= 25.0f; }

const std::array<std::pair<std::string_view, std::string_view>, 4>& tentacle_bursts(std::size_t tentacle) {
    static const std::array<std::array<std::pair<std::string_view, std::string_view>, 4>, 4> BURSTS = {{
        {{{"fx_bspurt4", "bone_t01_02"}, {"fx_bspurt5", "bone_t01_03"}, {"fx_bspurt4", "bone_t01_04"},
          {"fx_bspurt5", "tag_claw"}}},
        {{{"fx_bspurt4", "bone_t02_02"}, {"fx_bspurt5", "bone_t02_03"}, {"fx_bspurt4", "b_t02_04"},
          {"fx_bspurt5", "tag_jab_mouth"}}},
        {{{"fx_bspurt4", "bone_t03_02"}, {"fx_bspurt5", "bone_t03_03"}, {"fx_bspurt4", "bone_t03_04"},
          {"fx_bspurt5", "tag_tip"}}},
        {{{"fx_bspurt4", "bone_t04_02"}, {"fx_bspurt5", "bone_t04_03"}, {"fx_bspurt4", "bone_t04_05"},
          {"fx_bspurt5", "Bone30"}}},
    }};
    return BURSTS[tentacle < BURSTS.size() ? tentacle : 0];
}

std::optional<std::array<std::string_view, 2>> death_spray_tags(std::string_view clip) {
    if (clip == "death_1endloop") return std::array<std::string_view, 2>{"tag_deathspray01", "tag_deathspray03"};
    if (clip == "death_2endloop") return std::array<std::string_view, 2>{"tag_deathspray02", "tag_deathspray04"};
    if (clip == "death_3endloop") return std::array<std::string_view, 2>{"tag_deathspray03", "tag_deathspray05"};
    return std::nullopt;
}

}  // namespace orr::qlair
