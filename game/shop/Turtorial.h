#pragma once
// Turtorial: the first-play hints, one step at a time.
//
// Steps 0..maxTutorialStep are the children of `tutorialPanel` (the first child of this node),
// in order. Progress is the flag text under the key Turtorial: flag i is "0" while step i is
// open. A poll every 0.2 s keeps the hint of the first open step shown; the scene's controls of
// step i report it done through the bound operation "setTutorial_i", which also closes every
// earlier step. Finishing the last step writes IsDoneTurtorial and the hints never show again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Turtorial : public engine::Component {
public:
    ENGINE_COMPONENT(Turtorial)
    static inline Turtorial* instance = nullptr;

    engine::Ref<engine::Node> tutorialPanel;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void setTutorial(int i);
    // Shows the first open step's hint; true once every step is done (the poll then stops).
    bool checkTutorial();
    engine::Routine delayCheckTutorial();

    // The first open step, or -1 when all are done (for the hints and for tests).
    static int firstOpenStep();
    static std::vector<std::string> flags();
};

void registerTutorialComponents();
