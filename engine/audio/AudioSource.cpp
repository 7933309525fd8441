/*
 * Drives one restartable voice and a list of overlapping one-shots on the world's audio service.
 * Starting a sound fetches the service through audio(), while stopping, asking and changing volume
 * go through existingAudio() and touch no sound when there is none. The handles stay in voice_ and
 * oneShots_ after a sound ends, so the service has to be asked whether they still play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::fields(Fields& f) {
    f("clip", clip_);
    f("volume", volume_);
    f("loop", loop_);
    f("mute", mute_);
    f("playOnAwake", playOnAwake_);
    f("music", music_);
    // Clamped after the visit, so a volume of 1.5 read from content is held as 1.
    volume_ = std::clamp(volume_, 0.f, 1.f);
}

Audio* AudioSource::audio() const { return &world().service<Audio>(); }

// Stopping or asking never needs to bring up an audio service that was never used.
Audio* AudioSource::existingAudio() const { return world().findService<Audio>(); }

// Volume 0.5 at scale 1.5 gives 0.75, while volume 0.8 at that scale gives 1.2 and is cut to 1.
float AudioSource::effectiveVolume(float scale) const { return mute_ ? 0.f : std::clamp(volume_ * scale, 0.f, 1.f); }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // The voice is stopped while its handle is still held; once voice_ is reset, this source can
    // no longer reach it.
    if (Audio* a = existingAudio(); a && voice_) a->stop(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    refreshVolumes();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    refreshVolumes();
}

void AudioSource::refreshVolumes() {
    Audio* a = existingAudio();
    if (!a) return;
    if (voice_) a->setVolume(voice_, effectiveVolume(1.f));
    // Each shot keeps the scale it was started with: at volume 0.5, a shot of scale 0.5 moves to
    // 0.25.
    for (auto& s : oneShots_) a->setVolume(s.voice, effectiveVolume(s.scale));
}

void AudioSource::pruneOneShots() {
    Audio* a = existingAudio();
    std::erase_if(oneShots_, [a](const OneShot& s) { return !a || !a->isPlaying(s.voice); });
}

void AudioSource::play() {
    if (!clip_) {
        log::warn("audio: AudioSource on '{}' has no clip; nothing plays", node().name());
        return;
    }
    // A disabled source could never be silenced by being disabled again, so it does not start.
    if (!isActiveAndEnabled()) {
        log::debug("audio: AudioSource on '{}' is disabled; '{}' not played", node().name(), clip_->name());
        return;
    }
    Audio* a = audio();
    if (!a) return;
    // voice_ is the only handle to the old sound, so it is stopped before being overwritten.
    if (voice_) a->stop(voice_);
    voice_ = a->play(*clip_, {effectiveVolume(1.f), loop_, false, bus()});
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        log::warn("audio: playOneShot on '{}' without a clip; nothing plays", node().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        log::debug("audio: AudioSource on '{}' is disabled; '{}' not played", node().name(), clip->name());
        return;
    }
    Audio* a = audio();
    if (!a) return;
    // Finished shots are dropped before a new one is added, so the list does not grow with every
    // shot fired.
    pruneOneShots();
    VoiceId v = a->play(*clip, {effectiveVolume(volumeScale), false, true, bus()});
    // An empty id means nothing started, so there is nothing to track.
    if (v) oneShots_.push_back({v, volumeScale});
}

void AudioSource::stop() {
    Audio* a = existingAudio();
    if (a) {
        if (voice_) a->stop(voice_);
        for (auto& s : oneShots_) a->stop(s.voice);
    }
    voice_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    Audio* a = existingAudio();
    if (!a) return false;
    if (a->isPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [a](const OneShot& s) { return a->isPlaying(s.voice); });
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace engine
