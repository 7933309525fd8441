#include "engine/render/GpuContext.h"

namespace engine::gpu {
namespace {
bool gAlive = false;
}
bool contextAlive() { return gAlive; }
void setContextAlive(bool alive) { gAlive = alive; }
}  // namespace engine::gpu
