#include "pool/sanity.hpp"

#include <fmt/core.h>

#include "core/float.hpp"

namespace orr {

Result<void> set_sanity(Stats& stats, float value) {
    if (!(value >= 0.0f && value <= MAX_SET_SANITY)) {
        return Error(fmt::format("Health must be between 0 and {}", shortest_fixed_text(MAX_SET_SANITY)));
    }
    stats.sanity = value;
    if (value == 0.0f) {
        stats.powers.rage = 0.0f;
        stats.powers.tea = 0.0f;
        stats.powers.stopped = 0.0f;
        stats.invisible = 0.0f;
    }
    return {};
}

}  // namespace orr
