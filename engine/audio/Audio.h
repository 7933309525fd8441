#pragma once
// Audio: the world's sound service (world.service<Audio>()). It starts on the null backend,
// which plays nothing and records every play, so tests and headless runs need no device.
// The app calls openDevice() for a windowed run; that moves playback onto SDL_mixer, unless
// SDL_AUDIODRIVER is "dummy" or no device opens, in which case the null backend stays and the
// game goes on silently. Nothing here throws or crashes for want of a device.
//
// AudioSource is the usual way to play; the service is the layer beneath it.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class AudioClip;

class Audio : public Service {
public:
    explicit Audio(World& world);
    ~Audio() override;

    // True when a real device is now playing our sound.
    bool openDevice();
    // Back to the null backend; every voice stops.
    void closeDevice();
    bool hasDevice() const { return device_ != nullptr; }
    const char* backendName() const;

    VoiceId play(const AudioClip& clip, const PlayParams& params);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);
    void stopAll();

    // What was started while on the null backend, oldest first (nothing is recorded on a device).
    const std::vector<PlayRecord>& played() const { return null_->played(); }
    void clearPlayed() { null_->clearPlayed(); }
    int playCount(std::string_view clip) const;
    NullAudioBackend& nullBackend() { return *null_; }

    void onApplicationPause(bool paused) override;

private:
    AudioBackend& backend() const;

    World& world_;
    std::unique_ptr<NullAudioBackend> null_;
    std::unique_ptr<AudioBackend> device_;
    uint32_t epoch_ = 1;
};

}  // namespace engine
