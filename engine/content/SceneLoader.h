#pragma once
// SceneLoader: loads content/Scenes/<Name>.json in the background while the current scene
// keeps running, then switches to it.
//
//   auto op = world.service<SceneLoader>().loadSceneAsync("Gameplay");
//   op->allowSceneActivation = false;        // optional: hold the finished load
//   ... each frame: bar = op->progress();    // 0 .. 0.9 while loading, 0.9 held, 1 when shown
//   op->allowSceneActivation = true;         // builds, then switches (kBuildFrames later)
//
// The file is read and parsed on a worker thread while the calling frame goes on; the next
// frame picks the result up (waiting for it if needed, so a load takes the same number of
// frames everywhere). Its nodes are then checked on the main thread, an eighth of them per
// frame (nested prefabs load through Assets, which is main-thread only). Once activation is
// allowed, the new tree is built inactive beside the running scene: its nodes in one frame,
// then its fields (and the assets they load) an eighth per frame, so no frame carries the
// whole load. The switch then happens in the input stage of a frame of its own:
// World::beginScene destroys the old scene's nodes (except those kept with
// dontDestroyOnLoad), node paths are resolved and the new tree is activated.
// A scene that fails to load is logged with the file and the place, leaves the running scene
// alone when the problem is found before the switch, and finishes with failed() true.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class SceneLoadOperation {
public:
    ~SceneLoadOperation();
    // 0..0.9 while loading, 0.9 while held by allowSceneActivation, 1 once the scene is shown.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }
    // When false, the load stops at 0.9 and waits; set it true to switch.
    bool allowSceneActivation = true;

private:
    friend class SceneLoader;
    struct Work;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<Work> work_;
};

class SceneLoader : public Service {
public:
    // Frames from the first frame with activation allowed to the switch, for every scene.
    static constexpr int kBuildFrames = 10;
    explicit SceneLoader(World& world);
    ~SceneLoader() override;

    // Starts loading content/Scenes/<name>.json. Loads run one after another in call order.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string name);
    // By position in content/Scenes/BuildOrder.json (an array of scene names).
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
    // Loads and switches at once (start-up, tools, tests). False when the scene is broken.
    bool loadScene(const std::string& name);

    // The scene names of content/Scenes/BuildOrder.json (empty when there is none).
    static std::vector<std::string> buildOrder();

    // For tests of loading screens: loads stop at `progress` (reading exactly that value) until
    // released, as a slow device would show them.
    void holdProgressAt(float progress) { hold_ = progress; }
    void releaseProgress() { hold_ = -1; }

private:
    void tick();
    // Advances `op` by one frame's worth of work; true when it is finished.
    bool advance(SceneLoadOperation& op);
    bool activate(SceneLoadOperation& op);
    void fail(SceneLoadOperation& op);

    World& world_;
    StageHandlerId tickHandler_;
    std::vector<std::shared_ptr<SceneLoadOperation>> queue_;
    float hold_ = -1;  // < 0: no hold
};

}  // namespace engine
