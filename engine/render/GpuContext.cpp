#include "engine/render/GpuContext.h"

#include <SDL.h>

namespace engine::gpu {
namespace {
bool gAlive = false;
uint64_t gGeneration = 0;
}  // namespace
// Asking SDL too covers a window closed before the last mesh or texture let go.
bool contextAlive() { return gAlive && SDL_GL_GetCurrentContext() != nullptr; }
void setContextAlive(bool alive) { gAlive = alive; }
uint64_t generation() { return gGeneration; }
uint64_t newGeneration() { return ++gGeneration; }
}  // namespace engine::gpu
