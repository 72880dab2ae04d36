// The window backend: SDL2 window and events, an OpenGL 3.3 core context.
#include <SDL.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

#include "core/float.hpp"
#include "platform/frame_loop.hpp"
#include "platform/gl_gpu.hpp"
#include "platform/shell.hpp"

namespace orr::platform {

namespace {

std::atomic<bool> window_opened{false};

std::string sdl_error() { return SDL_GetError(); }

std::optional<MouseButton> mouse_button(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

class SdlShell final : public Shell {
public:
    SdlShell() = default;
    ~SdlShell() override { close(); }

    Result<void> open(const WindowConfig& config) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
            return make_error(fmt::format("Could not start the video system: {}", sdl_error()));
        video_started_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, config.sample_count > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.sample_count > 1 ? static_cast<int>(config.sample_count) : 0);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (config.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int w = static_cast<int>(std::min<std::uint32_t>(std::max<std::uint32_t>(config.width, 1), 16384));
        int h = static_cast<int>(std::min<std::uint32_t>(std::max<std::uint32_t>(config.height, 1), 16384));
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) return make_error(fmt::format("Could not open the window: {}", sdl_error()));
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return make_error(fmt::format("Could not create the OpenGL context: {}", sdl_error()));
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);
        auto gpu = GlGpu::create(config);
        if (!gpu) return std::move(gpu).error().context("Could not set up OpenGL");
        gpu_ = std::move(*gpu);
        // Without a window manager nobody else gives the window the keyboard.
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
        SDL_StartTextInput();
        SDL_PumpEvents();
        bool has_focus = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
        input_.apply(FocusChanged{has_focus});
        start_ = std::chrono::steady_clock::now();
        last_present_ = start_;
        return ok();
    }

    void close() {
        for (auto& pad : pads_) {
            if (pad.controller) SDL_GameControllerClose(pad.controller);
            pad = {};
        }
        gpu_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        video_started_ = false;
    }

    // Collects the frame's events; returns true when a close request arrived.
    bool collect_events() {
        input_.begin_frame();
        bool close_request = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: close_request = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_request = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input_.apply(FocusChanged{true});
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.apply(FocusChanged{false});
                    break;
                case SDL_KEYDOWN:
                    if (auto k = key_code_from_sdl(e.key.keysym.sym)) input_.apply(KeyDown{*k, e.key.repeat != 0});
                    break;
                case SDL_KEYUP:
                    if (auto k = key_code_from_sdl(e.key.keysym.sym)) input_.apply(KeyUp{*k});
                    break;
                case SDL_TEXTINPUT: input_.apply(TextTyped{e.text.text}); break;
                case SDL_MOUSEMOTION:
                    input_.apply(MouseMoved{{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                            {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)}});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (auto b = mouse_button(e.button.button)) input_.apply(MouseButtonDown{*b});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (auto b = mouse_button(e.button.button)) input_.apply(MouseButtonUp{*b});
                    break;
                case SDL_MOUSEWHEEL: {
                    float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input_.apply(WheelMoved{{e.wheel.preciseX * sign, e.wheel.preciseY * sign}});
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED: add_pad(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: remove_pad(e.cdevice.which); break;
                default: break;
            }
        }
        return close_request;
    }

    void begin_frame() {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        gpu_->begin_frame({static_cast<std::uint32_t>(std::max(dw, 1)), static_cast<std::uint32_t>(std::max(dh, 1))},
                          screen_size_now());
    }

    void present() {
        gpu_->end_frame();
        SDL_GL_SwapWindow(window_);
        auto now = std::chrono::steady_clock::now();
        frame_time_ = std::chrono::duration<float>(now - last_present_).count();
        last_present_ = now;
    }

    bool quit_prevented() const { return prevent_quit_; }
    void raise_quit_request() { quit_requested_ = true; }
    bool frame_allowed() const { return true; }

    // ---- Shell
    float frame_time() const override {
        thread_.check(__func__);
        return frame_time_;
    }
    double clock() const override {
        thread_.check(__func__);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    const InputState& input() const override {
        thread_.check(__func__);
        return input_;
    }
    bool focused() const override {
        thread_.check(__func__);
        return input_.focused();
    }
    void set_cursor_grabbed(bool grabbed) override {
        thread_.check(__func__);
        SDL_SetRelativeMouseMode(grabbed ? SDL_TRUE : SDL_FALSE);
        input_.set_grabbed(grabbed);
    }
    void set_cursor_visible(bool visible) override {
        thread_.check(__func__);
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    Result<void> set_clipboard_text(std::string_view utf8) override {
        thread_.check(__func__);
        if (SDL_SetClipboardText(std::string(utf8).c_str()) != 0)
            return make_error(fmt::format("Clipboard unavailable: {}", sdl_error()));
        return ok();
    }
    Result<std::string> clipboard_text() override {
        thread_.check(__func__);
        char* text = SDL_GetClipboardText();
        if (!text) return make_error(fmt::format("Clipboard unavailable: {}", sdl_error()));
        std::string out(text);
        SDL_free(text);
        return out;
    }
    float display_scale() const override {
        thread_.check(__func__);
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &w, &h);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        return w > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    }
    glm::uvec2 screen_size() const override {
        thread_.check(__func__);
        return screen_size_now();
    }
    void request_window_size(std::uint32_t width, std::uint32_t height) override {
        thread_.check(__func__);
        float scale = display_scale();
        int w = static_cast<int>(std::min<std::uint32_t>(saturating_cast<std::uint32_t>(static_cast<float>(width) / scale), 16384));
        int h = static_cast<int>(std::min<std::uint32_t>(saturating_cast<std::uint32_t>(static_cast<float>(height) / scale), 16384));
        SDL_SetWindowSize(window_, std::max(w, 1), std::max(h, 1));
    }
    void set_fullscreen(bool fullscreen) override {
        thread_.check(__func__);
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    bool fullscreen() const override {
        thread_.check(__func__);
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    void prevent_quit() override {
        thread_.check(__func__);
        prevent_quit_ = true;
    }
    bool quit_requested() const override {
        thread_.check(__func__);
        return quit_requested_;
    }
    std::optional<PadState> pad_state(std::uint32_t user_index) override {
        thread_.check(__func__);
        if (user_index >= PAD_COUNT) return std::nullopt;
        Pad& pad = pads_[user_index];
        if (!pad.controller || !SDL_GameControllerGetAttached(pad.controller)) return std::nullopt;
        PadReading r;
        for (int b = 0; b < static_cast<int>(r.buttons.size()); ++b)
            r.buttons[static_cast<std::size_t>(b)] =
                SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(b)) != 0;
        for (int a = 0; a < static_cast<int>(r.axes.size()); ++a)
            r.axes[static_cast<std::size_t>(a)] =
                SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(a));
        PadState s = pad_state_from_reading(r);
        s.packet_number = pad.last.packet_number;
        if (s != pad.last) s.packet_number = pad.last.packet_number + 1;
        pad.last = s;
        return s;
    }
    Gpu& gpu() override {
        thread_.check(__func__);
        return *gpu_;
    }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        PadState last;
    };

    glm::uvec2 screen_size_now() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<std::uint32_t>(std::max(w, 1)), static_cast<std::uint32_t>(std::max(h, 1))};
    }

    void add_pad(int device_index) {
        if (!SDL_IsGameController(device_index)) return;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
        for (auto& pad : pads_)
            if (pad.controller && pad.instance == id) return;
        for (auto& pad : pads_) {
            if (pad.controller) continue;
            pad.controller = SDL_GameControllerOpen(device_index);
            if (pad.controller) pad.instance = id;
            pad.last = {};
            return;
        }
    }

    void remove_pad(SDL_JoystickID instance) {
        for (auto& pad : pads_) {
            if (pad.controller && pad.instance == instance) {
                SDL_GameControllerClose(pad.controller);
                pad = {};
            }
        }
    }

    ThreadCheck thread_;
    bool video_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlGpu> gpu_;
    InputState input_;
    Pad pads_[PAD_COUNT];
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_present_;
    float frame_time_ = 0.0f;
    bool prevent_quit_ = false;
    bool quit_requested_ = false;
};

}  // namespace

Result<void> run_window(const WindowConfig& config, WindowEntry entry, FailureHandler on_failure) {
    if (window_opened.exchange(true)) return make_error("The window shell runs once per process");
    SdlShell shell;
    TRY(shell.open(config));
    // The entry's state (and every GPU resource it holds) is gone before the window closes.
    Result<void> outcome = detail::run_frame_loop(shell, shell, entry, on_failure);
    shell.close();
    return outcome;
}

}  // namespace orr::platform
