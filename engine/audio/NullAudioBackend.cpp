/*
 * Simulates playback by comparing a clock with each voice's start and length. Nothing ticks here:
 * find() decides at the moment of asking whether a handle still sounds, and play, stop and the
 * queries rely on it. A slot is reused once find() rejects it, and its raised generation makes
 * older handles to the same slot fail.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/core/RecentList.h"

#include "engine/audio/AudioClip.h"

namespace engine {

NullAudioBackend::NullAudioBackend(Clock clock) : clock_(std::move(clock)) {}

double NullAudioBackend::now() const {
    double t = clock_.seconds ? clock_.seconds() : 0.0;
    // Time stands still during a pause and skips it afterwards: paused at 10 and resumed at 14,
    // the clock reading 15 gives 11.
    return (paused_ ? pausedAt_ : t) - pausedTotal_;
}

const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) const {
    if (id.index < 0 || id.index >= static_cast<int32_t>(voices_.size())) return nullptr;
    const Voice& v = voices_[id.index];
    if (!v.live || v.generation != id.generation) return nullptr;
    if (!v.loop && now() >= v.start + v.length) return nullptr;
    return &v;
}

VoiceId NullAudioBackend::play(const AudioClip& clip, const PlayParams& params) {
    // The record takes the raw clock rather than now(), so its time includes pauses.
    played_.push_back({clip.name(), clock_.seconds ? clock_.seconds() : 0.0, clock_.frame ? clock_.frame() : 0,
                       params.volume, params.oneShot, params.loop});
    keepRecent(played_);
    // Reuse the slot of a finished voice so a long session does not grow the table.
    int32_t index = -1;
    // Passing the slot's own generation leaves find() to test only whether the voice is live and
    // unfinished.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!find({static_cast<int32_t>(i), voices_[i].generation})) {
            index = static_cast<int32_t>(i);
            break;
        }
    if (index < 0) {
        index = static_cast<int32_t>(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    v.generation++;
    v.live = true;
    v.loop = params.loop;
    v.start = now();
    v.length = clip.length();
    v.volume = params.volume;
    return {index, v.generation};
}

void NullAudioBackend::stop(VoiceId voice) {
    if (find(voice)) voices_[voice.index].live = false;
}

bool NullAudioBackend::isPlaying(VoiceId voice) const { return find(voice) != nullptr; }

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (find(voice)) voices_[voice.index].volume = volume;
}

float NullAudioBackend::volumeOf(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->volume : -1.f;
}

int NullAudioBackend::playingCount() const {
    int n = 0;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (find({static_cast<int32_t>(i), voices_[i].generation})) ++n;
    return n;
}

void NullAudioBackend::pauseAll(bool paused) {
    // Repeating a state must change nothing: a second pause would move pausedAt_ forward, and a
    // second resume would add the same pause again.
    if (paused == paused_) return;
    double t = clock_.seconds ? clock_.seconds() : 0.0;
    if (paused)
        pausedAt_ = t;
    else
        pausedTotal_ += t - pausedAt_;
    paused_ = paused;
}

void NullAudioBackend::stopAll() {
    for (auto& v : voices_) v.live = false;
}

}  // namespace engine
