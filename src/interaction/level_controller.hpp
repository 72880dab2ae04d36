// The one interface through which a campaign level's controller answers the
// world, the session, co-op, saves and the checks. The slot order is part of
// the interface: every level implements these operations by these names and
// adds none. Defaults are what a level that does not answer gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "collision/model_shape/model_shape.hpp"
#include "core/error.hpp"
#include "core/json/value.hpp"
#include "core/math.hpp"
#include "event/records.hpp"
#include "interaction/outcome.hpp"
#include "interaction/step_outcome.hpp"
#include "traversal/player_body.hpp"

namespace orr {
struct Stats;
struct Emitter;
struct LevelModule;
namespace story {
struct StoryRuntime;
}
}  // namespace orr

namespace orr::interaction {

struct World;

// What a level's `trigger_condition` and `extra_rules` see of one trigger volume.
struct TriggerView {
    std::string_view name;
    std::optional<std::string_view> target;
    std::uint8_t kind = 0;  // the `TriggerKind` alternative's position
    // The map of a level change, the thread name of a thread trigger.
    std::optional<std::string_view> kind_text;
    std::uint64_t entity = 0;
};

// A brush model moved away from where the map put it.
struct ModelPlacement {
    std::uint64_t model = 0;
    Transform transform;
    bool operator==(const ModelPlacement&) const = default;
};

struct Pose {
    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;  // radians
    bool operator==(const Pose&) const = default;
};

struct SceneLight {
    Vec3 position = Vec3(0.0f);
    Vec3 colour = Vec3(0.0f);
    float first = 0.0f;
    float second = 0.0f;
};

struct RenderLists {
    std::vector<ModelPlacement> first;
    std::vector<ModelPlacement> second;
};

struct NpcTarget {
    std::size_t index = 0;
    Vec3 centre = Vec3(0.0f);
    Vec3 half_extents = Vec3(0.0f);
};

// A box that players, shots and drivers treat as solid.
struct WorldSolid {
    std::uint64_t id = 0;
    Vec3 centre = Vec3(0.0f);
    Vec3 half_extents = Vec3(0.0f);
    bool operator==(const WorldSolid&) const = default;
};

struct NpcSummary {
    std::string name;
    Vec3 position = Vec3(0.0f);
    bool alive = true;
};

// A dynamic light the level adds to the frame's effect list.
struct EffectItem {
    Vec3 position = Vec3(0.0f);
    Vec3 colour = Vec3(0.0f);
    float radius = 0.0f;
    bool flag = false;
};

struct Fog {
    Vec3 colour = Vec3(0.0f);
    float distance = 0.0f;
};

struct ScreenFade {
    Vec3 colour = Vec3(0.0f);
    float opacity = 0.0f;
};

struct SceneCamera {
    Vec3 eye = Vec3(0.0f);
    Vec3 target = Vec3(0.0f);
    Vec3 up = Vec3(0.0f, 0.0f, 1.0f);
};

enum class MusicMood : std::uint8_t { Normal, Action, Suspense };

// A pickup entry ("map:number") the co-op world and the session let levels move.
struct KeyedEntry {
    std::string key;
    std::uint32_t value = 0;
    float number = 0.0f;
};

struct UseRequest {
    std::size_t player = 0;
    std::uint64_t entity = 0;
};
struct UseAction {
    std::uint64_t entity = 0;
};

// Both co-op players' bodies and stats; a missing player is null.
struct CoopPlayers {
    std::array<Player*, 2> bodies{};
    std::array<Stats*, 2> stats{};
};

// What the co-op steps hand a level besides the collision world.
struct ControllerContext {
    std::span<const ModelShape> door_shapes;
};

struct StepContext {
    float dt = 0.0f;
    Player* player = nullptr;
    const CollisionWorld* collision = nullptr;
};

// A hit on an entity of the level's id block.
struct EntityHit {
    std::uint64_t id = 0;
    float amount = 0.0f;
    Vec3 push = Vec3(0.0f);
    std::uint8_t kind = 0;
};

struct CreatureEntry {
    std::uint64_t id = 0;
    Vec3 position = Vec3(0.0f);
    std::uint8_t kind = 0;
    bool dead = false;
};

struct SkipAnswer {
    bool skipped = false;
    bool moved = false;
    bool operator==(const SkipAnswer&) const = default;
};

struct UpgradeDeclaration {
    std::vector<std::string> regated;
    std::vector<std::string> threads;
    std::vector<std::string> already_run;
    bool flag = false;
    bool operator==(const UpgradeDeclaration&) const = default;
};

class LevelController {
public:
    virtual ~LevelController() = default;

    // 0-1
    virtual std::type_index type_id() const = 0;
    virtual std::string_view map_name() const = 0;
    // 2-4
    virtual event::PuzzleState progress_facts() const { return {}; }
    virtual std::vector<std::uint64_t> marked_npc_ids() const { return {}; }
    virtual event::PuzzleState extra_facts() const { return {}; }
    // 5-9
    virtual std::optional<event::Condition> trigger_condition(const TriggerView&) const { return std::nullopt; }
    virtual bool knows_condition(std::string_view) const { return false; }
    virtual bool condition_met(std::string_view) const { return false; }
    virtual std::optional<InteractionOutcome> on_level_change(std::string_view, std::optional<std::string_view>) {
        return std::nullopt;
    }
    virtual std::optional<Pose> adjust_arrival(Vec3) { return std::nullopt; }
    // 10-12
    virtual std::optional<Vec3> sky_camera() const { return std::nullopt; }
    virtual RenderLists render_lists() const { return {}; }
    virtual std::optional<SceneLight> scene_light() const { return std::nullopt; }
    // 13-17
    virtual std::vector<std::uint64_t> owned_trigger_ids(const event::EntityCatalog&) const { return {}; }
    virtual std::vector<event::EventRule> extra_rules(const BspMap&, const event::EntityCatalog&,
                                                      const std::set<std::uint64_t>&,
                                                      std::span<const TriggerView>) const {
        return {};
    }
    virtual std::optional<InteractionOutcome> on_trigger(const event::Effect&) { return std::nullopt; }
    virtual std::optional<InteractionOutcome> on_thread(std::string_view) { return std::nullopt; }
    virtual InteractionOutcome on_cinematic(std::string_view) { return {}; }
    // 18-19
    virtual void on_player_stats(Stats&, Player&) {}
    virtual void on_player_state(MoveInput&) {}
    // 20-25
    virtual std::optional<std::pair<std::uint32_t, float>> override_for_key(std::string_view) const {
        return std::nullopt;
    }
    virtual std::vector<std::string> flagged_npc_names() const { return {}; }
    virtual bool hides_player() const { return false; }
    virtual bool disarms_player() const { return false; }
    virtual bool restricts_player() const { return false; }
    virtual Vec3 camera_shake() const { return Vec3(0.0f); }
    // 26-29
    virtual std::optional<bool> door_locked(std::uint64_t) const { return std::nullopt; }
    virtual bool wants_checkpoint() const { return false; }
    virtual void clear_checkpoint_request() {}
    virtual bool campaign_finished() const { return false; }
    // 30-34
    virtual std::optional<float> fog_distance() const { return std::nullopt; }
    virtual std::optional<MusicMood> music_mood() const { return std::nullopt; }
    virtual void receive_npc_targets(std::span<const NpcTarget>) {}
    virtual void receive_npc_summary(std::span<const NpcSummary>) {}
    virtual bool full_time_step() const { return false; }
    // 35-39
    virtual void on_interactions_restored(World&) {}
    virtual void on_used_restored(std::span<const std::uint64_t>) {}
    virtual std::optional<Error> check_saved_world(const json::Value&, const World&, Player&) const {
        return std::nullopt;
    }
    virtual std::optional<Fog> fog() const { return std::nullopt; }
    virtual std::optional<std::string> pending_fog_name() { return std::nullopt; }
    // 40-44
    virtual void adjust_emitters(std::vector<Emitter>&) {}
    virtual std::vector<EffectItem> extra_effect_items() const { return {}; }
    virtual void adjust_collision(CollisionWorld&, World&) {}
    virtual InteractionOutcome interaction_outcome(const CollisionWorld&, Player&, Vec3, bool) { return {}; }
    virtual void on_enter(std::string_view, std::optional<std::string_view>) {}
    // 45-48
    virtual std::optional<std::string> use_prompt(const CollisionWorld&, Vec3, Vec3) const { return std::nullopt; }
    virtual std::optional<bool> id_usable(std::uint64_t) const { return std::nullopt; }
    virtual std::optional<std::uint64_t> use_target(const CollisionWorld&, Vec3, Vec3) const {
        return std::nullopt;
    }
    virtual std::optional<UseAction> use_action(const UseRequest&) { return std::nullopt; }
    // 49-54
    virtual Result<void> step_machinery(float, const BspMap&, const CollisionWorld&, Player&,
                                        std::span<const ModelShape>) {
        return {};
    }
    virtual Result<void> step_timers(float, const BspMap&, const CollisionWorld&, CoopPlayers&,
                                     const ControllerContext&) {
        return {};
    }
    virtual void coop_tick(CoopPlayers&) {}
    virtual InteractionOutcome tick_outcome() { return {}; }
    virtual Result<void> update(float dt, const BspMap& map, const CollisionWorld& collision, CoopPlayers& players,
                                const ControllerContext& context) = 0;
    // The paired scene actor, when the level names one.
    virtual Result<std::optional<std::size_t>> coop_step(float, CoopPlayers&) { return std::optional<std::size_t>(); }
    // 55-58
    virtual void on_player_released(std::size_t) {}
    virtual void set_facts_player(std::optional<std::size_t>) {}
    virtual bool accepts_coop_trigger(std::string_view) const { return false; }
    virtual std::optional<bool> accepts_coop_number(std::uint64_t) const { return std::nullopt; }
    // 59-64
    virtual bool holds_partner(std::size_t) const { return false; }
    virtual std::optional<std::size_t> scene_owner() const { return std::nullopt; }
    virtual bool scene_running() const { return false; }
    virtual void release_player(std::size_t, MoveInput&) {}
    virtual bool holds_player(std::size_t) const { return false; }
    virtual bool holds_player_in_tick(std::size_t) const { return false; }
    // 65-68
    virtual InteractionOutcome coop_interaction_outcome(std::size_t, const CollisionWorld&, Player&, Vec3, bool) {
        return {};
    }
    virtual void set_scene_owner(std::size_t, Pose) {}
    virtual void coop_frame_hook(std::size_t, Player&, Stats&) {}
    // The partner spot search's two sizes.
    virtual std::optional<Vec2> spawn_spot(std::size_t) const { return std::nullopt; }
    // 69-72
    virtual std::optional<bool> allow_group_teleport(std::string_view, std::span<const Vec3>) const {
        return std::nullopt;
    }
    virtual std::optional<bool> allow_class_teleport(std::string_view, std::span<const Vec3>) const {
        return std::nullopt;
    }
    virtual bool touches_contact(Vec3) const { return false; }
    virtual std::optional<Transform> trigger_placement(std::string_view, Vec3) const { return std::nullopt; }
    // 73-77
    virtual std::vector<ModelPlacement> world_entities() const { return {}; }
    virtual std::vector<ModelShape> collision_shapes() const { return {}; }
    virtual std::vector<ModelShape> collision_shapes_b() const { return {}; }
    virtual std::vector<ModelShape> collision_shapes_c() const { return {}; }
    virtual std::vector<LiquidVolume> collision_handles() const { return {}; }
    // 78-82
    virtual bool allows_cheshire() const { return true; }
    virtual bool is_busy() const { return false; }
    virtual bool holds_control() const { return false; }
    virtual bool blocks_input(const Player&, const Stats&) const { return false; }
    virtual std::optional<std::string> cinematic_thread() const { return std::nullopt; }
    // 83-86
    virtual std::optional<SceneCamera> scene_camera(const Player&) const { return std::nullopt; }
    virtual std::optional<float> camera_fov(float) const { return std::nullopt; }
    virtual std::optional<ScreenFade> screen_fade() const { return std::nullopt; }
    virtual bool start_intro_scene(story::StoryRuntime&) { return false; }
    // 87-90
    virtual bool story_gate(const story::StoryRuntime&) const { return true; }
    virtual void on_story_event(story::StoryRuntime&) {}
    virtual Result<SkipAnswer> skip_cinematic(Player&, const BspMap&, story::StoryRuntime&) { return SkipAnswer{}; }
    virtual std::optional<std::string> objective_text() const { return std::nullopt; }
    // 91-96
    virtual Pose adjust_spawn(Pose spawn) const { return spawn; }
    virtual std::vector<WorldSolid> npc_list() const { return {}; }
    virtual bool owns_live_entity(std::uint64_t) const { return true; }
    virtual bool owns_target_entity(std::uint64_t) const { return false; }
    virtual std::optional<InteractionOutcome> entity_by_id(const EntityHit&) { return std::nullopt; }
    virtual void on_entity_hit(std::uint64_t) {}
    // 97-102
    virtual StepOutcome frame_effects(const StepContext&) { return {}; }
    virtual StepOutcome scene_effects(float, Player&, const BspMap&) { return {}; }
    virtual void visit_targets(std::vector<NpcTarget>&) {}
    virtual StepOutcome player_effects(float, CoopPlayers&) { return {}; }
    virtual std::vector<CreatureEntry> extra_list() const { return {}; }
    // Sound loops, then one-shot cues.
    virtual void add_contacts(std::vector<PositionedSound>&, std::vector<PositionedSound>&) {}
    // 103-106
    virtual json::Object save_state() const = 0;
    virtual Result<void> restore_state(const json::Value&) { return {}; }
    virtual std::optional<Error> legacy_fixup(json::Value&) { return std::nullopt; }
    virtual UpgradeDeclaration upgrade_declaration(const World&) const { return {}; }
    // 107-108
    virtual const LevelController& as_any() const = 0;
    virtual LevelController& as_any_mut() = 0;
};

// Gives a controller type its identity and its downcast slots.
template <class Derived>
class LevelControllerOf : public LevelController {
public:
    std::type_index type_id() const final { return typeid(Derived); }
    const LevelController& as_any() const final { return *this; }
    LevelController& as_any_mut() final { return *this; }
};

// One registered controller: its module's descriptor, and the module's map
// and id block copied here, since the registry lives above the world.
struct ControllerEntry {
    const LevelModule* module = nullptr;
    std::string_view map;
    std::optional<std::uint64_t> id_base;
    std::unique_ptr<LevelController> controller;

    bool holds_id(std::uint64_t id) const { return id_base && id >= *id_base && id - *id_base <= 99'999; }
};

using ControllerList = std::vector<ControllerEntry>;

// The one controller of type T in the list, if any.
template <class T>
T* find_controller(ControllerList& list) {
    for (ControllerEntry& entry : list) {
        if (entry.controller->type_id() == std::type_index(typeid(T))) {
            return &static_cast<T&>(entry.controller->as_any_mut());
        }
    }
    return nullptr;
}

// Every: calls each controller in order.
template <class F>
void call_every(ControllerList& list, F&& call) {
    for (ControllerEntry& entry : list) call(*entry.controller);
}

// Every, lists concatenated in controller order.
template <class F>
auto collect_every(const ControllerList& list, F&& call) {
    decltype(call(std::declval<const LevelController&>())) all;
    for (const ControllerEntry& entry : list) {
        auto part = call(static_cast<const LevelController&>(*entry.controller));
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return all;
}

// Every, name maps merged in order: a later controller's value stands.
template <class F>
event::PuzzleState merge_every(const ControllerList& list, F&& call) {
    event::PuzzleState merged;
    for (const ControllerEntry& entry : list) {
        for (auto& [name, value] : call(static_cast<const LevelController&>(*entry.controller))) {
            merged.insert_or_assign(name, value);
        }
    }
    return merged;
}

// Every, outcomes merged in controller order; a controller's none adds nothing.
template <class F>
InteractionOutcome merge_outcomes(ControllerList& list, F&& call) {
    InteractionOutcome merged;
    for (ControllerEntry& entry : list) {
        auto part = call(*entry.controller);
        if constexpr (std::is_same_v<decltype(part), InteractionOutcome>) {
            append_text_entries(merged, std::move(part));
        } else if (part) {
            append_text_entries(merged, std::move(*part));
        }
    }
    return merged;
}

// First: the first present answer (an optional) or the first true (a bool).
template <class F>
auto first_answer(const ControllerList& list, F&& call) {
    using Answer = decltype(call(std::declval<const LevelController&>()));
    for (const ControllerEntry& entry : list) {
        Answer answer = call(static_cast<const LevelController&>(*entry.controller));
        if (answer) return answer;
    }
    return Answer{};
}

template <class F>
auto first_answer_mut(ControllerList& list, F&& call) {
    using Answer = decltype(call(std::declval<LevelController&>()));
    for (ControllerEntry& entry : list) {
        Answer answer = call(*entry.controller);
        if (answer) return answer;
    }
    return Answer{};
}

// All must allow; true with no controller.
template <class F>
bool all_allow(const ControllerList& list, F&& call) {
    for (const ControllerEntry& entry : list) {
        if (!call(static_cast<const LevelController&>(*entry.controller))) return false;
    }
    return true;
}

// By id block: only the first controller whose block holds the id answers;
// an id in no block gets the caller's default.
template <class F, class R>
R ask_by_id(ControllerList& list, std::uint64_t id, R fallback, F&& call) {
    for (ControllerEntry& entry : list) {
        if (entry.holds_id(id)) return call(*entry.controller);
    }
    return fallback;
}

// Chained: each controller gets the previous one's answer.
template <class T, class F>
T chain_each(const ControllerList& list, T value, F&& call) {
    for (const ControllerEntry& entry : list) value = call(static_cast<const LevelController&>(*entry.controller), value);
    return value;
}

// Every until an error: the first error ends the walk and is returned.
template <class F>
Result<void> every_until_error(ControllerList& list, F&& call) {
    for (ControllerEntry& entry : list) {
        Result<void> done = call(*entry.controller);
        if (!done.has_value()) return done;
    }
    return {};
}

// First error: the first controller that reports one.
template <class F>
std::optional<Error> first_error(ControllerList& list, F&& call) {
    for (ControllerEntry& entry : list) {
        if (auto error = call(*entry.controller)) return error;
    }
    return std::nullopt;
}

}  // namespace orr::interaction
