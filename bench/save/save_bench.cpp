// Saving and loading a slot whose payload is about 1 MiB of canonical text:
// build, checks, checksum, backup and atomic replace; read, verify, convert.
#include <benchmark/benchmark.h>

#include "core/json/writer.hpp"
#include "save/save_file.hpp"
#include "save/save_fixture.hpp"

namespace orr::save {
namespace {

Game mebibyte_game() {
    Game g = testing::minimal_game();
    // NPC state stands in for the bulk of a late save: numbers and texts.
    json::Array npcs;
    for (int i = 0; i < 5800; ++i) {
        npcs.push_back(testing::object_of({{"id", json::Value(std::uint64_t(i))},
                                           {"name", json::Value(std::string(120, 'n'))},
                                           {"feet", json::Value(json::Array{json::Value(1.25f * float(i)),
                                                                            json::Value(0.1f), json::Value(-7.5f)})}}));
    }
    g.campaign.levels["testmap$first"].npcs = json::Value(std::move(npcs));
    return g;
}

void BM_SaveSlot(benchmark::State& state) {
    testing::ScratchFolder dir;
    const SaveStore store = testing::store_in(dir.path());
    const Game g = mebibyte_game();
    const std::size_t payload = json::to_text(write_game_value(g)).size();
    std::uint64_t at = 1;
    for (auto _ : state) {
        if (!save_game_to_slot_at(store, SaveSlot::Slot1, g, std::nullopt, ++at)) state.SkipWithError("save failed");
    }
    state.counters["payload_MiB"] = double(payload) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
    testing::ScratchFolder dir;
    const SaveStore store = testing::store_in(dir.path());
    if (!save_game_to_slot_at(store, SaveSlot::Slot1, mebibyte_game(), std::nullopt, 1)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        Result<LoadedSave> loaded = load_save_slot(store, SaveSlot::Slot1);
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orr::save
