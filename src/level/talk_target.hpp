// The character the player can talk to now, as the world's talk query finds it.
#pragma once

#include <cstdint>
#include <string>

namespace orr {

enum class TalkState : std::uint8_t { Heard = 0, NotHeard = 1 };

struct TalkTarget {
    TalkState state = TalkState::NotHeard;
    std::string display_name;
};

}  // namespace orr
