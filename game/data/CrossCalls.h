#pragma once
// How game code calls across the folders of game/: one way, through `instance`.
//
// The folders are layers, bottom first: data, services, ui, actors, level, shop (GameModule
// above them all registers every layer's components). A layer includes the headers of layers
// below it and never of one above; CI checks both (layering.game_* in tests/).
//
// Calling down: every controller of a scene is reached through its own
// `static inline T* instance`, set in awake and cleared in onDestroy. A null instance means
// "that controller is not in this scene", and the caller skips the call:
//
//     if (auto* bridge = BridgeController::instance) bridge->ShowBannerAd();
//
// Calling up: the lower layer declares a small interface named for both ends, lower first
// (ActorLevel: the level as the actors see it), holding only what it calls. It derives from
// Upward<Itself>, which gives it the same `instance` slot, and the caller writes exactly what it
// writes for a controller below:
//
//     if (auto* level = ActorLevel::instance) level->checkNonEnemyAlive();
//
// The upper layer fills the slot: a controller that implements the interface sets it beside
// its own `instance` in awake and clears it in onDestroy (GameplayController for ActorLevel);
// a layer whose answer does not hang on one controller sets it to a static adapter when it
// registers its components (the UI's answers for the services, in UIController.cpp; the
// shop's screens for the UI hub). DataHooks, whose answers go to three layers at once, is
// filled by registerGameComponents (GameModule.cpp), above them all. Grep for "Upward<" to see
// every call that goes up.
//
// Happenings that any number of listeners follow are engine::ActionList members of the class
// that raises them (MyTime::onOpenAppNewDay, BirthYearQuestion::onAnswered), not calls.

template <class Interface>
class Upward {
public:
    // The implementation the upper layer registered; null when it has none right now.
    static inline Interface* instance = nullptr;

protected:
    ~Upward() = default;
};
