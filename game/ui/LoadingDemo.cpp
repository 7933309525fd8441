/*
 * Loads a scene in the background, shows its progress on a fill bar and holds the finished load
 * until a ready flag is set or a time limit passes. start() begins this through LoadLevel(), which
 * runs the coroutine.
 */
#include "game/ui/LoadingDemo.h"

#include <memory>

#include "engine/content/SceneLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include "game/services/ServiceController.h"

using namespace engine;

void LoadingDemo::fields(Fields& f) { f("_Loading", _Loading); }

void LoadingDemo::start() { LoadLevel(1); }

void LoadingDemo::LoadLevel(int scene) { startRoutine(LoadAsyncGame(scene)); }

bool LoadingDemo::hubReady() { return ServiceController::instance && ServiceController::instance->ischeckS3; }

Routine LoadingDemo::LoadAsyncGame(int scene) {
    std::shared_ptr<SceneLoadOperation> op = world().service<SceneLoader>().loadSceneAsync(scene);
    // Set before the first yield, so the load cannot switch scenes ahead of the wait below.
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        if (Image* bar = _Loading.get()) bar->setFillAmount(op->progress());
        // The loader reports exactly 0.9 once the scene is loaded and held.
        if (op->progress() == 0.9f) {
            while (!hubReady() && world().time().realtimeSinceStartup < kMaxHubWait) co_await nextFrame();
            // Lifting the hold lets the operation finish, which ends the outer loop.
            op->allowSceneActivation = true;
            if (Image* bar = _Loading.get()) bar->setFillAmount(1.f);
        }
        co_await nextFrame();
    }
}
