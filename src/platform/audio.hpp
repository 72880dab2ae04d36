// The audio output: a stream thread pulls 44,100 Hz stereo f32 frames from the
// game's mixer. The default device is fed through SDL's callback thread (SDL
// converts to the device's own rate and channels); when no device opens, a
// null sink pulls at real-time pace instead, so the mixer runs the same way.
// The game thread only talks to the mixer, never to the device.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace orr::platform {

inline constexpr std::uint32_t AUDIO_SAMPLE_RATE = 44100;
inline constexpr std::uint32_t AUDIO_CHANNELS = 2;

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // Fills `interleaved` (left, right, left, ...) completely. Runs on the
    // audio thread; must not block on the game thread.
    virtual void mix(std::span<float> interleaved) = 0;
};

// The audio thread's side of the mixer. An exception must not leave the
// device's callback or the sink's thread (it would end the process), so a
// mixer that throws gives silence: the failed block and every later one are
// zeros, the mixer (possibly half way through its own state) is not called
// again, and the failure is reported once on stderr and kept for the game.
class GuardedMixer {
public:
    explicit GuardedMixer(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}

    void fill(std::span<float> interleaved) noexcept;
    // Why the mixer stopped, once it has.
    std::optional<std::string> failure() const;

private:
    void fail(const char* why) noexcept;

    std::shared_ptr<AudioMixer> mixer_;
    std::atomic<bool> failed_{false};
    mutable std::mutex failure_mutex_;
    std::string failure_;
};

// Pulls from the mixer in blocks of at most 1024 frames, keeping the number
// of frames delivered equal to the time since start times the sample rate.
class NullAudioSink {
public:
    using Clock = std::chrono::steady_clock;

    explicit NullAudioSink(std::shared_ptr<AudioMixer> mixer);
    ~NullAudioSink();
    NullAudioSink(const NullAudioSink&) = delete;
    NullAudioSink& operator=(const NullAudioSink&) = delete;

    std::uint64_t frames_delivered() const { return delivered_.load(std::memory_order_acquire); }
    // The clock the sink paces itself by.
    Clock::time_point started() const { return start_; }
    std::optional<std::string> mixer_failure() const { return mixer_.failure(); }

private:
    void run() noexcept;
    void pace();

    GuardedMixer mixer_;
    Clock::time_point start_;
    std::atomic<std::uint64_t> delivered_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class AudioOutput {
public:
    // Never fails: without a device the null sink runs, and device_error()
    // says why.
    static std::unique_ptr<AudioOutput> start(std::shared_ptr<AudioMixer> mixer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool has_device() const { return device_ != 0; }
    const std::string& device_error() const { return device_error_; }
    std::uint64_t frames_delivered() const;
    // Why the mixer stopped (the output has been silent since), if it has.
    std::optional<std::string> mixer_failure() const;

private:
    explicit AudioOutput(std::shared_ptr<AudioMixer> mixer) : mixer_(mixer), shared_mixer_(std::move(mixer)) {}
    static void callback(void* self, std::uint8_t* stream, int length) noexcept;

    GuardedMixer mixer_;
    std::shared_ptr<AudioMixer> shared_mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_started_ = false;
    std::string device_error_;
    std::atomic<std::uint64_t> device_frames_{0};
    std::unique_ptr<NullAudioSink> null_sink_;
};

}  // namespace orr::platform
