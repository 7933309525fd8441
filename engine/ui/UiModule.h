#pragma once
// The UI module's content-facing registration: every UI component type by name, and the
// sprite loader (sprites are named by texture path).
namespace engine {

void registerUiComponents();

}  // namespace engine
