#include "event/world_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "event/records_json.hpp"
#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

WorldEvents fresh() {
    auto built = build_world_events(
        catalog_of(3),
        {make_rule("door/1", touch(1), {OutputAction{DoorEffect{1, true, false}}, SendAction{signal("later"), 30.0}}),
         make_rule("later", signal("later"), {OutputAction{DialogueEffect{"intro"}}}, always(), true),
         make_rule("count", signal("count"), {CountAction{"p.c", 1}})},
        {{"p.c", CountValue{0}}, {"p.f", FlagValue{false}}}, {});
    EXPECT_TRUE(built) << built.error().full();
    return std::move(built).value();
}

// A snapshot of the same definitions with something in every field.
Snapshot played() {
    WorldEvents e = fresh();
    EXPECT_TRUE(advance_event_clock(e, 2.0, NO_FACTS));
    EXPECT_TRUE(fire_event(e, touch(1), NO_FACTS));
    EXPECT_TRUE(fire_event(e, signal("count"), NO_FACTS));
    return e.snapshot();
}

TEST(RestoreWorldEvents, SnapshotRoundTripsThroughItsText) {
    const Snapshot saved = played();
    ASSERT_EQ(saved.queue.size(), 1u);
    ASSERT_EQ(saved.outbox.size(), 1u);
    auto read = read_snapshot_json(write_snapshot_json(saved));
    ASSERT_TRUE(read) << read.error().full();
    WorldEvents e = fresh();
    auto r = restore_world_events(e, *read);
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_EQ(e.snapshot(), saved);
    // The restored runtime carries on: the pending event comes due.
    ASSERT_TRUE(advance_event_clock(e, 30.0, NO_FACTS));
    EXPECT_EQ(e.state().outbox.back(), Effect{DialogueEffect{"intro"}});
}

TEST(RestoreWorldEvents, AnotherSignatureIsRefusedFirst) {
    auto other = build_world_events(catalog_of(3), {make_rule("door/1", touch(1))}, {}, {});
    ASSERT_TRUE(other);
    Snapshot saved = played();
    saved.clock = -5.0;  // would fail later checks too
    auto r = restore_world_events(*other, saved);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Saved entity/event definitions do not match this visit");
}

struct RestoreCase {
    std::string what;
    std::function<void(Snapshot&)> change;
    std::string error;  // empty: restores
};

TEST(RestoreWorldEvents, EachCheckHasItsMessageAndChangesNothing) {
    const std::vector<RestoreCase> cases = {
        {"signature", [](Snapshot& s) { s.signature[0] = s.signature[0] == 'a' ? 'b' : 'a'; },
         "Saved entity/event definitions do not match this visit"},
        {"entity missing", [](Snapshot& s) { s.entities.erase(2); }, "Saved entity/rule identities do not match"},
        {"entity added", [](Snapshot& s) { s.entities[7] = State{}; }, "Saved entity/rule identities do not match"},
        {"rule key renamed",
         [](Snapshot& s) {
             s.usage.erase("count");
             s.usage["counter"] = Activations{};
         },
         "Saved entity/rule identities do not match"},
        {"fact missing", [](Snapshot& s) { s.facts.erase("p.f"); }, "Invalid saved puzzle variables"},
        {"fact of another kind", [](Snapshot& s) { s.facts["p.f"] = CountValue{1}; }, "Invalid saved puzzle variables"},
        {"fact renamed",
         [](Snapshot& s) {
             s.facts.erase("p.f");
             s.facts["p.g"] = FlagValue{true};
         },
         "Invalid saved puzzle variables"},
        {"fact value differs", [](Snapshot& s) { s.facts["p.c"] = CountValue{99}; }, ""},
        {"negative clock", [](Snapshot& s) { s.clock = -0.5; }, "Invalid saved event clock"},
        {"clock beyond the limit", [](Snapshot& s) { s.clock = 10000000001.0; }, "Invalid saved event clock"},
        {"NaN clock", [](Snapshot& s) { s.clock = std::nan(""); }, "Invalid saved event clock"},
        {"queue of 513",
         [](Snapshot& s) {
             s.queue.assign(513, s.queue[0]);
             s.next = 1000;
         },
         "Saved event queues are too large"},
        {"outbox of 513", [](Snapshot& s) { s.outbox.assign(513, s.outbox[0]); }, "Saved event queues are too large"},
        {"queued unknown entity", [](Snapshot& s) { s.queue[0].event = touch(3); }, "Unknown entity 3"},
        {"queued empty name", [](Snapshot& s) { s.queue[0].event = signal(""); }, "Invalid event name"},
        {"queued event without a rule", [](Snapshot& s) { s.queue[0].event = touch(2); }, "Unregistered saved event"},
        {"queued entity event of another kind",
         [](Snapshot& s) { s.queue[0].event = EntityEvent{1, EventKind::Use}; }, "Unregistered saved event"},
        {"due a day ahead", [](Snapshot& s) { s.queue[0].due = s.clock + 86400.0; }, ""},
        {"due a day and a millisecond ahead", [](Snapshot& s) { s.queue[0].due = s.clock + 86400.001; },
         "Invalid saved pending event"},
        {"due before the clock", [](Snapshot& s) { s.queue[0].due = s.clock - 0.001; }, "Invalid saved pending event"},
        {"order not below next", [](Snapshot& s) { s.queue[0].order = s.next; }, "Invalid saved pending event"},
        {"order repeated",
         [](Snapshot& s) {
             s.queue.push_back(s.queue[0]);
             s.next += 5;
         },
         "Invalid saved pending event"},
        {"once rule with count 2",
         [](Snapshot& s) { s.usage["later"] = Activations{2, 1.0}; }, "Invalid saved activation history"},
        {"once rule with count 1", [](Snapshot& s) { s.usage["later"] = Activations{1, 1.0}; }, ""},
        {"count 0 with a last", [](Snapshot& s) { s.usage["count"] = Activations{0, 1.0}; },
         "Invalid saved activation history"},
        {"count without a last", [](Snapshot& s) { s.usage["count"] = Activations{3, std::nullopt}; },
         "Invalid saved activation history"},
        {"last after the clock", [](Snapshot& s) { s.usage["count"] = Activations{3, s.clock + 1.0}; },
         "Invalid saved activation history"},
        {"negative last", [](Snapshot& s) { s.usage["count"] = Activations{3, -1.0}; },
         "Invalid saved activation history"},
        {"door output locked where the rules never lock it",
         [](Snapshot& s) { s.outbox[0] = DoorEffect{1, true, true}; }, "Unregistered saved event output"},
        {"output for an unknown entity", [](Snapshot& s) { s.outbox[0] = TriggerEffect{5}; }, "Unknown entity 5"},
        {"output of an empty dialogue", [](Snapshot& s) { s.outbox[0] = DialogueEffect{""}; },
         "Invalid dialogue event"},
        {"output nobody produces", [](Snapshot& s) { s.outbox[0] = ActivateEffect{1}; },
         "Unregistered saved event output"},
        {"output of another rule", [](Snapshot& s) { s.outbox[0] = DialogueEffect{"intro"}; }, ""},
        {"empty queue and outbox",
         [](Snapshot& s) {
             s.queue.clear();
             s.outbox.clear();
         },
         ""},
    };
    for (const RestoreCase& c : cases) {
        Snapshot saved = played();
        c.change(saved);
        WorldEvents e = fresh();
        const Snapshot before = e.snapshot();
        auto r = restore_world_events(e, saved);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << c.what << ": " << r.error().full();
            EXPECT_EQ(e.snapshot(), saved) << c.what;
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().message(), c.error) << c.what;
            EXPECT_EQ(e.snapshot(), before) << c.what;
        }
    }
}

TEST(RestoreWorldEvents, IdentityComparisonsLookAtKeysOnly) {
    const std::map<std::uint64_t, State> a = {{1, State{true, {}}}, {4, State{}}};
    const std::map<std::uint64_t, State> b = {{1, State{false, {3, 1.0}}}, {4, State{}}};
    const std::map<std::uint64_t, State> c = {{1, State{}}, {5, State{}}};
    EXPECT_TRUE(same_entity_ids(a, b));
    EXPECT_FALSE(same_entity_ids(a, c));
    EXPECT_FALSE(same_entity_ids(a, {}));
    EXPECT_TRUE(same_rule_keys({{"x", Activations{1, 0.0}}}, {{"x", Activations{}}}));
    EXPECT_FALSE(same_rule_keys({{"x", Activations{}}}, {{"y", Activations{}}}));
}

}  // namespace
}  // namespace orr::event::test
