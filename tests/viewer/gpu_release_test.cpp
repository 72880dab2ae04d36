// Every GPU object the session makes is gone once the session is, however it
// ended, while the shell's GPU is still there: nothing is left for a thread's
// or the process's exit to release against a GPU already freed.
#include <gtest/gtest.h>

#include <filesystem>

#include "session_fixture.hpp"

namespace orr {
namespace {

// The demo map in a pack that also holds the blob shadow and lens flare.
class SessionGpuRelease : public test::SessionTest {
protected:
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        return fixturepack::build_pack_file(std::filesystem::path(ORR_FIXTURE_ROOT) / "packs/effects.manifest",
                                            ORR_FIXTURE_ROOT);
    }
};

struct EndCase {
    const char* name;
    std::optional<std::uint64_t> frames;  // the session's own frame limit
    std::uint64_t max_resumes;            // the shell stops the session here
    std::uint64_t close_before;           // a close request before this resume (0: none)
    const char* map;
    bool session_ok;
    bool world_seen;  // a game frame ran, so the effect textures were checked
};

const EndCase END_CASES[] = {
    {"frame limit: the end sequence", 3, 200, 0, "demo", true, true},
    {"window closed mid-session", std::nullopt, 200, 4, "demo", true, true},
    {"shell stops during the first loading frame", std::nullopt, 1, 0, "demo", false, false},
    {"shell stops in the first game frame", std::nullopt, 3, 0, "demo", false, true},
    {"shell stops later on", std::nullopt, 6, 0, "demo", false, true},
    {"start-up fails: the map is not in the pack", std::nullopt, 200, 0, "nowhere", false, false},
};

TEST_F(SessionGpuRelease, EveryWayOutReleasesEveryGpuObjectBeforeTheGpuGoes) {
    for (const EndCase& c : END_CASES) {
        SCOPED_TRACE(c.name);
        options.frames = c.frames;
        options.map = c.map;
        closes.clear();
        if (c.close_before) closes.push_back(c.close_before);
        ends.clear();
        bool effects_loaded = false;
        on_frame_end = [&](const ViewerState& s) {
            effects_loaded = s.session_world && s.session_world->render.effects.shadow &&
                             s.session_world->render.effects.flare;
        };
        const Result<void> session = run(c.max_resumes);
        EXPECT_EQ(session.has_value(), c.session_ok) << (session ? "" : session.error().full());
        EXPECT_EQ(!ends.empty(), c.world_seen);
        if (c.world_seen) {
            EXPECT_TRUE(effects_loaded) << "the pack's shadow and flare were not loaded";
        }
        // The shell (and with it the GPU) is still alive here.
        const platform::NullGpu& gpu = shell->null_gpu();
        EXPECT_EQ(gpu.live_textures(), 0u);
        EXPECT_EQ(gpu.live_materials(), 0u);
        EXPECT_EQ(gpu.live_meshes(), 0u);
        EXPECT_EQ(gpu.live_render_targets(), 0u);
        shell.reset();
    }
}

}  // namespace
}  // namespace orr
