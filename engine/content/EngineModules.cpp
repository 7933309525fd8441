#include "engine/content/EngineModules.h"

#include "engine/content/Prefab.h"
#include "engine/content/TextAsset.h"

// Each module's registration lives with the module. While a module is still being written its
// header may be missing; the build then goes on without it rather than failing here.
#if __has_include("engine/physics/PhysicsModule.h")
#include "engine/physics/PhysicsModule.h"
#define THROWLINE_HAS_PHYSICS 1
#endif
#if __has_include("engine/anim/AnimModule.h")
#include "engine/anim/AnimModule.h"
#define THROWLINE_HAS_ANIM 1
#endif
#if __has_include("engine/render/RenderModule.h")
#include "engine/render/RenderModule.h"
#define THROWLINE_HAS_RENDER 1
#endif
#if __has_include("engine/ui/UiModule.h")
#include "engine/ui/UiModule.h"
#define THROWLINE_HAS_UI 1
#endif
#if __has_include("engine/audio/AudioModule.h")
#include "engine/audio/AudioModule.h"
#define THROWLINE_HAS_AUDIO 1
#endif

namespace engine {

void registerContentLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    Prefab::registerLoader();
    TextAsset::registerLoader();
}

void registerEngineComponents() {
    registerContentLoaders();
#ifdef THROWLINE_HAS_PHYSICS
    registerPhysicsComponents();
#endif
#ifdef THROWLINE_HAS_ANIM
    registerAnimComponents();
#endif
#ifdef THROWLINE_HAS_RENDER
    registerRenderComponents();
#endif
#ifdef THROWLINE_HAS_UI
    registerUiComponents();
#endif
#ifdef THROWLINE_HAS_AUDIO
    registerAudioComponents();
#endif
}

}  // namespace engine
