// A generated two-map pack and a headless run of the game session with a
// trace of the steps of every resume.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/asset_pack.hpp"
#include "fixturepack/pack.hpp"
#include "platform/headless.hpp"
#include "render/world_draw.hpp"
#include "viewer/session.hpp"
#include "viewer/viewer_state.hpp"

namespace orr::test {

// Zurod and the HUD assets, which every session loads: add these lines to a
// test pack's manifest.
inline constexpr std::string_view ZUROD_MANIFEST =
    "file models/zurod.tik models/zurod.tik\n"
    "character models/zurod models/zurod/zurod.fxchar\n"
    "texture models/zurod/zurod_dress.tga solid 8 8 40,70,210\n"
    "texture models/zurod/zurod_skin.tga solid 8 8 245,200,170\n"
    "texture models/zurod/zurod_hair.tga solid 8 8 250,210,30\n"
    "texture models/zurod/zurod_stockings.tga solid 8 8 250,250,250\n"
    "texture textures/zurod/shoes.tga solid 8 8 20,20,20\n"
    "hud-assets\n";

inline const std::string TWO_MAP_MANIFEST = std::string("archive pak0.pk3\n"
                                                        "map maps/demo.bsp maps/demo.fxmap\n"
                                                        "map maps/second.bsp maps/demo.fxmap\n") +
                                            std::string(ZUROD_MANIFEST);

// A scratch working folder per test (screenshots land under it) holding the pack.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("viewer-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        auto archives = pack_archives();
        ASSERT_TRUE(archives.has_value()) << archives.error().full();
        auto written = fixturepack::write_pack(*archives, dir_ / "data");
        ASSERT_TRUE(written.has_value()) << written.error().full();
        std::filesystem::current_path(dir_);
        options.data_dir = (dir_ / "data").string();
        options.map = "demo";
        options.map_given = true;
        options.no_audio = true;
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        std::filesystem::remove_all(dir_);
    }

    // The pack a test plays; the default has two maps.
    virtual Result<std::vector<fixturepack::BuiltArchive>> pack_archives() {
        return fixturepack::build_pack(TWO_MAP_MANIFEST, "test manifest", ORR_FIXTURE_ROOT);
    }

    AssetPack open_pack() {
        auto archives = list_pack_archives(dir_ / "data");
        EXPECT_TRUE(archives.has_value());
        auto pack = open_asset_pack(dir_ / "data", std::move(*archives));
        EXPECT_TRUE(pack.has_value()) << pack.error().full();
        return std::move(*pack);
    }

    // The resume (shell frame) being run now.
    std::uint64_t resume_index() const {
        return static_cast<std::uint64_t>(std::llround(shell->clock() / static_cast<double>(shell->frame_time())));
    }

    // Runs the session to its end (at most `max_resumes` resumes); the result
    // is the session's.
    Result<void> run(std::uint64_t max_resumes = 200, platform::HeadlessConfig config = {}) {
        shell = std::make_unique<platform::HeadlessShell>(config);
        if (prepare) prepare(*shell);
        for (auto& [frame, events] : scripted) shell->script(frame, events);
        for (std::uint64_t frame : closes) shell->script_close(frame);
        auto pack = std::make_shared<AssetPack>(open_pack());
        LaunchOptions launch = options;
        ViewerHooks hooks;
        hooks.on_step = [this](FrameStep step) {
            steps[resume_index()].push_back(step);
            if (on_step) on_step(step);
        };
        hooks.on_update_step = [this](GameUpdateStep step) { update_steps[resume_index()].push_back(step); };
        hooks.on_frame_end = [this](const ViewerState& s) {
            ends.push_back({resume_index(), s.frame_count, s.paused, s.frame_time, s.world_time, s.hud.notice,
                            s.level_picker_open, s.inventory_open, s.third_person, s.fullbright,
                            s.session_world ? s.session_world->render.draw_counters[MODELS_CONSIDERED] : 0,
                            s.session_world ? s.session_world->environment_clock : -1.0, s.entity_transforms});
            if (on_frame_end) on_frame_end(s);
        };
        Result<void> session = ok();
        platform::WindowEntry entry = [&, pack, launch, hooks](platform::Shell& window) {
            return run_viewer(launch, std::move(*pack), window, hooks);
        };
        ::testing::internal::CaptureStdout();
        Result<std::uint64_t> frames = shell->run(entry, max_resumes);
        out = ::testing::internal::GetCapturedStdout();
        if (!frames) return frames.error();
        resumes = *frames;
        return ok();
    }

    struct FrameEnd {
        std::uint64_t resume;
        std::uint64_t frame_count;
        bool paused;
        float frame_time;
        float world_time;
        Notice notice;
        bool level_picker_open;
        bool inventory_open;
        bool third_person;
        bool fullbright;
        std::uint64_t models_considered;
        double environment_clock;
        std::vector<EntityTransform> entity_transforms;
    };

    LaunchOptions options;
    std::map<std::uint64_t, std::vector<platform::InputEvent>> scripted;
    std::vector<std::uint64_t> closes;
    std::function<void(FrameStep)> on_step;
    std::function<void(const ViewerState&)> on_frame_end;
    std::function<void(platform::HeadlessShell&)> prepare;
    std::unique_ptr<platform::HeadlessShell> shell;
    std::map<std::uint64_t, std::vector<FrameStep>> steps;
    std::map<std::uint64_t, std::vector<GameUpdateStep>> update_steps;
    std::vector<FrameEnd> ends;
    std::uint64_t resumes = 0;
    std::string out;
    std::filesystem::path dir_;

private:
    std::filesystem::path old_cwd_;
};

}  // namespace orr::test
