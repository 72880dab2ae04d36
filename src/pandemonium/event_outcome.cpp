#include "pandemonium/event_outcome.hpp"

namespace orr::pandemonium {

namespace {

// A scene starts at its first step with the camera blend reset.
void start_scene(PandemoniumState& area, Scene scene) {
    area.scene = scene;
    area.scene_step = 0;
    area.camera_blend = 0.0f;
}

interaction::EventOutcome with_notice(std::string notice) {
    interaction::EventOutcome out;
    out.message = std::move(notice);
    return out;
}

}  // namespace

std::optional<interaction::EventOutcome> pandemonium_event_outcome(
    PandemoniumState& area, std::string_view name, const std::set<std::string, std::less<>>& conversations) {
    if (name == "zurod_leave") {
        if (!area.left && !area.leave_finished) {
            start_scene(area, Scene::Leaving);
            area.scene_clock = 0.0f;
        }
        area.left = true;
        return with_notice("The Gnome is waiting / enter his house");
    }
    if (name == "Pand_End_Ship") {
        area.ship_ended = true;
        start_scene(area, Scene::AirshipDeparture);
        area.ship_clock = 0.0f;
        auto out = with_notice("Airship / departing for the fortress");
        out.dialogues.push_back("Pand_End_Ship");
        return out;
    }
    if (name == "Minecart_Thread") {
        if (area.minecart_started) return interaction::EventOutcome{};
        area.minecart_started = true;
        area.minecart_clock = 0.0f;
        area.scene_clock = 0.0f;
        auto out = with_notice("Minecart / hold on");
        out.sound = "sound/world/machine/mine_lift2.wav";
        return out;
    }
    if (name == "zurod_return_trigger1") {
        area.returned = true;
        return with_notice("Key secured / return to the Gnome's house");
    }
    if (name == "Elder_Gnome1_Warn_Thread") {
        interaction::EventOutcome out;
        if (!area.ride_finished) {
            start_scene(area, Scene::ElderGnomeWarning);
            out.dialogues.push_back("Elder_Gnome1_Warn_Thread");
        }
        return out;
    }
    if (name == "Airship_CardGuards_Thread") return interaction::EventOutcome{};
    if (conversations.contains(name)) {
        interaction::EventOutcome out;
        out.dialogues.emplace_back(name);
        return out;
    }
    return std::nullopt;
}

}  // namespace orr::pandemonium
