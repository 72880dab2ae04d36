#include "viewer/status_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/core.h>

#include "core/std_output.hpp"

namespace orr {

namespace {

bool in_reach(Vec3 feet, Vec3 base, float& lo, float& hi) {
    if (std::abs(feet.x - base.x) > 31.0f || std::abs(feet.y - base.y) > 31.0f) return false;
    lo = std::max(feet.z, base.z);
    hi = std::min(feet.z + 56.0f, base.z + 64.0f);
    return lo <= hi;
}

bool in_sight(Vec3 feet, Vec3 base, float lo, float hi, const LineIsClear& clear) {
    for (float f : {0.5f, 0.1f, 0.9f}) {
        const float h = lo + f * (hi - lo);
        if (clear(Vec3(feet.x, feet.y, h), Vec3(base.x, base.y, h))) return true;
    }
    return false;
}

}  // namespace

std::string talk_prompt_text(const TalkTarget& target) {
    return fmt::format("E  {} to {}", target.state == TalkState::Heard ? "Talk again" : "Talk", target.display_name);
}

std::optional<std::string> pickup_refusal_text(std::span<const MapPickup> pickups, const Stats& stats,
                                               std::string_view visit_key, Vec3 feet, const LineIsClear& clear) {
    const bool sanity_full = stats.sanity >= 100.0f;
    const bool will_full = stats.will >= 100.0f;
    auto counts = [&](Vec3 base) {
        float lo = 0.0f;
        float hi = 0.0f;
        return in_reach(feet, base, lo, hi) && in_sight(feet, base, lo, hi, clear);
    };
    for (const MapPickup& pickup : pickups) {
        if (stats.collected.contains(pickup.name)) continue;
        std::string_view text;
        if (pickup.kind == 0 && sanity_full) text = "Sanity full";
        if (pickup.kind == 1 && will_full) text = "Will full";
        if (pickup.kind == 2 && sanity_full && will_full) text = "Sanity and Will full";
        if (!text.empty() && counts(pickup.position)) return std::string(text);
    }
    if (sanity_full && will_full) {
        if (auto loot = stats.loot.find(std::string(visit_key)); loot != stats.loot.end()) {
            for (const Drop& drop : loot->second.drops) {
                if (counts(drop.origin)) return std::string("Sanity and Will full");
            }
        }
    }
    return std::nullopt;
}

std::string school_objective_text(const SchoolProgress& school) {
    if (school.lift) {
        switch (school.lift->stage) {
            case 0:
                return school.lift->star
                           ? "Return: climb the library to the star doors. Your Lucky Star opens the lift."
                           : "The observatory needs the Lucky Star from the Elder Gnome.";
            case 1:
                return "Step aboard the observatory lift through the open star doors.";
            case 2:
                return "Ride the lift, then follow the stairs to the observatory globe.";
            case 3:
                return school.lift->potion
                           ? "Climb to the high walkway above the globe to use the Drink Me potion."
                           : "The observatory exit needs the Drink Me potion from the Elder Gnome.";
            default:
                return "The globe opens. Drink the potion and follow the White Rabbit into the Pool of Tears.";
        }
    }
    if (!school.theatre) return "School: follow the corridor left to the theatre.";
    if (!school.library_passage) return "School: return through the theatre doors to reveal the library passage.";
    if (!school.recipe_book) {
        const auto awake = std::count(school.books_awake.begin(), school.books_awake.end(), true);
        if (awake < 4) {
            return fmt::format("School: wake the four flying books ({}/4). Use the lifts to explore each floor.",
                               awake);
        }
        return "School: cross the flying-book bridge to the large recipe book.";
    }
    return "School: reach the fallen recipe book on the lowest library floor.";
}

std::optional<std::string_view> pandemonium_scene_thread(const std::optional<PandemoniumScene>& state) {
    if (!state || state->finished) return std::nullopt;
    switch (state->scene_kind) {
        case 0:
        case 1:
            return "Elder_Gnome1_Warn_Thread";
        case 2:
            return "zurod_leaveMinecart_Thread";
        case 4:
        case 5:
            return "Pand_End_Ship";
        default:
            break;
    }
    if (state->ship) return "Pand_End_Ship";
    if (state->scene_kind != PANDEMONIUM_SCENE_NONE) return "Minecart_Thread";
    if (state->minecart_stage >= 1 && state->minecart_stage <= 3) return "Minecart_Thread";
    return std::nullopt;
}

}  // namespace orr
