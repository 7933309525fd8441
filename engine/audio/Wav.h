#pragma once
// 16-bit PCM WAV files: the one format our own tools write and the engine can build clips from
// without a decoder. Reading any other WAV flavour (float, ADPCM, 8-bit) is SDL's job.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine::wav {

// A complete RIFF/WAVE file holding interleaved 16-bit samples.
std::vector<uint8_t> encode16(std::span<const int16_t> samples, int channels, int sampleRate);

// Writes encode16(...) to `file`; false (and a log line) when the file cannot be written.
bool write16(const std::filesystem::path& file, std::span<const int16_t> samples, int channels, int sampleRate);

}  // namespace engine::wav
