#include "level/map_titles.hpp"

#include <array>
#include <utility>

namespace orr {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 36> MAP_TITLES{{
    {"gvillage", "Dementia - opening village"},
    {"pandemonium", "Pandemonium"},
    {"fortress1", "Fortress of Doors"},
    {"fortress2", "Beyond the Wall"},
    {"skool1", "Skool Daze"},
    {"skool2", "Skool's Out"},
    {"potears1", "Pool of Tears"},
    {"potears2", "Vazizi Zudedeze"},
    {"potears3", "Dare Reridiza - Duchess encounter"},
    {"utemple", "Wholly Morel Ground"},
    {"garden1", "Zid Ivurode"},
    {"garden2", "Vedodovudi Reravu"},
    {"garden3", "Razudaz Ozoruz"},
    {"garden4", "Zar Ederadudi"},
    {"centipede1", "Zirozorurod Evida"},
    {"centipede2", "Centipede's Sanctum"},
    {"wforest", "Caterpillar's Plot"},
    {"wchess1", "Pale Realm"},
    {"wchess2", "Castling"},
    {"rchess1", "Checkmate in Red"},
    {"funhouse", "Roviro Dadod"},
    {"hatter1", "Crazed Clockwork"},
    {"hatter2", "Ruved Ivev"},
    {"jlair1", "Vezuzed Avuvivazu"},
    {"jlair2", "Jabberwock's Lair"},
    {"hedge1", "Rorazozo Rizo"},
    {"tower1", "Divazezo Davadu"},
    {"hedge2", "Rivadedida Ridaviv"},
    {"tower2", "Zedoz Orurir"},
    {"hedge3", "Dideduvedove Dizizaz"},
    {"tower3", "Machinations"},
    {"grounds1", "Zudoz Ezud"},
    {"grounds2", "Raride Rozeri"},
    {"facade", "Durerurod"},
    {"keep", "Dozuza Dire"},
    {"qlair", "Heart of Darkness - finale"},
}};

}  // namespace

std::string_view map_display_title(std::string_view map) {
    for (const auto& [name, title] : MAP_TITLES) {
        if (name == map) return title;
    }
    return map;
}

}  // namespace orr
