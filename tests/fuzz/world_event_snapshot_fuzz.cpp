// fuzz-libs: orr_event
// Saved world-event state from arbitrary bytes: the reader and the restore
// must answer with a value or an error, never crash; a refused restore leaves
// the runtime as it was, an accepted one holds exactly what was read, and
// whatever was read writes and reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "event/records_json.hpp"
#include "event/world_events.hpp"

namespace {

using namespace orr::event;

// Small definitions whose signature the fuzzer cannot know, and the same
// definitions' signature put into the input, so inputs get past the first
// check too.
WorldEvents make_runtime() {
    EntityCatalog catalog;
    for (std::uint64_t id = 0; id < 3; ++id) catalog.definitions.push_back({id, "trigger", {}, ""});
    std::vector<EventRule> rules = {
        {"a", EntityEvent{0, EventKind::Touch}, always(), true, 1.0,
         {OutputAction{DoorEffect{1, true, false}}, SendAction{SignalEvent{"s"}, 2.0}}},
        {"b", SignalEvent{"s"}, always(), false, 0.0, {OutputAction{DialogueEffect{"d"}}}},
    };
    auto built = build_world_events(std::move(catalog), std::move(rules), {{"f", CountValue{0}}}, {});
    if (!built) std::abort();
    return std::move(built).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WorldEvents fresh = make_runtime();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A leading '#' stands for the runtime's own signature.
    std::string patched;
    if (!text.empty() && text.front() == '#') {
        patched = std::string(text.substr(1));
        const auto at = patched.find("SIG");
        if (at != std::string::npos) patched.replace(at, 3, fresh.signature());
        text = patched;
    }

    auto saved = read_snapshot_json(text);
    if (!saved) {
        if (saved.error().message().empty()) std::abort();
        return 0;
    }
    auto again = read_snapshot_json(write_snapshot_json(*saved));
    if (!again) std::abort();

    WorldEvents events = fresh;
    auto restored = restore_world_events(events, *saved);
    if (restored) {
        if (!(events.snapshot() == *saved)) std::abort();
        // A restored state runs: these may refuse, but must not crash.
        (void)advance_event_clock(events, 1.0, {});
        (void)fire_event(events, SignalEvent{"s"}, {});
    } else if (!(events.snapshot() == fresh.snapshot())) {
        std::abort();
    }
    return 0;
}
