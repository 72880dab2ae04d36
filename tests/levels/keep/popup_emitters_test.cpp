#include "levels/keep/popup_emitters.hpp"

#include <gtest/gtest.h>

namespace orr::keep {
namespace {

TEST(KeepPopup, BurstsForAFifthOfASecondAtThePopup) {
    PopupState state;
    state.spots["cat_popup"] = Transform{QUAT_IDENTITY, Vec3(100, 0, 0)};
    state.popup_model.tags["tag_burst"] = Vec3(0, 0, 40);
    struct Case {
        std::optional<float> c;
        bool runs;
    };
    for (const Case& k : {Case{std::nullopt, false}, Case{-0.1f, false}, Case{0.0f, true}, Case{0.19f, true},
                          Case{0.2f, false}}) {
        state.time_after_talk = k.c;
        const auto row = popup_burst_row(state);
        EXPECT_EQ(row.has_value(), k.runs) << k.c.value_or(-1.0f);
        if (!row) continue;
        EXPECT_EQ(row->now, *k.c);
        Emitter e;
        e.art = std::make_shared<const EmitterArt>();
        EXPECT_EQ(row->binding.placement(e, 0.0f).translation, Vec3(100, 0, 40));
    }
    state.time_after_talk = 0.1f;
    state.spots.clear();
    EXPECT_FALSE(popup_burst_row(state));
}

}  // namespace
}  // namespace orr::keep
