#include "movie/player/story_movie.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "audio/update.hpp"
#include "audio/voices.hpp"
#include "cinematic/skip_hold.hpp"
#include "core/std_output.hpp"
#include "movie/movie_decoder.hpp"
#include "pandemonium/skip_caption.hpp"
#include "platform/gamepad.hpp"
#include "platform/sound_file.hpp"
#include "ui/ui_layout.hpp"

namespace orr::movie {

namespace {

constexpr platform::KeyCode PAUSE_KEY = 'P';
constexpr std::string_view SKIP_ACTION_KEY = "Enter";

// The film's soundtrack as the player drives it: a paused voice at the music
// volume, or nothing without an audio device (the film then runs on its own
// clock). Dropping it stops the voice.
class Soundtrack {
public:
    explicit Soundtrack(std::optional<audio::Voice> voice) : voice_(std::move(voice)) {}
    void set_paused(bool paused) {
        if (voice_) voice_->set_paused(paused);
    }
    void stop() {
        if (voice_) voice_->stop();
    }
    // The voice's playback position while it still holds queued sound.
    std::optional<double> queued_position() const {
        if (!voice_ || voice_->queued() == 0) return std::nullopt;
        const audio::PlaybackPosition at = voice_->position();
        return static_cast<double>(at.seconds) + static_cast<double>(at.nanoseconds) / 1e9;
    }

private:
    std::optional<audio::Voice> voice_;
};

Result<Soundtrack> start_soundtrack(audio::SoundManager& sound, AssetPack& pack, std::string_view name) {
    const std::string path = movie_soundtrack_path(name);
    std::optional<audio::Voice> voice = TRY(audio::start_movie_audio(sound, pack, path));
    if (!voice) {
        // Without a device the film plays silently, but a soundtrack that is
        // missing or not a sound still fails, as it would with one.
        const std::vector<std::uint8_t> raw = TRY(read_asset_bytes(pack, path));
        TRY(platform::SoundDecoder::open(std::make_shared<const std::string>(raw.begin(), raw.end())));
    }
    return Soundtrack(std::move(voice));
}

// Upload after decoding up to `target`; a decoding error ends the film.
Result<bool> decode_up_to(MovieDecoder& decoder, double target) {
    bool decoded = false;
    while (static_cast<double>(decoder.decoded_count()) < target) {
        const FrameStep step = TRY(decoder.next_frame());
        if (step == FrameStep::End) break;
        decoded = true;
    }
    return decoded;
}

void draw_movie_frame(platform::Gpu& gpu, const platform::Texture& texture, const MovieDecoder& decoder) {
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    gpu.set_camera(platform::Camera2d{});
    const glm::vec2 screen(gpu.screen_size());
    const float film_w = decoder.width(), film_h = decoder.height();
    const float by_width = screen.x / film_w, by_height = screen.y / film_h;
    // The width ratio unless the height ratio is smaller (a NaN compares false).
    const float scale = by_height < by_width ? by_height : by_width;
    const glm::vec2 size{film_w * scale, film_h * scale};
    platform::QuadDraw quad;
    quad.texture = &texture;
    quad.source = {0.0f, 0.0f, film_w, film_h};
    quad.dest = {(screen.x - size.x) / 2.0f, (screen.y - size.y) / 2.0f, size.x, size.y};
    gpu.draw_quad(quad);
}

}  // namespace

std::string movie_video_path(std::string_view name) { return fmt::format("video/{}.roq", name); }
std::string movie_soundtrack_path(std::string_view name) { return fmt::format("video/{}.mp3", name); }

double movie_target_frame(std::uint16_t rate, double seconds) {
    return std::floor(static_cast<double>(rate) * seconds) + 1.0;
}

Task<Result<bool>> play_story_movie(std::string name, AssetPack& pack, audio::SoundManager& sound,
                                    const UiAssets& ui, InputState& input, const Preferences& preferences,
                                    platform::Shell& shell) {
    if (std::find(STORY_MOVIES.begin(), STORY_MOVIES.end(), name) == STORY_MOVIES.end()) {
        co_return Error("Unknown story movie");
    }
    auto bytes = read_asset_bytes(pack, movie_video_path(name));
    if (!bytes) co_return bytes.error();
    auto opened = MovieDecoder::open(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
    if (!opened) co_return opened.error();
    MovieDecoder decoder = std::move(*opened);
    if (auto first = decoder.next_frame(); !first) co_return first.error();

    platform::Gpu& gpu = shell.gpu();
    platform::TextureOptions options;
    options.filter = platform::TextureFilter::Linear;
    auto texture = gpu.create_texture(decoder.width(), decoder.height(), decoder.current_frame(), options);
    if (!texture) co_return texture.error();

    audio::SoundFrame silence;
    silence.paused = true;
    silence.dialogue_paused = true;
    audio::update_sound_manager(sound, silence);
    auto soundtrack = start_soundtrack(sound, pack, name);
    if (!soundtrack) co_return soundtrack.error();

    bool paused = false;
    double clock = 0.0;
    SkipHold hold;
    bool reported = false;
    suppress_held_inputs(input, shell.input());
    co_await next_frame();

    while (true) {
        const bool focused = shell.focused();
        update_input_devices(input, preferences, shell, focused);
        if (!focused) paused = true;
        if (shell.quit_requested()) {
            soundtrack->stop();
            co_return false;
        }
        const platform::InputState& devices = shell.input();
        if (focused && input.enabled &&
            (devices.key_pressed(PAUSE_KEY) || (input.pressed_buttons & platform::pad_buttons::START) != 0)) {
            paused = !paused;
        }
        const bool playing = !paused;
        soundtrack->set_paused(paused);
        const float dt = std::clamp(shell.frame_time(), 0.0f, MAX_MOVIE_FRAME_TIME);
        const bool held = action_pressed(input, preferences, devices, SKIP_ACTION_KEY, ActionMode::Held) ||
                          (input.enabled && (input.held_buttons & platform::pad_buttons::A) != 0);

        bool ending = step_skip_hold(hold, SKIP_SCENE_NAME, held, playing, dt);
        if (!ending && playing) {
            clock += dt;
            if (const auto position = soundtrack->queued_position()) clock = *position;
            const double target = movie_target_frame(decoder.frame_rate(), clock);
            if (target > static_cast<double>(decoder.frame_count())) {
                ending = true;
            } else {
                auto decoded = decode_up_to(decoder, target);
                if (!decoded) {
                    soundtrack->stop();
                    co_return decoded.error();
                }
                if (*decoded) {
                    if (auto uploaded = gpu.update_texture(*texture, decoder.current_frame()); !uploaded) {
                        soundtrack->stop();
                        co_return uploaded.error();
                    }
                }
            }
        }
        if (ending) {
            soundtrack->stop();
            suppress_held_inputs(input, devices);
            gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
            co_await next_frame();
            co_return true;
        }

        draw_movie_frame(gpu, *texture, decoder);
        draw_pandemonium_caption(gpu, hold, input.pad_active ? "A" : "Enter");
        if (paused) {
            const glm::vec2 screen(gpu.screen_size());
            draw_pause_header(gpu, screen, ui, input.pad_active ? "Start to resume film" : "P to resume film");
        }
        co_await next_frame();
        if (!reported) {
            reported = true;
            report_line(StdStream::Out, fmt::format("Story movie {}: first frame presented\n", name));
        }
    }
}

}  // namespace orr::movie
