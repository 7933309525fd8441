#include "engine/audio/Audio.h"

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

Audio::Audio(World& world) : world_(world) {
    // Sound runs on real time: a paused game (time scale 0) still plays its menu music.
    null_ = std::make_unique<NullAudioBackend>(NullAudioBackend::Clock{
        [this] { return world_.time().unscaledTime; },
        [this] { return world_.time().frameCount; },
    });
}

Audio::~Audio() = default;

AudioBackend& Audio::backend() const { return device_ ? *device_ : static_cast<AudioBackend&>(*null_); }

const char* Audio::backendName() const { return backend().name(); }

bool Audio::openDevice() {
    if (device_) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::string(driver) == "dummy") {
        log::info("audio: SDL_AUDIODRIVER=dummy, staying on the null backend");
        return false;
    }
    auto device = SdlAudioBackend::open();
    if (!device) return false;
    null_->stopAll();
    device_ = std::move(device);
    ++epoch_;
    return true;
}

void Audio::closeDevice() {
    if (!device_) return;
    device_.reset();
    ++epoch_;
}

VoiceId Audio::play(const AudioClip& clip, const PlayParams& params) {
    VoiceId v = backend().play(clip, params);
    if (v) v.epoch = epoch_;
    return v;
}

void Audio::stop(VoiceId voice) {
    if (voice && voice.epoch == epoch_) backend().stop(voice);
}

bool Audio::isPlaying(VoiceId voice) const { return voice && voice.epoch == epoch_ && backend().isPlaying(voice); }

void Audio::setVolume(VoiceId voice, float volume) {
    if (voice && voice.epoch == epoch_) backend().setVolume(voice, volume);
}

void Audio::stopAll() { backend().stopAll(); }

int Audio::playCount(std::string_view clip) const {
    int n = 0;
    for (const auto& r : null_->played())
        if (r.clip == clip) ++n;
    return n;
}

void Audio::onApplicationPause(bool paused) { backend().pauseAll(paused); }

}  // namespace engine
