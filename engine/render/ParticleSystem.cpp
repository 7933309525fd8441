#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/ActiveList.h"

namespace engine {

using Systems = detail::ActiveList<ParticleSystem>;

ParticleSystem::~ParticleSystem() { Systems::remove(this); }

void ParticleSystem::fields(Fields& f) {
    f("burstCount", burstCount);
    f("lifetime", lifetime);
    f("lifetimeRandom", lifetimeRandom);
    f("speed", speed);
    f("speedRandom", speedRandom);
    f("gravity", gravity);
    f("spread", spread);
    f("startColor", startColor);
    f("endColor", endColor);
    f("startSize", startSize);
    f("endSize", endSize);
    f("spin", spin);
    f("playOnAwake", playOnAwake);
    f("looping", looping);
    f("disableWhenDone", disableWhenDone);
    f("destroyWhenDone", destroyWhenDone);
    f("rate", rate);
    f("maxParticles", maxParticles);
    f("blend", blend);
    f("texture", texture);
    // Colours come as a list of [r, g, b, a]; Fields has no vector<Color>, so read vec3 rows
    // for the common case of opaque confetti.
    std::vector<vec3> rgb;
    f("colors", rgb);
    if (!rgb.empty()) {
        colors.clear();
        for (const vec3& c : rgb) colors.push_back({c.x, c.y, c.z, 1.f});
    }
}

void ParticleSystem::onEnable() {
    Systems::add(this);
    // The burst waits for the first update, so code that places or tunes a freshly added
    // effect in the same frame gets the burst where and as it meant.
    autoPlay_ = playOnAwake;
}

void ParticleSystem::onDisable() {
    Systems::remove(this);
    playing_ = false;
    autoPlay_ = false;
    particles_.clear();
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return Systems::items(); }

float ParticleSystem::uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return lo < hi ? d(rng_) : lo;
}

void ParticleSystem::play() {
    autoPlay_ = false;
    playing_ = true;
    emitDebt_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    const vec3 origin = node().position();
    const vec3 fwd = glm::normalize(node().forward());
    // Any two axes across the forward direction, for the cone.
    const vec3 side = std::abs(fwd.y) < 0.99f ? glm::normalize(glm::cross(fwd, vec3(0, 1, 0))) : vec3(1, 0, 0);
    const vec3 up = glm::cross(side, fwd);
    const float cosMax = std::cos(glm::radians(std::clamp(spread, 0.f, 180.f)));
    const int room = std::max(0, maxParticles - int(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap: cos(theta) uniform in [cosMax, 1].
        const float ct = uniform(cosMax, 1.f);
        const float st = std::sqrt(std::max(0.f, 1.f - ct * ct));
        const float phi = uniform(0.f, 6.2831853f);
        const vec3 dir = fwd * ct + (side * std::cos(phi) + up * std::sin(phi)) * st;
        Particle p;
        p.position = origin;
        p.velocity = dir * std::max(0.f, speed + uniform(-speedRandom, speedRandom));
        p.lifetime = std::max(0.01f, lifetime + uniform(-lifetimeRandom, lifetimeRandom));
        p.startColor = colors.empty() ? startColor : colors[size_t(uniform(0.f, float(colors.size()) - 0.001f))];
        p.rotation = uniform(0.f, 360.f);
        p.angularSpeed = uniform(-spin, spin);
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    if (autoPlay_) {
        autoPlay_ = false;
        play();
        return;  // born this frame: they start moving next frame
    }
    simulate(world().time().deltaTime);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularSpeed * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (playing_ && looping && rate > 0) {
        emitDebt_ += rate * dt;
        const int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n);
    } else if (playing_ && !looping) {
        playing_ = !particles_.empty();
        if (!playing_ && disableWhenDone) node().setActive(false);
        if (!playing_ && destroyWhenDone) world().destroy(&node());
    }
}

Color ParticleSystem::colorAt(const Particle& p) const {
    const float t = clamp01(p.age / p.lifetime);
    // The end colour keeps the particle's own hue when its rgb is white (a palette fades
    // out instead of turning white).
    const bool keepHue = endColor.r == 1 && endColor.g == 1 && endColor.b == 1;
    const Color& a = p.startColor;
    const Color b = keepHue ? Color{a.r, a.g, a.b, endColor.a} : endColor;
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

float ParticleSystem::sizeAt(const Particle& p) const { return lerp(startSize, endSize, clamp01(p.age / p.lifetime)); }

const std::shared_ptr<Texture>& ParticleSystem::defaultTexture() {
    static const std::shared_ptr<Texture> dot = [] {
        const int n = 32;
        std::vector<uint8_t> px(size_t(n) * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = clamp01(1.f - d);
                px[(size_t(y) * n + size_t(x)) * 4 + 3] = uint8_t(std::lround(255 * std::sqrt(a)));
            }
        return Texture::fromPixels(n, n, std::move(px), "particle dot");
    }();
    return dot;
}

}  // namespace engine
