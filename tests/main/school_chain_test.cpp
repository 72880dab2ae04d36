// The school-two route modes composed from fake route runners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/school_chain.hpp"

namespace orr {
namespace {

// The state the fakes carry: a log of the passes that ran on it.
struct RouteState {
    std::string log;
};

struct ChainCase {
    const char* name;
    Result<SchoolTwoOutcome<RouteState>> school2;
    int failing_pass;  // -1: none
    const char* error;  // full text, empty on success
    std::vector<std::string> calls;
};

TEST(SchoolChain, ReturnRoutePassesFollowSchoolTwo) {
    const SchoolTwoOutcome<RouteState> rewarded{true, true, {"s2"}};
    const std::vector<ChainCase> cases = {
        {"both passes run on the school-two end state", rewarded, -1, "", {"0:s2", "1:s2,0"}},
        {"school two fails", Error("Lost in the library"), -1, "Lost in the library", {}},
        {"first reward missing", SchoolTwoOutcome<RouteState>{false, true, {}}, -1, "School-two rewards missing", {}},
        {"second reward missing", SchoolTwoOutcome<RouteState>{true, false, {}}, -1, "School-two rewards missing", {}},
        {"pass 0 fails: pass 1 never runs", rewarded, 0, "pass 0 failed", {"0:s2"}},
        {"pass 1 fails", rewarded, 1, "pass 1 failed", {"0:s2", "1:s2,0"}},
    };
    for (const ChainCase& c : cases) {
        std::vector<std::string> calls;
        AssetPack pack;
        auto school2 = [&](AssetPack&) { return c.school2; };
        auto school_return = [&](AssetPack&, RouteState& state, int pass) -> Result<void> {
            calls.push_back(std::to_string(pass) + ":" + state.log);
            state.log += "," + std::to_string(pass);
            if (pass == c.failing_pass) return Error("pass " + std::to_string(pass) + " failed");
            return ok();
        };
        Result<void> r = run_school_return_chain(pack, school2, school_return);
        EXPECT_EQ(r ? std::string() : r.error().full(), c.error) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(SchoolChain, SchoolTwoRouteAloneDropsItsOutcome) {
    AssetPack pack;
    const SchoolTwoOutcome<RouteState> unrewarded{false, false, {}};
    EXPECT_TRUE(run_school2_route_mode(pack, [&](AssetPack&) -> Result<SchoolTwoOutcome<RouteState>> {
        return unrewarded;
    }));
    Result<void> r = run_school2_route_mode(pack, [](AssetPack&) -> Result<SchoolTwoOutcome<RouteState>> {
        return Error("Route blocked");
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Route blocked");
}

}  // namespace
}  // namespace orr
