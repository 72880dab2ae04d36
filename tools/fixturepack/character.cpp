#include "character.hpp"

#include "bytes.hpp"

#include <charconv>
#include <cmath>
#include <map>

namespace orr::fixturepack {

namespace {

constexpr float PI = 3.14159265f;

Result<float> number_f(const std::string& s) {
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return make_error("Not a finite number: " + s);
    return v;
}
Result<std::int32_t> number_i(const std::string& s) {
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return make_error("Not an integer: " + s);
    return v;
}

std::string join_from(const std::vector<std::string>& w, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < w.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    return out;
}

Result<V3> vec_at(const std::vector<std::string>& w, std::size_t at) {
    return V3{TRY(number_f(w[at])), TRY(number_f(w[at + 1])), TRY(number_f(w[at + 2]))};
}

Q4 turn(int axis, float angle) {
    Q4 q{0, 0, 0, std::cos(angle / 2)};
    q[static_cast<std::size_t>(axis)] = std::sin(angle / 2);
    return q;
}
Q4 product(const Q4& a, const Q4& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

constexpr int X = 0, Y = 1;

// The local pose of one clip frame: bone name -> extra rotation and lift.
struct Pose {
    std::map<std::string, Q4, std::less<>> turns;
    std::map<std::string, V3, std::less<>> shifts;
    void rotate(const std::string& bone, int axis, float angle) {
        auto [it, fresh] = turns.try_emplace(bone, Q4{0, 0, 0, 1});
        it->second = product(it->second, turn(axis, angle));
    }
    void shift(const std::string& bone, V3 by) {
        V3& s = shifts[bone];
        for (std::size_t k = 0; k < 3; ++k) s[k] += by[k];
    }
    // Forward swing of a limb hanging down (positive: toward +x).
    void swing(const std::string& bone, float angle) { rotate(bone, Y, -angle); }
    // A bend of the lower limb backward (knee) or forward (elbow: negative).
    void bend(const std::string& bone, float angle) { rotate(bone, Y, angle); }
    // Sideways, away from the body, for the left (+y) side; mirrored for the right.
    void spread(const std::string& bone, float angle, bool left) { rotate(bone, X, left ? angle : -angle); }
};

void legs_walk(Pose& p, float u, float amplitude, float knee) {
    const float s = std::sin(2 * PI * u);
    p.swing("LThigh", amplitude * s);
    p.swing("RThigh", -amplitude * s);
    p.bend("LCalf", knee * std::max(0.0f, -std::cos(2 * PI * u)));
    p.bend("RCalf", knee * std::max(0.0f, std::cos(2 * PI * u)));
    p.shift("Bip01 Pelvis", {0, 0, -1.5f * std::fabs(std::cos(2 * PI * u))});
}
void arms_walk(Pose& p, float u, float amplitude, bool armed) {
    const float s = std::sin(2 * PI * u);
    p.swing("Bip01 L UpperArm", -amplitude * s);
    p.bend("Bip01 L Forearm", -0.3f);
    if (armed) {
        p.swing("Bip01 R UpperArm", 0.7f);
        p.bend("Bip01 R Forearm", -0.8f);
    } else {
        p.swing("Bip01 R UpperArm", amplitude * s);
        p.bend("Bip01 R Forearm", -0.3f);
    }
}
void arms_up(Pose& p, float left, float right) {
    p.swing("Bip01 L UpperArm", left);
    p.swing("Bip01 R UpperArm", right);
}
void crouch(Pose& p, float k) {
    p.swing("LThigh", 0.9f * k);
    p.swing("RThigh", 0.9f * k);
    p.bend("LCalf", 1.5f * k);
    p.bend("RCalf", 1.5f * k);
    p.shift("Bip01 Pelvis", {0, 0, -8.0f * k});
    p.rotate("Bip01 Spine", Y, 0.3f * k);
}
float smooth(float u) {
    const float c = std::fmin(std::fmax(u, 0.0f), 1.0f);
    return c * c * (3 - 2 * c);
}

// The movements a clip can name; `u` runs over the clip (0 to just below 1 for
// loops, 0 to 1 for clips that play once).
Result<Pose> movement_pose(const std::string& movement, float u) {
    Pose p;
    const float breath = std::sin(2 * PI * u);
    if (movement == "idle" || movement == "ready" || movement == "ready_big") {
        p.rotate("Bip01 Spine", Y, 0.03f * breath);
        const float forward = movement == "idle" ? 0.1f : (movement == "ready" ? 0.4f : 0.9f);
        arms_up(p, forward, forward);
        p.bend("Bip01 L Forearm", -0.4f);
        p.bend("Bip01 R Forearm", movement == "idle" ? -0.4f : -1.0f);
        p.spread("Bip01 L UpperArm", 0.15f, true);
        p.spread("Bip01 R UpperArm", 0.15f, false);
    } else if (movement == "walk" || movement == "walk_armed") {
        legs_walk(p, u, 0.45f, 0.6f);
        arms_walk(p, u, 0.35f, movement == "walk_armed");
    } else if (movement == "run" || movement == "run_armed") {
        legs_walk(p, u, 0.8f, 1.3f);
        arms_walk(p, u, 0.7f, movement == "run_armed");
        p.rotate("Bip01 Spine", Y, 0.2f);
    } else if (movement == "takeoff") {
        crouch(p, 1.0f - smooth(u));
        arms_up(p, 1.2f * u, 1.2f * u);
    } else if (movement == "air") {
        p.swing("LThigh", 0.5f);
        p.swing("RThigh", 0.2f);
        p.bend("LCalf", 0.9f);
        p.bend("RCalf", 0.5f);
        arms_up(p, 1.3f + 0.1f * breath, 1.1f - 0.1f * breath);
        p.spread("Bip01 L UpperArm", 0.4f, true);
        p.spread("Bip01 R UpperArm", 0.4f, false);
    } else if (movement == "land") {
        crouch(p, 0.8f * (1.0f - smooth(u)));
    } else if (movement == "swim") {
        p.rotate("Bip01 Pelvis", Y, 1.35f);
        p.spread("LThigh", 0.5f * (1 + breath) / 2, true);
        p.spread("RThigh", 0.5f * (1 + breath) / 2, false);
        p.bend("LCalf", 0.8f * (1 - breath) / 2);
        p.bend("RCalf", 0.8f * (1 - breath) / 2);
        arms_up(p, 2.6f, 2.6f);
        p.spread("Bip01 L UpperArm", 0.9f * (1 + breath) / 2, true);
        p.spread("Bip01 R UpperArm", 0.9f * (1 + breath) / 2, false);
    } else if (movement == "tread") {
        legs_walk(p, u, 0.35f, 0.8f);
        p.spread("Bip01 L UpperArm", 1.2f + 0.3f * breath, true);
        p.spread("Bip01 R UpperArm", 1.2f + 0.3f * breath, false);
    } else if (movement == "ledge_climb") {
        arms_up(p, 2.9f * (1.0f - smooth(u)), 2.9f * (1.0f - smooth(u)));
        p.rotate("Bip01 Spine", Y, 0.5f * std::sin(PI * u));
        p.swing("LThigh", 1.4f * std::sin(PI * u));
        p.bend("LCalf", 1.6f * std::sin(PI * u));
    } else if (movement == "hang" || movement == "shimmy_left" || movement == "shimmy_right") {
        arms_up(p, 3.0f, 3.0f);
        p.spread("Bip01 L UpperArm", 0.15f, true);
        p.spread("Bip01 R UpperArm", 0.15f, false);
        const float side = movement == "hang" ? 0.03f : (movement == "shimmy_left" ? 0.2f : -0.2f);
        p.rotate("Bip01 Pelvis", X, side * breath);
        p.swing("LThigh", 0.1f * breath);
    } else if (movement == "pullup") {
        const float k = smooth(u);
        arms_up(p, 3.0f * (1.0f - k), 3.0f * (1.0f - k));
        p.swing("LThigh", 1.2f * std::sin(PI * k));
        p.swing("RThigh", 0.8f * std::sin(PI * k));
        p.bend("LCalf", 1.5f * std::sin(PI * k));
        p.bend("RCalf", 1.0f * std::sin(PI * k));
    } else if (movement == "rope" || movement == "rope_up" || movement == "rope_down") {
        const float reach = movement == "rope" ? 0.05f * breath : 0.3f * breath;
        arms_up(p, 2.8f + reach, 2.6f - reach);
        p.bend("Bip01 L Forearm", -0.3f);
        p.bend("Bip01 R Forearm", -0.3f);
        p.swing("LThigh", 0.3f + 0.2f * breath);
        p.swing("RThigh", 0.3f - 0.2f * breath);
        p.bend("LCalf", 0.5f);
        p.bend("RCalf", 0.5f);
    } else if (movement == "sit") {
        p.swing("LThigh", 1.5f);
        p.swing("RThigh", 1.5f);
        p.bend("LCalf", 1.5f);
        p.bend("RCalf", 1.5f);
        p.shift("Bip01 Pelvis", {0, 0, -10.0f});
        arms_up(p, 0.6f, 0.6f);
    } else if (movement == "death") {
        p.rotate("Bip01", Y, -1.5f * smooth(u));
        arms_up(p, 1.5f * smooth(u), 1.2f * smooth(u));
    } else if (movement == "power_hunch" || movement == "power_pant") {
        const float lean = movement == "power_hunch" ? 0.6f * smooth(u) : 0.6f + 0.1f * std::sin(4 * PI * u);
        p.rotate("Bip01 Spine", Y, lean);
        crouch(p, 0.4f);
        p.spread("Bip01 L UpperArm", 0.3f, true);
        p.spread("Bip01 R UpperArm", 0.3f, false);
    } else if (movement == "power_rise") {
        p.rotate("Bip01 Spine", Y, 0.6f * (1.0f - smooth(u)));
        crouch(p, 0.4f * (1.0f - smooth(u)));
        p.spread("Bip01 L UpperArm", 0.3f + 0.9f * smooth(u), true);
        p.spread("Bip01 R UpperArm", 0.3f + 0.9f * smooth(u), false);
    } else if (movement == "power_grow" || movement == "power_stand") {
        const float up = movement == "power_grow" ? 1.2f + 0.8f * u : 2.0f * (1.0f - smooth(u)) + 0.2f;
        p.spread("Bip01 L UpperArm", up, true);
        p.spread("Bip01 R UpperArm", up, false);
    } else if (movement == "gesture") {
        // A talking hand: the right arm lifts, the forearm beats twice.
        const float lift = std::sin(PI * u);
        p.swing("Bip01 R UpperArm", 0.9f * lift);
        p.bend("Bip01 R Forearm", -1.2f * lift * (1.0f + 0.3f * std::sin(4 * PI * u)));
        p.rotate("Bip01 Head", X, 0.15f * std::sin(2 * PI * u));
    } else if (movement == "flinch") {
        const float k = std::sin(PI * u);
        p.rotate("Bip01 Spine", Y, -0.5f * k);
        arms_up(p, 0.8f * k, 0.8f * k);
    } else if (movement == "drink") {
        const float lift = std::sin(PI * u);
        p.swing("Bip01 R UpperArm", 1.3f * lift);
        p.bend("Bip01 R Forearm", -2.0f * lift);
        p.rotate("Bip01 Head", Y, -0.4f * lift);
    } else {
        return make_error("Unknown movement " + movement);
    }
    return p;
}

bool is_loop(const std::string& movement) {
    return movement == "idle" || movement == "ready" || movement == "ready_big" || movement.starts_with("walk") ||
           movement.starts_with("run") || movement == "air" || movement == "swim" || movement == "tread" ||
           movement == "hang" || movement.starts_with("shimmy") || movement.starts_with("rope") || movement == "sit" ||
           movement == "power_pant";
}

// Six faces of four corners each, so every face shades flat.
void add_box(SkinSurfaceDef& s, std::int32_t bone, const V3& lo, const V3& hi) {
    static constexpr int FACES[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
    };
    static constexpr float NORMALS[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    static constexpr float ST[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        const auto first = static_cast<std::int32_t>(s.vertices.size());
        for (int c = 0; c < 4; ++c) {
            SkinVertexDef v;
            v.normal = {NORMALS[f][0], NORMALS[f][1], NORMALS[f][2]};
            v.s = ST[c][0];
            v.t = ST[c][1];
            V3 at{};
            for (std::size_t k = 0; k < 3; ++k) at[k] = FACES[f][c][k] ? hi[k] : lo[k];
            v.weights.push_back({bone, 1.0f, at});
            s.vertices.push_back(std::move(v));
        }
        s.triangles.push_back({first, first + 1, first + 2});
        s.triangles.push_back({first, first + 2, first + 3});
    }
}

}  // namespace

Result<CharacterDef> parse_character_text(std::string_view text) {
    CharacterDef d;
    std::size_t start = 0;
    int line_number = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (auto h = line.find('#'); h != std::string_view::npos) line = line.substr(0, h);
        const std::vector<std::string> w = split_words(line);
        if (w.empty()) continue;
        auto statement = [&]() -> Result<void> {
            if (w[0] == "skeleton" && w.size() == 2) {
                TRY(check_relative_name(w[1]));
                d.skeleton_file = w[1];
            } else if (w[0] == "bone" && w.size() >= 6) {
                const std::int32_t parent = TRY(number_i(w[1]));
                if (parent < -1 || parent >= static_cast<std::int32_t>(d.bones.size()))
                    return make_error("A bone's parent comes before it");
                d.bones.push_back({join_from(w, 5), parent, TRY(vec_at(w, 2))});
            } else if (w[0] == "box" && w.size() >= 9) {
                d.boxes.push_back({w[1], join_from(w, 8), TRY(vec_at(w, 2)), TRY(vec_at(w, 5))});
            } else if (w[0] == "prop" && w.size() == 5) {
                TRY(check_relative_name(w[1]));
                TRY(check_relative_name(w[2]));
                d.props.push_back({w[1], w[2], w[3], TRY(number_f(w[4]))});
            } else if (w[0] == "clip" && (w.size() == 5 || w.size() == 6)) {
                TRY(check_relative_name(w[1]));
                CharacterClip c{w[1], w[2], TRY(number_i(w[3])), TRY(number_f(w[4])), 0.0f};
                if (w.size() == 6) c.travel = TRY(number_f(w[5]));
                if (c.frames < 1) return make_error("A clip needs a frame");
                d.clips.push_back(std::move(c));
            } else {
                return make_error("Unknown statement or wrong argument count");
            }
            return ok();
        };
        TRY(statement().context("Line " + std::to_string(line_number)));
    }
    if (d.skeleton_file.empty()) return make_error("The character names no skeleton file");
    return d;
}

Result<std::vector<std::pair<std::string, Bytes>>> write_character(const CharacterDef& d) {
    std::map<std::string, std::int32_t, std::less<>> index;
    SkeletonDef skeleton;
    for (const auto& b : d.bones) {
        index.emplace(b.name, static_cast<std::int32_t>(skeleton.bones.size()));
        skeleton.bones.push_back({b.name, b.parent});
    }
    for (const auto& box : d.boxes) {
        auto bone = index.find(box.bone);
        if (bone == index.end()) return make_error("A box names no bone: " + box.bone);
        SkinSurfaceDef* surface = nullptr;
        for (auto& s : skeleton.surfaces)
            if (s.name == box.surface) surface = &s;
        if (!surface) surface = &skeleton.surfaces.emplace_back(SkinSurfaceDef{box.surface, {}, {}});
        add_box(*surface, bone->second, box.mins, box.maxs);
    }
    std::vector<std::pair<std::string, Bytes>> out;
    out.emplace_back(d.skeleton_file, TRY(write_skeleton(skeleton)));

    for (const auto& clip : d.clips) {
        AnimationDef anim;
        anim.frame_time = clip.frame_time;
        const bool loop = is_loop(clip.movement);
        const bool forward = clip.movement.starts_with("walk") || clip.movement.starts_with("run");
        const bool vertical = clip.movement == "rope_up" || clip.movement == "rope_down";
        for (std::int32_t f = 0; f < clip.frames; ++f) {
            const float u = loop ? static_cast<float>(f) / static_cast<float>(clip.frames)
                                 : (clip.frames > 1 ? static_cast<float>(f) / static_cast<float>(clip.frames - 1) : 0.0f);
            const Pose pose = TRY(movement_pose(clip.movement, u).context("Clip " + clip.name));
            AnimationFrameDef frame;
            const float step = clip.travel / static_cast<float>(clip.frames);
            if (forward) frame.delta = {step, 0, 0};
            if (vertical) frame.delta = {0, 0, clip.movement == "rope_up" ? step : -step};
            for (const auto& b : d.bones) {
                BonePose bp;
                bp.translation = b.offset;
                if (auto t = pose.turns.find(b.name); t != pose.turns.end()) bp.rotation = t->second;
                if (auto s = pose.shifts.find(b.name); s != pose.shifts.end())
                    for (std::size_t k = 0; k < 3; ++k) bp.translation[k] += s->second[k];
                frame.bones.push_back(bp);
            }
            anim.frames.push_back(std::move(frame));
        }
        out.emplace_back(clip.name + ".ska", TRY(write_skeletal_animation(anim).context("Clip " + clip.name)));
    }
    for (const auto& prop : d.props) {
        // A cube of the given side centred on the holding tag, one frame.
        TanDef tan;
        TanSurfaceDef surface{"prop", {}, {}, {{}}};
        const float h = prop.side / 2;
        static constexpr int CORNERS[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& c : CORNERS) {
            surface.tex_coords.push_back({static_cast<float>(c[0]), static_cast<float>(c[1])});
            surface.frames[0].push_back({c[0] ? h : -h, c[1] ? h : -h, c[2] ? h : -h});
        }
        surface.triangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                             {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
        tan.surfaces.push_back(std::move(surface));
        out.emplace_back(prop.name + ".tan", TRY(write_tan(tan).context("Prop " + prop.name)));
        const std::string tik = "TIKI\nsetup\n{\n path " + prop.folder + "\n surface prop shader " +
                                prop.skin + "\n}\nanimations\n{\n idle " + prop.name + ".tan\n}\n";
        out.emplace_back(prop.name + ".tik", Bytes(tik.begin(), tik.end()));
    }
    return out;
}

}  // namespace orr::fixturepack
