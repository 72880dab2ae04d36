// The chapters menu: a scrolling list of the campaign's visits with the
// difficulty line and Begin and Back, on the 640 x 480 virtual screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "character/difficulty.hpp"
#include "chapters/level_list.hpp"

namespace orr {

namespace platform {
class InputState;
class Gpu;
}  // namespace platform
struct InputState;
struct UiAssets;

inline constexpr std::size_t CHAPTER_ROWS = 11;
inline constexpr float CHAPTER_ROW_HEIGHT = 27.0f;
inline constexpr double CHAPTER_DOUBLE_CLICK_SECONDS = 0.4;
inline constexpr float CHAPTER_DOUBLE_CLICK_DISTANCE = 6.0f;

struct ChaptersState {
    bool click_pending = false;
    std::size_t click_row = 0;
    double click_time = 0.0;
    glm::vec2 click_pos{0.0f, 0.0f};
    std::size_t selected = 0;
    std::size_t top = 0;
    float wheel_rest = 0.0f;
};

enum class ChaptersAction : std::uint8_t { Nothing = 255, Begin = 1, Back = 2, Difficulty = 3 };

// The frame's input as the menu reads it.
struct ChaptersInput {
    const platform::InputState* devices = nullptr;
    std::uint32_t pad_pressed = 0;  // pad buttons pressed this frame
    std::uint32_t nav = 0;          // navigation directions fired this frame
    bool focused = true;
    glm::vec2 window{640.0f, 480.0f};
    double now = 0.0;
};

// What a point of the virtual screen is over.
enum class ChaptersHit : std::uint8_t { Nothing, Row, Difficulty, Begin, Back };
std::pair<ChaptersHit, std::size_t> chapters_hit(const ChaptersState& state, std::size_t count, glm::vec2 point);

std::size_t largest_chapter_top(std::size_t count);
// Where the chooser starts: the selection five rows below the top where the list allows.
ChaptersState initial_chapters_state(std::size_t selection, std::size_t count);

std::pair<ChaptersAction, std::size_t> update_chapters_menu(ChaptersState& state, const ChaptersInput& input,
                                                            std::size_t count, Difficulty& difficulty);

struct ChaptersLabels {
    std::string back = "Return";
    std::array<std::string, 4> difficulties{"Easy", "Normal", "Hard", "Nightmare"};
};

void draw_chapters_menu(platform::Gpu& gpu, const ChaptersState& state, const UiAssets& assets,
                        std::span<const LevelListEntry> entries, std::span<const std::string> map_names,
                        Difficulty difficulty, const ChaptersInput& input, bool pad_prompts,
                        const ChaptersLabels& labels);

}  // namespace orr
