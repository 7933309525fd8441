#pragma once
// The device backend over SDL_mixer: one mixer channel per voice, clips decoded into the
// device's format on first play and kept until the device closes. It lives in the audio
// plugin (engine/audio/AudioDevice.h); SDL headers stay in the .cpp.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
public:
    // Null, with `error` saying why, when SDL's audio or the mixer cannot start. Lines about
    // play go to `log`.
    static std::unique_ptr<SdlAudioBackend> open(AudioLogFunction* log, std::string& error);
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }
    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll(bool paused) override;
    void stopAll() override;

private:
    explicit SdlAudioBackend(AudioLogFunction* log) : log_(log) {}
    template <class... A>
    void say(log::Level level, fmt::format_string<A...> f, A&&... a) const {
        log_(level, fmt::format(f, std::forward<A>(a)...));
    }
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();
    bool owns(VoiceId voice) const;

    std::unordered_map<uint64_t, Mix_Chunk*> chunks_;  // by AudioClip::serial
    std::vector<uint32_t> generations_;                // per mixer channel
    std::vector<Mix_Chunk*> channelChunk_;             // what we last put on each channel
    AudioLogFunction* log_;
};

}  // namespace engine
