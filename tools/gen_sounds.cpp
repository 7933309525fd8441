// gen_sounds: writes the game's sound effects and music loops into a folder (content/Sounds).
//
//   tool_gen_sounds content/Sounds
//
// Everything is synthesized here, from oscillators, noise, envelopes, filters and a small
// reverb, with a fixed random seed per sound, so running the tool twice gives the same bytes.
// Effects are 44.1 kHz mono; the two music loops are 22.05 kHz mono to stay small. Loops are
// rendered with a tail and the tail is folded back onto the start, so reverb and releases
// carry across the loop point and the seam cannot be heard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Buf = std::vector<float>;

// ---------------------------------------------------------------- basics

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    float uni() { return (next() & 0xFFFFFF) / float(0xFFFFFF); }  // 0..1
    float bi() { return uni() * 2 - 1; }                           // -1..1
};

float midiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }
float dbGain(float db) { return std::pow(10.f, db / 20.f); }
float clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }
float mixf(float a, float b, float t) { return a + (b - a) * t; }
float smooth01(float t) {
    t = clampf(t, 0, 1);
    return t * t * (3 - 2 * t);
}

// Piecewise-linear curve through (time, value) points; holds the ends.
struct Curve {
    std::vector<std::pair<float, float>> pts;
    float operator()(float t) const {
        if (pts.empty()) return 0;
        if (t <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i)
            if (t < pts[i].first) {
                float u = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
                return mixf(pts[i - 1].second, pts[i].second, u);
            }
        return pts.back().second;
    }
};

// Attack, then exponential decay to silence over `decay` seconds (about -60 dB at the end).
float adExp(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-6.9f * (t - attack) / decay);
}

// ADSR with a release that starts at `noteOff`.
float adsr(float t, float a, float d, float s, float r, float noteOff) {
    auto held = [&](float x) {
        if (x < a) return x / a;
        if (x < a + d) return mixf(1.f, s, (x - a) / d);
        return s;
    };
    if (t < 0) return 0;
    if (t < noteOff) return held(t);
    float level = held(noteOff);
    float x = (t - noteOff) / r;
    return x >= 1 ? 0.f : level * (1 - x) * (1 - x);
}

// Band-limited saw and square by polyBLEP: bright without the aliasing fizz of naive ones.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Osc {
    float phase = 0;  // 0..1
    float sine(float hz, float sr) {
        float v = std::sin(kTwoPi * phase);
        advance(hz, sr);
        return v;
    }
    float saw(float hz, float sr) {
        float dt = hz / sr;
        float v = 2 * phase - 1 - polyBlep(phase, dt);
        advance(hz, sr);
        return v;
    }
    float square(float hz, float sr, float width = 0.5f) {
        float dt = hz / sr;
        float v = phase < width ? 1.f : -1.f;
        v += polyBlep(phase, dt);
        v -= polyBlep(std::fmod(phase + 1 - width, 1.f), dt);
        advance(hz, sr);
        return v;
    }
    float triangle(float hz, float sr) {
        float v = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        advance(hz, sr);
        return v;
    }
    void advance(float hz, float sr) {
        phase += hz / sr;
        phase -= std::floor(phase);
    }
};

// Zavalishin's trapezoidal state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float lp = 0, bp = 0, hp = 0;
    void run(float x, float cutoff, float q, float sr) {
        float fc = clampf(cutoff, 10.f, sr * 0.45f);
        float g = std::tan(kPi * fc / sr);
        float k = 1.f / std::max(q, 0.05f);
        float a1 = 1 / (1 + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

struct OnePole {
    float z = 0;
    float lowpass(float x, float cutoff, float sr) {
        float a = 1 - std::exp(-kTwoPi * cutoff / sr);
        z += a * (x - z);
        return z;
    }
};

// Freeverb's combs and all-passes, delays scaled to the sample rate; mono.
class Reverb {
public:
    Reverb(float sr, float roomSize, float damping) {
        static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int allpasses[] = {556, 441, 341, 225};
        float scale = sr / 44100.f;
        for (int c : combs) combs_.push_back({Buf(std::max(1, int(c * scale)), 0.f), 0, 0});
        for (int a : allpasses) allpasses_.push_back({Buf(std::max(1, int(a * scale)), 0.f), 0, 0});
        feedback_ = 0.7f + 0.28f * roomSize;
        damp_ = damping;
    }
    float process(float x) {
        float in = x * 0.015f;
        float out = 0;
        for (auto& c : combs_) {
            float y = c.buf[c.pos];
            c.filter = y * (1 - damp_) + c.filter * damp_;
            c.buf[c.pos] = in + c.filter * feedback_;
            c.pos = (c.pos + 1) % c.buf.size();
            out += y;
        }
        for (auto& a : allpasses_) {
            float y = a.buf[a.pos];
            a.buf[a.pos] = out + y * 0.5f;
            a.pos = (a.pos + 1) % a.buf.size();
            out = y - out;
        }
        return out;
    }

private:
    struct Line {
        Buf buf;
        size_t pos;
        float filter;
    };
    std::vector<Line> combs_, allpasses_;
    float feedback_, damp_;
};

void addReverb(Buf& b, float sr, float wet, float room = 0.6f, float damp = 0.4f) {
    Reverb r(sr, room, damp);
    for (auto& s : b) s += wet * r.process(s);
}

// A feedback echo, for leads and arpeggios.
void addEcho(Buf& b, float sr, float seconds, float feedback, float wet, float tone = 3000) {
    size_t d = static_cast<size_t>(seconds * sr);
    if (d == 0) return;
    Buf line(d, 0.f);
    OnePole lp;
    size_t pos = 0;
    for (auto& s : b) {
        float y = line[pos];
        line[pos] = s + lp.lowpass(y, tone, sr) * feedback;
        pos = (pos + 1) % d;
        s += wet * y;
    }
}

void removeDc(Buf& b, float sr) {
    float x1 = 0, y1 = 0;
    float r = 1 - kTwoPi * 20 / sr;
    for (auto& s : b) {
        float y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
}

void fadeEdges(Buf& b, float sr, float in, float out) {
    size_t ni = std::min(b.size(), size_t(in * sr));
    size_t no = std::min(b.size(), size_t(out * sr));
    for (size_t i = 0; i < ni; ++i) b[i] *= float(i) / ni;
    for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= float(i) / no;
}

float peakOf(const Buf& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

void normalize(Buf& b, float peakDb) {
    float p = peakOf(b);
    if (p <= 0) return;
    float g = dbGain(peakDb) / p;
    for (auto& x : b) x *= g;
}

// Feed-forward compressor: levels a voice whose harmonics sweep through its formants (a high
// pitch crossing F1 can jump 12 dB), so the saturation after it colours instead of crackling.
// `threshold` is relative to the buffer's peak.
void compress(Buf& b, float sr, float threshold, float ratio) {
    float t = threshold * peakOf(b);
    if (t <= 0) return;
    float env = 0;
    float att = std::exp(-1 / (0.002f * sr)), rel = std::exp(-1 / (0.06f * sr));
    for (auto& x : b) {
        float a = std::fabs(x);
        env = a > env ? att * env + (1 - att) * a : rel * env + (1 - rel) * a;
        if (env > t) x *= std::pow(t / env, 1 - 1 / ratio);
    }
}

// Soft-knee limiter for the music bus: keeps drums from clipping without pumping.
void softClip(Buf& b, float drive) {
    float norm = std::tanh(drive);
    for (auto& s : b) s = std::tanh(s * drive) / norm;
}

Buf make(float seconds, float sr) { return Buf(static_cast<size_t>(seconds * sr), 0.f); }

// Mixes `src` into `dst` at `at` seconds.
void mixAt(Buf& dst, const Buf& src, float at, float sr, float gain = 1) {
    long off = std::lround(at * sr);
    for (size_t i = 0; i < src.size(); ++i) {
        long j = off + long(i);
        if (j >= 0 && j < long(dst.size())) dst[j] += src[i] * gain;
    }
}

// Loudest 50 ms stretch, as RMS: close enough to how loud a short effect feels.
float shortTermLoudness(const Buf& b, float sr) {
    size_t w = std::max<size_t>(1, size_t(0.05f * sr));
    double sum = 0, best = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += double(b[i]) * b[i];
        if (i >= w) sum -= double(b[i - w]) * b[i - w];
        best = std::max(best, sum / double(std::min(i + 1, w)));
    }
    return static_cast<float>(std::sqrt(best));
}

// Brings a sound to `loudDb` of short-term loudness (so effects sit together in the mix
// instead of each peaking at full scale), never letting a peak go above -1 dBFS.
bool save(const std::filesystem::path& dir, const std::string& name, Buf b, float sr, float loudDb) {
    removeDc(b, sr);
    float loud = shortTermLoudness(b, sr);
    float peak = peakOf(b);
    if (loud > 0 && peak > 0) {
        float g = std::min(dbGain(loudDb) / loud, dbGain(-1.f) / peak);
        for (auto& x : b) x *= g;
    }
    std::vector<int16_t> pcm(b.size());
    Rng dither(7);
    for (size_t i = 0; i < b.size(); ++i) {
        // A little triangular dither so quiet reverb tails fade out instead of buzzing.
        float d = (dither.uni() - dither.uni()) / 32768.f;
        pcm[i] = static_cast<int16_t>(std::lround(clampf(b[i] + d, -1, 1) * 32767));
    }
    bool ok = engine::wav::write16(dir / (name + ".wav"), pcm, 1, static_cast<int>(sr));
    std::printf("%-18s %6.2f s  %6.1f kB  peak %5.1f dBFS  loudest %5.1f dBFS\n", name.c_str(), b.size() / sr,
                pcm.size() * 2 / 1024.0, 20 * std::log10(std::max(peakOf(b), 1e-9f)),
                20 * std::log10(std::max(shortTermLoudness(b, sr), 1e-9f)));
    return ok;
}

// ---------------------------------------------------------------- instruments

// FM bell / chime: inharmonic modulator, brightness falling faster than loudness.
Buf bell(float hz, float seconds, float sr, float brightness = 3.f, float ratio = 3.5f) {
    Buf b = make(seconds, sr);
    Osc car, mod, car2;
    float indexCap = std::max(0.f, (0.45f * sr - hz) / (hz * ratio) - 1);
    bool octaveFits = hz * 2.01f < 0.45f * sr;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        // Sidebands reach about (index + 1) modulator widths above the carrier; keep them below
        // Nyquist so high chimes do not fold back as clangy low tones.
        float index = std::min(brightness, indexCap) * std::exp(-t * 6);
        float m = mod.sine(hz * ratio, sr);
        float c = std::sin(kTwoPi * car.phase + index * m);
        car.advance(hz, sr);
        float partial = octaveFits ? car2.sine(hz * 2.01f, sr) * 0.25f * std::exp(-t * 9) : 0.f;
        b[i] = (c + partial) * adExp(t, 0.002f, seconds);
    }
    return b;
}

// Mallet (marimba-like): sine with a quick octave-and-a-bit overtone and a soft knock.
Buf marimba(float hz, float seconds, float sr) {
    Buf b = make(seconds, sr);
    Osc a, c, d;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float v = a.sine(hz, sr) * adExp(t, 0.003f, seconds);
        if (hz * 3.99f < 0.45f * sr) v += c.sine(hz * 3.99f, sr) * 0.35f * adExp(t, 0.001f, 0.09f);
        if (hz * 10.1f < 0.45f * sr) v += d.sine(hz * 10.1f, sr) * 0.08f * adExp(t, 0.0005f, 0.02f);
        b[i] = v;
    }
    return b;
}

// Electric piano: two FM pairs (tine and body), velocity-bright.
Buf epiano(float hz, float hold, float sr, float vel) {
    float seconds = hold + 0.8f;
    Buf b = make(seconds, sr);
    Osc m1, c1, m2, c2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float env = adsr(t, 0.004f, 1.2f, 0.35f, 0.6f, hold);
        float i1 = (0.6f + vel) * std::exp(-t * 3.5f);
        float tine = std::sin(kTwoPi * c1.phase + i1 * m1.sine(hz, sr));
        c1.advance(hz, sr);
        float i2 = 1.8f * std::exp(-t * 30);
        float bark = std::sin(kTwoPi * c2.phase + i2 * m2.sine(hz * 14.f, sr)) * std::exp(-t * 8);
        c2.advance(hz, sr);
        b[i] = env * (tine + 0.12f * bark);
    }
    return b;
}

// Warm pad: three detuned saws through a low, slowly breathing lowpass.
Buf pad(float hz, float hold, float sr, float cutoff = 900) {
    float seconds = hold + 1.2f;
    Buf b = make(seconds, sr);
    Osc o[3];
    const float det[3] = {-0.11f, 0.f, 0.12f};
    for (int k = 0; k < 3; ++k) o[k].phase = 0.31f * k;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float v = 0;
        for (int k = 0; k < 3; ++k) v += o[k].saw(hz * std::pow(2.f, det[k] / 12.f), sr);
        f.run(v / 3, cutoff * (1 + 0.25f * std::sin(kTwoPi * 0.2f * t)), 0.7f, sr);
        b[i] = f.lp * adsr(t, 0.6f, 0.5f, 0.8f, 1.1f, hold);
    }
    return b;
}

// Plucked saw bass with a filter envelope.
Buf bassPluck(float hz, float hold, float sr, float bright = 1.f) {
    float seconds = hold + 0.12f;
    Buf b = make(seconds, sr);
    Osc o, sub;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float env = adsr(t, 0.003f, 0.25f, 0.6f, 0.08f, hold);
        float cut = 180 + bright * 1400 * std::exp(-t * 14);
        f.run(o.saw(hz, sr) * 0.7f + sub.sine(hz * 0.5f, sr) * 0.0f, cut, 1.1f, sr);
        b[i] = (f.lp + 0.5f * std::sin(kTwoPi * sub.phase)) * env;
        sub.advance(hz, sr);
    }
    return b;
}

// Round sine/triangle bass for the calm loop.
Buf softBass(float hz, float hold, float sr) {
    float seconds = hold + 0.25f;
    Buf b = make(seconds, sr);
    Osc s, tri;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float env = adsr(t, 0.01f, 0.4f, 0.7f, 0.2f, hold);
        b[i] = env * (s.sine(hz, sr) + 0.3f * tri.triangle(hz * 2, sr) * std::exp(-t * 4));
    }
    return b;
}

// Lead: square-saw blend with delayed vibrato and a little portamento-free bite.
Buf lead(float hz, float hold, float sr) {
    float seconds = hold + 0.15f;
    Buf b = make(seconds, sr);
    Osc a, c, lfo;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float vib = 1 + 0.006f * smooth01((t - 0.12f) / 0.2f) * lfo.sine(5.5f, sr);
        float v = 0.55f * a.square(hz * vib, sr, 0.42f) + 0.45f * c.saw(hz * vib * 1.003f, sr);
        f.run(v, 1800 + 3500 * std::exp(-t * 8), 0.9f, sr);
        b[i] = f.lp * adsr(t, 0.005f, 0.15f, 0.75f, 0.12f, hold);
    }
    return b;
}

// Short square pluck for arpeggios.
Buf arpPluck(float hz, float sr) {
    Buf b = make(0.22f, sr);
    Osc a;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        f.run(a.square(hz, sr, 0.3f), 900 + 4000 * std::exp(-t * 25), 1.2f, sr);
        b[i] = f.lp * adExp(t, 0.002f, 0.2f);
    }
    return b;
}

// Brass-ish: saws with a filter that opens on the attack ("bwah"), for fanfares and the sad horn.
Buf brass(float hz, float hold, float sr, float vibrato = 0.f, float wah = 1.f) {
    float seconds = hold + 0.25f;
    Buf b = make(seconds, sr);
    Osc a, c, lfo;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float vib = 1 + vibrato * smooth01((t - 0.15f) / 0.3f) * lfo.sine(5.2f, sr);
        float v = 0.5f * a.saw(hz * vib, sr) + 0.5f * c.saw(hz * vib * 1.004f, sr);
        float env = adsr(t, 0.03f, 0.2f, 0.8f, 0.2f, hold);
        float open = std::min(1.f, t / 0.06f) * (0.6f + 0.4f * std::exp(-t * 3));
        f.run(v, 300 + wah * 3200 * open * env, 1.3f, sr);
        b[i] = f.lp * env;
    }
    return b;
}

// ---------------------------------------------------------------- drums

Buf kick(float sr, float punch = 1.f, float decay = 0.35f) {
    Buf b = make(decay + 0.05f, sr);
    Osc o;
    Rng r(11);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float hz = 48 + 110 * punch * std::exp(-t * 28);
        float body = std::tanh(1.6f * o.sine(hz, sr)) * adExp(t, 0.001f, decay);
        float click = r.bi() * std::exp(-t * 600) * 0.4f;
        b[i] = body + click;
    }
    return b;
}

Buf snare(float sr, float tone = 1.f, float decay = 0.18f, uint64_t seed = 5) {
    Buf b = make(decay + 0.05f, sr);
    Osc o;
    Rng r(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        f.run(r.bi(), 2600, 0.6f, sr);
        float noise = (f.bp * 0.6f + f.hp * 0.5f) * adExp(t, 0.001f, decay);
        float body = o.sine(185 * (1 + 0.3f * std::exp(-t * 40)), sr) * adExp(t, 0.001f, 0.09f) * tone;
        b[i] = noise + 0.7f * body;
    }
    return b;
}

Buf clap(float sr) {
    Buf b = make(0.3f, sr);
    Rng r(17);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        // Three quick bursts then a tail: several hands, not one.
        float env = 0;
        for (float s : {0.f, 0.011f, 0.022f}) env = std::max(env, t >= s ? std::exp(-(t - s) * 180) : 0.f);
        env = std::max(env, t >= 0.03f ? std::exp(-(t - 0.03f) * 22) * 0.7f : 0.f);
        f.run(r.bi(), 1400, 1.4f, sr);
        b[i] = f.bp * env * 1.6f;
    }
    return b;
}

Buf hat(float sr, float decay, uint64_t seed) {
    Buf b = make(decay + 0.02f, sr);
    Rng r(seed);
    Svf f;
    Osc m[3];
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        // Metallic square cluster plus noise, high-passed.
        float metal = 0;
        const float hz[3] = {3210, 4570, 5830};
        for (int k = 0; k < 3; ++k) metal += m[k].square(std::min(hz[k], sr * 0.4f), sr);
        f.run(0.5f * r.bi() + 0.15f * metal, std::min(7500.f, sr * 0.4f), 0.7f, sr);
        b[i] = f.hp * adExp(t, 0.0005f, decay);
    }
    return b;
}

Buf shaker(float sr, uint64_t seed) {
    Buf b = make(0.09f, sr);
    Rng r(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float env = std::min(1.f, t / 0.02f) * std::exp(-t * 45);
        f.run(r.bi(), std::min(6000.f, sr * 0.4f), 0.9f, sr);
        b[i] = f.hp * env;
    }
    return b;
}

// ---------------------------------------------------------------- voice

// Vowel formants (frequency, bandwidth-ish q, gain) for a high female voice.
struct Formant {
    float hz, q, gain;
};
const Formant kVowelA[] = {{900, 6, 1.0f}, {1400, 8, 0.6f}, {2900, 12, 0.35f}, {3800, 14, 0.2f}};
const Formant kVowelE[] = {{420, 6, 1.0f}, {2400, 10, 0.55f}, {3100, 12, 0.4f}, {4000, 14, 0.2f}};
const Formant kVowelO[] = {{500, 5, 1.0f}, {850, 6, 0.5f}, {2800, 12, 0.15f}, {3500, 14, 0.08f}};

// A voice: a glottal saw with jitter and breath, through four formant band-passes that move
// from one vowel to another. `pitch` and `vowel` (0 = first, 1 = second) are curves in time.
Buf voice(float seconds, float sr, const Curve& pitch, const Curve& amp, const Formant* v0, const Formant* v1,
          const Curve& vowel, float breath, uint64_t seed, float vibratoDepth = 0.03f, float vibratoHz = 6.5f,
          float roughness = 0.f) {
    Buf b = make(seconds, sr);
    Osc src, sub2, lfo;
    Rng r(seed);
    Svf f[4];
    OnePole jitter, flutter;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / sr;
        float j = jitter.lowpass(r.bi(), 30, sr) * 0.04f;
        float hz = pitch(t) * (1 + vibratoDepth * lfo.sine(vibratoHz, sr) + j);
        // Roughness: a fast, irregular amplitude flutter, as in a strained throat.
        float rough = 1 + roughness * clampf(flutter.lowpass(r.bi(), 90, sr) * 10, -1, 1);
        // A strained voice also splits into its half pitch now and then (period doubling).
        float sub = roughness > 0 ? 0.3f * roughness * sub2.saw(hz * 0.5f, sr) : 0.f;
        float g = (src.saw(hz, sr) * 0.8f + sub + breath * r.bi()) * rough;
        float m = clampf(vowel(t), 0, 1);
        float out = 0;
        for (int k = 0; k < 4; ++k) {
            float fh = mixf(v0[k].hz, v1[k].hz, m);
            float q = mixf(v0[k].q, v1[k].q, m);
            f[k].run(g, fh, q, sr);
            out += f[k].bp * mixf(v0[k].gain, v1[k].gain, m);
        }
        b[i] = out * amp(t);
    }
    return b;
}

// ---------------------------------------------------------------- effects

constexpr float SR = 44100;

Buf fxButton() {
    Buf b = make(0.12f, SR);
    Osc o;
    Rng r(1);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float hz = 620 + 700 * std::exp(-t * 60);
        f.run(r.bi(), 3500, 1.5f, SR);
        b[i] = o.sine(hz, SR) * adExp(t, 0.001f, 0.07f) + 0.35f * f.bp * std::exp(-t * 400);
    }
    addReverb(b, SR, 0.15f, 0.3f);
    return b;
}

Buf fxCoin() {
    // The classic two-step coin: a short B5 then a ringing E6.
    Buf b = make(0.7f, SR);
    Osc o1, o2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float first = t < 0.075f ? o1.square(987.8f, SR, 0.5f) * 0.35f : 0.f;
        float second = t >= 0.07f ? o2.square(1318.5f, SR, 0.5f) * 0.35f * adExp(t - 0.07f, 0.001f, 0.55f) : 0.f;
        b[i] = first + second;
    }
    Svf tone;
    for (auto& s : b) {
        tone.run(s, 6000, 0.7f, SR);
        s = tone.lp;
    }
    mixAt(b, bell(2637, 0.5f, SR, 1.5f, 1.41f), 0.07f, SR, 0.25f);
    addReverb(b, SR, 0.2f, 0.4f);
    return b;
}

Buf fxCoinFly() {
    Buf b = make(0.8f, SR);
    const float notes[] = {84, 88, 91, 96, 100};
    for (int k = 0; k < 5; ++k) mixAt(b, bell(midiHz(notes[k]), 0.45f, SR, 2.f, 2.0f), 0.05f * k, SR, 0.5f);
    // A light air swish under the sparkle.
    Rng r(3);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        f.run(r.bi(), 2000 + 6000 * t, 2.f, SR);
        b[i] += f.bp * 0.25f * std::sin(kPi * clampf(t / 0.4f, 0, 1));
    }
    addReverb(b, SR, 0.3f, 0.5f);
    return b;
}

Buf fxCollect() {
    Buf b = make(0.45f, SR);
    Osc o, o2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float hz = 600 * std::pow(3.f, clampf(t / 0.14f, 0, 1));
        float env = adExp(t, 0.003f, 0.35f);
        float ph = kTwoPi * o.phase;
        o.advance(hz, SR);
        float tone = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.12f * std::sin(3 * ph);
        b[i] = env * (0.6f * tone + 0.2f * o2.sine(hz * 4, SR) * std::exp(-t * 10));
    }
    mixAt(b, bell(midiHz(96), 0.3f, SR, 1.5f, 2.0f), 0.13f, SR, 0.35f);
    addReverb(b, SR, 0.2f, 0.4f);
    return b;
}

Buf fxConfetti() {
    Buf b = make(1.4f, SR);
    Rng r(4);
    Svf f, pop;
    // The pop of the cannon.
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        pop.run(r.bi(), 300 + 2500 * std::exp(-t * 30), 0.8f, SR);
        b[i] = pop.lp * adExp(t, 0.001f, 0.18f) * 1.4f;
    }
    // Paper crackle: many tiny ticks, thinning out.
    for (int k = 0; k < 90; ++k) {
        float at = 0.03f + 1.0f * std::pow(r.uni(), 1.8f);
        Buf tick = make(0.012f, SR);
        Svf tf;
        float hz = 2500 + 5000 * r.uni();
        for (size_t i = 0; i < tick.size(); ++i) {
            tf.run(r.bi(), hz, 3.f, SR);
            tick[i] = tf.bp * std::exp(-(i / SR) * 500) * std::min(1.f, i / (0.0007f * SR));
        }
        mixAt(b, tick, at, SR, 0.6f * (1 - at));
    }
    // Sparkles.
    const float notes[] = {91, 96, 100, 103, 108};
    for (int k = 0; k < 8; ++k)
        mixAt(b, bell(midiHz(notes[r.next() % 5]), 0.5f, SR, 1.f, 2.0f), 0.08f + 0.09f * k, SR, 0.18f);
    (void)f;
    addReverb(b, SR, 0.3f, 0.6f);
    return b;
}

Buf fxMoveBoneDone() {
    Buf b = make(0.35f, SR);
    Rng r(6);
    for (float at : {0.f, 0.09f}) {
        Buf knock = make(0.15f, SR);
        Osc o;
        Svf f;
        float base = at == 0 ? 520.f : 780.f;
        for (size_t i = 0; i < knock.size(); ++i) {
            float t = i / SR;
            f.run(r.bi(), base * 2.2f, 4.f, SR);
            knock[i] = o.sine(base, SR) * adExp(t, 0.0005f, 0.06f) + 0.5f * f.bp * std::exp(-t * 200);
        }
        mixAt(b, knock, at, SR);
    }
    addReverb(b, SR, 0.15f, 0.3f);
    return b;
}

Buf fxReceive() {
    Buf b = make(1.2f, SR);
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        mixAt(b, bell(midiHz(notes[k]), 0.9f, SR, 2.f, 1.0f), 0.07f * k, SR, 0.4f);
        mixAt(b, marimba(midiHz(notes[k] + 12), 0.5f, SR), 0.07f * k, SR, 0.3f);
    }
    for (float n : {72.f, 76.f, 79.f}) mixAt(b, bell(midiHz(n + 12), 0.9f, SR, 1.f, 2.0f), 0.3f, SR, 0.2f);
    addReverb(b, SR, 0.3f, 0.6f);
    return b;
}

Buf fxUnlockCity() {
    Buf b = make(1.8f, SR);
    // Rising magic sweep.
    Rng r(8);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float u = clampf(t / 0.6f, 0, 1);
        f.run(r.bi(), 400 + 5000 * u * u, 5.f, SR);
        float sweep = (f.bp * 0.6f + 0.2f * o.sine(300 + 900 * u, SR)) * std::sin(kPi * u) * (t < 0.6f);
        b[i] = sweep;
    }
    // The chord that lands: C major, bells and a soft pad.
    for (float n : {72.f, 76.f, 79.f, 84.f}) {
        mixAt(b, bell(midiHz(n), 1.2f, SR, 2.5f, 1.0f), 0.55f, SR, 0.3f);
        mixAt(b, pad(midiHz(n - 12), 0.5f, SR, 2500), 0.55f, SR, 0.12f);
    }
    mixAt(b, bell(midiHz(96), 1.f, SR, 1.f, 2.0f), 0.6f, SR, 0.2f);
    addReverb(b, SR, 0.35f, 0.7f);
    return b;
}

Buf fxUpgradeHouse() {
    Buf b = make(1.3f, SR);
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        float hold = k == 3 ? 0.5f : 0.07f;
        mixAt(b, lead(midiHz(notes[k]), hold, SR), 0.08f * k, SR, 0.35f);
        mixAt(b, arpPluck(midiHz(notes[k] + 12), SR), 0.08f * k, SR, 0.2f);
    }
    for (float n : {60.f, 64.f, 67.f}) mixAt(b, brass(midiHz(n), 0.5f, SR), 0.24f, SR, 0.15f);
    mixAt(b, bell(midiHz(96), 0.8f, SR, 1.5f, 2.0f), 0.24f, SR, 0.2f);
    addReverb(b, SR, 0.25f, 0.5f);
    return b;
}

Buf fxWin() {
    // Da-da-da DAAA: a short brass fanfare on C with a cymbal-like splash.
    Buf b = make(2.6f, SR);
    struct N {
        float at, hold, note;
    };
    const N phrase[] = {{0.f, 0.1f, 67}, {0.14f, 0.1f, 72}, {0.28f, 0.1f, 76}, {0.42f, 1.1f, 79}};
    for (auto& n : phrase) {
        mixAt(b, brass(midiHz(n.note), n.hold, SR, 0.008f), n.at, SR, 0.4f);
        mixAt(b, brass(midiHz(n.note - 12), n.hold, SR), n.at, SR, 0.2f);
    }
    for (float n : {60.f, 64.f, 67.f, 72.f}) mixAt(b, brass(midiHz(n), 1.0f, SR, 0.006f, 0.6f), 0.42f, SR, 0.16f);
    for (float n : {84.f, 88.f, 91.f}) mixAt(b, bell(midiHz(n), 1.4f, SR, 1.5f, 1.0f), 0.42f, SR, 0.12f);
    mixAt(b, kick(SR, 0.8f, 0.4f), 0.42f, SR, 0.5f);
    mixAt(b, hat(SR, 1.2f, 21), 0.42f, SR, 0.25f);
    mixAt(b, snare(SR), 0.28f, SR, 0.2f);
    addReverb(b, SR, 0.3f, 0.7f);
    return b;
}

Buf fxRollingDot() {
    Buf b = make(0.06f, SR);
    Rng r(10);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        f.run(r.bi(), 2800, 4.f, SR);
        b[i] = (f.bp + 0.4f * o.sine(1900, SR)) * std::exp(-t * 120);
    }
    return b;
}

Buf fxRollingClaim() {
    Buf b = make(1.2f, SR);
    // Cha-ching: the register bell over a rattle of coins.
    Rng r(12);
    for (int k = 0; k < 14; ++k) {
        float at = 0.02f * k + 0.01f * r.uni();
        mixAt(b, bell(3000 + 2500 * r.uni(), 0.15f, SR, 1.f, 1.73f), at, SR, 0.12f);
    }
    for (float n : {84.f, 88.f, 91.f, 96.f}) mixAt(b, bell(midiHz(n), 1.f, SR, 2.f, 1.0f), 0.3f, SR, 0.25f);
    mixAt(b, fxCoin(), 0.25f, SR, 0.5f);
    addReverb(b, SR, 0.25f, 0.5f);
    return b;
}

Buf fxLose() {
    // The sad trombone: three falling notes and a long wobbling last one.
    Buf b = make(2.6f, SR);
    struct N {
        float at, hold, note, vib;
    };
    const N phrase[] = {
        {0.f, 0.3f, 67, 0.004f}, {0.38f, 0.3f, 66, 0.004f}, {0.76f, 0.3f, 65, 0.004f}, {1.14f, 1.05f, 64, 0.02f}};
    for (auto& n : phrase) mixAt(b, brass(midiHz(n.note - 12), n.hold, SR, n.vib, 0.5f), n.at, SR, 0.5f);
    addReverb(b, SR, 0.25f, 0.5f);
    return b;
}

Buf fxShoot() {
    // A knife leaving the hand: a band of air that sweeps up and back down.
    Buf b = make(0.38f, SR);
    Rng r(13);
    Svf f, g, top;
    Curve center{{{0.f, 500.f}, {0.12f, 2600.f}, {0.38f, 900.f}}};
    Curve amp{{{0.f, 0.f}, {0.09f, 1.f}, {0.18f, 0.55f}, {0.38f, 0.f}}};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float n = r.bi();
        f.run(n, center(t), 2.2f, SR);
        g.run(n, center(t) * 1.9f, 3.5f, SR);
        top.run(f.bp + 0.4f * g.bp, center(t) * 3, 0.7f, SR);
        b[i] = top.lp * amp(t);
    }
    addReverb(b, SR, 0.1f, 0.3f);
    return b;
}

Buf fxHit() {
    // Meaty thud: a dropping sine, a squelchy mid body and a short crunchy transient.
    Buf b = make(0.4f, SR);
    Osc o;
    Rng r(15);
    Svf body, crunch;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float hz = 45 + 110 * std::exp(-t * 25);
        float thump = std::tanh(2.2f * o.sine(hz, SR)) * adExp(t, 0.001f, 0.25f);
        body.run(r.bi(), 380 + 900 * std::exp(-t * 30), 1.2f, SR);
        crunch.run(r.bi(), 3000, 0.8f, SR);
        // Phone speakers barely move below 200 Hz: the knock at 240 Hz is what carries there.
        float knock = std::sin(kTwoPi * 240 * t * (1 + 0.5f * std::exp(-t * 40))) * adExp(t, 0.001f, 0.08f);
        b[i] =
            thump + 0.9f * body.lp * adExp(t, 0.001f, 0.12f) + 0.25f * crunch.bp * std::exp(-t * 150) + 0.45f * knock;
    }
    for (auto& s : b) s = std::tanh(1.5f * s);
    return b;
}

Buf fxEnemyDead() {
    // "Oof" and a body hitting the floor: a falling male grunt, then a soft double thud.
    Buf b = make(0.9f, SR);
    Curve pitch{{{0.f, 190.f}, {0.05f, 175.f}, {0.3f, 95.f}}};
    Curve amp{{{0.f, 0.f}, {0.02f, 1.f}, {0.16f, 0.7f}, {0.3f, 0.f}}};
    Curve vowel{{{0.f, 0.f}, {0.3f, 1.f}}};
    Buf grunt = voice(0.3f, SR, pitch, amp, kVowelO, kVowelA, vowel, 0.15f, 33, 0.01f, 5.f);
    compress(grunt, SR, 0.3f, 4.f);
    normalize(grunt, 0.f);
    for (auto& x : grunt) x = std::tanh(2.f * x);
    mixAt(b, grunt, 0, SR, 0.9f);
    for (float at : {0.28f, 0.4f}) {
        Buf thud = make(0.3f, SR);
        Osc o;
        Rng r(34 + int(at * 100));
        Svf f;
        for (size_t i = 0; i < thud.size(); ++i) {
            float t = i / SR;
            f.run(r.bi(), 500, 0.8f, SR);
            thud[i] = o.sine(55 + 60 * std::exp(-t * 30), SR) * adExp(t, 0.002f, 0.18f) +
                      0.6f * f.lp * adExp(t, 0.001f, 0.06f);
        }
        mixAt(b, thud, at, SR, at < 0.3f ? 0.9f : 0.5f);
    }
    addReverb(b, SR, 0.15f, 0.4f);
    return b;
}

Buf fxBomb() {
    Buf b = make(2.4f, SR);
    Rng r(16);
    Svf f, f2;
    Osc sub;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float n = r.bi();
        f.run(n, 150 + 5000 * std::exp(-t * 7), 0.8f, SR);
        f2.run(n, 90 + 400 * std::exp(-t * 2), 0.9f, SR);
        float blast = f.lp * adExp(t, 0.002f, 0.7f);
        float rumble = f2.lp * 2.2f * adExp(t, 0.05f, 2.0f);
        float boom = sub.sine(28 + 55 * std::exp(-t * 9), SR) * adExp(t, 0.002f, 1.1f);
        b[i] = blast + rumble + 1.1f * boom;
    }
    // Debris: crackles in the first second.
    for (int k = 0; k < 60; ++k) {
        float at = 0.05f + 0.9f * std::pow(r.uni(), 1.5f);
        Buf c = make(0.02f, SR);
        Svf cf;
        float hz = 1200 + 2500 * r.uni();
        for (size_t i = 0; i < c.size(); ++i) {
            cf.run(r.bi(), hz, 2.f, SR);
            c[i] = cf.bp * std::exp(-(i / SR) * 250) * std::min(1.f, i / (0.0007f * SR));
        }
        mixAt(b, c, at, SR, 0.35f * (1 - at));
    }
    for (auto& s : b) s = std::tanh(1.8f * s);
    addReverb(b, SR, 0.35f, 0.8f, 0.5f);
    return b;
}

Buf fxHeadShot() {
    Buf b = make(1.0f, SR);
    mixAt(b, fxHit(), 0, SR, 0.5f);
    // The bright ding that says "bullseye".
    mixAt(b, bell(midiHz(93), 0.8f, SR, 2.5f, 1.0f), 0.01f, SR, 0.6f);
    mixAt(b, bell(midiHz(100), 0.7f, SR, 1.5f, 2.0f), 0.01f, SR, 0.3f);
    Rng r(18);
    Svf f;
    for (size_t i = 0; i < size_t(0.03f * SR); ++i) {
        f.run(r.bi(), 5000, 1.f, SR);
        b[i] += 0.4f * f.hp * std::exp(-(i / SR) * 200);
    }
    addReverb(b, SR, 0.25f, 0.5f);
    return b;
}

Buf fxGloveHit() {
    // A boxing punch: a low thump and a leathery smack.
    Buf b = make(0.4f, SR);
    Osc o;
    Rng r(19);
    Svf leather;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float hz = 60 + 90 * std::exp(-t * 30);
        float thump = o.sine(hz, SR) * adExp(t, 0.002f, 0.2f);
        leather.run(r.bi(), 1300 + 1500 * std::exp(-t * 40), 1.4f, SR);
        b[i] = thump + 1.1f * leather.bp * adExp(t, 0.001f, 0.07f);
    }
    for (auto& s : b) s = std::tanh(2.f * s);
    addReverb(b, SR, 0.12f, 0.35f);
    return b;
}

Buf fxSlap() {
    // A cartoon slap: a sharp, bright crack and a short room.
    Buf b = make(0.4f, SR);
    Rng r(20);
    Svf f, body;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float n = r.bi();
        f.run(n, 2200, 0.7f, SR);
        body.run(n, 800, 2.f, SR);
        float env = t < 0.002f ? t / 0.002f : std::exp(-(t - 0.002f) * 60);
        b[i] = (f.hp * 1.2f + body.bp * 0.8f) * env;
    }
    for (auto& s : b) s = std::tanh(2.5f * s);
    addReverb(b, SR, 0.3f, 0.35f, 0.2f);
    return b;
}

Buf fxGhostSmile() {
    // "Hee-hee-hee": a high, breathy, vibrato-laden giggle in a big room.
    Buf b = make(1.6f, SR);
    for (int k = 0; k < 4; ++k) {
        float at = 0.16f * k;
        float p0 = midiHz(84 - 1.5f * k);
        Curve pitch{{{0.f, p0 * 1.06f}, {0.12f, p0 * 0.94f}}};
        Curve amp{{{0.f, 0.f}, {0.02f, 1.f}, {0.09f, 0.6f}, {0.14f, 0.f}}};
        Curve vowel{{{0.f, 0.f}, {0.14f, 0.3f}}};
        mixAt(b, voice(0.15f, SR, pitch, amp, kVowelE, kVowelA, vowel, 0.3f, 30 + k, 0.04f, 9.f), at, SR, 0.8f);
    }
    // The ghostly whistle underneath.
    Osc o, lfo;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float hz = midiHz(79) * (1 + 0.03f * lfo.sine(4.f, SR)) * (1 - 0.15f * t / 1.6f);
        b[i] += 0.18f * o.sine(hz, SR) * std::sin(kPi * clampf(t / 1.2f, 0, 1));
    }
    addEcho(b, SR, 0.13f, 0.35f, 0.25f, 2500);
    addReverb(b, SR, 0.45f, 0.85f, 0.3f);
    return b;
}

Buf shriek(float seconds, uint64_t seed) {
    // A scream: a very high voice on "ah" opening from "ee", pitch leaping up then sagging,
    // rough with jitter and breath.
    float s = seconds;
    Curve pitch{{{0.f, 700.f}, {0.08f, 1150.f}, {0.3f * s, 1250.f}, {0.8f * s, 1150.f}, {s, 850.f}}};
    Curve amp{{{0.f, 0.f}, {0.04f, 1.f}, {0.7f * s, 0.85f}, {s, 0.f}}};
    Curve vowel{{{0.f, 0.f}, {0.12f, 1.f}, {s, 0.8f}}};
    Buf b = voice(s, SR, pitch, amp, kVowelE, kVowelA, vowel, 0.15f, seed, 0.025f, 7.f, 0.35f);
    compress(b, SR, 0.3f, 4.f);
    normalize(b, 0.f);
    for (auto& x : b) x = std::tanh(1.6f * x);
    addReverb(b, SR, 0.2f, 0.5f);
    return b;
}

Buf fxWomenShriek() { return shriek(0.75f, 40); }
Buf fxWomenShriekLong() { return shriek(2.0f, 41); }

Buf fxSmoke() {
    // Poof: a soft air burst, darkening as it spreads.
    Buf b = make(1.0f, SR);
    Rng r(22);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / SR;
        float env = std::min(1.f, t / 0.03f) * std::exp(-t * 4.5f);
        f.run(r.bi(), 300 + 2200 * std::exp(-t * 5), 0.7f, SR);
        b[i] = f.lp * env + 0.3f * o.sine(110 * (1 + std::exp(-t * 20)), SR) * adExp(t, 0.002f, 0.15f);
    }
    addReverb(b, SR, 0.3f, 0.6f);
    return b;
}

// ---------------------------------------------------------------- music

// A loop being written: notes land anywhere in [0, loop + tail); fold() then wraps the tail.
struct Track {
    float sr, bpm;
    float beat() const { return 60.f / bpm; }
    Buf data;
    size_t loopSamples;
    Track(float sr_, float bpm_, int bars, float tail = 3.f) : sr(sr_), bpm(bpm_) {
        loopSamples = static_cast<size_t>(std::lround(bars * 4 * beat() * sr));
        data.assign(loopSamples + size_t(tail * sr), 0.f);
    }
    void at(float beats, const Buf& b, float gain) { mixAt(data, b, beats * beat(), sr, gain); }
    // Folds everything past the loop end onto the start, so the loop joins itself seamlessly.
    Buf fold() const {
        Buf out(data.begin(), data.begin() + long(loopSamples));
        for (size_t i = loopSamples; i < data.size(); ++i) out[(i - loopSamples) % loopSamples] += data[i];
        return out;
    }
};

struct Note {
    float beat, len, midi;
};

// Processes one instrument bus in place: render the notes into their own buffer first, so effects
// (echo, reverb) apply to that instrument only.
Buf bus(const Track& shape) { return Buf(shape.data.size(), 0.f); }

Buf musicBGCity() {
    const float sr = 22050;
    const int bars = 8;
    Track tr(sr, 80, bars);
    const float B = tr.beat();
    // C, Am7, Fmaj7, G6 twice; the second G lifts into the top again.
    const std::vector<std::vector<float>> chords = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64},
                                                    {55, 59, 62, 64}, {60, 64, 67, 71}, {57, 60, 64, 67},
                                                    {53, 57, 60, 64}, {55, 59, 62, 65}};
    const float roots[] = {36, 33, 29, 31, 36, 33, 29, 31};

    Buf keys = bus(tr), bass = bus(tr), drums = bus(tr), mel = bus(tr), pads = bus(tr);
    for (int bar = 0; bar < bars; ++bar) {
        float b0 = bar * 4.f;
        // Electric piano: on the one, a soft push on the and-of-two.
        for (float n : chords[bar]) {
            mixAt(keys, epiano(midiHz(n), 1.3f * B, sr, 0.5f), b0 * B, sr, 0.16f);
            mixAt(keys, epiano(midiHz(n), 1.2f * B, sr, 0.3f), (b0 + 2.5f) * B, sr, 0.11f);
        }
        for (float n : chords[bar]) mixAt(pads, pad(midiHz(n), 3.6f * B, sr, 800), b0 * B, sr, 0.05f);
        // Bass: root, fifth, root, and a walking step into the next bar.
        float r = roots[bar];
        float next = roots[(bar + 1) % bars];
        mixAt(bass, softBass(midiHz(r), 1.3f * B, sr), b0 * B, sr, 0.5f);
        mixAt(bass, softBass(midiHz(r + 7), 0.4f * B, sr), (b0 + 1.5f) * B, sr, 0.35f);
        mixAt(bass, softBass(midiHz(r + 12), 0.9f * B, sr), (b0 + 2) * B, sr, 0.4f);
        mixAt(bass, softBass(midiHz(next + (next > r ? -1 : 1)), 0.8f * B, sr), (b0 + 3) * B, sr, 0.35f);
        // Gentle drums: kick on one and three, rim on two and four, shaker eighths.
        mixAt(drums, kick(sr, 0.6f, 0.3f), b0 * B, sr, 0.55f);
        mixAt(drums, kick(sr, 0.6f, 0.3f), (b0 + 2) * B, sr, 0.45f);
        if (bar % 2 == 1) mixAt(drums, kick(sr, 0.6f, 0.25f), (b0 + 3.5f) * B, sr, 0.3f);
        mixAt(drums, snare(sr, 0.5f, 0.12f, 5 + bar), (b0 + 1) * B, sr, 0.22f);
        mixAt(drums, snare(sr, 0.5f, 0.12f, 9 + bar), (b0 + 3) * B, sr, 0.22f);
        for (int e = 0; e < 8; ++e)
            mixAt(drums, shaker(sr, 100 + bar * 8 + e), (b0 + e * 0.5f) * B, sr, e % 2 ? 0.22f : 0.12f);
    }
    const std::vector<Note> melody = {
        {0, 1, 76},     {1, .5, 79}, {1.5, .5, 81}, {2, 1.5, 79},    {4, 1, 76},     {5, 1, 72},     {6, .5, 74},
        {6.5, 1.5, 76}, {8, 1, 69},  {9, .5, 72},   {9.5, .5, 74},   {10, 1, 76},    {11, 1, 79},    {12, 2, 74},
        {14, 1, 71},    {15, 1, 74}, {16, 1, 76},   {17, .5, 79},    {17.5, .5, 81}, {18, 1.5, 84},  {19.5, .5, 81},
        {20, 1, 79},    {21, 1, 76}, {22, .5, 74},  {22.5, 1.5, 72}, {24, .5, 69},   {24.5, .5, 72}, {25, 1, 77},
        {26, 1, 76},    {27, 1, 72}, {28, 1.5, 74}, {29.5, .5, 76},  {30, 1, 74},    {31, 1, 67}};
    for (auto& n : melody) {
        mixAt(mel, marimba(midiHz(n.midi), std::max(0.6f, n.len * B * 1.2f), sr), n.beat * B, sr, 0.3f);
        mixAt(mel, bell(midiHz(n.midi + 12), 0.5f, sr, 0.8f, 1.0f), n.beat * B, sr, 0.05f);
    }
    addEcho(mel, sr, 0.75f * B, 0.3f, 0.3f, 2500);
    addReverb(mel, sr, 0.5f, 0.7f);
    addReverb(keys, sr, 0.35f, 0.6f);
    addReverb(drums, sr, 0.12f, 0.4f);
    for (size_t i = 0; i < tr.data.size(); ++i) tr.data[i] = keys[i] + bass[i] + drums[i] + mel[i] + pads[i];
    Buf out = tr.fold();
    softClip(out, 1.2f);
    return out;
}

Buf musicInGame() {
    const float sr = 22050;
    const int bars = 12;
    Track tr(sr, 128, bars);
    const float B = tr.beat();
    // Am, F, C, G: the driving minor loop.
    const std::vector<std::vector<float>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const float roots[] = {33, 29, 36, 31};

    Buf drums = bus(tr), bass = bus(tr), arp = bus(tr), ld = bus(tr), pads = bus(tr);
    Buf kickBus = bus(tr);
    for (int bar = 0; bar < bars; ++bar) {
        float b0 = bar * 4.f;
        int c = bar % 4;
        // Four on the floor, clap and snare on two and four, hats on the off-beats and sixteenths.
        for (int q = 0; q < 4; ++q) mixAt(kickBus, kick(sr, 1.f, 0.3f), (b0 + q) * B, sr, 0.8f);
        for (int q : {1, 3}) {
            mixAt(drums, snare(sr, 1.f, 0.16f, 50 + bar), (b0 + q) * B, sr, 0.35f);
            mixAt(drums, clap(sr), (b0 + q) * B, sr, 0.3f);
        }
        for (int s = 0; s < 16; ++s) {
            bool off = s % 4 == 2;
            float g = off ? 0.28f : (s % 2 ? 0.1f : 0.14f);
            mixAt(drums, hat(sr, off ? 0.14f : 0.035f, 200 + bar * 16 + s), (b0 + s * 0.25f) * B, sr, g);
        }
        if (bar == bars - 1)  // a snare roll into the top of the loop
            for (int s = 0; s < 4; ++s)
                mixAt(drums, snare(sr, 0.8f, 0.1f, 80 + s), (b0 + 3 + s * 0.25f) * B, sr, 0.15f + 0.05f * s);
        // Bass: eighths on the root with an octave pop on the off-beats.
        for (int e = 0; e < 8; ++e) {
            float n = roots[c] + (e % 2 ? 12.f : 0.f);
            mixAt(bass, bassPluck(midiHz(n), 0.4f * B, sr, e % 2 ? 1.2f : 0.8f), (b0 + e * 0.5f) * B, sr, 0.45f);
        }
        // Sixteenth arpeggio over the chord, up two octaves and back.
        const auto& ch = chords[c];
        const int pattern[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4, 5, 3, 1};
        for (int s = 0; s < 16; ++s) {
            int k = pattern[s];
            float n = ch[k % 3] + 12 * (k / 3) + 12;
            mixAt(arp, arpPluck(midiHz(n), sr), (b0 + s * 0.25f) * B, sr, 0.12f);
        }
        for (float n : ch) mixAt(pads, pad(midiHz(n), 3.7f * B, sr, 1400), b0 * B, sr, 0.05f);
    }
    const std::vector<Note> melody = {
        {16, .5, 69},   {16.5, .5, 72},   {17, .5, 76},   {17.5, 1, 81},  {18.5, .5, 79}, {19, 1, 76},
        {20, .75, 77},  {20.75, .25, 76}, {21, .5, 72},   {21.5, .5, 69}, {22, 1, 72},    {23, 1, 74},
        {24, .5, 76},   {24.5, .5, 79},   {25, 1, 84},    {26, .5, 83},   {26.5, .5, 79}, {27, 1, 76},
        {28, .5, 74},   {28.5, .5, 76},   {29, 1, 79},    {30, .5, 71},   {30.5, .5, 74}, {31, 1, 79},
        {32, 1, 81},    {33, .5, 79},     {33.5, .5, 81}, {34, 1, 84},    {35, 1, 81},    {36, 1, 77},
        {37, .5, 81},   {37.5, .5, 84},   {38, .5, 77},   {38.5, .5, 76}, {39, 1, 77},    {40, .5, 79},
        {40.5, .5, 76}, {41, .5, 72},     {41.5, .5, 76}, {42, 1, 79},    {43, 1, 84},    {44, 1.5, 83},
        {45.5, .5, 81}, {46, .5, 79},     {46.5, .5, 76}, {47, .5, 74},   {47.5, .5, 76}};
    for (auto& n : melody) mixAt(ld, lead(midiHz(n.midi), n.len * B * 0.9f, sr), n.beat * B, sr, 0.22f);
    // In the first four bars a bell hook answers the arpeggio, so the intro is not empty.
    const std::vector<Note> hook = {{2, .5, 81}, {2.5, .5, 79}, {3, 1, 76}, {10, .5, 84}, {10.5, .5, 83}, {11, 1, 79}};
    for (auto& n : hook) mixAt(ld, bell(midiHz(n.midi), 0.8f, sr, 1.5f, 1.0f), n.beat * B, sr, 0.15f);

    addEcho(arp, sr, 0.75f * B, 0.35f, 0.35f, 2200);
    addEcho(ld, sr, 0.5f * B, 0.25f, 0.2f, 3000);
    addReverb(ld, sr, 0.3f, 0.6f);
    addReverb(drums, sr, 0.1f, 0.35f);
    addReverb(pads, sr, 0.3f, 0.7f);
    // Duck everything but the kick on each beat, the way a compressor keyed on the kick would.
    for (size_t i = 0; i < tr.data.size(); ++i) {
        float t = i / sr;
        float phase = std::fmod(t / B, 1.f);
        float duck = 1 - 0.45f * std::exp(-phase * 9);
        tr.data[i] = kickBus[i] + drums[i] + duck * (bass[i] + arp[i] + ld[i] + pads[i] * 1.3f);
    }
    Buf out = tr.fold();
    softClip(out, 1.4f);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder, e.g. content/Sounds>\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    struct Effect {
        const char* name;
        std::function<Buf()> make;
        float loudDb;  // short-term loudness: frequent small sounds sit lower than big moments
    };
    // The names are the members of keySound, in their order.
    const Effect effects[] = {
        {"Button", fxButton, -14},
        {"Coin", fxCoin, -13},
        {"CoinFly", fxCoinFly, -15},
        {"Collect", fxCollect, -13},
        {"ConfettiExplosion", fxConfetti, -11},
        {"MoveBoneDone", fxMoveBoneDone, -14},
        {"Receive", fxReceive, -12},
        {"UnlockCity", fxUnlockCity, -12},
        {"UpgradeHouse", fxUpgradeHouse, -12},
        {"Win", fxWin, -10},
        {"RollingDot", fxRollingDot, -17},
        {"RollingClaim", fxRollingClaim, -12},
        {"Lose", fxLose, -11},
        {"Shoot", fxShoot, -14},
        {"EnemyDead", fxEnemyDead, -12},
        {"Hit", fxHit, -10},
        {"Bomb", fxBomb, -8},
        {"HeadShot", fxHeadShot, -10},
        {"GloveHit", fxGloveHit, -10},
        {"Slap", fxSlap, -10},
        {"GhostSmile", fxGhostSmile, -13},
        {"WomenShriek", fxWomenShriek, -12},
        {"WomenShriekLong", fxWomenShriekLong, -12},
        {"Smoke", fxSmoke, -14},
    };
    bool ok = true;
    for (const auto& e : effects) {
        Buf b = e.make();
        fadeEdges(b, SR, 0.0005f, 0.01f);
        ok &= save(dir, e.name, std::move(b), SR, e.loudDb);
    }
    // Music sits under the effects: the sources play it at full volume.
    ok &= save(dir, "BGCity", musicBGCity(), 22050, -15.f);
    ok &= save(dir, "InGame", musicInGame(), 22050, -14.f);
    return ok ? 0 : 1;
}
