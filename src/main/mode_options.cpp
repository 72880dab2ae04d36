#include "main/mode_options.hpp"

#include <algorithm>
#include <utility>

namespace orr {

// In byte order, so a lookup can halve the table.
const std::array<std::string_view, MODE_OPTION_COUNT> MODE_OPTIONS{
    "--animation-check", "--animation-render", "--animation-runtime-check", "--animation-runtime-render",
    "--ant-check", "--ant-render-check", "--ant-save-read", "--ant-save-write", "--audio-check",
    "--audio-regression-test", "--audio-test", "--beyond-check", "--beyond-render-check",
    "--beyond-route-check", "--billboard-check", "--blade-cards-check", "--blade-cards-render-check",
    "--burrow-render-check", "--burrow-save-read", "--burrow-save-write", "--camera-check",
    "--campaign-graph-check", "--campaign-legs-check", "--campaign-playtest", "--campaign-route-check",
    "--campaign-save-chain-read", "--campaign-save-chain-write", "--character-check", "--cheshire-check",
    "--cheshire-render-check", "--chess-check", "--chess-render-check", "--chess-save-read",
    "--chess-save-write", "--cinematic-check", "--clock-check", "--clock-render-check", "--clock-save-read",
    "--clock-save-write", "--combat-check", "--console-check", "--coop-beyond-check", "--coop-campaign-check",
    "--coop-duchess-arena-check", "--coop-duchess-check", "--coop-encounter-check", "--coop-fortress-check",
    "--coop-import-check", "--coop-pandemonium-check", "--coop-pandemonium-route-check", "--coop-pool-check",
    "--coop-village-check", "--coop-world-check", "--death-retry-check", "--decorations-check",
    "--decorations-render-check", "--dice-check", "--dice-render-check", "--dice-watch-render-check",
    "--duchess-check", "--duchess-render", "--event-check", "--facial-check", "--facial-render",
    "--fidelity-check", "--fidelity-corpus-check", "--fidelity-render-check", "--footing-check",
    "--fortress-cinematic-check", "--fortress-cinematic-render-check", "--fortress-render-check",
    "--fortress-route-check", "--friendly-check", "--gym-check", "--heavy-check", "--heavy-render-check",
    "--hud-check", "--ice-jacks-check", "--ice-jacks-render-check", "--imp-check", "--imp-render-check",
    "--imp-save-read", "--imp-save-write", "--inspect", "--items-check", "--ladybug-check",
    "--ladybug-render-check", "--ledge-check", "--ledge-render-check", "--level-swap-check", "--list",
    "--loadout-check", "--loot-render-check", "--magma-render-check", "--magma-save-read", "--magma-save-write",
    "--mallet-jack-check", "--mallet-jack-render-check", "--movie-check", "--npc-check",
    "--npc-placement-check", "--npc-placement-render-check", "--opening-audit-check",
    "--opening-dialogue-check", "--pandemonium-check", "--pandemonium-machinery-render-check",
    "--pandemonium-render-check", "--pandemonium-route-check", "--pandemonium-skip-route-check",
    "--physics-check", "--pool-check", "--pool-render-check", "--potears1-coop-route-check",
    "--potears1-render-check", "--potears1-route-check", "--potears1-save-read", "--potears1-save-write",
    "--potears1-skip-route-check", "--potears3-coop-route-check", "--presentation-check",
    "--presentation-render", "--progression-check", "--progression-render-check", "--registry-check",
    "--render-check", "--render-fx-check", "--resident-check", "--resident-render-check",
    "--resident-save-read", "--resident-save-write", "--route-difficulty-check", "--save-check-read",
    "--save-check-write", "--save-legacy-check", "--save-preview-check", "--school-check",
    "--school-render-check", "--school-return-chain-check", "--school-return-check",
    "--school-return-render-check", "--school-route-check", "--school-secret-check", "--school2-check",
    "--school2-render-check", "--school2-route-check", "--skool2-coop-route-check", "--sky-performance-check",
    "--snark-render-check", "--snark-save-read", "--snark-save-write", "--story-check", "--swim-check",
    "--swim-render-check", "--targeting-render-check", "--traversal-check", "--validate-all",
    "--village-cinematic-check", "--village-cinematic-render-check", "--village-gesture-render-check",
    "--village-machinery-check", "--village-machinery-render-check", "--village-route-check",
    "--visibility-check", "--water-render-check", "--weapon-check", "--weapon-input-check", "--wildlife-check",
    "--wildlife-render-check", "--wildlife-save-read", "--wildlife-save-write", "--world-check"
};

const std::array<std::string_view, EARLY_MODE_COUNT> EARLY_MODES{
    "beyond", "beyond-route", "blade-cards", "camera", "campaign-graph", "campaign-legs", "campaign-route",
    "cheshire", "cinematic", "coop-beyond", "coop-campaign", "coop-duchess", "coop-fortress", "coop-pool",
    "coop-world", "dice", "duchess", "events", "footing", "fortress-cinematic", "fortress-route", "friendly",
    "gym", "heavy", "ice-jacks", "items", "ladybug", "ledge", "ledge-render", "mallet-jack", "movie",
    "opening-dialogue", "pandemonium", "pandemonium-route", "pandemonium-skip-route", "pool", "potears1-render",
    "potears1-route", "potears1-save-read", "potears1-save-write", "potears1-skip-route", "progression",
    "registry", "route-difficulty", "save-legacy", "school", "school-return", "school-return-chain",
    "school-route", "school-secret", "school2", "school2-route", "story", "targeting-render", "traversal",
    "village-cinematic", "village-machinery", "village-route", "weapon-input"
};

namespace {

// Options whose mode name does not follow the general rule.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> IRREGULAR_MODES{{
    {"--animation-check", "animations"},
    {"--event-check", "events"},
    {"--save-check-read", "save-read"},
    {"--save-check-write", "save-write"},
    {"--validate-all", "validate"},
    {"--visibility-check", "visibility-check"},
    {"--potears1-coop-route-check", "coop-pool-route"},
    {"--potears3-coop-route-check", "coop-duchess-route"},
    {"--skool2-coop-route-check", "coop-school2-route"},
}};

}  // namespace

std::optional<std::string> mode_for_option(std::string_view option) {
    if (!std::binary_search(MODE_OPTIONS.begin(), MODE_OPTIONS.end(), option)) return std::nullopt;
    for (const auto& [irregular, mode] : IRREGULAR_MODES) {
        if (irregular == option) return std::string(mode);
    }
    std::string_view mode = option.substr(2);
    if (mode.ends_with("-check")) mode.remove_suffix(6);
    return std::string(mode);
}

bool is_early_mode(std::string_view mode) {
    return std::find(EARLY_MODES.begin(), EARLY_MODES.end(), mode) != EARLY_MODES.end();
}

}  // namespace orr
