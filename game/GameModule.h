#pragma once
// Makes every game component nameable from content. Call after engine::registerEngineComponents().
void registerGameComponents();
