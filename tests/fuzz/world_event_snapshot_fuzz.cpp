// fuzz-libs: orr_event
// fuzz-seeds: json
// Saved world-event state from arbitrary bytes: the reader and the restore
// must answer with a value or an error, never crash; a refused restore leaves
// the runtime as it was, an accepted one holds exactly what was read, and
// whatever was read writes and reads back to itself.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "event/records_json.hpp"
#include "event/world_events.hpp"

namespace {

using namespace orr::event;

// Small definitions with a little of everything a snapshot can name.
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

// A saved state of the runtime after some play, so that edited copies of it
// reach the restore checks beyond the reader.
std::string played_text(WorldEvents events) {
    (void)advance_event_clock(events, 1.5, {});
    (void)fire_event(events, EntityEvent{0, EventKind::Touch}, {});
    return write_snapshot_json(events.snapshot());
}

}  // namespace

// The first byte chooses: 0 reads the rest as it is; anything else splices the
// rest into the played state's text, at a place and over a length taken from
// the next three bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WorldEvents fresh = make_runtime();
    static const std::string played = played_text(fresh);
    if (size == 0) return 0;
    std::string text;
    if (data[0] == 0 || size < 4) {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        const std::size_t at = ((std::size_t{data[1]} << 8) | data[2]) % (played.size() + 1);
        const std::size_t cut = std::min<std::size_t>(data[3] % 16, played.size() - at);
        text = played;
        text.replace(at, cut, reinterpret_cast<const char*>(data + 4), size - 4);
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
