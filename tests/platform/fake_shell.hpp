// A shell whose devices, clock, pads and cursor the test sets directly, for
// frame logic that needs no frame loop.
#pragma once

#include <optional>
#include <vector>

#include "platform/headless.hpp"

namespace orr::test {

class FakeShell final : public platform::Shell {
public:
    platform::InputState devices;
    double now = 0.0;
    float step = 1.0f / 60.0f;
    float scale = 1.0f;
    bool cursor_visible = true;
    std::vector<bool> grab_calls;
    std::optional<platform::PadState> pads[platform::PAD_COUNT];
    // The user indices asked for, in order.
    std::vector<std::uint32_t> pad_queries;

    void place(float x, float y) { devices.apply(platform::MouseMoved{{x, y}, {0.0f, 0.0f}}); }

    float frame_time() const override { return step; }
    double clock() const override { return now; }
    const platform::InputState& input() const override { return devices; }
    bool focused() const override { return true; }
    void set_cursor_grabbed(bool grabbed) override { grab_calls.push_back(grabbed); }
    void set_cursor_visible(bool visible) override { cursor_visible = visible; }
    Result<void> set_clipboard_text(std::string_view) override { return ok(); }
    Result<std::string> clipboard_text() override { return std::string(); }
    float display_scale() const override { return scale; }
    glm::uvec2 screen_size() const override { return {1200, 680}; }
    void request_window_size(std::uint32_t, std::uint32_t) override {}
    void set_fullscreen(bool) override {}
    bool fullscreen() const override { return false; }
    void prevent_quit() override {}
    bool quit_requested() const override { return false; }
    std::optional<platform::PadState> pad_state(std::uint32_t index) override {
        pad_queries.push_back(index);
        return index < platform::PAD_COUNT ? pads[index] : std::nullopt;
    }
    platform::Gpu& gpu() override { return gpu_; }

private:
    platform::NullGpu gpu_;
};

}  // namespace orr::test
