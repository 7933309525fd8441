#pragma once
// Plays a level of the real game scene the way a player does: every tap goes through
// engine::Input at the window pixel of an enemy's head (projected with the gameplay camera),
// the boss rocket is fired by tapping its button, and nothing calls a game operation. It
// writes down, for every chapter the camera leaves, how many of its enemies were dead then.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "tests/support/GameHarness.h"

namespace scenario {

struct ChapterResult {
    int chapter = 0;
    int enemies = 0, dead = 0;
    int miniBosses = 0, miniBossesDead = 0;
};

struct LevelResult {
    bool ready = false;  // the level came up and waited for the first tap
    std::string map;
    int isPlaying = -2;
    bool won = false;  // the win panel came up with the level won
    int taps = 0;
    bool rocketPressed = false;
    bool rocketPanelSeen = false;
    int offersDeclined = 0;  // one-time and super-weapon offers turned down on the way
    int prankChoices = 0;    // options picked in prank scenes
    double seconds = 0;      // game time from the first frame of play to the end
    std::vector<ChapterResult> chapters;
    int countEnemyLevel = 0, countEnemyLevelDead = 0, headShotCount = 0;
    int coinBonus = 0, coinEnd = 0;
    int diamondBefore = 0, diamondAfter = 0;
    int savedLevel = -1;  // the save record's "Level" after the win was paid
};

// Loads "Gameplay" in `h`, switches the level to play to `levelIndex` before it is built, and
// plays until the level is won or lost or `maxSeconds` of frames have run. `eachFrame`, when
// given, looks at the game before every frame of play.
LevelResult playLevel(GameHarness& h, int levelIndex, double maxSeconds = 90,
                      const std::function<void()>& eachFrame = {});

// Plays the level that is waiting for its first tap, as playLevel does.
LevelResult playCurrentLevel(GameHarness& h, double maxSeconds = 90, const std::function<void()>& eachFrame = {});

// Taps the middle of the button of an open `panel` whose press runs `method`; false when the
// panel is closed or has no such button.
bool pressButton(GameHarness& h, engine::Node* panel, const char* method);

// Brings the real scene up on `levelIndex` and steps until it waits for the first tap.
bool openLevel(GameHarness& h, int levelIndex);

// The window pixel (top-left origin) of a world point in the gameplay camera; false when off screen.
bool toWindow(const engine::vec3& world, engine::vec2& windowPx);

}  // namespace scenario
