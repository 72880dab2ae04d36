// One voiced line of a conversation, the voice folders that name its
// speaker, and the speaker and mouth rules the runtime and the acting share.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/lip.hpp"
#include "core/error.hpp"
#include "level/dialogue_source.hpp"
#include "story/script.hpp"
#include "story/subtitles.hpp"

namespace orr {
struct AssetPack;
}

namespace orr::story {

struct SourceCall;

struct DialogueLine {
    LipTrack mouth;
    std::string speaker;  // normalised; empty for lines built without one
    std::string voice;
    std::string subtitle;
    HeadWatchMap headwatch;
    float duration = 0.0f;  // seconds the voice takes
    bool operator==(const DialogueLine&) const = default;
};

struct VoiceFolder {
    std::string_view id;
    std::string_view display_name;
    std::string_view folder;
    std::span<const std::string_view> models;
};

extern const std::span<const VoiceFolder> VOICE_FOLDERS;

// The label of a voice outside every folder.
inline constexpr std::string_view UNKNOWN_VOICE_LABEL = "Voice";

// The row whose folder begins the voice path.
const VoiceFolder* voice_folder(std::string_view voice);

std::string normalize_speaker(std::string_view speaker, std::string_view voice);

// Equal names, or both names of the player ("zurod", "player", "fakeplayer").
bool speakers_match(std::string_view a, std::string_view b);

// A line for a voice: its subtitle from the table, its time from the voice's
// header (estimated from the subtitle when the voice cannot be read), its
// speaker normalised and its mouth track.
Result<DialogueLine> build_dialogue_line(AssetPack& pack, const SubtitleTable& subtitles, std::string_view speaker,
                                         std::string_view voice);

// The line of one source call; voices of plain and gated sources must lie in
// a voice folder and last a readable, finite time up to two minutes.
Result<DialogueLine> finish_dialogue_line(AssetPack& pack, const SubtitleTable& subtitles, const SourceCall& call,
                                          DialogueSourceKind kind);

// Mouth opening 0..1 at `seconds`, linear between the 20-a-second samples.
float mouth_value(const LipTrack& mouth, float seconds);

}  // namespace orr::story
