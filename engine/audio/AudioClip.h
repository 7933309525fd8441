#pragma once
// AudioClip: one sound as loaded from content ("Sounds/Coin" finds content/Sounds/Coin.wav or
// .ogg) or made in code. A clip keeps its encoded file bytes and what was learnt while checking
// them (length, rate, channels); the device backend decodes it into its own format on first
// play, so loading a clip never needs an open audio device.
//
// Clips are shared (std::shared_ptr) and immutable once made.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    enum class Format { Wav, Ogg };

    // Null, with a log line naming the file, when the file is missing, unreadable or not a
    // WAV or Ogg Vorbis stream that decodes.
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, std::string name);
    // A clip from bytes already in memory (a WAV or Ogg file image); `origin` names it in logs.
    static std::shared_ptr<AudioClip> fromBytes(std::vector<uint8_t> bytes, std::string name,
                                                const std::string& origin);
    // A clip of interleaved 16-bit samples, for clips made in code and for tests.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::span<const int16_t> samples, int sampleRate,
                                                  int channels = 1);
    // A silent mono clip of the given length.
    static std::shared_ptr<AudioClip> silent(std::string name, float seconds, int sampleRate = 22050);

    // The file name without its ending: "Coin" for Sounds/Coin.wav.
    const std::string& name() const { return name_; }
    float length() const { return sampleRate_ > 0 ? static_cast<float>(double(frames_) / sampleRate_) : 0.f; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    int64_t samples() const { return frames_; }  // per channel
    Format format() const { return format_; }
    // The file's bytes. A clip read from a file lets them go once checked and reads them again
    // here, at the first play: a back end decodes a clip once and keeps its own copy, so the
    // sounds never played hold no memory (nor do any in a run without a device).
    const std::vector<uint8_t>& encoded() const;
    // What encoded() holds, without reading the file: for the device plugin, which resolves
    // nothing of the engine's. The engine reads the bytes before it hands a clip to a device.
    const std::vector<uint8_t>& heldBytes() const { return bytes_; }
    // Unique for the life of the process; backends key their decoded copies by it.
    uint64_t serial() const { return serial_; }

    AudioClip(std::string name, std::vector<uint8_t> bytes, Format format, int sampleRate, int channels,
              int64_t frames);

private:
    std::string name_;
    mutable std::vector<uint8_t> bytes_;
    std::filesystem::path file_;  // where a clip from a file reads its bytes again
    Format format_;
    int sampleRate_;
    int channels_;
    int64_t frames_;
    uint64_t serial_;
};

}  // namespace engine
