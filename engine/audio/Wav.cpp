#include "engine/audio/Wav.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine::wav {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> encode16(std::span<const int16_t> samples, int channels, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // WAV is little-endian whatever the machine is, so write byte by byte.
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

bool write16(const std::filesystem::path& file, std::span<const int16_t> samples, int channels, int sampleRate) {
    auto bytes = encode16(samples, channels, sampleRate);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        log::error("wav: cannot open '{}' for writing", file.string());
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        log::error("wav: writing '{}' failed", file.string());
        return false;
    }
    return true;
}

}  // namespace engine::wav
