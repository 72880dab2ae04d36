// The two modes composed from the school checks' route runners: the
// school-two route alone, and the school-two route followed by two passes of
// the school-one return route from where school two ended. The runners are
// passed in, so the composition stands on its own.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"

namespace orr {

inline constexpr std::string_view SCHOOL_TWO_REWARDS_MISSING = "School-two rewards missing";

// What the school-two route ends with: its two reward flags and the state the
// return route continues from.
template <class State>
struct SchoolTwoOutcome {
    bool first_reward = false;
    bool second_reward = false;
    State end_state{};
};

// `school2`: (AssetPack&) -> Result<SchoolTwoOutcome<State>>.
template <class SchoolTwoRoute>
Result<void> run_school2_route_mode(AssetPack& pack, SchoolTwoRoute&& school2) {
    auto outcome = std::forward<SchoolTwoRoute>(school2)(pack);
    if (!outcome) return std::move(outcome).error();
    return ok();
}

// `school_return`: (AssetPack&, State&, int pass) -> Result<void>; pass 0
// runs first, then pass 1, both on the state school two ended with. The first
// error is the result.
template <class SchoolTwoRoute, class ReturnRoute>
Result<void> run_school_return_chain(AssetPack& pack, SchoolTwoRoute&& school2, ReturnRoute&& school_return) {
    auto outcome = std::forward<SchoolTwoRoute>(school2)(pack);
    if (!outcome) return std::move(outcome).error();
    if (!outcome->first_reward || !outcome->second_reward) return Error(std::string(SCHOOL_TWO_REWARDS_MISSING));
    for (int pass : {0, 1}) TRY(school_return(pack, outcome->end_state, pass));
    return ok();
}

}  // namespace orr
