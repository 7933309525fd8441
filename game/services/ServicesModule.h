#pragma once
// Registers the service components, and has the persistent state make the "Services" node
// (hub + bridge) at start-up when the first scene brings none.
void registerServicesComponents();
