#pragma once
// Registers the service components.
void registerServicesComponents();

namespace engine {
class World;
}
// Makes the "Services" node (hub + bridge) at the end of the first frame when the scene brings
// none; the persistent state asks for it at start-up (DataHooks::startServices).
void ensureServices(engine::World& world);
