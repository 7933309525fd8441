#pragma once
// Registers the hazard components with the component registry: Dumbbell, BorderGround.
void registerHazardsComponents();
