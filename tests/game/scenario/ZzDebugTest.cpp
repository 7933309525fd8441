/*
 * Plays the first level through, then prints where the win panel's arrow, its strip and the
 * strip's two end markers lie, checking nothing itself.
 */
#include <gtest/gtest.h>
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/game/scenario/ScenarioPlayer.h"
TEST(ZzDebug, Arrow) {
    GameHarness h;
    auto r = scenario::playLevel(h, 0);
    engine::Node* s = UIController::instance->winPanel->child(0)->child(2)->child(2);
    engine::Node* arrow = s->child(1);
    engine::Node* ends = s->child(2);
    auto claim = UIController::instance->winPanel->child(0)->child(3)->child(0)->child(0)->child(0)->getComponent<engine::Text>();
    printf("L %f %f R %f %f parent %f %f\n", ends->child(0)->position().x, ends->child(0)->position().y, ends->child(1)->position().x, ends->child(1)->position().y, s->position().x, s->position().y);
    // Here i counts frames, so 24 lines come out, the first after 5 frames and the last after 120,
    // pairing each arrow position with the claim text.
    for (int i = 0; i < 120; i += 5) { h.step(5); printf("arrow x %f local %f text %s\n", arrow->position().x, arrow->localPosition().x, claim ? claim->text.c_str() : "?"); }
}
