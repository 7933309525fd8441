#pragma once
// The null backend: no device, no sound, but it keeps time. A voice "plays" from the moment it
// was started for the clip's length (for ever when looping) on the clock it is given, so
// isPlaying answers as it would with speakers; and every play is recorded for tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
    std::string clip;   // AudioClip::name()
    double time = 0;    // the clock when it started (real seconds of the world)
    int64_t frame = 0;  // the world's frame count then
    float volume = 1;   // as started, mute included
    bool oneShot = false;
    bool loop = false;
};

class NullAudioBackend final : public AudioBackend {
public:
    struct Clock {
        std::function<double()> seconds;
        std::function<int64_t()> frame;
    };
    explicit NullAudioBackend(Clock clock);

    const char* name() const override { return "null"; }
    VoiceId play(const AudioClip& clip, const PlayParams& params) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void pauseAll(bool paused) override;
    void stopAll() override;

    // The most recent plays (engine::kRecentRecords or more), oldest first.
    const std::vector<PlayRecord>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // Current volume of a live voice (-1 when it is not playing).
    float volumeOf(VoiceId voice) const;
    int playingCount() const;

private:
    struct Voice {
        uint32_t generation = 0;
        bool live = false;
        bool loop = false;
        double start = 0;
        double length = 0;
        float volume = 1;
    };
    const Voice* find(VoiceId id) const;
    double now() const;

    Clock clock_;
    std::vector<Voice> voices_;
    std::vector<PlayRecord> played_;
    bool paused_ = false;
    double pausedAt_ = 0;
    double pausedTotal_ = 0;  // time spent paused: voices do not age while the game is away
};

}  // namespace engine
