#pragma once
// LoadingDemo: a loader that loads a scene by build index and holds the finished load until
// the service hub has applied its settings (ServiceController::ischeckS3), or until 8 s have
// passed since the application started, so the first scene never waits on a slow network
// for long. On its first frame it loads build index 1.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}

class LoadingDemo : public engine::Component {
public:
    ENGINE_COMPONENT(LoadingDemo)

    // Seconds since start after which the load is shown whatever the hub says.
    static constexpr double kMaxHubWait = 8.0;

    engine::Ref<engine::Image> _Loading;

    void fields(engine::Fields& f) override;
    void start() override;

    void LoadLevel(int scene);
    engine::Routine LoadAsyncGame(int scene);

    // The hub's ready flag; a run without a hub is never ready.
    static bool hubReady();
};
