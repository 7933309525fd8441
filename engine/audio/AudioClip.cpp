/*
 * Builds clips from files, memory or raw samples, checking encoded data before a clip is made.
 * File input passes through fromBytes, which picks the WAV or Ogg check by the leading bytes;
 * samples are encoded as WAV, so those clips hold a file image too. Input that fails a check
 * yields null and a warning.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <atomic>
#include <cstring>

#include "engine/audio/Wav.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Atomic, so clips created on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};

bool startsWith(const std::vector<uint8_t>& bytes, const char* magic) {
    size_t n = std::strlen(magic);
    // The size test comes first so that memcmp doesn't read past the end of a short buffer.
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// SDL's WAV reader knows every PCM flavour and rejects truncated files; we only need it to
// tell us the file is sound and how long it is.
std::shared_ptr<AudioClip> checkWav(std::vector<uint8_t> bytes, std::string name, const std::string& origin) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL reads these bytes in place, without a copy, so `bytes` may be moved into the clip only
    // after the load is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close `rw` itself, on failure as well as success.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        log::warn("audio: '{}' is not a readable WAV file ({}); it will not play", origin, SDL_GetError());
        return nullptr;
    }
    // The decoded audio is dropped at once; only its length and format are needed below.
    SDL_FreeWAV(buffer);
    // A frame is one sample for each channel. For 16-bit stereo that is 16 / 8 * 2 = 4 bytes, so
    // 176400 bytes make 44100 frames.
    int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    int64_t frames = frameBytes > 0 ? length / frameBytes : 0;
    return std::make_shared<AudioClip>(std::move(name), std::move(bytes), AudioClip::Format::Wav, spec.freq,
                                       spec.channels, frames);
}

std::shared_ptr<AudioClip> checkOgg(std::vector<uint8_t> bytes, std::string name, const std::string& origin) {
    int error = 0;
    // The decoder works directly on `bytes`, so it is queried and closed before they are moved
    // into the clip.
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) {
        log::warn("audio: '{}' is not a readable Ogg Vorbis file (error {}); it will not play", origin, error);
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // The count is per channel, matching the frames computed for WAV.
    int64_t frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    return std::make_shared<AudioClip>(std::move(name), std::move(bytes), AudioClip::Format::Ogg,
                                       static_cast<int>(info.sample_rate), info.channels, frames);
}

}  // namespace

// Takes the description as given, without checking it against the bytes, and draws a fresh serial,
// so two clips made from identical data still differ for a backend's cache.
AudioClip::AudioClip(std::string name, std::vector<uint8_t> bytes, Format format, int sampleRate, int channels,
                     int64_t frames)
    : name_(std::move(name)),
      bytes_(std::move(bytes)),
      format_(format),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      serial_(g_nextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file, std::string name) {
    auto bytes = Assets::readFile(file);
    if (!bytes) {
        log::warn("audio: cannot open '{}'; the sound will not play", file.string());
        return nullptr;
    }
    return fromBytes(std::move(*bytes), std::move(name), file.string());
}

std::shared_ptr<AudioClip> AudioClip::fromBytes(std::vector<uint8_t> bytes, std::string name,
                                                const std::string& origin) {
    // The content decides the format, not the file's ending: an Ogg stream named .wav still loads.
    if (startsWith(bytes, "RIFF")) return checkWav(std::move(bytes), std::move(name), origin);
    if (startsWith(bytes, "OggS")) return checkOgg(std::move(bytes), std::move(name), origin);
    log::warn("audio: '{}' is neither WAV nor Ogg ({} bytes); it will not play", origin, bytes.size());
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::span<const int16_t> samples, int sampleRate,
                                                  int channels) {
    // Keeps the division below from dividing by zero.
    if (channels < 1) channels = 1;
    // An incomplete last frame isn't counted: 5 samples in 2 channels give 2 frames.
    int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    return std::make_shared<AudioClip>(std::move(name), wav::encode16(samples, channels, sampleRate), Format::Wav,
                                       sampleRate, channels, frames);
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, float seconds, int sampleRate) {
    // Half a second at 22050 Hz gives 11025 zeros; zero or negative lengths give an empty clip.
    std::vector<int16_t> zeros(static_cast<size_t>(seconds > 0 ? seconds * sampleRate : 0), 0);
    return fromSamples(std::move(name), zeros, sampleRate);
}

}  // namespace engine
