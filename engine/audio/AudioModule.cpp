/*
 * Registers the audio component type with the engine, and a loader that resolves a path to a .wav
 * or .ogg file and builds a clip named after the file's stem.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine {

void registerAudioComponents() {
    static bool done = false;
    // A second call ends here, so the type and the loader are registered once per process.
    if (done) return;
    done = true;
    ComponentRegistry::instance().add<AudioSource>();
    Assets::registerLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
        auto file = Assets::resolve(path, {".wav", ".ogg"});
        if (!file) {
            log::warn("audio: no sound '{}' under '{}' (looked for .wav and .ogg)", path,
                      Assets::contentRoot().string());
            return nullptr;
        }
        return AudioClip::fromFile(*file, file->stem().string());
    });
}

}  // namespace engine
