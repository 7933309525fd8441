#pragma once
// Audio: the world's sound service (world.service<Audio>()). It starts on the null backend,
// which plays nothing and records every play, so tests and headless runs need no device.
// The app calls openDeviceSoon() for a windowed run; that moves playback onto SDL_mixer (the
// audio plugin), unless SDL_AUDIODRIVER is "dummy", the plugin is missing or no device opens,
// in which case the null backend stays and the game goes on silently. Nothing here throws or
// crashes for want of a device.
//
// AudioSource is the usual way to play; the service is the layer beneath it.
#include <future>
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
    // Starts opening the device on a worker thread and returns at once: probing the sound
    // servers and cards takes tens of milliseconds that the first frames need. The device comes
    // in at the start of the first frame after it opened, or at the first play, which waits for
    // it, so no sound is lost to the null backend.
    void openDeviceSoon();
    // Waits for an opening begun by openDeviceSoon and takes its device: what openDevice says.
    // Call it before SDL's video goes (the opening thread is inside SDL).
    bool settleDevice();
    // True while the worker of openDeviceSoon is still inside SDL (no other SDL subsystem may
    // start meanwhile).
    bool deviceOpening() const;
    // Back to the null backend; every voice stops.
    void closeDevice();
    bool hasDevice() const { return device_ != nullptr; }
    const char* backendName() const;

    // `params.volume` is the voice's own volume; what sounds is that times the master volume
    // times its bus's volume, now and whenever either changes.
    VoiceId play(const AudioClip& clip, const PlayParams& params);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);

    // The player's volumes, 0..1 (clamped), 1 at start.
    float masterVolume() const { return master_; }
    void setMasterVolume(float volume);
    float busVolume(AudioBus bus) const { return bus_[size_t(bus)]; }
    void setBusVolume(AudioBus bus, float volume);
    void stopAll();

    // What was started while on the null backend, oldest first (nothing is recorded on a device).
    const std::vector<PlayRecord>& played() const { return null_->played(); }
    void clearPlayed() { null_->clearPlayed(); }
    int playCount(std::string_view clip) const;
    NullAudioBackend& nullBackend() { return *null_; }

    void onApplicationPause(bool paused) override;

private:
    AudioBackend& backend() const;
    void adopt(std::unique_ptr<AudioBackend> device);

    float gain(AudioBus bus) const { return master_ * bus_[size_t(bus)]; }
    void applyGains();

    // Voices that may still sound, with their own volume, so a volume change reaches them.
    struct Live {
        VoiceId voice;
        float volume;
        AudioBus bus;
    };
    std::vector<Live> live_;
    float master_ = 1.f;
    float bus_[2] = {1.f, 1.f};

    World& world_;
    std::unique_ptr<NullAudioBackend> null_;
    std::unique_ptr<AudioBackend> device_;
    std::future<std::unique_ptr<AudioBackend>> opening_;  // valid while a device is being opened
    StageHandlerId adoptHandler_{};
    uint32_t epoch_ = 1;
};

}  // namespace engine
