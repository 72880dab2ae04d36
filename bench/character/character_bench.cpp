// Zurod's frame: the character frame update and the skinning of her surfaces,
// per drawn frame while she runs. On the demo pack's fixture (30 bones, 552
// vertices) and on a generated model of 60 bones and 5,000 vertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "character/frame_update.hpp"
#include "character/player_model.hpp"
#include "fixturepack/bytes.hpp"
#include "fixturepack/character.hpp"
#include "fixturepack/image.hpp"
#include "fixturepack/zip.hpp"
#include "platform/headless.hpp"
#include "skeletal/pose.hpp"

namespace {

using namespace orr;

template <class T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().full().c_str());
        std::abort();
    }
    return std::move(r).value();
}

AssetPack open_folder(const std::filesystem::path& folder) {
    return must(open_asset_pack(folder, must(list_pack_archives(folder))));
}

// The fixture with 30 more bones in a chain below the upper spine and 185
// more boxes on them: 60 bones, 208 boxes of 24 vertices (4,992 vertices).
std::string large_character() {
    const std::string root = ORR_FIXTURE_ROOT;
    std::string text = must(fixturepack::read_text_file(root + "/models/zurod/zurod.fxchar"));
    std::string extra;
    for (int i = 0; i < 30; ++i) {
        const int parent = i == 0 ? 3 : 29 + i;  // a chain below the upper spine
        extra += "bone " + std::to_string(parent) + " 0 0 0.5 Extra" + std::to_string(i) + "\n";
    }
    for (int b = 0; b < 185; ++b)
        extra += "box body -1 -1 -1 1 1 1 Extra" + std::to_string(b % 30) + "\n";
    return text + extra;
}

struct Fixture {
    platform::NullGpu gpu;
    std::unique_ptr<PlayerModel> model;
    std::unique_ptr<CollisionWorld> world;
    Player body;
};

std::unique_ptr<Fixture> make_fixture(AssetPack& pack) {
    auto f = std::make_unique<Fixture>();
    f->model = std::make_unique<PlayerModel>(must(load_player_model(pack, f->gpu, false)));
    f->world = std::make_unique<CollisionWorld>(
        build_box_world(std::vector<BoxCorners>{{Vec3(-4096, -4096, -64), Vec3(4096, 4096, 0)}}));
    f->body.grounded = true;
    reset_player_state(*f->model, f->body, 0.0f);
    return f;
}

void run_frames(benchmark::State& state, Fixture& f) {
    const float dt = 1.0f / 60.0f;
    f.body.velocity = Vec3(320.0f, 0.0f, 0.0f);
    for (auto _ : state) {
        f.body.feet.x += 320.0f * dt;
        if (f.body.feet.x > 3000.0f) f.body.feet.x = -3000.0f;
        CharacterFrameInput input;
        input.dt = dt;
        input.run = true;
        update_character_frame(*f.model, input, f.body, *f.world, nullptr);
        const std::vector<Transform> pose = compute_bone_pose(f.model->skeleton, f.model->view_model.pose);
        skin_character_meshes(f.model->skeleton.surfaces, f.model->surfaces, pose, yaw_rotation(f.model->facing),
                              f.body.feet, f.model->scale, false, SkinOptions{});
        benchmark::DoNotOptimize(f.model->surfaces);
    }
}

void BM_FixtureFrame(benchmark::State& state) {
    AssetPack pack = open_folder(ORR_DEMO_DATA);
    std::unique_ptr<Fixture> f = make_fixture(pack);
    run_frames(state, *f);
}
BENCHMARK(BM_FixtureFrame);

// The generated model's pack in a scratch folder, removed again after loading.
AssetPack large_pack(const std::filesystem::path& folder) {
    const std::string root = ORR_FIXTURE_ROOT;
    fixturepack::ZipWriter zip;
    const auto add = [&](const std::string& name, const fixturepack::Bytes& bytes) {
        must(zip.add(name, bytes, fixturepack::ZipMethod::stored));
    };
    add("models/zurod.tik", fixturepack::to_bytes(must(fixturepack::read_text_file(root + "/models/zurod.tik"))));
    for (const auto& [name, bytes] : must(fixturepack::write_character(must(fixturepack::parse_character_text(large_character())))))
        add("models/zurod/" + name, bytes);
    const std::pair<const char*, fixturepack::Rgba> skins[] = {
        {"models/zurod/zurod_dress.tga", {40, 70, 210, 255}},     {"models/zurod/zurod_skin.tga", {245, 200, 170, 255}},
        {"models/zurod/zurod_hair.tga", {250, 210, 30, 255}},     {"models/zurod/zurod_stockings.tga", {250, 250, 250, 255}},
        {"textures/zurod/shoes.tga", {20, 20, 20, 255}},
    };
    for (const auto& [name, colour] : skins)
        add(name, must(fixturepack::write_image_for(name, must(fixturepack::solid_image(8, 8, colour)))));
    std::filesystem::create_directories(folder);
    must(fixturepack::write_file(folder / "pak0.pk3", must(zip.finish())));
    return open_folder(folder);
}

void BM_SixtyBonesFiveThousandVertices(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orr-character-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Fixture> f;
    {
        AssetPack pack = large_pack(folder);
        f = make_fixture(pack);
    }
    std::filesystem::remove_all(folder);
    std::size_t vertices = 0;
    for (const auto& surface : f->model->skeleton.surfaces) vertices += surface.vertices.size();
    state.counters["bones"] = static_cast<double>(f->model->skeleton.bones.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    run_frames(state, *f);
}
BENCHMARK(BM_SixtyBonesFiveThousandVertices);

}  // namespace
