#pragma once
// ParticleSystem: camera-facing quads for hits, blood, explosions and confetti.
//
// A burst of `burstCount` particles leaves the node's position when the system plays (with
// playOnAwake: at the first update after it is enabled); with `looping` it then emits `rate`
// per second until stopped.
// Each particle flies in a random direction within `spread` degrees of the node's forward
// (180: every direction) at `speed` (+- speedRandom), falls with `gravity` (units/s^2), lives
// `lifetime` (+- lifetimeRandom) seconds and blends from startColor/startSize to
// endColor/endSize (a white endColor only fades: each particle keeps its own colour). With
// `colors` set, each particle picks its start colour from it (confetti).
// Particles live in world space: moving the node later does not drag them along.
//
// Simulated on game time in update(). Its random numbers come from its own generator, never
// from the game's seeded one, so effects cannot change what a level does.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

struct Particle {
    vec3 position{0.f};
    vec3 velocity{0.f};
    Color startColor;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;      // degrees, around the view axis
    float angularSpeed = 0;  // degrees per second
};

class ParticleSystem : public Component {
public:
    ENGINE_COMPONENT(ParticleSystem)

    int burstCount = 20;
    float lifetime = 0.8f;
    float lifetimeRandom = 0.2f;
    float speed = 8.f;
    float speedRandom = 3.f;
    float gravity = 9.8f;
    float spread = 180.f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    std::vector<Color> colors;  // optional palette for start colours (content: [[r, g, b], ...])
    float startSize = 0.5f;
    float endSize = 0.1f;
    float spin = 0.f;  // up to this many degrees per second, either way (confetti tumbles)
    bool playOnAwake = true;
    bool looping = false;
    // Hides its node once a burst that does not loop has no particle left, so a pooled effect
    // is free to be handed out again ("disableWhenDone").
    bool disableWhenDone = false;
    // Destroys its node once such a burst is over: a one-off effect made from a template
    // (an explosion, a hit spark) goes away with its last particle, flash and all.
    bool destroyWhenDone = false;
    float rate = 0.f;
    int maxParticles = 1000;
    BlendMode blend = BlendMode::Transparent;
    std::shared_ptr<Texture> texture;  // null: a soft round dot

    void fields(Fields& f) override;
    ~ParticleSystem() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void play();   // a burst, then the loop if `looping`
    void stop();   // no new particles; live ones finish
    void clear();  // every particle gone at once
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // True while it still has particles or is emitting (effects destroy themselves after).
    bool isAlive() const { return (playing_ && looping) || !particles_.empty(); }
    // Advances the simulation by dt seconds (update() calls it with game time).
    void simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;
    // Seeds this system's own generator (tests).
    void seed(uint32_t s) { rng_.seed(s); }

    static const std::vector<ParticleSystem*>& all();
    static const std::shared_ptr<Texture>& defaultTexture();

private:
    float uniform(float lo, float hi);
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool autoPlay_ = false;
    float emitDebt_ = 0;
    std::minstd_rand rng_{12345u};
};

}  // namespace engine
