/*
 * Builds a whole 16-bit PCM WAV file in memory, header first and samples after it, and can write
 * it to disk in one go. The writer checks no bounds, so the buffer size and the sequence of fields
 * must be changed together.
 */
#include "engine/audio/Wav.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine::wav {
namespace {

// Writes little-endian fields at a cursor into a buffer sized up front (WAV is little-endian
// whatever the machine is).
struct Writer {
    uint8_t* p;
    void u32(uint32_t v) {
        // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void u16(uint16_t v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(t[i]);
    }
};

}  // namespace

std::vector<uint8_t> encode16(std::span<const int16_t> samples, int channels, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The 44 header bytes are 12 for the RIFF part, 24 for the format chunk and 8 for the data
    // chunk's tag and size.
    std::vector<uint8_t> out(44 + size_t(dataBytes));
    Writer w{out.data()};
    w.tag("RIFF");
    // This size leaves out the RIFF tag and the size field itself, hence 44 - 8 = 36.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(static_cast<uint16_t>(channels));
    w.u32(static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    w.u32(static_cast<uint32_t>(sampleRate * channels * 2));
    w.u16(static_cast<uint16_t>(channels * 2));
    w.u16(16);
    w.tag("data");
    w.u32(dataBytes);
    for (int16_t s : samples) w.u16(static_cast<uint16_t>(s));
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
