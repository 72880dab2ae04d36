#include "model.hpp"

#include "bytes.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/float.hpp"

namespace orr::fixturepack {

namespace {

constexpr std::size_t NAME = 64;

std::vector<std::vector<std::string>> statements(std::string_view text) {
    std::vector<std::vector<std::string>> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (auto h = line.find('#'); h != std::string_view::npos) line = line.substr(0, h);
        std::vector<std::string> words = split_words(line);
        if (!words.empty()) out.push_back(std::move(words));
        start = end + 1;
    }
    return out;
}

Result<float> f32(const std::string& s) {
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return make_error("Not a finite number: " + s);
    return v;
}
Result<std::int32_t> i32(const std::string& s) {
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return make_error("Not an integer: " + s);
    return v;
}

Result<void> name_fits(const std::string& n) {
    if (n.size() >= NAME || n.find('\0') != std::string::npos) return make_error("Name must be under 64 bytes: " + n);
    return ok();
}

template <class F>
Result<void> each_line(std::string_view text, F&& f) {
    int n = 0;
    for (const auto& w : statements(text)) {
        ++n;
        TRY(f(w).context("Statement " + std::to_string(n) + " (" + w[0] + ")"));
    }
    return ok();
}

Result<void> arity(const std::vector<std::string>& w, std::size_t n) {
    if (w.size() != n) return make_error("Expected " + std::to_string(n - 1) + " arguments");
    return ok();
}

}  // namespace

Result<SkeletonDef> parse_skeleton_text(std::string_view text) {
    SkeletonDef d;
    TRY(each_line(text, [&](const std::vector<std::string>& w) -> Result<void> {
        if (w[0] == "bone") {
            TRY(arity(w, 3));
            d.bones.push_back({w[1], TRY(i32(w[2]))});
        } else if (w[0] == "surface") {
            TRY(arity(w, 2));
            d.surfaces.push_back({w[1], {}, {}});
        } else if (w[0] == "vertex" || w[0] == "triangle") {
            if (d.surfaces.empty()) return make_error("No surface yet");
            auto& s = d.surfaces.back();
            if (w[0] == "triangle") {
                TRY(arity(w, 4));
                s.triangles.push_back({TRY(i32(w[1])), TRY(i32(w[2])), TRY(i32(w[3]))});
                return ok();
            }
            if (w.size() < 8 || (w.size() - 3) % 5 != 0) return make_error("vertex S T then groups of BONE WEIGHT X Y Z");
            SkinVertexDef v;
            v.s = TRY(f32(w[1]));
            v.t = TRY(f32(w[2]));
            for (std::size_t i = 3; i < w.size(); i += 5)
                v.weights.push_back({TRY(i32(w[i])), TRY(f32(w[i + 1])), {TRY(f32(w[i + 2])), TRY(f32(w[i + 3])), TRY(f32(w[i + 4]))}});
            s.vertices.push_back(std::move(v));
        } else {
            return make_error("Unknown statement");
        }
        return ok();
    }));
    return d;
}

Result<AnimationDef> parse_animation_text(std::string_view text) {
    AnimationDef d;
    TRY(each_line(text, [&](const std::vector<std::string>& w) -> Result<void> {
        if (w[0] == "version") {
            TRY(arity(w, 2));
            d.version = TRY(i32(w[1]));
        } else if (w[0] == "frame_time") {
            TRY(arity(w, 2));
            d.frame_time = TRY(f32(w[1]));
        } else if (w[0] == "bounds") {
            TRY(arity(w, 7));
            for (std::size_t i = 0; i < 3; ++i) {
                d.bounds_min[i] = TRY(f32(w[1 + i]));
                d.bounds_max[i] = TRY(f32(w[4 + i]));
            }
        } else if (w[0] == "frame") {
            if (w.size() != 1 && w.size() != 4) return make_error("frame takes no arguments or DX DY DZ");
            AnimationFrameDef f;
            if (w.size() == 4) f.delta = {TRY(f32(w[1])), TRY(f32(w[2])), TRY(f32(w[3]))};
            d.frames.push_back(std::move(f));
        } else if (w[0] == "pose") {
            TRY(arity(w, 8));
            if (d.frames.empty()) return make_error("No frame yet");
            BonePose p;
            for (std::size_t i = 0; i < 4; ++i) p.rotation[i] = TRY(f32(w[1 + i]));
            for (std::size_t i = 0; i < 3; ++i) p.translation[i] = TRY(f32(w[5 + i]));
            d.frames.back().bones.push_back(p);
        } else {
            return make_error("Unknown statement");
        }
        return ok();
    }));
    return d;
}

Result<TanDef> parse_tan_text(std::string_view text) {
    TanDef d;
    TRY(each_line(text, [&](const std::vector<std::string>& w) -> Result<void> {
        if (w[0] == "frames") {
            TRY(arity(w, 2));
            d.frame_count = TRY(i32(w[1]));
        } else if (w[0] == "frame_time") {
            TRY(arity(w, 2));
            d.frame_time = TRY(f32(w[1]));
        } else if (w[0] == "tag") {
            TRY(arity(w, 2));
            d.tags.push_back(w[1]);
        } else if (w[0] == "surface") {
            TRY(arity(w, 2));
            TanSurfaceDef s;
            s.name = w[1];
            s.frames.resize(static_cast<std::size_t>(std::max(d.frame_count, 0)));
            d.surfaces.push_back(std::move(s));
        } else if (w[0] == "triangle" || w[0] == "vertex") {
            if (d.surfaces.empty()) return make_error("No surface yet");
            auto& s = d.surfaces.back();
            if (w[0] == "triangle") {
                TRY(arity(w, 4));
                s.triangles.push_back({TRY(i32(w[1])), TRY(i32(w[2])), TRY(i32(w[3]))});
                return ok();
            }
            TRY(arity(w, 3 + 3 * s.frames.size()));
            s.tex_coords.push_back({TRY(f32(w[1])), TRY(f32(w[2]))});
            for (std::size_t f = 0; f < s.frames.size(); ++f)
                s.frames[f].push_back({TRY(f32(w[3 + 3 * f])), TRY(f32(w[4 + 3 * f])), TRY(f32(w[5 + 3 * f]))});
        } else {
            return make_error("Unknown statement");
        }
        return ok();
    }));
    return d;
}

Result<Bytes> write_skeleton(const SkeletonDef& d) {
    if (d.bones.empty() || d.bones.size() > 200) return make_error("A skeleton has 1 to 200 bones");
    if (d.surfaces.empty() || d.surfaces.size() > 256) return make_error("A skeleton has 1 to 256 surfaces");
    ByteWriter w;
    w.text("SKL ");
    w.u32(3);
    w.zeros(NAME);
    w.i32(static_cast<std::int32_t>(d.surfaces.size()));
    w.i32(static_cast<std::int32_t>(d.bones.size()));
    w.i32(92);
    const std::size_t first_surface_at = w.size();
    w.i32(0);
    const std::size_t end_at = w.size();
    w.i32(0);
    for (std::size_t i = 0; i < d.bones.size(); ++i) {
        const auto& [name, parent] = d.bones[i];
        TRY(name_fits(name));
        if (parent < -1 || parent >= static_cast<std::int32_t>(i))
            return make_error("Bone " + name + " needs a parent before it, or -1");
        w.i32(parent);
        w.u32(0);
        w.fixed_text(name, NAME);
    }
    w.patch_u32(first_surface_at, static_cast<std::uint32_t>(w.size()));
    for (const auto& s : d.surfaces) {
        TRY(name_fits(s.name));
        if (s.triangles.empty() || s.triangles.size() > 60000) return make_error("Surface " + s.name + " needs 1 to 60000 triangles");
        if (s.vertices.empty() || s.vertices.size() > 30000) return make_error("Surface " + s.name + " needs 1 to 30000 vertices");
        ByteWriter sw;
        sw.text("SKL ");
        sw.fixed_text(s.name, NAME);
        sw.i32(static_cast<std::int32_t>(s.triangles.size()));
        sw.i32(static_cast<std::int32_t>(s.vertices.size()));
        sw.u32(0);
        sw.i32(96);
        sw.zeros(12);  // vertices, collapse and end offsets, patched below
        for (const auto& t : s.triangles)
            for (auto v : t) {
                if (v < 0 || v >= static_cast<std::int32_t>(s.vertices.size())) return make_error("Triangle index out of range in " + s.name);
                sw.i32(v);
            }
        sw.patch_u32(84, static_cast<std::uint32_t>(sw.size()));
        for (const auto& v : s.vertices) {
            if (v.weights.empty() || v.weights.size() > d.bones.size()) return make_error("A vertex needs 1 to bone-count weights");
            float sum = 0.0f;
            for (const auto& wt : v.weights) {
                if (wt.bone < 0 || wt.bone >= static_cast<std::int32_t>(d.bones.size())) return make_error("Weight names no bone");
                if (!(wt.weight >= 0.0f && wt.weight <= 1.001f)) return make_error("Skin weight outside 0..1");
                for (float c : wt.offset)
                    if (!(std::fabs(c) < 10000.0f)) return make_error("Skin offset too large");
                sum += wt.weight;
            }
            if (!(std::fabs(sum - 1.0f) <= 0.01f)) return make_error("Skin weights do not sum to one");
            for (float c : v.normal) sw.f32(c);
            sw.f32(v.s);
            sw.f32(v.t);
            sw.i32(static_cast<std::int32_t>(v.weights.size()));
            for (const auto& wt : v.weights) {
                sw.i32(wt.bone);
                sw.f32(wt.weight);
                for (float c : wt.offset) sw.f32(c);
            }
        }
        sw.patch_u32(88, static_cast<std::uint32_t>(sw.size()));
        for (std::size_t v = 0; v < s.vertices.size(); ++v) sw.i32(v == 0 ? 0 : static_cast<std::int32_t>(v - 1));
        sw.patch_u32(92, static_cast<std::uint32_t>(sw.size()));
        w.bytes(sw.data());
    }
    w.patch_u32(end_at, static_cast<std::uint32_t>(w.size()));
    return w.take();
}

Result<Bytes> write_skeletal_animation(const AnimationDef& d) {
    if (d.version != 2 && d.version != 3) return make_error("Animation version must be 2 or 3");
    if (d.frames.empty() || d.frames.size() > 10000) return make_error("An animation has 1 to 10000 frames");
    const std::size_t bones = d.frames.front().bones.size();
    if (bones == 0 || bones > 200) return make_error("An animation has 1 to 200 bones");
    if (!(d.frame_time >= 0.001f && d.frame_time <= 1.0f)) return make_error("Frame time must be 0.001 to 1");
    for (std::size_t k = 0; k < 3; ++k)
        if (!(d.bounds_max[k] >= d.bounds_min[k])) return make_error("Inverted animation bounds");
    V3 movement{};
    for (const auto& f : d.frames) {
        if (f.bones.size() != bones) return make_error("Every frame needs a pose per bone");
        for (std::size_t k = 0; k < 3; ++k) movement[k] += f.delta[k];
    }
    const float total = static_cast<float>(d.frames.size()) * d.frame_time;
    const bool v3 = d.version == 3;
    ByteWriter w;
    w.text("SKAN");
    w.u32(static_cast<std::uint32_t>(d.version));
    w.zeros(NAME);
    if (v3) w.u32(0);
    w.i32(static_cast<std::int32_t>(d.frames.size()));
    w.i32(static_cast<std::int32_t>(bones));
    w.f32(total);
    w.f32(d.frame_time);
    for (float c : movement) w.f32(c);
    if (!v3) w.u32(0);
    w.i32(v3 ? 108 : 112);  // frames right after the header
    if (!v3) w.u32(0);
    for (const auto& f : d.frames) {
        for (float c : d.bounds_min) w.f32(c);
        for (float c : d.bounds_max) w.f32(c);
        w.f32(0.0f);
        for (float c : f.delta) w.f32(c);
        for (const auto& b : f.bones) {
            const Q4& q = b.rotation;
            const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            if (!(n > 0.0f) || !std::isfinite(n)) return make_error("A pose rotation needs a length");
            const Q4 u{q[0] / n, q[1] / n, q[2] / n, q[3] / n};
            if (!v3) {
                // Stored as the conjugate of the kept rotation.
                w.f32(-u[0]);
                w.f32(-u[1]);
                w.f32(-u[2]);
                w.f32(u[3]);
                for (float c : b.translation) w.f32(c);
                continue;
            }
            // The reader keeps (-q0, -q1, -q2, q3) / 32767.
            const float signs[4] = {-1, -1, -1, 1};
            for (int k = 0; k < 4; ++k)
                w.i16(saturating_cast<std::int16_t>(std::nearbyint(signs[k] * u[static_cast<std::size_t>(k)] * 32767.0f)));
            for (float c : b.translation) {
                const float t = std::nearbyint(c * 64.0f);
                if (!(t >= -32768.0f && t <= 32767.0f)) return make_error("Translation too large for version 3");
                w.i16(saturating_cast<std::int16_t>(t));
            }
            w.i16(0);
        }
    }
    return w.take();
}

Result<Bytes> write_tan(const TanDef& d) {
    if (d.frame_count < 1 || d.frame_count > 10000) return make_error("A TAN model has 1 to 10000 frames");
    if (d.tags.size() > 16) return make_error("A TAN model has at most 16 tags");
    if (d.surfaces.size() > 256) return make_error("A TAN model has at most 256 surfaces");
    if (d.tags.empty() && d.surfaces.empty()) return make_error("A TAN model needs a tag or a surface");
    if (!(d.frame_time >= 0.001f && d.frame_time <= 1.0f)) return make_error("Frame time must be 0.001 to 1");
    const auto frames = static_cast<std::size_t>(d.frame_count);
    // Per-frame bounds over every surface, and a 16-bit grid over them.
    std::vector<V3> lo(frames, V3{0, 0, 0}), hi(frames, V3{0, 0, 0});
    for (std::size_t f = 0; f < frames; ++f) {
        bool first = true;
        for (const auto& s : d.surfaces) {
            if (s.frames.size() != frames) return make_error("Surface " + s.name + " needs every frame");
            for (const auto& p : s.frames[f])
                for (std::size_t k = 0; k < 3; ++k) {
                    lo[f][k] = first ? p[k] : std::fmin(lo[f][k], p[k]);
                    hi[f][k] = first ? p[k] : std::fmax(hi[f][k], p[k]);
                    if (k == 2) first = false;
                }
        }
    }
    auto grid = [&](std::size_t f, std::size_t k) { return (hi[f][k] - lo[f][k]) / 65535.0f; };

    ByteWriter w;
    w.text("TAN ");
    w.u32(2);
    w.zeros(NAME);
    w.i32(d.frame_count);
    w.i32(static_cast<std::int32_t>(d.tags.size()));
    w.i32(static_cast<std::int32_t>(d.surfaces.size()));
    w.f32(static_cast<float>(d.frame_count) * d.frame_time);
    w.zeros(12);
    w.i32(176);
    const std::size_t surfaces_at = w.size();
    w.i32(0);
    const std::size_t tags_at = w.size();
    w.zeros(16 * 4);
    const std::size_t end_at = w.size();
    w.i32(0);
    for (std::size_t f = 0; f < frames; ++f) {
        for (float c : lo[f]) w.f32(c);
        for (float c : hi[f]) w.f32(c);
        for (std::size_t k = 0; k < 3; ++k) w.f32(grid(f, k));
        for (float c : lo[f]) w.f32(c);
        w.zeros(16);
        w.f32(d.frame_time);
    }
    for (std::size_t t = 0; t < d.tags.size(); ++t) {
        TRY(name_fits(d.tags[t]));
        w.patch_u32(tags_at + 4 * t, static_cast<std::uint32_t>(w.size()));
        w.fixed_text(d.tags[t], NAME);
        for (std::size_t f = 0; f < frames; ++f) {
            const float m[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (float c : m) w.f32(c);
        }
    }
    w.patch_u32(surfaces_at, static_cast<std::uint32_t>(w.size()));
    for (const auto& s : d.surfaces) {
        TRY(name_fits(s.name));
        const std::size_t v = s.tex_coords.size();
        if (v == 0 || v > 30000 || s.triangles.empty() || s.triangles.size() > 60000)
            return make_error("Surface " + s.name + " needs 1 to 30000 vertices and 1 to 60000 triangles");
        ByteWriter sw;
        sw.text("TAN ");
        sw.fixed_text(s.name, NAME);
        sw.i32(d.frame_count);
        sw.i32(static_cast<std::int32_t>(v));
        sw.i32(static_cast<std::int32_t>(v));  // every vertex kept at the lowest detail
        sw.i32(static_cast<std::int32_t>(s.triangles.size()));
        sw.i32(104);
        sw.zeros(16);
        for (const auto& t : s.triangles)
            for (auto i : t) {
                if (i < 0 || static_cast<std::size_t>(i) >= v) return make_error("Triangle index out of range in " + s.name);
                sw.i32(i);
            }
        sw.patch_u32(88, static_cast<std::uint32_t>(sw.size()));
        for (std::size_t i = 0; i < v; ++i) sw.i32(i == 0 ? 0 : static_cast<std::int32_t>(i - 1));
        sw.patch_u32(92, static_cast<std::uint32_t>(sw.size()));
        for (const auto& st : s.tex_coords) {
            sw.f32(st[0]);
            sw.f32(st[1]);
        }
        sw.patch_u32(96, static_cast<std::uint32_t>(sw.size()));
        for (std::size_t f = 0; f < frames; ++f) {
            if (s.frames[f].size() != v) return make_error("Surface " + s.name + " needs a position per vertex per frame");
            for (const auto& p : s.frames[f]) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const float g = grid(f, k);
                    const float q = g > 0.0f ? std::nearbyint((p[k] - lo[f][k]) / g) : 0.0f;
                    sw.u16(saturating_cast<std::uint16_t>(q));
                }
                sw.u16(0);
            }
        }
        sw.patch_u32(100, static_cast<std::uint32_t>(sw.size()));
        w.bytes(sw.data());
    }
    w.patch_u32(end_at, static_cast<std::uint32_t>(w.size()));
    return w.take();
}

}  // namespace orr::fixturepack
