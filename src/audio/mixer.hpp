// The game mixer: 44,100 Hz stereo, summing every source added to it. Sources
// are converted to that rate and layout as they are added (linearly, so the
// same input always gives the same mix), and reach the mixer through voices:
// queues of sources with a volume, a pause and a stop that the game sets and
// the audio thread reads every 5 ms of output.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/source.hpp"

namespace orr::audio {

inline constexpr std::uint32_t MIX_RATE = 44100;
// 5 ms of output between two readings of a voice's controls.
inline constexpr std::uint32_t CONTROL_PERIOD_FRAMES = 220;

struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

// Any source as 44,100 Hz stereo frames. Output frame j stands at input
// position j x rate / 44,100 and interpolates linearly between the two input
// frames around it, so n input frames give ceil(n x 44,100 / rate) output
// frames. Mono is doubled; of more channels the first two are kept.
class StereoConverter {
public:
    explicit StereoConverter(SourcePtr source);
    bool next_frame(StereoFrame& out);

private:
    bool read_frame(StereoFrame& out);

    SourcePtr source_;
    std::uint16_t channels_;
    std::uint32_t rate_;
    StereoFrame current_{};
    StereoFrame following_{};
    bool has_current_ = false;
    bool has_following_ = false;
    bool started_ = false;
    // Position of the next output frame: input frame index and the remainder
    // (in 44,100ths of an input frame).
    std::uint64_t index_ = 0;
    std::uint64_t remainder_ = 0;
};

// How far a voice has played: output frames that came from its sources.
struct PlaybackPosition {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// What a voice shares between the game thread and the audio thread.
struct VoiceShared {
    // Guards the volume and the played frames.
    std::mutex volume_mutex;
    float volume = 1.0f;
    std::uint64_t played_frames = 0;
    std::atomic<bool> paused{false};
    std::atomic<bool> stopped{false};
    std::mutex queue_mutex;
    std::deque<std::unique_ptr<StereoConverter>> queue;
    // Sources queued or playing.
    std::atomic<std::uint64_t> count{0};
};

// The audio thread's side of a voice: plays its queue in order.
class VoiceInput {
public:
    explicit VoiceInput(std::shared_ptr<VoiceShared> shared) : shared_(std::move(shared)) {}
    // False once the voice is stopped.
    bool next_frame(StereoFrame& out);

private:
    void read_controls();

    std::shared_ptr<VoiceShared> shared_;
    std::unique_ptr<StereoConverter> current_;
    std::uint32_t until_controls_ = 0;
    // Frames played since the controls were last read.
    std::uint32_t played_ = 0;
    float volume_ = 1.0f;
    bool paused_ = false;
    bool stopped_ = false;
};

// What the mixer shares with the game thread: the voices waiting to join.
struct MixerShared {
    std::mutex mutex;
    std::vector<std::unique_ptr<VoiceInput>> pending;
};

class MixerHandle;

// The game side of a voice. Dropping it stops the voice.
class Voice {
public:
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    Voice(Voice&&) = default;
    Voice& operator=(Voice&&) = default;
    ~Voice();

    void set_volume(float volume);
    float volume() const;
    void set_paused(bool paused);
    bool is_paused() const;
    void stop();
    void append(SourcePtr source);
    bool empty() const;
    // Sources queued or playing.
    std::uint64_t queued() const;
    // Moves on every 5 ms of output, when the audio thread reads the controls.
    PlaybackPosition position() const;

private:
    friend class MixerHandle;
    explicit Voice(std::shared_ptr<VoiceShared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<VoiceShared> shared_;
};

// The mixer's input handle: opens voices on the mixer.
class MixerHandle {
public:
    explicit MixerHandle(std::shared_ptr<MixerShared> shared) : shared_(std::move(shared)) {}
    Voice open_voice(float volume);

private:
    std::shared_ptr<MixerShared> shared_;
};

// The mixer's output, pulled on the audio thread one sample at a time.
class GameMixer {
public:
    // Room for this many voices at once is made up front, so the audio thread
    // never allocates; further voices wait until earlier ones end.
    static constexpr std::size_t MAX_VOICES = 512;

    GameMixer();
    MixerHandle handle() const { return MixerHandle(shared_); }
    // The next interleaved sample; nothing when no source plays.
    std::optional<float> next();

private:
    void take_new_voices();

    std::shared_ptr<MixerShared> shared_;
    std::vector<std::unique_ptr<VoiceInput>> active_;
    StereoFrame frame_{};
    bool right_next_ = false;
    bool frame_sounding_ = false;
};

}  // namespace orr::audio
