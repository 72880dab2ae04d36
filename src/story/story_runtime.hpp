// The story state of the loaded map: its conversations and the one playing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "level/dialogue_source.hpp"
#include "level/level_registry.hpp"
#include "story/dialogue_line.hpp"
#include "story/sources.hpp"

namespace orr {
struct AssetPack;
struct UiAssets;
namespace platform {
class Gpu;
}
namespace audio {
struct SoundManager;
}
}  // namespace orr

namespace orr::story {

struct Dialogue {
    std::string name;
    std::vector<DialogueLine> lines;
    // Replays neither count as completed nor enter `finished`.
    bool repeat = false;
    bool operator==(const Dialogue&) const = default;
};

struct StoryExit {
    std::string map;
    std::optional<std::string> entrance;
    bool operator==(const StoryExit&) const = default;
};

struct StoryRuntime {
    std::optional<std::uint32_t> advance_limit;
    std::string map;
    std::deque<Dialogue> queue;  // at most 8
    std::vector<std::string> finished;
    std::optional<Dialogue> current;
    std::uint32_t line = 0;
    float elapsed = 0.0f;
    bool started = false;
    std::optional<StoryExit> exit;
    // Filled at load, never changed afterwards.
    std::map<std::string, Dialogue, std::less<>> conversations;
    std::set<std::string, std::less<>> seen;
    std::uint64_t completed = 0;
};

inline constexpr std::size_t MAX_QUEUED_DIALOGUES = 8;
// The Cheshire cat's hint: never counted, never finished.
inline constexpr std::string_view CHESHIRE_HINT = "cheshire_hint";
inline constexpr float DEFAULT_LINE_PAUSE = 0.35f;
// A frame never moves a line on by more than this.
inline constexpr float MAX_DIALOGUE_STEP = 0.25f;

// Seconds after a line's voice before the next line.
float line_pause(std::string_view conversation, std::size_t line);
bool is_replayable_dialogue(std::string_view map, std::string_view name);
// A replay of the village's second torch keeper leaves out the line that a
// second source appends.
void trim_replayed_lines(std::string_view map, Dialogue& replay);
// The latest time into a line at which a conversation may resume there.
float latest_resume_time(const Dialogue& dialogue, std::size_t line);

bool queue_dialogue(StoryRuntime& story, std::string_view name, bool repeat);
// Refused for a conversation that a gated source of the map releases.
bool request_dialogue(StoryRuntime& story, std::string_view name,
                      std::span<const DialogueSource> hub = HUB_DIALOGUE_SOURCES,
                      std::span<const LevelModule> modules = LEVEL_MODULES);
bool queue_gated_dialogue(StoryRuntime& story, std::string_view name, std::string_view gate, bool open,
                          std::span<const DialogueSource> hub = HUB_DIALOGUE_SOURCES,
                          std::span<const LevelModule> modules = LEVEL_MODULES);
bool replay_seen_dialogue(StoryRuntime& story, std::string_view name);
bool start_dialogue(StoryRuntime& story, std::string_view name, std::uint32_t line, float elapsed);
bool end_dialogue(StoryRuntime& story, std::string_view name);
void interrupt_dialogue(StoryRuntime& story, audio::SoundManager& sound);
bool is_dialogue_pending(const StoryRuntime& story, std::string_view name);
bool has_seen_dialogue(const StoryRuntime& story, std::string_view name);
void collect_seen_names(const StoryRuntime& story, std::span<const std::string_view> candidates,
                        std::set<std::string, std::less<>>& into);
// No conversation current and none queued.
bool story_is_idle(const StoryRuntime& story);

// The frame's step; true when a line begins in this call.
bool advance_dialogue(StoryRuntime& story, float dt, bool skip);
// The step plus the voice: a new line's voice starts `elapsed` seconds in; the
// voice stops when the last conversation ends.
void update_dialogue(StoryRuntime& story, float dt, bool skip, AssetPack& pack, audio::SoundManager& sound);

float current_mouth_value(const StoryRuntime& story, std::span<const std::string_view> speakers);
// The current line in the dialogue box, labelled with its voice's character.
void draw_subtitle(const StoryRuntime& story, platform::Gpu& gpu, glm::vec2 screen, std::string_view key_label,
                   const UiAssets& bundle);

}  // namespace orr::story
