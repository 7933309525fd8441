#pragma once
// LoadingScene: the opening of the game. It shows the loading panel's bar and percentage
// climbing to 39 % on their own, pauses two seconds, then loads the game scene "Gameplay" in
// the background and maps the real load onto 40 % .. 100 %. The scene switches by itself
// once loaded, which ends this object with the loading scene.
//
// Scene shape: loadingPanel's child 1 holds the bar (child 0, a filled Image) and the
// percentage (child 1, a Text); either may be missing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LoadingScene : public engine::Component {
public:
    ENGINE_COMPONENT(LoadingScene)

    // The first loading object; a later one runs as well but leaves this alone.
    static inline LoadingScene* instance = nullptr;

    engine::Ref<engine::Node> loadingPanel;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    engine::Routine loadScene(std::string nameScene, engine::Ref<engine::Image> imageProcess,
                              engine::Ref<engine::Text> textProcess);
    // A tracking event through the service bridge; nothing happens without one.
    void logEvent(const std::string& key);

    // The percentage shown for a load progress of `progress` (0 .. 0.9 while loading).
    static int percentFor(float progress);
};

// Registers LoadingScene and LoadingDemo with the component registry.
void registerLoadingComponents();
