#include "audio/sound_manager.hpp"

#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "core/float.hpp"
#include "core/std_output.hpp"
#include "platform/sound_file.hpp"

namespace orr::audio {

std::optional<Voice> SoundManager::open_voice(float volume) {
    if (!output) return std::nullopt;
    return output->mixer.open_voice(volume);
}

SoundManager start_audio_output(bool sound_disabled, std::optional<std::filesystem::path> capture_path) {
    SoundManager m;
    m.capture_path = std::move(capture_path);
    if (m.capture_path) m.output_tap->capture.reserve(CAPTURE_LIMIT);
    if (sound_disabled) {
        m.audio_status = STATUS_DISABLED;
    } else {
        auto mixer = std::make_unique<GameMixer>();
        MixerHandle handle = mixer->handle();
        auto monitor = std::make_unique<Monitor>(std::move(mixer), m.output_tap, m.capture_path.has_value());
        auto feed = std::make_shared<MonitorFeed>(std::move(monitor));
        std::unique_ptr<platform::AudioOutput> stream = platform::AudioOutput::start(std::move(feed));
        if (stream->has_device()) {
            m.output = AudioOutputHandle{std::move(stream), std::move(handle)};
            m.audio_status = STATUS_READY;
        } else {
            report_line(StdStream::Err, "Audio output unavailable: " + stream->device_error() + "\n");
            m.audio_status = STATUS_NO_OUTPUT;
        }
    }
    const AudioSettings settings = read_audio_settings();
    m.music_volume = settings.music_volume;
    m.effects_volume = settings.effects_volume;
    m.muted = settings.muted;
    return m;
}

float next_speaker_random(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x >> 8) * 0x1p-24f;
}

std::int16_t capture_sample_16(float sample) {
    const float scaled = std::trunc(sample * 32767.0f);
    return static_cast<std::int16_t>(std::min(std::max(scaled, -32768.0f), 32767.0f));
}

void stop_dialogue_voice(SoundManager& manager) {
    if (manager.dialogue_voice) manager.dialogue_voice->stop();
    manager.dialogue_voice.reset();
}

Result<void> finish_audio_output(SoundManager& m) {
    stop_dialogue_voice(m);
    m.music.reset();
    m.fading_music.clear();
    m.swim_loop.reset();
    m.sound_loops.clear();
    m.speaker_voices.clear();
    m.world_sounds.clear();
    m.exclusive_voice.reset();
    // The device stops first; dropping it drops the mixer and the monitor,
    // whose last partial block reaches the tap.
    m.output.reset();
    report_line(StdStream::Out, fmt::format("Audio output: {} stereo frames consumed, peak {:.4f}; {} footsteps, {} jumps, "
                                            "{} landings\n",
                                            m.output_tap->samples_out.load() / 2, m.output_tap->peak(), m.footsteps,
                                            m.jumps, m.landings));
    if (!m.capture_path) return ok();
    std::vector<std::int16_t> samples;
    {
        std::lock_guard lock(m.output_tap->capture_mutex);
        if (m.output_tap->capture.empty()) return Error("No audio output was available to capture");
        samples.reserve(m.output_tap->capture.size());
        for (float s : m.output_tap->capture) samples.push_back(capture_sample_16(s));
    }
    const std::filesystem::path& path = *m.capture_path;
    if (path.has_parent_path() && !path.parent_path().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Error(ec.message()).context("Cannot create " + path.parent_path().string());
    }
    TRY(platform::write_wav_16(path, 2, MIX_RATE, samples));
    report_line(StdStream::Out, fmt::format("App audio capture: {} ({:.2f}s)\n", path.string(),
                                            static_cast<double>(samples.size()) / 88200.0));
    return ok();
}

void reset_sound_manager(SoundManager& m) {
    stop_dialogue_voice(m);
    m.pending_cues.clear();
    m.world_sounds.clear();
    m.sound_loops.clear();
    m.exclusive_voice.reset();
    m.exclusive_busy = 0.0f;
    m.exclusive_class = NO_VOICE_CLASS;
    m.health_seen = false;
    m.swim_loop.reset();
    m.sound_journal.clear();
}

void clear_audio_capture(SoundManager& m) {
    if (!m.capture_path) return;
    std::lock_guard lock(m.output_tap->capture_mutex);
    m.output_tap->capture.clear();
}

}  // namespace orr::audio
