// Everything the game session owns, in one record that lives in the session
// task: members are declared in the order the start-up fills them, so they
// are dropped in the reverse order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"
#include "bsp/bsp_map.hpp"
#include "level/spawn_points.hpp"
#include "character/player_model.hpp"
#include "character/stats.hpp"
#include "follow_camera/follow_camera.hpp"
#include "console/console.hpp"
#include "frame_profile/frame_profile.hpp"
#include "hud/hud.hpp"
#include "input/input_state.hpp"
#include "viewer/launch_options.hpp"
#include "menu/menu_set.hpp"
#include "platform/gpu.hpp"
#include "preferences/mouse_look.hpp"
#include "preferences/preferences.hpp"
#include "records/game_json.hpp"
#include "render/entity_transform.hpp"
#include "rope/rope.hpp"
#include "save/save_file.hpp"
#include "story/story_runtime.hpp"
#include "ui/ui_assets.hpp"
#include "traversal/player_body.hpp"
#include "viewer/console_step.hpp"
#include "viewer/session_world.hpp"
#include "viewer/session_sound.hpp"
#include "viewer/frame_step.hpp"

namespace orr {

namespace platform {
class Shell;
}

inline constexpr std::string_view FRAME_CPU_ZONE = "frame_cpu";

// A map of the chapter chooser: its index in the map list and its start spot.
struct ChapterEntry {
    std::string map;
    std::size_t map_index = 0;
    std::optional<std::string> start_spot;
};

struct PendingLevelChoice {
    std::size_t map_index = 0;
    std::optional<std::string> entrance;
};

// The four interface values compared between frame top and frame end.
struct InterfaceCopy {
    bool level_picker_open = false;
    bool inventory_open = false;
    bool console_open = false;
    bool paused = false;
    bool operator==(const InterfaceCopy&) const = default;
};

// Counters the end of the session reports; their owners (world, roster,
// player character) keep them once those are built.
struct SessionCounters {
    std::uint64_t world_uses = 0;
    std::uint64_t world_contacts = 0;
    std::uint64_t npc_greetings = 0;
    std::uint64_t weapon_actions = 0;
    std::uint64_t weapon_impacts = 0;
};

// Time the player's body has not stepped yet (under one tick) and the presses
// no tick has used.
struct BodyStepState {
    float accumulator = 0.0f;
    std::uint64_t ticks = 0;
    bool jump = false;
    bool use = false;
};

struct ViewerState {
    ViewerState(LaunchOptions launch, AssetPack asset_pack, platform::Shell& window)
        : options(std::move(launch)), pack(std::move(asset_pack)), shell(&window) {}
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;

    // Configuration and services.
    LaunchOptions options;
    AssetPack pack;
    platform::Shell* shell;
    ViewerHooks hooks;
    // Before the bundle: the thread's cache goes after it, while the GPU lives.
    UiAssetsCacheScope ui_cache;
    std::shared_ptr<const UiAssets> ui;
    MenuSet menus;
    Preferences preferences;
    InputState input;
    std::string saves_dir;
    bool saves_dir_given = false;
    std::vector<std::string> map_list;
    audio::SoundManager sound;

    // The level being played.
    std::vector<ChapterEntry> chapter_entries;
    std::size_t current_map_index = 0;
    std::optional<SessionWorld> session_world;
    story::StoryRuntime story;
    // Interact was pressed while the story ran: the started line ends.
    bool skip_request = false;
    // The placements of the map's separately drawn models this frame.
    std::vector<EntityTransform> entity_transforms;
    Console console;
    // What the console's commands ask of later steps of this frame.
    ConsoleRequests console_requests;
    std::optional<std::string> entrance;
    Stats stats;
    // The player's movement state; it stands at the spawn point until the
    // walking player steps it.
    Player player;
    // An exit the world asked for this frame.
    std::optional<interaction::LevelChange> pending_level_change;
    // The use prompt for what the player faces this frame; none while the world is busy.
    std::optional<std::string> use_prompt;
    // The world holds the player this frame (a scene or level script runs).
    bool held = false;
    // The body's facing in radians: it follows the view while she is free,
    // and the view returns to it when a scene lets her go.
    float body_yaw = 0.0f;
    HudAssets hud;
    SessionCounters counters;
    // The walking player: her character and the camera behind her.
    std::optional<PlayerModel> player_model;
    // The map's ropes as drawn, and their tube meshes.
    std::vector<Rope> ropes;
    std::vector<RopeMesh> rope_meshes;
    BodyStepState body_step;
    FollowCamera follow_camera;
    // Set when she is placed anew: the next landing hurts nothing.
    bool fall_grace = false;
    bool run_held = false;
    // The sounds her movement asked for, her character's sound events and
    // what her body did in this frame's walking step: the game update's end
    // hands them to the sound manager.
    std::vector<std::string> character_sounds;
    std::vector<CharacterEvent> character_events;
    PlayerStepSounds player_step;

    // Bookkeeping across frames.
    SpawnPoint spawn_point;
    std::optional<PendingLevelChoice> pending_level_choice;
    std::optional<Difficulty> pending_film;
    float raw_frame_time = 0.0f;
    float frame_time = 0.0f;
    float world_time = 0.0f;
    std::optional<std::uint8_t> running_power;
    std::string visit_key;
    std::u32string typed;
    std::optional<ProfileClock::time_point> frame_zone_start;
    bool frame_started = false;
    MouseLook mouse_look;
    bool paused = false;
    bool focused = true;
    bool had_focus = true;
    bool level_picker_open = false;
    bool inventory_open = false;
    bool console_key = false;
    bool console_toggle = false;
    bool ui_holds_input = false;
    InterfaceCopy interface_copy;
    // Shown until this shell clock value.
    double help_until = 0.0;
    // The frame's camera, placed by the frame view.
    platform::Camera3d view_camera;
    float view_yaw = 0.0f;
    float view_pitch = 0.0f;
    bool third_person = true;
    bool fullbright = false;
    std::string warning_line;
    std::uint64_t frame_count = 0;
    // The frame top took a pending level choice or film: a level switch follows.
    bool level_switch_pending = false;

    // Saves: the store (set at start-up when saves are allowed), the campaign
    // progress, the game the death retry restores, and the requests that live
    // for one frame.
    std::optional<save::SaveStore> save_store;
    Campaign campaign;
    std::optional<Game> retry_checkpoint;
    // The safe footings a recovery may put the player back on.
    Recovery recovery;
    // The scene a held retry key would skip: its name, how long the key has
    // been held for it, and whether a hold counts (the key was up since).
    std::optional<std::string> skip_scene;
    float skip_hold = 0.0f;
    bool skip_armed = false;
    bool quick_save_requested = false;
    bool autosave_requested = false;
    std::optional<save::SaveSlot> quick_load_slot;

    // Session flags.
    bool saves_allowed = true;
    bool start_from_village = false;
    bool progress_to_keep = false;
    bool campaign_finished = false;
    // The campaign end started the ending film; it plays from the next frame.
    bool ending_film_started = false;
    bool free_flight = false;

    const std::string& map_name() const { return map_list[current_map_index]; }
    // A stepped frame: the game runs this frame.
    bool play_active() const {
        return !paused && !level_picker_open && !inventory_open && !console.open && focused && !free_flight &&
               stats.alive();
    }
    InterfaceCopy interface_values() const { return {level_picker_open, inventory_open, console.open, paused}; }
    void trace(FrameStep step) const {
        if (hooks.on_step) hooks.on_step(step);
    }
    void trace(GameUpdateStep step) const {
        if (hooks.on_update_step) hooks.on_update_step(step);
    }
};

}  // namespace orr
