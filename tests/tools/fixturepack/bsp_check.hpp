// An independent structural check of a map file: the lump table, record sizes
// and the cross-references a strict reader refuses. Returns "" when sound.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "le.hpp"

namespace orr::fixturepack::test {

inline std::string check_bsp_structure(const std::vector<std::uint8_t>& d) {
    if (d.size() < 172) return "short header";
    if (std::string(d.begin(), d.begin() + 4) != "FAKK" || rd_i32(d, 4) != 42) return "magic/version";
    const std::size_t sizes[20] = {76, 16, 49152, 108, 44, 4, 1, 4, 48, 36, 8, 12, 72, 40, 1, 1, 1, 1, 1, 1};
    std::vector<std::pair<long long, long long>> ranges;
    long long off[20], len[20];
    for (int i = 0; i < 20; ++i) {
        off[i] = rd_i32(d, 12 + 8 * i);
        len[i] = rd_i32(d, 16 + 8 * i);
        if (off[i] < 0 || len[i] < 0 || off[i] + len[i] > static_cast<long long>(d.size())) return "lump range " + std::to_string(i);
        if (len[i] > 0 && off[i] < 172) return "lump over header";
        if (len[i] % static_cast<long long>(sizes[i]) != 0) return "lump size " + std::to_string(i);
        if (len[i] > 0) ranges.push_back({off[i], off[i] + len[i]});
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) return "overlap";
    auto count = [&](int l) { return static_cast<int>(len[l] / static_cast<long long>(sizes[l])); };
    auto rec = [&](int l, int n) { return static_cast<std::size_t>(off[l]) + sizes[l] * static_cast<std::size_t>(n); };
    const int shaders = count(0), planes = count(1), surfaces = count(3), verts = count(4), idx = count(5);
    for (int p = 0; p < planes; ++p) {
        float x = rd_f32(d, rec(1, p)), y = rd_f32(d, rec(1, p) + 4), z = rd_f32(d, rec(1, p) + 8);
        if (std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0f) >= 0.02f) return "plane normal";
    }
    for (int s = 0; s < surfaces; ++s) {
        const std::size_t r = rec(3, s);
        int sh = rd_i32(d, r), type = rd_i32(d, r + 8), fv = rd_i32(d, r + 12), nv = rd_i32(d, r + 16);
        int fi = rd_i32(d, r + 20), ni = rd_i32(d, r + 24), lm = rd_i32(d, r + 28);
        if (sh < 0 || sh >= shaders) return "surface shader";
        if (fv < 0 || nv < 0 || fv + nv > verts || fi < 0 || ni < 0 || fi + ni > idx) return "surface range";
        if (lm >= 0) return "lightmap without lightmaps";
        if ((type == 1 || type == 3) && ni % 3 != 0) return "incomplete triangle";
        for (int k = 0; k < ni; ++k) {
            int v = rd_i32(d, rec(5, fi + k));
            if (v < 0 || v >= nv) return "surface index";
        }
    }
    for (int v = 0; v < verts; ++v)
        for (int k = 0; k < 10; ++k)
            if (!std::isfinite(rd_f32(d, rec(4, v) + 4 * static_cast<std::size_t>(k)))) return "vertex not finite";
    const int sides = count(10), brushes = count(11);
    for (int s = 0; s < sides; ++s) {
        int p = rd_i32(d, rec(10, s)), sh = rd_i32(d, rec(10, s) + 4);
        if (p < 0 || p >= planes || sh < 0 || sh >= shaders) return "brush side";
    }
    for (int b = 0; b < brushes; ++b) {
        int first = rd_i32(d, rec(11, b)), n = rd_i32(d, rec(11, b) + 4), sh = rd_i32(d, rec(11, b) + 8);
        if (sh < 0 || sh >= shaders || first < 0 || n < 4 || n > 256 || first + n > sides) return "brush";
    }
    const int models = count(13);
    if (models == 0) return "no world model";
    for (int m = 0; m < models; ++m) {
        const std::size_t r = rec(13, m);
        for (int k = 0; k < 3; ++k)
            if (rd_f32(d, r + 12 + 4 * static_cast<std::size_t>(k)) < rd_f32(d, r + 4 * static_cast<std::size_t>(k))) return "inverted model";
        int fs = rd_i32(d, r + 24), ns = rd_i32(d, r + 28), fb = rd_i32(d, r + 32), nb = rd_i32(d, r + 36);
        if (fs < 0 || ns < 0 || fs + ns > surfaces || fb < 0 || nb < 0 || fb + nb > brushes) return "model range";
    }
    if (len[15] > 0) {
        int clusters = rd_i32(d, static_cast<std::size_t>(off[15])), row = rd_i32(d, static_cast<std::size_t>(off[15]) + 4);
        if (clusters < 0 || row < (clusters + 7) / 8 || len[15] != 8 + static_cast<long long>(clusters) * row) return "pvs";
        const int nodes = count(9), leaves = count(8);
        for (int n = 0; n < nodes; ++n) {
            int p = rd_i32(d, rec(9, n));
            if (p < 0 || p >= planes) return "node plane";
            for (int c = 0; c < 2; ++c) {
                int ch = rd_i32(d, rec(9, n) + 4 + 4 * static_cast<std::size_t>(c));
                if (ch >= 0 ? ch >= nodes : -(ch + 1) >= leaves) return "node child";
            }
        }
        for (int l = 0; l < leaves; ++l) {
            const std::size_t r = rec(8, l);
            int cl = rd_i32(d, r), fl = rd_i32(d, r + 32), nl = rd_i32(d, r + 36);
            if (cl < -1 || cl >= clusters || fl < 0 || nl < 0 || fl + nl > count(7)) return "leaf";
            for (int k = 0; k < 3; ++k)
                if (rd_i32(d, r + 20 + 4 * static_cast<std::size_t>(k)) < rd_i32(d, r + 8 + 4 * static_cast<std::size_t>(k))) return "leaf bounds";
        }
    }
    return "";
}

}  // namespace orr::fixturepack::test
