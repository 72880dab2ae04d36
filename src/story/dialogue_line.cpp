#include "story/dialogue_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/error_format.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "platform/sound_file.hpp"
#include "story/sources.hpp"

namespace orr::story {

namespace {

constexpr std::string_view ZUROD_MODELS[] = {"zurod"};
constexpr std::string_view CHESHIRE_MODELS[] = {"c_cheshire"};
constexpr std::string_view ELDER_MODELS[] = {"c_gnomeold"};
constexpr std::string_view VILLAGE_MODELS[] = {"c_torchgnome"};
constexpr std::string_view RABBIT_MODELS[] = {"c_whiterabbit"};
constexpr std::string_view DUCHESS_MODELS[] = {"c_duchess"};
constexpr std::string_view BILL_MODELS[] = {"c_bill"};
constexpr std::string_view TURTLE_MODELS[] = {"c_mockturtle"};
constexpr std::string_view CATERPILLAR_MODELS[] = {"c_caterpillar"};
constexpr std::string_view CENTIPEDE_MODELS[] = {"c_centipede"};
constexpr std::string_view GRYPHON_MODELS[] = {"c_gryphon"};
constexpr std::string_view KING_MODELS[] = {"c_chess_king"};
constexpr std::string_view HATTER_MODELS[] = {"c_madhatter"};
constexpr std::string_view TWEEDLE_MODELS[] = {"c_tweedle_dee", "c_tweedle_dum"};
constexpr std::string_view HARE_MODELS[] = {"c_marchhare"};
constexpr std::string_view DORMOUSE_MODELS[] = {"c_dormouse"};
constexpr std::string_view JABBERWOCK_MODELS[] = {"c_jabberwock"};
constexpr std::string_view QUEEN_MODELS[] = {"c_queen1", "c_q2_body"};

constexpr std::array<VoiceFolder, 18> FOLDERS{{
    {"zurod", "Zurod", "sound/character/zurod/", ZUROD_MODELS},
    {"cheshire", "Cheshire Cat", "sound/character/cheshire_cat/", CHESHIRE_MODELS},
    {"elder", "Elder Gnome", "sound/character/gnome/elder/", ELDER_MODELS},
    {"village", "Village Gnome", "sound/character/gnome/torch/", VILLAGE_MODELS},
    {"rabbit", "White Rabbit", "sound/character/white_rabbit/", RABBIT_MODELS},
    {"duchess", "Duchess", "sound/character/duchess/", DUCHESS_MODELS},
    {"bill", "Bill the Lizard", "sound/character/bill/", BILL_MODELS},
    {"turtle", "Mock Turtle", "sound/character/mock_turtle/", TURTLE_MODELS},
    {"caterpillar", "Caterpillar", "sound/character/caterpillar/", CATERPILLAR_MODELS},
    {"centipede", "Centipede", "sound/character/centipede/", CENTIPEDE_MODELS},
    {"gryphon", "Gryphon", "sound/character/gryphon/", GRYPHON_MODELS},
    {"king", "Chess King", "sound/character/chess_piece/", KING_MODELS},
    {"hatter", "Mad Hatter", "sound/character/mad_hatter/", HATTER_MODELS},
    {"tweedle", "Tweedle", "sound/character/tweedle/", TWEEDLE_MODELS},
    {"hare", "March Hare", "sound/character/march_hare/", HARE_MODELS},
    {"dormouse", "Dormouse", "sound/character/dormouse/", DORMOUSE_MODELS},
    {"jabberwock", "Jabberwock", "sound/character/jabberwock/", JABBERWOCK_MODELS},
    {"queen", "Queen", "sound/character/queen/", QUEEN_MODELS},
}};

bool is_player_name(std::string_view name) { return name == "zurod" || name == "player" || name == "fakeplayer"; }

std::string_view folder_id(std::string_view voice) {
    const VoiceFolder* row = voice_folder(voice);
    return row ? row->id : std::string_view{};
}

constexpr float MIN_LINE_SECONDS = 1.0f;
constexpr float MAX_LINE_SECONDS = 120.0f;

// The voice's length from its header: frames (samples over channels, rounded
// down) over the rate. NaN when the header gives no channels or no rate.
Result<double> voice_seconds(AssetPack& pack, std::string_view voice) {
    auto bytes = read_asset_bytes(pack, voice);
    if (!bytes) return std::move(bytes).error();
    auto decoder = platform::SoundDecoder::open(std::make_shared<const std::string>(as_char_bytes(*bytes)));
    if (!decoder) return std::move(decoder).error();
    const platform::SoundInfo& info = decoder->info();
    if (!info.total_samples) return make_error("Unknown WAV length");
    if (info.channels == 0 || info.sample_rate == 0) return std::nan("");
    return static_cast<double>(*info.total_samples / info.channels) / static_cast<double>(info.sample_rate);
}

std::size_t count_words(std::string_view text) {
    std::size_t words = 0;
    bool in_word = false;
    for (auto it = code_points(text).begin(); it != std::default_sentinel; ++it) {
        const bool space = it.valid() && is_unicode_white_space(*it);
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

}  // namespace

const std::span<const VoiceFolder> VOICE_FOLDERS{FOLDERS};

Result<DialogueLine> build_dialogue_line(AssetPack& pack, const SubtitleTable& subtitles, std::string_view speaker,
                                         std::string_view voice) {
    const auto subtitle = subtitles.find(voice);
    if (subtitle == subtitles.end()) return make_error("No matching subtitle");

    auto seconds = voice_seconds(pack, voice);
    if (seconds && !std::isfinite(*seconds)) seconds = make_error("Invalid WAV format");
    float time = 0.0f;
    if (seconds) {
        time = static_cast<float>(*seconds);
    } else {
        report_line(StdStream::Err, fmt::format("Voice unavailable {}: {:#}; using subtitles\n", voice, seconds.error()));
        time = std::max(static_cast<float>(count_words(subtitle->second)) / 2.6f, 3.0f);
    }

    auto mouth = load_lip_for_sound(pack, voice);
    if (!mouth) {
        report_line(StdStream::Err, fmt::format("Lip sync unavailable {}: {:#}\n", voice, mouth.error()));
        mouth = LipTrack{};
    }
    return DialogueLine{std::move(*mouth), normalize_speaker(speaker, voice), std::string(voice), subtitle->second, {},
                        std::min(std::max(time, MIN_LINE_SECONDS), MAX_LINE_SECONDS)};
}

Result<DialogueLine> finish_dialogue_line(AssetPack& pack, const SubtitleTable& subtitles, const SourceCall& call,
                                          DialogueSourceKind kind) {
    auto line = build_dialogue_line(pack, subtitles, call.call.speaker, call.call.voice);
    if (!line) return line;
    if (kind != DialogueSourceKind::Unchecked) {
        if (!voice_folder(call.call.voice)) return make_error(fmt::format("Unregistered speaker {}", call.call.voice));
        const auto seconds = voice_seconds(pack, call.call.voice);
        if (!seconds) return seconds.error();
        if (!std::isfinite(*seconds) || *seconds <= 0.0 || *seconds > MAX_LINE_SECONDS) {
            return make_error("Invalid dialogue duration");
        }
        line->duration = static_cast<float>(*seconds);
    }
    line->headwatch = call.head_watch;
    return line;
}

const VoiceFolder* voice_folder(std::string_view voice) {
    for (const VoiceFolder& row : FOLDERS) {
        if (voice.starts_with(row.folder)) return &row;
    }
    return nullptr;
}

std::string normalize_speaker(std::string_view speaker, std::string_view voice) {
    if (speaker == "zurod" || speaker == "player") return "zurod";
    if (speaker == "queen") return folder_id(voice) == "zurod" ? "zurod" : "queen";
    if (speaker == "fakeplayer") {
        const std::string_view id = folder_id(voice);
        if (id == "cheshire") return "book_cat";
        if (id == "gryphon") return "gryphon_actor1";
        return "zurod";
    }
    return std::string(speaker);
}

bool speakers_match(std::string_view a, std::string_view b) {
    return a == b || (is_player_name(a) && is_player_name(b));
}

float mouth_value(const LipTrack& mouth, float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f || !(seconds < mouth.duration) || mouth.samples.empty()) {
        return 0.0f;
    }
    const float scaled = 20.0f * seconds;
    const float whole = std::floor(scaled);
    const float fraction = scaled - whole;
    const auto i = saturating_cast<std::size_t>(whole);
    const auto sample = [&](std::size_t at) { return at < mouth.samples.size() ? float(mouth.samples[at]) : 0.0f; };
    const float a = sample(i);
    const float b = sample(i + 1);
    return (a + (b - a) * fraction) / 255.0f;
}

}  // namespace orr::story
