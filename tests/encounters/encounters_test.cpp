#include "encounters/encounters.hpp"

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/rotation.hpp"
#include "fixturepack/pack.hpp"

namespace orr {
namespace {

EncounterMember flier(float clock, float health = 10.0f) {
    EncounterMember m;
    m.kind = ENCOUNTER_FLIER;
    m.name = "flier1";
    m.visible = m.active = true;
    m.clock = clock;
    m.health = health;
    return m;
}

EncounterClip clip_of(const EncounterMember& m, const EncounterList& list, EncounterFrame frame = {}) {
    const EncounterDraw draw = choose_encounter_draw(m, list, frame);
    EXPECT_TRUE(std::holds_alternative<EncounterClip>(draw));
    return std::holds_alternative<EncounterClip>(draw) ? std::get<EncounterClip>(draw) : EncounterClip{};
}

TEST(EncounterDraw, FliersByState) {
    EncounterList list;
    list.part_switch_time = 3.0f;
    list.frozen_limit = 0.8f;
    struct Case {
        const char* name;
        EncounterMember member;
        EncounterClip expected;
    };
    EncounterMember frozen = flier(1.5f, 0.0f);
    frozen.dead = true;
    EncounterMember frozen_late = frozen;
    frozen_late.clock = 2.5f;
    EncounterMember frozen_mid = frozen;
    frozen_mid.clock = 2.0f;
    EncounterMember scream = flier(0.4f);
    scream.death_cause = 1;
    EncounterMember pain = flier(0.6f);
    pain.death_cause = 2;
    EncounterMember dying = flier(2.9f, 0.0f);
    dying.death_cause = 3;
    EncounterMember dying_later = flier(3.7f, 0.0f);
    dying_later.death_cause = 3;
    EncounterMember fading = flier(5.0f, -1.0f);
    fading.death_cause = 9;
    const std::vector<Case> cases{
        {"frozen at 1.5 s", frozen, {"death_frozen", 0.8f, false, 1.0f}},
        {"frozen at 2 s", frozen_mid, {"death_frozen", 0.8f, false, 0.5f}},
        {"frozen at 2.5 s", frozen_late, {"death_frozen", 0.8f, false, 0.0f}},
        {"screaming", scream, {"attack_scream", 0.4f, false, 1.0f}},
        {"in pain", pain, {"pain1", 0.6f, false, 1.0f}},
        {"dying before the switch", dying, {"death_part01", 2.9f, false, 1.0f}},
        {"dying after the switch", dying_later, {"death_part02", 3.7f - 3.0f, true, 1.0f - 0.7f / 1.4f}},
        {"flying at no health", fading, {"fly", 5.0f, true, 0.0f}},
        {"flying", flier(1.25f), {"fly", 1.25f, true, 1.0f}},
    };
    for (const auto& c : cases) {
        const EncounterClip got = clip_of(c.member, list);
        EXPECT_EQ(got.clip, c.expected.clip) << c.name;
        EXPECT_FLOAT_EQ(got.time, c.expected.time) << c.name;
        EXPECT_EQ(got.loop, c.expected.loop) << c.name;
        EXPECT_NEAR(got.opacity, c.expected.opacity, 1e-6f) << c.name;
    }
}

TEST(EncounterDraw, ResidentsAndOtherKinds) {
    EncounterList list;
    EncounterMember guard;
    guard.kind = ENCOUNTER_RESIDENT;
    guard.name = "play_guard2";
    guard.scene_state = 2;
    guard.clock = 1.5f;
    const EncounterClip run = clip_of(guard, list, {true});
    EXPECT_EQ(run.clip, "run");
    EXPECT_EQ(run.time, 1.5f);
    EXPECT_TRUE(std::holds_alternative<ResidentStateDraw>(choose_encounter_draw(guard, list, {false})));
    EncounterMember short_name = guard;
    short_name.name = "play_guar";
    EXPECT_TRUE(std::holds_alternative<ResidentStateDraw>(choose_encounter_draw(short_name, list, {true})));
    EncounterMember other_state = guard;
    other_state.scene_state = 1;
    EXPECT_TRUE(std::holds_alternative<ResidentStateDraw>(choose_encounter_draw(other_state, list, {true})));
    EncounterMember card = guard;
    card.kind = 0;
    EXPECT_TRUE(std::holds_alternative<DeathOrPainDraw>(choose_encounter_draw(card, list, {true})));
}

TEST(EncounterDraw, OnlyVisibleActiveMembersAreDrawn) {
    EncounterList list;
    EncounterMember guard;
    guard.kind = ENCOUNTER_RESIDENT;
    guard.name = "resident";
    guard.visible = guard.active = true;
    guard.attached = {{"fx/torch", Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 0.0f, -5.0f), 0.25f}};
    EncounterMember hidden = flier(1.0f);
    hidden.visible = false;
    EncounterMember idle = flier(1.0f);
    idle.active = false;
    list.members = {guard, hidden, idle, flier(2.0f)};
    EncounterDrawing drawing;
    draw_encounter_members(list, {}, drawing);
    ASSERT_EQ(drawing.actors.draws.size(), 2u);
    EXPECT_EQ(drawing.actors.draws[0].kind, ActorDrawKind::ResidentState);
    EXPECT_EQ(drawing.actors.draws[1].clip, "fly");
    ASSERT_EQ(drawing.attached.size(), 1u);
    EXPECT_EQ(drawing.attached[0].rotation, quat_xyzw(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(drawing.attached[0].position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(drawing.attached[0].time, 0.25f);
}

TEST(EncounterDraw, AttachedModelsPointTheirZ) {
    EXPECT_EQ(attachment_rotation(Vec3(0.0f, 0.0f, 2.0f)), QUAT_IDENTITY);
    EXPECT_EQ(attachment_rotation(Vec3(0.0f, 0.0f, -1.0f)), quat_xyzw(1.0f, 0.0f, 0.0f, 0.0f));
    for (const Vec3& d : {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, -3.0f, 1.0f), Vec3(1.0f, 1.0f, -1.0f)}) {
        const Vec3 z = rotate_vector(attachment_rotation(d), Vec3(0.0f, 0.0f, 1.0f));
        const Vec3 want = d / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR(z.x, want.x, 1e-5f);
        EXPECT_NEAR(z.y, want.y, 1e-5f);
        EXPECT_NEAR(z.z, want.z, 1e-5f);
    }
}

TEST(EncounterDefeat, MarksOnceAndSetsTheKindsFlag) {
    EncounterList list;
    list.members = {flier(0.0f), EncounterMember{}};
    list.members[1].kind = 1;
    list.members[1].name = "card3";
    mark_encounter_member_defeated(list, 0);
    mark_encounter_member_defeated(list, 0);
    mark_encounter_member_defeated(list, 1);
    mark_encounter_member_defeated(list, 7);
    EXPECT_EQ(list.defeated, (std::set<std::string, std::less<>>{"card3", "flier1"}));
    EXPECT_TRUE(list.members[0].flier_defeated);
    EXPECT_FALSE(list.members[0].defeated);
    EXPECT_TRUE(list.members[1].defeated);
}

TEST(EncounterClipLoad, ReadsTheListedClipForTheSkeleton) {
    const auto data = std::filesystem::temp_directory_path() / ("encounters-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    auto archives = fixturepack::build_pack(
        "archive pak0.pk3\nfile models/demo/crate.tik models/demo/crate.tik\n"
        "skeleton models/demo/crate.skl models/demo/crate.fxskl\nanimation models/demo/idle.ska models/demo/idle.fxskan\n",
        "test", ORR_FIXTURE_ROOT);
    ASSERT_TRUE(archives) << archives.error().full();
    ASSERT_TRUE(fixturepack::write_pack(*archives, data));
    auto pack = open_asset_pack(data, *list_pack_archives(data));
    ASSERT_TRUE(pack);
    auto definition = load_skeletal_definition(*pack, "models/demo/crate.tik");
    ASSERT_TRUE(definition) << definition.error().full();
    auto skeleton_bytes = read_asset_bytes(*pack, "models/demo/crate.skl");
    ASSERT_TRUE(skeleton_bytes);
    auto skeleton = parse_skeleton_file(*skeleton_bytes);
    ASSERT_TRUE(skeleton) << skeleton.error().full();
    auto clip = load_encounter_clip(*pack, *definition, *skeleton, "idle");
    ASSERT_TRUE(clip) << clip.error().full();
    EXPECT_FALSE(clip->frames.empty());
    EXPECT_EQ(clip->frames[0].bones.size(), skeleton->bones.size());
    // A skeleton with more bones than the clip holds: the clip's read error.
    Skeleton bigger = *skeleton;
    bigger.bones.resize(bigger.bones.size() + 3);
    EXPECT_FALSE(load_encounter_clip(*pack, *definition, bigger, "idle"));
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace orr
