#pragma once
// AudioSource: a component that plays clips through the world's Audio service.
//
// A source has its own voice (play / stop, optionally looping: music is a looping source) and
// any number of fire-and-forget one-shots (playOneShot) that overlap each other and the own
// voice. isPlaying and stop cover both, so "is anything of this source still sounding?" and
// "silence this source" are one call each. Sound is 2D: the node's position does not matter.
// A source that is disabled (or on an inactive node) plays nothing, and disabling one stops it.
//
// Content fields: "clip" (asset path, e.g. "Sounds/Coin"), "volume" (0..1), "loop", "mute",
// "playOnAwake" (start the own voice whenever the source becomes enabled; off by default),
// "music" (plays under the music volume instead of the effects volume).
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class Audio;
class AudioClip;

class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource)

    void fields(Fields& f) override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the own voice (one-shots carry on).
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1; applies to what is sounding now, too
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }  // takes effect at the next play()
    bool mute() const { return mute_; }
    void setMute(bool mute);  // a muted source keeps playing, silently
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool v) { playOnAwake_ = v; }

    // Starts the clip from the beginning on the own voice (restarting it if it plays).
    // Without a clip: a log line and nothing plays.
    void play();
    // Plays `clip` once at volume() * volumeScale, overlapping whatever else plays.
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
    // Stops the own voice and every one-shot of this source.
    void stop();
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    Audio* audio() const;          // made on first use
    Audio* existingAudio() const;  // null when nothing was ever played
    float effectiveVolume(float scale) const;
    void refreshVolumes();
    void pruneOneShots();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool music_ = false;
    AudioBus bus() const { return music_ ? AudioBus::Music : AudioBus::Effects; }
    bool playOnAwake_ = false;
    VoiceId voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
