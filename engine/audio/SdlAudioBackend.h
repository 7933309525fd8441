#pragma once
// The device backend over SDL_mixer: one mixer channel per voice, clips decoded into the
// device's format on first play and kept until the device closes. SDL headers stay in the .cpp.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    // Null (with a log line saying why) when SDL's audio or the mixer cannot start.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }
    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll(bool paused) override;
    void stopAll() override;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();
    bool owns(VoiceId voice) const;

    std::unordered_map<uint64_t, Mix_Chunk*> chunks_;  // by AudioClip::serial
    std::vector<uint32_t> generations_;                // per mixer channel
    std::vector<Mix_Chunk*> channelChunk_;             // what we last put on each channel
};

}  // namespace engine
