#pragma once
// Registers the components of game/data with the component registry, so content can name them.
void registerDataComponents();
