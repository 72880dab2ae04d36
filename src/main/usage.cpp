#include "main/usage.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace orr {

namespace {

constexpr std::array<std::string_view, 23> FEATURE_PARAGRAPHS{
    "Decorations: placed props, grass and hanging ornaments are checked with --decorations-check and drawn "
    "for inspection with --decorations-render-check.",
    "Level swap: --level-swap-check enters every visit of the campaign twice while the previous world is still "
    "alive and checks that nothing of one level leaks into the next.",
    "Rendering fidelity: --fidelity-check, --fidelity-render-check and --fidelity-corpus-check compare drawn "
    "frames with their references; --render-check, --render-fx-check, --billboard-check, --water-render-check, "
    "--sky-performance-check and --visibility-check cover the world draw, effects, sprites, water, sky and "
    "visibility.",
    "Power-ups, the Pocket Watch and difficulty: --difficulty easy|normal|hard|nightmare sets the difficulty; "
    "--clock-check, --clock-render-check, --clock-save-read and --clock-save-write check the Pocket Watch and "
    "its saves; --route-difficulty-check walks a route at every difficulty.",
    "Pandemonium cinematics: --village-cinematic-check, --village-cinematic-render-check, "
    "--village-gesture-render-check, --fortress-cinematic-check and --fortress-cinematic-render-check play the "
    "scripted scenes and check their actors and cameras; --village-machinery-check, "
    "--village-machinery-render-check and --village-route-check check the village machinery and its route.",
    "Pandemonium: --pandemonium-check, --pandemonium-render-check, --pandemonium-machinery-render-check, "
    "--pandemonium-route-check and --pandemonium-skip-route-check check the machinery and the route; "
    "--coop-pandemonium-check and --coop-pandemonium-route-check do the same for two players.",
    "Ladybugs: --ladybug-check and --ladybug-render-check check the ladybug flights.",
    "Shared world events: --event-check checks the world event rules; --coop-world-check, "
    "--coop-encounter-check, --coop-import-check, --coop-village-check and --coop-campaign-check check that two "
    "players see the same world. Co-op play: --coop-host <invite file> or --coop-join <invite file>, then "
    "--coop-local, --coop-resume, --coop-drive, --coop-travel-check, --coop-checkpoint-check, "
    "--coop-route-driver <file>, --coop-death-check blue|red, --coop-scene-check blue|red, --coop-delay-ms <ms> "
    "and --coop-jitter-ms <ms>.",
    "Demon Dice: --dice-check, --dice-render-check and --dice-watch-render-check check the summoning and its "
    "rift.",
    "Saves: --new-game starts a new game; F5 saves quickly and F9 loads; --load quick|auto|slot1-slot4 starts "
    "from a slot, --save-dir <folder> "
    "and --profile <folder> move the saves; --save-check-read, --save-check-write, --save-legacy-check, "
    "--save-preview-check, --campaign-save-chain-read, --campaign-save-chain-write and --death-retry-check check "
    "them.",
    "Console and hints: the key under Escape opens the developer console (type help); --console-check checks its "
    "commands.",
    "Shelf collision: --shelf-preview starts on the bookshelf; --ledge-check, --ledge-render-check, "
    "--footing-check and --traversal-check check ledges, footing and climbing.",
    "Fortress of Doors: --fortress-render-check, --fortress-route-check and --coop-fortress-check check the "
    "fortress.",
    "Story films: --movie opening|ending plays a film; --movie-check, --opening-audit-check and "
    "--opening-dialogue-check check the films and the opening.",
    "Beyond the Wall: --beyond-check, --beyond-render-check, --beyond-route-check and --coop-beyond-check check "
    "the last stretch.",
    "Story: --story-check and --cinematic-check check the story scripts; --story-preview <event> stages one "
    "story event.",
    "School two: --school2-check, --school2-render-check, --school2-route-check, --skool2-coop-route-check and "
    "--school-return-chain-check check the second visit to the school.",
    "The school's first visit: --school-check, --school-render-check, --school-return-check, "
    "--school-return-render-check, --school-route-check, --school-secret-check and --gym-check check the school.",
    "NPCs: --npc-preview and --combat-preview stage NPCs; --npc-check, --npc-placement-check, "
    "--npc-placement-render-check, --combat-check, --ant-check, --ant-render-check, --ant-save-read, "
    "--ant-save-write, --imp-check, --imp-render-check, --imp-save-read, --imp-save-write, --resident-check, "
    "--resident-render-check, --resident-save-read, --resident-save-write, --wildlife-check, "
    "--wildlife-render-check, --wildlife-save-read, --wildlife-save-write, --burrow-render-check, "
    "--burrow-save-read, --burrow-save-write, --magma-render-check, --magma-save-read, --magma-save-write, "
    "--snark-render-check, --snark-save-read, --snark-save-write, --chess-check, --chess-render-check, "
    "--chess-save-read, --chess-save-write, --cheshire-check, --cheshire-render-check, --duchess-check, "
    "--duchess-render, --coop-duchess-check, --coop-duchess-arena-check and --potears3-coop-route-check check "
    "them; --larva-preview stages the larva.",
    "Swimming and ropes: --swim-check, --swim-render-check, --pool-check, --pool-render-check, "
    "--coop-pool-check, --potears1-coop-route-check, --potears1-render-check, --potears1-route-check, "
    "--potears1-skip-route-check, --potears1-save-read and --potears1-save-write check water, ropes and the "
    "pool.",
    "World: --world-check, --facial-check, --facial-render, --animation-check, --animation-render, "
    "--animation-runtime-check, --animation-runtime-render and --loot-render-check check the world data, faces "
    "and animations; --entry <name> and --start-at \"x y z\" choose where to start.",
    "HUD, inventory and weapons: --hud-preview and --weapon-preview stage them; --hud-check, --weapon-check, "
    "--weapon-input-check, --items-check, --loadout-check, --blade-cards-check, --blade-cards-render-check, "
    "--mallet-jack-check, --mallet-jack-render-check, --ice-jacks-check, --ice-jacks-render-check, "
    "--heavy-check, --heavy-render-check, --targeting-render-check, --camera-check, --friendly-check, "
    "--presentation-check, --presentation-render, --progression-check and --progression-render-check check "
    "them.",
    "Audio: --audio-check, --audio-test and --audio-regression-test check the sound output; --audio-capture "
    "<file.wav> records it (with --frames) and --no-audio runs silent.",
};

constexpr std::array<std::string_view, 3> CAMPAIGN_PARAGRAPHS{
    "Registry: --registry-check takes the fingerprints of a fresh visit of all 39 campaign entries; "
    "--registry-record <file> writes them and --registry-baseline <file> compares them with recorded hashes.",
    "Campaign legs and difficulty: --campaign-graph-check checks the campaign chain, --campaign-legs-check "
    "plays each leg of it and --route-difficulty-check repeats a route at each difficulty.",
    "Campaign route: --campaign-route-check plays the whole campaign chain; --campaign-from and --campaign-to "
    "take a visit number or map[$entrance], --campaign-expect frontier=<n|map[$entrance]> or no-checkpoint, "
    "--campaign-log <file> keeps a log, and --campaign-skip-cinematics, --campaign-strict and "
    "--campaign-allow-retry change the rules; --campaign-playtest plays it in the window.",
};

constexpr std::array<std::string_view, 16> CLOSING_LINES{
    "Orrimond - the game and its checks; -h or --help shows this text",
    "  --data <base folder>    Folder containing your PK3 files",
    "  --map <name>            Level to display; default skool1",
    "  --list                 List levels without opening a window",
    "  --inspect              Inspect the selected level",
    "  --validate-all         Validate every map, collider and FTX image",
    "  --physics-check        Run a deterministic walking/jump route (skool1)",
    "  --character-check      Validate Zurod mesh and all animation clips",
    "  --fly                  Start in free flight instead of walking",
    "  --capture <file.png>    Save a screenshot when the frame limit is reached",
    "  --frames <count>        Exit after this many frames (for testing)",
    "",
    "Controls: W A S D move, Space jumps, Shift runs, E interacts, the mouse looks around.",
    "Escape pauses and opens the menu; F5 saves, F9 loads, F12 takes a screenshot.",
    "Keys and pad buttons can be changed in the settings menu.",
    "State: a preview; modes that are not built yet say so and exit with status 1.",
};

}  // namespace

std::string usage_text(std::span<const LevelModule> modules) {
    std::string out;
    for (std::string_view paragraph : FEATURE_PARAGRAPHS) fmt::format_to(std::back_inserter(out), "{}\n", paragraph);
    for (const LevelModule& module : modules) {
        for (const CheckCommand& check : module.checks) {
            fmt::format_to(std::back_inserter(out), "  {:<34} {}\n", check.option, check.description);
        }
    }
    for (std::string_view paragraph : CAMPAIGN_PARAGRAPHS) fmt::format_to(std::back_inserter(out), "{}\n", paragraph);
    for (std::string_view line : CLOSING_LINES) fmt::format_to(std::back_inserter(out), "{}\n", line);
    return out;
}

}  // namespace orr
