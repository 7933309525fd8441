#pragma once
// Whether a GL context made by us is current, and which renderer's GPU objects are valid.
// Textures and meshes free their GL names in their destructors only while the context that
// made them is current: after it is gone the names went with it, and headless runs never
// had any. Each GL renderer starts a new generation; names from an older one are dropped
// and made again (a world made after another in the same context leaks the old ones, which
// is only tests and tools).
#include <cstdint>

namespace engine::gpu {
bool contextAlive();
void setContextAlive(bool alive);
uint64_t generation();
uint64_t newGeneration();
}  // namespace engine::gpu
