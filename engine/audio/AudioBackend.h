#pragma once
// AudioBackend: where voices actually sound. The Audio service owns exactly one: the SDL_mixer
// device backend when a device was opened, the null backend otherwise. Components never talk
// to a backend; they go through Audio.
#include <cstdint>

namespace engine {

class AudioClip;

// One playing instance of a clip. The generation makes a handle to a finished voice read as
// "not playing" even after its channel was reused for another sound.
struct VoiceId {
    int32_t index = -1;
    uint32_t generation = 0;
    uint32_t epoch = 0;  // which backend made it (set by Audio; a device switch retires old ids)
    explicit operator bool() const { return index >= 0; }
    bool operator==(const VoiceId&) const = default;
};

// The two groups the player sets a volume for (under a master volume).
enum class AudioBus : uint8_t { Effects, Music };

struct PlayParams {
    float volume = 1;  // 0..1, already including mute
    bool loop = false;
    bool oneShot = false;  // fire-and-forget (playOneShot), as opposed to a source's own voice
    AudioBus bus = AudioBus::Effects;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // An empty id when the clip cannot be played (nothing to decode, no free voice).
    virtual VoiceId play(const AudioClip& clip, const PlayParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Application pause: everything holds its place and resumes together.
    virtual void pauseAll(bool paused) = 0;
    virtual void stopAll() = 0;
};

}  // namespace engine
