#pragma once
// The contract between Audio and the audio plugin (libthrowline-audio.so), which holds
// SDL_mixer and the codec libraries behind it: a headless run never loads them, and a windowed
// run loads them on the thread that opens the device, beside the first frames, instead of at
// exec. Both sides are built from this tree by the same compiler, so the contract is a C++
// interface (AudioBackend) behind one C entry point whose name carries the contract's version.
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

// The plugin writes its lines through the game's log, which it does not link.
using AudioLogFunction = void(log::Level level, std::string_view message);
// Opens the device: a backend the caller owns, or null with `error` saying why.
using AudioOpenFunction = AudioBackend*(AudioLogFunction* log, std::string& error);

inline constexpr const char* kAudioPlugin = "throwline-audio";
inline constexpr const char* kAudioOpenEntry = "throwline_audio_open_v1";

}  // namespace engine
