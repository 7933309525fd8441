#pragma once
// Adds the render components (Camera, Light, MeshRenderer, ParticleSystem, Skybox) to the
// component registry so content can name them, and the Texture, Mesh and Material asset
// loaders. Safe to call more than once.
namespace engine {
void registerRenderComponents();
}
