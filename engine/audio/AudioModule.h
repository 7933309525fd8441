#pragma once
// Registers the audio module with the engine: the AudioSource component type and the loader
// that turns "Sounds/Coin" into content/Sounds/Coin.wav (or .ogg). Call once at start-up.
namespace engine {

void registerAudioComponents();

}  // namespace engine
