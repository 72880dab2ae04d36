#include "viewer/story_frame.hpp"

#include <utility>

#include "cinematic/hub_cinematics.hpp"
#include "platform/shell.hpp"
#include "story/arrival.hpp"
#include "story/dialogue_acting.hpp"
#include "story/story_loader.hpp"
#include "viewer/notices.hpp"
#include "viewer/world_step.hpp"

namespace orr {

namespace {

constexpr std::string_view USE_KEY = "E";
// The player's point the NPCs look and turn at, above her feet.
constexpr float PLAYER_LOOK_HEIGHT = 48.0f;

}  // namespace

void load_map_story(ViewerState& s, std::string_view map) {
    s.story = story::load_story_script(map, s.pack);
    s.npc_roster = empty_npc_roster(map);
    s.skip_request = false;
}

void enter_map_story(ViewerState& s, std::string_view map) {
    load_map_story(s, map);
    if (!s.options.start_at && !s.options.fly) story::start_arrival_conversation(s.story);
}

void run_story_block(ViewerState& s) {
    const platform::Shell& shell = *s.shell;
    // Set by the walking player's step, which runs only in frames of play.
    if (s.play_active()) {
        const bool interact = s.focused && !s.console.open &&
                              action_pressed(s.input, s.preferences, shell.input(), USE_KEY, ActionMode::Pressed);
        s.skip_request = interact && !story::story_is_idle(s.story);
    }
    // The gate runs every frame: its hold reaches the story either way.
    const bool allowed = !s.session_world || cinematic::gate_story_by_hub_cinemas(s.session_world->interaction, s.story);
    const float story_time = s.play_active() && allowed ? s.raw_frame_time : 0.0f;
    story::update_dialogue(s.story, story_time, s.skip_request, s.pack, s.sound);
    // The speakers act the current line out; Zurod falls silent while she dies.
    if (s.player_model) {
        story::zurod_talk_clip(s.player_model->acting, s.story);
        if (s.play_active() && s.frame_time > 0.0f) s.zurod_talk_clock += s.frame_time;
        const std::string_view zurod[] = {"zurod"};
        s.zurod_speech =
            s.player_model->animator.motion == Motion::Death ? 0.0f : story::current_mouth_value(s.story, zurod);
    }
    if (!s.session_world) return;
    const Vec3 player_look = s.player.feet + Vec3(0.0f, 0.0f, PLAYER_LOOK_HEIGHT);
    story::update_npc_dialogue_acting(s.npc_roster, s.story, s.play_active() ? s.frame_time : 0.0f,
                                      s.session_world->render.collision, player_look);
    interaction::World& world = s.session_world->interaction;
    cinematic::apply_story_event_to_hubs(world, s.story);
    // Every finished conversation starts the cinematic of its name.
    for (const std::string& name : std::exchange(s.story.finished, {})) {
        interaction::EventOutcome outcome = cinematic::start_cinematic_by_name(world, name);
        apply_world_outcome(s, outcome, false);
    }
}

void draw_dialogue_subtitle(ViewerState& s, platform::Gpu& gpu, glm::vec2 screen) {
    const std::string label = action_binding_label(s.input, s.preferences, USE_KEY);
    story::draw_subtitle(s.story, gpu, screen, label, *s.ui);
}

}  // namespace orr
