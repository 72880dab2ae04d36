#include "audio/mixer.hpp"

#include <algorithm>
#include <utility>

namespace orr::audio {

StereoConverter::StereoConverter(SourcePtr source)
    : source_(std::move(source)), channels_(source_->channels()), rate_(source_->sample_rate()) {}

bool StereoConverter::read_frame(StereoFrame& out) {
    if (channels_ == 0 || rate_ == 0) return false;
    float first = 0.0f;
    float second = 0.0f;
    for (std::uint16_t c = 0; c < channels_; ++c) {
        std::optional<float> sample = source_->next();
        // A frame cut short by the end of the source is not played.
        if (!sample) return false;
        if (c == 0) first = *sample;
        if (c == 1) second = *sample;
    }
    out = {first, channels_ == 1 ? first : second};
    return true;
}

bool StereoConverter::next_frame(StereoFrame& out) {
    if (!started_) {
        started_ = true;
        has_current_ = read_frame(current_);
        has_following_ = has_current_ && read_frame(following_);
    }
    if (!has_current_) return false;
    if (remainder_ == 0 || !has_following_) {
        out = current_;
    } else {
        const float t = static_cast<float>(static_cast<double>(remainder_) / MIX_RATE);
        out.left = current_.left + (following_.left - current_.left) * t;
        out.right = current_.right + (following_.right - current_.right) * t;
    }
    remainder_ += rate_;
    while (remainder_ >= MIX_RATE) {
        remainder_ -= MIX_RATE;
        ++index_;
        current_ = following_;
        has_current_ = has_following_;
        if (!has_current_) break;
        has_following_ = read_frame(following_);
    }
    return true;
}

void VoiceInput::read_controls() {
    {
        std::lock_guard lock(shared_->volume_mutex);
        volume_ = shared_->volume;
        shared_->played_frames += played_;
    }
    played_ = 0;
    paused_ = shared_->paused.load(std::memory_order_relaxed);
    stopped_ = shared_->stopped.load(std::memory_order_relaxed);
    until_controls_ = CONTROL_PERIOD_FRAMES;
}

bool VoiceInput::next_frame(StereoFrame& out) {
    if (until_controls_ == 0) read_controls();
    --until_controls_;
    if (stopped_) {
        shared_->count.store(0, std::memory_order_relaxed);
        return false;
    }
    out = {};
    if (paused_) return true;
    for (;;) {
        if (!current_) {
            std::unique_lock lock(shared_->queue_mutex, std::try_to_lock);
            if (!lock.owns_lock() || shared_->queue.empty()) return true;
            current_ = std::move(shared_->queue.front());
            shared_->queue.pop_front();
        }
        StereoFrame frame;
        if (current_->next_frame(frame)) {
            out = {frame.left * volume_, frame.right * volume_};
            ++played_;
            return true;
        }
        current_.reset();
        shared_->count.fetch_sub(1, std::memory_order_relaxed);
    }
}

Voice::~Voice() {
    if (shared_) stop();
}

void Voice::set_volume(float volume) {
    std::lock_guard lock(shared_->volume_mutex);
    shared_->volume = volume;
}

float Voice::volume() const {
    std::lock_guard lock(shared_->volume_mutex);
    return shared_->volume;
}

void Voice::set_paused(bool paused) { shared_->paused.store(paused, std::memory_order_relaxed); }
bool Voice::is_paused() const { return shared_->paused.load(std::memory_order_relaxed); }

void Voice::stop() {
    shared_->stopped.store(true, std::memory_order_relaxed);
    shared_->count.store(0, std::memory_order_relaxed);
}

void Voice::append(SourcePtr source) {
    if (!source || shared_->stopped.load(std::memory_order_relaxed)) return;
    // Converted here, on the game thread, so the audio thread never allocates.
    auto converted = std::make_unique<StereoConverter>(std::move(source));
    std::lock_guard lock(shared_->queue_mutex);
    shared_->queue.push_back(std::move(converted));
    shared_->count.fetch_add(1, std::memory_order_relaxed);
}

bool Voice::empty() const { return shared_->count.load(std::memory_order_relaxed) == 0; }
std::uint64_t Voice::queued() const { return shared_->count.load(std::memory_order_relaxed); }

PlaybackPosition Voice::position() const {
    std::uint64_t frames = 0;
    {
        std::lock_guard lock(shared_->volume_mutex);
        frames = shared_->played_frames;
    }
    const std::uint64_t rest = frames % MIX_RATE;
    return {frames / MIX_RATE, static_cast<std::uint32_t>(rest * 1'000'000'000u / MIX_RATE)};
}

Voice MixerHandle::open_voice(float volume) {
    auto voice = std::make_shared<VoiceShared>();
    voice->volume = volume;
    auto input = std::make_unique<VoiceInput>(voice);
    std::lock_guard lock(shared_->mutex);
    shared_->pending.push_back(std::move(input));
    return Voice(std::move(voice));
}

GameMixer::GameMixer() : shared_(std::make_shared<MixerShared>()) {
    active_.reserve(MAX_VOICES);
    shared_->pending.reserve(MAX_VOICES);
}

void GameMixer::take_new_voices() {
    // The game thread holds this lock only to add a voice; rather than wait
    // for it, the new voices join at a later frame.
    std::unique_lock lock(shared_->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    std::size_t taken = 0;
    while (taken < shared_->pending.size() && active_.size() < active_.capacity()) {
        active_.push_back(std::move(shared_->pending[taken]));
        ++taken;
    }
    shared_->pending.erase(shared_->pending.begin(), shared_->pending.begin() + static_cast<std::ptrdiff_t>(taken));
}

std::optional<float> GameMixer::next() {
    if (right_next_) {
        right_next_ = false;
        if (!frame_sounding_) return std::nullopt;
        return frame_.right;
    }
    take_new_voices();
    frame_ = {};
    frame_sounding_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        StereoFrame f;
        if (!active_[i]->next_frame(f)) continue;  // stopped: dropped below
        frame_.left += f.left;
        frame_.right += f.right;
        frame_sounding_ = true;
        if (kept != i) active_[kept] = std::move(active_[i]);
        ++kept;
    }
    active_.resize(kept);
    right_next_ = true;
    if (!frame_sounding_) return std::nullopt;
    return frame_.left;
}

}  // namespace orr::audio
