// The steps of one game frame, in their order, and what a session reports to
// an observer (tests trace the steps each frame runs).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "lighting/lighting.hpp"

namespace orr {

enum class FrameStep : std::uint8_t {
    FrameTop,
    SaveKeys,
    Console,
    QuickLoad,
    InterfaceKeys,
    HeldStateAndMouseLook,
    NoticeCountDown,
    ToySelection,
    RetryAndRecovery,
    WalkingPlayer,
    LevelPicker,
    CheshireGuide,
    Story,
    SecondSchool,
    GameUpdate,
    FrameView,
    SceneDraw,
    Overlay,
    EndOfFrameSaves,
    FrameEnd,
    WaitForNextFrame,
    // A frame the pause menu takes over instead of the steps after the frame top.
    PauseMenu,
};

inline constexpr std::array<std::string_view, 22> FRAME_STEP_NAMES{
    "frame top", "save keys", "console", "quick load", "interface keys", "held state and mouse look",
    "notice count-down", "toy selection", "retry and recovery", "walking player", "level picker",
    "Cheshire guide", "story", "second school", "game update", "frame view", "scene draw", "overlay",
    "end-of-frame saves", "frame end", "wait for the next frame", "pause menu",
};

constexpr std::string_view frame_step_name(FrameStep step) { return FRAME_STEP_NAMES[static_cast<std::size_t>(step)]; }

// The game-update steps of a frame of play, in their order. Steps whose
// subsystems are not built yet are traced in their place all the same.
enum class GameUpdateStep : std::uint8_t {
    SchoolItemMirror,
    DuchessScene,
    CheckpointSaves,
    CampaignEnd,
    PendingLevelChange,
    Particles,
    CinematicCameraRelease,
    ViewDirection,
    GameStepGate,
    ScenesAgainstWeapons,
    HubActors,
    WorldCreatures,
    LevelEffectsAndPool,
    Npcs,
    TalkGesture,
    SpeechAmplitude,
    DialogueFacing,
    VillageCinemaActors,
    NpcOutcome,
    CombatTargets,
    PlayerCharacter,
    PlayerHits,
    IceWalls,
    Pickups,
    FrameSounds,
};

inline constexpr std::size_t GAME_UPDATE_STEP_COUNT = 25;

// The passes of the scene draw, in their order. Passes of subsystems not
// built yet keep their place and draw nothing.
enum class ScenePass : std::uint8_t {
    PortalViews,
    Lights,
    EffectFrame,
    World,
    Shadow,
    Water,
    ThrownWeapons,
    Player,
    Npcs,
    LevelExtras,
    Pickups,
    MapEntityModels,
    WorldBodies,
    LevelArt,
    HeldWeapons,
    AimMarker,
    HudMarkers,
    LightGlows,
    Translucency,
    FirstPersonLayer,
    SavePreview,
    Overlay2d,
};

struct ViewerState;

struct ViewerHooks {
    std::function<void(FrameStep)> on_step;
    std::function<void(GameUpdateStep)> on_update_step;
    // Each scene pass as it runs (after the session's own work of the pass).
    std::function<void(ScenePass, ViewerState&)> on_scene_pass;
    // Light candidates of sources the session does not know yet, appended last.
    std::function<void(std::vector<DynamicLight>&)> light_candidates;
    // After the frame end's own work, before the wait.
    std::function<void(const ViewerState&)> on_frame_end;
};

}  // namespace orr
