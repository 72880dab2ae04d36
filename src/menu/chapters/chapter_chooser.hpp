// The chapter chooser: the "Chapters of Dazovadizo" screen run frame by
// frame until the player begins a visit, goes back or closes the window.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chapters/chapters_menu.hpp"
#include "chapters/level_list.hpp"
#include "core/task.hpp"

namespace orr {

struct MenuSet;
struct Preferences;
struct InputState;
namespace platform {
class Shell;
}

struct ChapterPicked {
    LevelListEntry entry;
};
struct ChapterBack {};
struct ChapterQuit {};
using ChapterChoice = std::variant<ChapterPicked, ChapterBack, ChapterQuit>;

// The first entry with the map index and entrance, else the first with the
// map index, else row 0.
std::size_t initial_chapter_row(std::span<const LevelListEntry> entries, std::size_t map_index,
                                const std::optional<std::string>& entrance);

struct ChapterChooserInput {
    MenuSet* menus = nullptr;
    std::vector<std::string> map_names;
    Difficulty* difficulty = nullptr;
    const Preferences* preferences = nullptr;
    InputState* input = nullptr;
    platform::Shell* shell = nullptr;
    std::size_t map_index = 0;
    std::optional<std::string> entrance;
};

Task<ChapterChoice> choose_chapter(ChapterChooserInput in);

}  // namespace orr
