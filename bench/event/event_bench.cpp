// Fires per second through a world's event rules: 2,000 rules over 500
// entities, each event heard by four rules with conditions, counters, flags,
// effects and a delayed send; the outbox is emptied after every fire, as the
// world does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "event/world_events.hpp"

namespace {

using namespace orr::event;

constexpr std::uint64_t ENTITIES = 500;
constexpr std::size_t RULES = 2000;

WorldEvents make_events() {
    EntityCatalog catalog;
    for (std::uint64_t id = 0; id < ENTITIES; ++id) {
        const std::string name = "t" + std::to_string(id);
        catalog.definitions.push_back({id, "trigger_multiple", {name}, "*" + std::to_string(id + 1)});
        catalog.names[name].push_back(id);
    }
    PuzzleState puzzle;
    for (int i = 0; i < 50; ++i) {
        puzzle["area.count" + std::to_string(i)] = CountValue{0};
        puzzle["area.flag" + std::to_string(i)] = FlagValue{false};
    }
    const PuzzleState derived = {{"story.done", FlagValue{false}}};
    std::vector<EventRule> rules;
    rules.push_back({"relay/echo", SignalEvent{"echo"}, always(), false, 0.0, {}});
    for (std::size_t i = 0; rules.size() < RULES; ++i) {
        const std::uint64_t id = i % ENTITIES;
        const std::string n = std::to_string(i % 50);
        EventRule r;
        r.key = "trigger/" + std::to_string(i);
        r.event = EntityEvent{id, EventKind::Touch};
        r.condition = any({negate(flag("story.done")), all({enabled(id), at_least("area.count" + n, 0)})});
        r.actions = {CountAction{"area.count" + n, 1}, FlagAction{"area.flag" + n, (i % 2) == 0},
                     OutputAction{TriggerEffect{id}}};
        if (i % 7 == 0) r.actions.push_back(SendAction{SignalEvent{"echo"}, 0.5});
        rules.push_back(std::move(r));
    }
    auto built = build_world_events(std::move(catalog), std::move(rules), std::move(puzzle), derived);
    if (!built) std::abort();
    return std::move(built).value();
}

void BM_FireEvent(benchmark::State& state) {
    WorldEvents events = make_events();
    const PuzzleState derived = {{"story.done", FlagValue{false}}};
    std::uint64_t id = 0;
    for (auto _ : state) {
        auto r = fire_event(events, EntityEvent{id, EventKind::Touch}, derived);
        if (!r) {
            state.SkipWithError(r.error().full().c_str());
            break;
        }
        benchmark::DoNotOptimize(events.take_outbox());
        id = (id + 1) % ENTITIES;
        // Keeps the queue from filling: delayed sends come due here.
        if (id == 0) (void)advance_event_clock(events, 1.0, derived);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rules"] = static_cast<double>(events.rules().size());
}
BENCHMARK(BM_FireEvent);

void BM_BuildWorldEvents(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(make_events());
}
BENCHMARK(BM_BuildWorldEvents)->Unit(benchmark::kMillisecond);

}  // namespace
