// Pixel probes of the window tests: a projected point whose pixel must lie
// between the two colours of a checker texture.
#pragma once

#include <algorithm>

#include "core/math.hpp"

namespace orr::test {

struct Rgb {
    int r, g, b;
};

// Between the two colours of a checker (filtering and mipmaps blend them), with slack.
inline bool within(const Rgb& p, const Rgb& a, const Rgb& b, int slack) {
    auto in = [&](int v, int x, int y) { return v >= std::min(x, y) - slack && v <= std::max(x, y) + slack; };
    return in(p.r, a.r, b.r) && in(p.g, a.g, b.g) && in(p.b, a.b, b.b);
}

struct Probe {
    Vec3 point;
    Rgb a, b;
    const char* what;
};

}  // namespace orr::test
