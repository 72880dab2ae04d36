#include "story/dialogue_line.hpp"

#include <cmath>
#include <cstddef>

#include "core/float.hpp"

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

}  // namespace

const std::span<const VoiceFolder> VOICE_FOLDERS{FOLDERS};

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
