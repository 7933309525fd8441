#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

constexpr int kStartChannels = 32;
// Beyond this a burst of one-shots steals nothing: the newest simply does not sound.
constexpr int kMaxChannels = 128;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Set while a failed open keeps SDL's audio subsystem up. Quitting it joins SDL's ALSA hotplug
// thread, which sleeps in 100 ms steps and then probes the cards once more: on a machine with
// no sound card that held the start (or the exit) for 100-200 ms. Left up, the thread sleeps.
bool subsystemKept = false;

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(AudioLogFunction* log, std::string& error) {
    if (!subsystemKept && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = fmt::format("SDL audio did not start ({})", SDL_GetError());
        return nullptr;
    }
    subsystemKept = false;
    Mix_Init(MIX_INIT_OGG);
    // 44.1 kHz stereo with a short buffer: taps must sound within a frame or two.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = fmt::format("no audio device could be opened ({})", Mix_GetError());
        Mix_Quit();
        subsystemKept = true;
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(log));
    int n = Mix_AllocateChannels(kStartChannels);
    b->generations_.assign(n, 0);
    b->channelChunk_.assign(n, nullptr);
    b->say(log::Level::Info, "audio: device open on '{}' with {} channels", SDL_GetCurrentAudioDriver(), n);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [serial, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.serial());
    if (it != chunks_.end()) return it->second;
    const auto& bytes = clip.heldBytes();  // read by the engine before play
    Mix_Chunk* chunk = nullptr;
    if (!bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!chunk)
        say(log::Level::Warn, "audio: clip '{}' could not be decoded for the device ({})", clip.name(), Mix_GetError());
    // A failure is remembered too, so a broken clip logs once rather than on every shot.
    chunks_.emplace(clip.serial(), chunk);
    return chunk;
}

int SdlAudioBackend::freeChannel() {
    int n = static_cast<int>(generations_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    generations_.resize(grown, 0);
    channelChunk_.resize(grown, nullptr);
    return grown > n ? n : -1;
}

VoiceId SdlAudioBackend::play(const AudioClip& clip, const PlayParams& params) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return {};
    int ch = freeChannel();
    if (ch < 0) {
        say(log::Level::Debug, "audio: all {} channels busy, '{}' skipped", generations_.size(), clip.name());
        return {};
    }
    // Volume before start, or the first buffer goes out at the channel's old level.
    Mix_Volume(ch, mixVolume(params.volume));
    if (Mix_PlayChannel(ch, chunk, params.loop ? -1 : 0) < 0) {
        say(log::Level::Warn, "audio: '{}' did not start ({})", clip.name(), Mix_GetError());
        return {};
    }
    channelChunk_[ch] = chunk;
    return {ch, ++generations_[ch]};
}

bool SdlAudioBackend::owns(VoiceId voice) const {
    return voice.index >= 0 && voice.index < static_cast<int32_t>(generations_.size()) &&
           generations_[voice.index] == voice.generation;
}

void SdlAudioBackend::stop(VoiceId voice) {
    if (owns(voice)) Mix_HaltChannel(voice.index);
}

bool SdlAudioBackend::isPlaying(VoiceId voice) const {
    return owns(voice) && Mix_Playing(voice.index) && Mix_GetChunk(voice.index) == channelChunk_[voice.index];
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
    if (isPlaying(voice)) Mix_Volume(voice.index, mixVolume(volume));
}

void SdlAudioBackend::pauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudioBackend::stopAll() { Mix_HaltChannel(-1); }

}  // namespace engine

extern "C" __attribute__((visibility("default"))) engine::AudioBackend* throwline_audio_open_v1(
    engine::AudioLogFunction* log, std::string& error) {
    return engine::SdlAudioBackend::open(log, error).release();
}

// The entry point must match the contract's type exactly.
static_assert(std::is_same_v<decltype(throwline_audio_open_v1), engine::AudioOpenFunction>);
