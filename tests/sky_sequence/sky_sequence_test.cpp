#include <gtest/gtest.h>

#include "sky_sequence/script_text.hpp"
#include "sky_sequence/sky_sequence.hpp"

namespace orr {
namespace {

MapEntity entity(std::initializer_list<std::pair<const std::string, std::string>> keys) { return MapEntity(keys); }

const SkySequenceRule CYCLE{"maze", SkyViewpointCycle{"main", "change_to_sky", 7}};
constexpr FogFadeRow FADES[] = {{"Fog1", "Fog1"}, {"Reset", "Reset_Fog"}};
const SkySequenceRule FOG{"garden", SkyFogFades{"World_Init", FADES}};
constexpr NamedViewpointRow NAMED_ROWS[] = {{"SkyA", "sky_a"}, {"SkyB", "sky_b"}};
const SkySequenceRule NAMED{"grounds", SkyNamedViewpoints{NAMED_ROWS, "sky_a", true}};

std::vector<MapEntity> cameras() {
    return {entity({{"targetname", "sky_camera1"}, {"origin", "1 2 3"}}),
            entity({{"targetname", "sky_camera2"}, {"origin", "4 5 6"}}),
            entity({{"targetname", "sky_cam"}, {"origin", "0 0 0"}}),
            entity({{"targetname", "sky_a"}, {"origin", "7 8 9"}}),
            entity({{"targetname", "sky_b"}, {"origin", "10 11 12"}})};
}

constexpr std::string_view MAZE = R"(
void main()
{
    $sky_camera1.rendereffects("+skyorigin");
}
void change_to_sky1() { 
    $sky_camera2.rendereffects("+skyorigin");
}
void change_to_sky2()
{
    $sky_camera1.rendereffects("+skyorigin");
}
void change_to_sky5()
{
    wait(1);
}
)";

constexpr std::string_view GARDEN = R"(
void Fog1();
void World_Init()
{
    setfarplane(0.5, 0.5, 0.6, 2000);
}
void Fog1()
{
    fadefog(0.1, 0.2, 0.3, 1000);
    fadefog(0.1, 0.2, inf, 1000, 4);
    if (x) { wait(1); }
    fadefog(0.2, 0.4, 0.6, 1000, 4);
    $gate_a.triggerable();
    $gate_b.nottriggerable();
    $gate_a.nottriggerable();
}
void Reset_Fog()
{
    fadefog(0.5, 0.5, 0.6, 2000, 2);
    $gate_a.triggerable();
}
)";

TEST(ScriptText, FunctionBodiesNumbersAndGates) {
    EXPECT_EQ(script_function_body("void a();\nvoid a()\r\n{ x { y } }\n", "a"), " x { y } ");
    EXPECT_EQ(script_function_body("void a() { open", "a"), "");
    EXPECT_EQ(script_function_body("void b() {}", "a"), "");
    EXPECT_EQ(read_script_numbers("fadefog(1, 2, 3, 4)\nfadefog(1,2,3,4,5)", "fadefog"),
              (std::array<float, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read_script_numbers("setfarplane(1, 2, 3, 4, 5)", "setfarplane"), std::nullopt);
    EXPECT_EQ(read_script_numbers("  setfarplane 1 2 3 4;", "setfarplane"), (std::array<float, 5>{1, 2, 3, 4, 0}));
    const auto gates = collect_trigger_gates(script_function_body(GARDEN, "Fog1"));
    EXPECT_EQ(gates, (TriggerGates{{"gate_a", false}, {"gate_b", false}}));
}

TEST(SkySequences, ViewpointCycle) {
    auto state = build_sky_sequences(MAZE, cameras(), "maze", &CYCLE);
    ASSERT_TRUE(state) << state.error().full();
    EXPECT_EQ(state->sky, "sky_camera1");
    EXPECT_EQ(state->viewpoints.size(), 2u);  // "sky_cam" is too short
    EXPECT_EQ(state->triggers.size(), 2u);     // change_to_sky5 names no sky
    EXPECT_TRUE(fire_sky_trigger(*state, "change_to_sky1"));
    EXPECT_EQ(apply_sky_state(*state).sky_camera, Vec3(4, 5, 6));
    EXPECT_FALSE(apply_sky_state(*state).distance_fog);
    EXPECT_FALSE(fire_sky_trigger(*state, "change_to_sky9"));

    struct Failure {
        std::string script;
        std::vector<MapEntity> entities;
        std::string message;
    };
    const Failure failures[] = {
        {std::string(MAZE), {}, "Missing sky target sky_camera2"},
        {"void main() { }", cameras(), "Missing initial sky in maze"},
        {"void main() {\n$sky_camera9.rendereffects(\"+skyorigin\");\n}", cameras(), "Missing initial sky in maze"},
    };
    for (const auto& f : failures) {
        auto failed = build_sky_sequences(f.script, f.entities, "maze", &CYCLE);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().full(), f.message);
    }
    // A map without a rule keeps the empty state whatever its script says.
    auto other = build_sky_sequences(MAZE, cameras(), "other", nullptr);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->triggers.empty());
    EXPECT_FALSE(other->sky);
}

TEST(SkySequences, FogFadesFireAndBlend) {
    auto loaded = build_sky_sequences(GARDEN, {}, "garden", &FOG);
    ASSERT_TRUE(loaded) << loaded.error().full();
    SkySequences s = std::move(*loaded);
    EXPECT_TRUE(s.fog_override);
    EXPECT_EQ(current_fog(s), (FogValues{0.5f, 0.5f, 0.6f, 2000.0f}));
    ASSERT_TRUE(s.triggers.contains("Fog1"));
    EXPECT_EQ(s.triggers["Fog1"].fog, (SkyFogFade{{0.2f, 0.4f, 0.6f, 1000.0f}, 4.0f}));

    EXPECT_TRUE(fire_sky_trigger(s, "Fog1"));
    EXPECT_EQ(s.gates, (TriggerGates{{"gate_a", false}, {"gate_b", false}}));
    advance_sky_fade(s, 2.0f);
    advance_sky_fade(s, NAN);
    advance_sky_fade(s, -1.0f);
    EXPECT_EQ(s.elapsed, 2.0f);
    // Firing the same fade again does not restart it.
    EXPECT_TRUE(fire_sky_trigger(s, "Fog1"));
    EXPECT_EQ(s.elapsed, 2.0f);
    // Halfway, a new fade starts from the fog reached.
    EXPECT_TRUE(fire_sky_trigger(s, "Reset"));
    const FogValues midway{0.35f, 0.45f, 0.6f, 1500.0f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(s.from[i], midway[i], 1e-4f) << i;
    EXPECT_EQ(s.gates.at("gate_a"), true);
    advance_sky_fade(s, 5.0f);
    EXPECT_EQ(s.elapsed, 2.0f);
    EXPECT_EQ(current_fog(s), s.to);
    EXPECT_EQ(apply_sky_state(s).distance_fog, Vec4(0.5f, 0.5f, 0.6f, 2000.0f));

    auto missing = build_sky_sequences("void World_Init() { }", {}, "garden", &FOG);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full(), "Missing reviewed initial fog");
    auto no_fade = build_sky_sequences("void World_Init() {\nsetfarplane(1,1,1,10);\n}", {}, "garden", &FOG);
    ASSERT_FALSE(no_fade);
    EXPECT_EQ(no_fade.error().full(), "Missing reviewed fog fade");
}

TEST(SkySequences, ZeroDurationIsTheTarget) {
    SkySequences s;
    s.from = {0, 0, 0, 0};
    s.to = {1, 1, 1, 100};
    EXPECT_EQ(current_fog(s), s.to);
}

TEST(SkySequences, SaveAndRestore) {
    auto named = build_sky_sequences("", cameras(), "grounds", &NAMED);
    ASSERT_TRUE(named) << named.error().full();
    EXPECT_TRUE(fire_sky_trigger(*named, "SkyB"));
    SkyState saved = snapshot_sky_state(*named);
    EXPECT_EQ(saved.sky, "sky_b");
    // A save without a sky takes the live one where the map accepts that.
    SkyState no_sky = saved;
    no_sky.sky.reset();
    ASSERT_TRUE(restore_sky_state(*named, no_sky));
    EXPECT_EQ(named->sky, "sky_b");

    auto missing_viewpoint = build_sky_sequences("", {}, "grounds", &NAMED);
    ASSERT_FALSE(missing_viewpoint);
    EXPECT_EQ(missing_viewpoint.error().full(), "Missing Zudoz Ezud sky viewpoint");

    auto maze = build_sky_sequences(MAZE, cameras(), "maze", &CYCLE);
    ASSERT_TRUE(maze);
    auto garden = build_sky_sequences(GARDEN, {}, "garden", &FOG);
    ASSERT_TRUE(garden);
    struct Case {
        SkySequences* live;
        SkyState saved;
        std::string message;  // empty: restored
    };
    auto with = [](SkyState s, auto change) {
        change(s);
        return s;
    };
    const SkyState maze_saved = snapshot_sky_state(*maze);
    const SkyState garden_saved = snapshot_sky_state(*garden);
    const Case cases[] = {
        {&*maze, maze_saved, ""},
        {&*maze, with(maze_saved, [](SkyState& s) { s.sky.reset(); }), "Invalid saved sky target"},
        {&*maze, with(maze_saved, [](SkyState& s) { s.sky = "sky_a"; }), "Invalid saved sky target"},
        {&*maze, with(maze_saved, [](SkyState& s) { s.gates["gate_a"] = true; }), "Invalid saved fog trigger gate"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.gates["gate_b"] = true; }), ""},
        {&*garden, with(garden_saved, [](SkyState& s) { s.gates["gate_x"] = true; }), "Invalid saved fog trigger gate"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.sky = "sky_a"; }), "Invalid saved sky target"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.to[3] = 100001.0f; }), "Invalid saved fog"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.from[0] = 1.5f; }), "Invalid saved fog"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.from[1] = NAN; }), "Invalid saved fog"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.duration = 121.0f; }), "Invalid saved fog timing"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.duration = 4.0f, s.elapsed = 5.0f; }), "Invalid saved fog timing"},
        {&*garden, with(garden_saved, [](SkyState& s) { s.duration = 4.0f, s.elapsed = 1.0f; }), ""},
    };
    for (const Case& c : cases) {
        const SkyState before = snapshot_sky_state(*c.live);
        auto restored = restore_sky_state(*c.live, c.saved);
        if (c.message.empty()) {
            EXPECT_TRUE(restored) << restored.error().full();
            EXPECT_EQ(snapshot_sky_state(*c.live), c.saved);
        } else {
            ASSERT_FALSE(restored);
            EXPECT_EQ(restored.error().full(), c.message);
            EXPECT_EQ(snapshot_sky_state(*c.live), before);
        }
    }
}

}  // namespace
}  // namespace orr
