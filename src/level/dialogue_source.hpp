// One static source of story lines: a function of a map script whose
// playdialog calls become the lines of a named conversation. The hub areas'
// sources live with the story; a level module lists its own in its descriptor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orr {

enum class DialogueSourceKind : std::uint8_t {
    // Every call is a line; neither the control-word test nor voice validation applies.
    Unchecked,
    // Every call is a line; the body may hold no control word; voices are validated.
    Plain,
    // Only the calls listed in `lines` are lines, released by the owner condition `gate`.
    Gated,
};

struct DialogueSource {
    std::string_view map;
    std::string_view conversation;
    // A name under "maps/cinematics/", or "../<name>" for "maps/<name>.scr".
    std::string_view script;
    std::string_view function;
    std::uint32_t calls = 0;
    DialogueSourceKind kind = DialogueSourceKind::Unchecked;
    std::string_view gate;                // Gated only
    std::span<const std::uint32_t> lines; // Gated only: call indices from 0
};

}  // namespace orr
