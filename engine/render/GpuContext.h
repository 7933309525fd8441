#pragma once
// Whether a GL context made by us is current. GPU objects (textures, meshes) free their GL
// names in their destructors only while it is: after the context is gone the names went
// with it, and headless runs never had any.
namespace engine::gpu {
bool contextAlive();
void setContextAlive(bool alive);
}  // namespace engine::gpu
