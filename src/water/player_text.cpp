#include "water/player_text.hpp"

#include <array>

#include "core/json/number.hpp"

namespace orr {

namespace {

void key(std::string& out, std::string_view name) {
    out += '"';
    out += name;
    out += "\":";
}
void number(std::string& out, float v) { json::append_f32(out, v); }
void number(std::string& out, double v) { json::append_f64(out, v); }
void boolean(std::string& out, bool v) { out += v ? "true" : "false"; }
void vec3(std::string& out, Vec3 v) {
    out += '[';
    number(out, v.x);
    out += ',';
    number(out, v.y);
    out += ',';
    number(out, v.z);
    out += ']';
}
void vec2(std::string& out, Vec2 v) {
    out += '[';
    number(out, v.x);
    out += ',';
    number(out, v.y);
    out += ']';
}

template <std::size_t N>
std::string_view name_at(const std::array<std::string_view, N>& names, std::uint8_t value) {
    return value < N ? names[value] : std::string_view();
}

void write_rope_text(const RopeGrip& rope, std::string& out) {
    out += '{';
    key(out, "id");
    json::append_u64(out, rope.id);
    out += ',';
    key(out, "length");
    number(out, rope.length);
    out += ',';
    key(out, "rise");
    number(out, rope.rise);
    out += '}';
}

void write_climb_text(const Climb& climb, std::string& out) {
    out += '{';
    key(out, "start");
    vec3(out, climb.start);
    out += ',';
    key(out, "raised");
    vec3(out, climb.raised);
    out += ',';
    key(out, "end");
    vec3(out, climb.end);
    out += ',';
    key(out, "elapsed");
    number(out, climb.elapsed);
    out += '}';
}

}  // namespace

std::string_view liquid_kind_name(LiquidKind kind) {
    static constexpr std::array<std::string_view, 4> NAMES = {"Dry", "Water", "Slime", "Lava"};
    return name_at(NAMES, static_cast<std::uint8_t>(kind));
}

void write_immersion_text(const Immersion& immersion, std::string& out) {
    out += '{';
    key(out, "level");
    json::append_u64(out, immersion.level);
    out += ',';
    key(out, "kind");
    out += '"';
    out += liquid_kind_name(immersion.kind);
    out += "\"}";
}

void write_breath_text(const Breath& breath, std::string& out) {
    out += '{';
    key(out, "shell");
    boolean(out, breath.shell);
    out += ',';
    key(out, "submerged");
    number(out, breath.submerged);
    out += ',';
    key(out, "next_hurt");
    number(out, breath.next_hurt);
    out += ',';
    key(out, "hits");
    json::append_u64(out, breath.hits);
    out += '}';
}

void write_ledge_text(const Hang& ledge, std::string& out) {
    out += '{';
    key(out, "start");
    vec3(out, ledge.start);
    out += ',';
    key(out, "top");
    number(out, ledge.top);
    out += ',';
    key(out, "forward");
    vec2(out, ledge.forward);
    out += ',';
    key(out, "elapsed");
    number(out, ledge.elapsed);
    out += ',';
    key(out, "pulling");
    boolean(out, ledge.pulling);
    out += ',';
    key(out, "side");
    number(out, ledge.side);
    out += ',';
    key(out, "forward_held");
    boolean(out, ledge.forward_held);
    out += '}';
}

void write_player_text(const Player& p, std::string& out) {
    out += '{';
    if (p.ledge) {
        key(out, "ledge");
        write_ledge_text(*p.ledge, out);
        out += ',';
    }
    if (p.ledge_cooldown != 0.0f) {
        key(out, "ledge_cooldown");
        number(out, p.ledge_cooldown);
        out += ',';
    }
    key(out, "breath");
    write_breath_text(p.breath, out);
    out += ',';
    key(out, "rope");
    if (p.rope) write_rope_text(*p.rope, out);
    else out += "null";
    auto field = [&](std::string_view name, auto&& write) {
        out += ',';
        key(out, name);
        write();
    };
    field("rope_cooldown", [&] { number(out, p.rope_cooldown); });
    field("knockback_time", [&] { number(out, p.knockback_time); });
    field("updraft_time", [&] { number(out, p.updraft_time); });
    field("script_motion", [&] { json::append_u64(out, p.script_motion); });
    field("script_facing", [&] { number(out, p.script_facing); });
    field("steam", [&] { boolean(out, p.steam); });
    field("feet", [&] { vec3(out, p.feet); });
    field("velocity", [&] { vec3(out, p.velocity); });
    field("grounded", [&] { boolean(out, p.grounded); });
    field("ground_normal", [&] { vec3(out, p.ground_normal); });
    field("jumps", [&] { json::append_u64(out, p.jumps); });
    field("landings", [&] { json::append_u64(out, p.landings); });
    field("landing_speed", [&] { number(out, p.landing_speed); });
    field("immersion", [&] { write_immersion_text(p.immersion, out); });
    field("swimming", [&] { boolean(out, p.swimming); });
    field("liquid_damage", [&] { number(out, p.liquid_damage); });
    field("climbs", [&] { json::append_u64(out, p.climbs); });
    field("climb_height", [&] { number(out, p.climb_height); });
    field("climb_direction", [&] { vec2(out, p.climb_direction); });
    field("climb", [&] {
        if (p.climb) write_climb_text(*p.climb, out);
        else out += "null";
    });
    out += '}';
}

std::string_view screamer_state_name(std::uint8_t state) {
    static constexpr std::array<std::string_view, 4> NAMES = {"Fly", "Scream", "Pain", "Dead"};
    return name_at(NAMES, state);
}

std::string_view burrower_kind_name(std::uint8_t kind) {
    static constexpr std::array<std::string_view, 3> NAMES = {"Antlion", "Underground", "Larva"};
    return name_at(NAMES, kind);
}

std::string_view burrower_state_name(std::uint8_t state) {
    static constexpr std::array<std::string_view, 15> NAMES = {"Idle", "Hidden", "Rise",   "Walk",   "Run",
                                                               "Melee", "Dive",  "Tunnel", "Pain",   "Leap",
                                                               "Attach", "Suck", "Detach", "Land",   "Dead"};
    return name_at(NAMES, state);
}

}  // namespace orr
