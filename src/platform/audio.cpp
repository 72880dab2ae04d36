#include "platform/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/std_output.hpp"

namespace orr::platform {

namespace {
constexpr std::uint64_t NULL_SINK_BLOCK = 1024;
constexpr auto NULL_SINK_PERIOD = std::chrono::milliseconds(5);

void report_stopped(const char* why) noexcept {
    try {
        report_line(StdStream::Err, std::string("Audio null sink stopped: ") + why + "\n");
    } catch (...) {
        // Nothing is left to tell it with.
    }
}
}  // namespace

void GuardedMixer::fill(std::span<float> interleaved) noexcept {
    if (!failed_.load(std::memory_order_acquire)) {
        try {
            mixer_->mix(interleaved);
            return;
        } catch (const std::exception& e) {
            fail(e.what());
        } catch (...) {
            fail("unknown exception");
        }
    }
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
}

void GuardedMixer::fail(const char* why) noexcept {
    try {
        report_line(StdStream::Err, std::string("Audio mixer failed: ") + why + "; the output is silent\n");
    } catch (...) {
        // Out of memory for the line: the failure is still recorded below.
    }
    try {
        std::lock_guard lock(failure_mutex_);
        failure_ = why;
    } catch (...) {
        // Out of memory for the text: the failure itself still counts.
    }
    failed_.store(true, std::memory_order_release);
}

std::optional<std::string> GuardedMixer::failure() const {
    if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(failure_mutex_);
    return failure_;
}

NullAudioSink::NullAudioSink(std::shared_ptr<AudioMixer> mixer)
    : mixer_(std::move(mixer)), start_(Clock::now()), thread_([this] { run(); }) {}

NullAudioSink::~NullAudioSink() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NullAudioSink::run() noexcept {
    // Only the buffer and the lock can throw here (the mixer is guarded); the
    // thread then ends with a report, and the destructor still joins it.
    try {
        pace();
    } catch (const std::exception& e) {
        report_stopped(e.what());
    } catch (...) {
        report_stopped("unknown exception");
    }
}

void NullAudioSink::pace() {
    std::vector<float> buffer(NULL_SINK_BLOCK * AUDIO_CHANNELS);
    std::uint64_t delivered = 0;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        lock.unlock();
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
        // Microseconds times the rate stays inside 64 bits for centuries.
        const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * AUDIO_SAMPLE_RATE / 1'000'000;
        while (delivered < due) {
            const std::uint64_t n = std::min(due - delivered, NULL_SINK_BLOCK);
            std::span<float> block(buffer.data(), n * AUDIO_CHANNELS);
            mixer_.fill(block);
            delivered += n;
            delivered_.store(delivered, std::memory_order_release);
        }
        lock.lock();
        wake_.wait_for(lock, NULL_SINK_PERIOD, [this] { return stop_; });
    }
}

std::unique_ptr<AudioOutput> AudioOutput::start(std::shared_ptr<AudioMixer> mixer) {
    std::unique_ptr<AudioOutput> out(new AudioOutput(std::move(mixer)));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        out->device_error_ = SDL_GetError();
    } else {
        out->subsystem_started_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(AUDIO_SAMPLE_RATE);
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(AUDIO_CHANNELS);
        want.samples = 1024;
        want.callback = &AudioOutput::callback;
        want.userdata = out.get();
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the device plays.
        out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (out->device_ == 0) {
            out->device_error_ = SDL_GetError();
        } else {
            SDL_PauseAudioDevice(out->device_, 0);
        }
    }
    if (out->device_ == 0) out->null_sink_ = std::make_unique<NullAudioSink>(out->shared_mixer_);
    return out;
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int length) noexcept {
    auto* out = static_cast<AudioOutput*>(self);
    const std::size_t floats = static_cast<std::size_t>(std::max(length, 0)) / sizeof(float);
    out->mixer_.fill(std::span<float>(reinterpret_cast<float*>(stream), floats));
    out->device_frames_.fetch_add(floats / AUDIO_CHANNELS, std::memory_order_relaxed);
}

std::optional<std::string> AudioOutput::mixer_failure() const {
    if (null_sink_) return null_sink_->mixer_failure();
    return mixer_.failure();
}

std::uint64_t AudioOutput::frames_delivered() const {
    if (null_sink_) return null_sink_->frames_delivered();
    return device_frames_.load(std::memory_order_relaxed);
}

AudioOutput::~AudioOutput() {
    // Closing waits for a running callback, so the mixer outlives every call.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    null_sink_.reset();
    if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace orr::platform
