// A base for the synthetic level controllers of tests: it answers the slots
// every controller must, so a test writes only the answers it is about.
#pragma once

#include <string_view>

#include "interaction/level_controller.hpp"

namespace orr::interaction::test {

template <class Self>
class TestController : public LevelControllerOf<Self> {
public:
    explicit TestController(std::string_view map = "m") : map_(map) {}
    std::string_view map_name() const override { return map_; }
    Result<void> update(float, const BspMap&, const CollisionWorld&, CoopPlayers&, const ControllerContext&) override {
        return {};
    }
    Result<SkipAnswer> skip_cinematic(Player&, const BspMap&, story::StoryRuntime&) override { return SkipAnswer{}; }
    json::Object save_state() const override { return {}; }

private:
    std::string_view map_;
};

}  // namespace orr::interaction::test
