// What the player sees when a prank scene offers its choice: each button names the action it
// runs, the two buttons shown sit side by side, the prank camera sees the woman's face past
// the man, and nothing of the rock-paper-scissors game is left over the choice.
#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/actors/AnimAdsTroll_1_Controller.h"
#include "game/actors/AnimAdsTroll_2_Controller.h"
#include "game/actors/AnimAdsTroll_3_Controller.h"
#include "game/actors/AnimAdsTroll_4_Controller.h"
#include "game/actors/ManAdsScript.h"
#include "game/actors/WomanTroll.h"
#include "tests/game/prank/PrankFixture.h"

using namespace pranktest;
using engine::Node;
using engine::vec3;

namespace {

struct SceneCase {
    int scene;
    int level;  // a level whose map holds this scene's checkpoint
    // The action each option runs (its routine), as the player should read it on the button.
    std::vector<std::string> labels;
};

const SceneCase kScenes[] = {
    {1, 2, {"PENCIL", "FEATHER", "SHIRT", "SLAP"}},  // pencilTroll, chickenFeatherTroll, removeT_Shirt, slapTroll
    {2,
     15,
     {"SHIRT", "SKIRT", "ROPE", "FEATHER",
      "GHOST"}},  // removeT_Shirt, removeSkirt, dropRope, chickenFeatherTroll, ghostSkin
    {3, 6, {"SHIRT", "SKIRT", "PENCIL", "FEATHER"}},  // removeT_Shirt, removeSkirt, pencilTroll, chickenFeatherTroll
    {4,
     11,
     {"POKE", "SLAP", "DANCE", "SHIRT", "SKIRT",
      "SPANK"}},  // actionPokeHand, actionSlap, actionDance, removeT_Shirt, removeSkirt, slapButt
};

AnimAdsTrollController* sceneController(int scene) {
    switch (scene) {
        case 1:
            return AnimAdsTroll_1_Controller::instance;
        case 2:
            return AnimAdsTroll_2_Controller::instance;
        case 3:
            return AnimAdsTroll_3_Controller::instance;
        default:
            return AnimAdsTroll_4_Controller::instance;
    }
}

std::vector<Node*> choicePanels(int scene) {
    if (scene == 4) return {AnimAdsTroll_4_Controller::instance->adsChooseOptionPanel.get()};
    auto* c = static_cast<AnimAdsTrollTurnsController*>(sceneController(scene));
    return {c->adsChooseOptionPanelTurn1.get(), c->adsChooseOptionPanelTurn2.get()};
}

std::string label(Node* button) {
    for (engine::Text* t : button->getComponentsInChildren<engine::Text>(true))
        if (!t->text.empty()) return t->text;
    return "";
}

bool overlap(Node* a, Node* b) {
    const auto ra = a->getComponent<engine::RectTransform>()->screenRect();
    const auto rb = b->getComponent<engine::RectTransform>()->screenRect();
    return ra.x < rb.x + rb.width && rb.x < ra.x + ra.width && ra.y < rb.y + rb.height && rb.y < ra.y + ra.height;
}

// Runs the level's chapters until its prank scene has taken over.
bool reachScene(PrankScene& s, AnimAdsTrollController* scene) {
    for (int chapter = 0; chapter < 6; ++chapter) {
        s.killChapter();
        if (s.stepUntil([&] { return static_cast<bool>(scene->pointAds); }, 1.0)) return true;
        if (!s.waitChapterStarted(chapter + 1)) return false;
    }
    return false;
}

// The choice on screen: two buttons, apart; then the prank camera's view of the woman.
void checkChoice(PrankScene& s, AnimAdsTrollController* scene, Node* panel) {
    const std::vector<int> shown = shownOptions(panel);
    ASSERT_EQ(shown.size(), 2u);
    s.harness.step();  // the row lays out what is shown
    EXPECT_FALSE(overlap(panel->child(0)->child(shown[0]), panel->child(0)->child(shown[1])))
        << "options " << shown[0] << " and " << shown[1];

    Node* camNode = scene->camAdsPers.get();
    ASSERT_TRUE(camNode && camNode->activeInHierarchy());
    auto* cam = camNode->getComponentInChildren<engine::Camera>();
    ASSERT_TRUE(cam);
    WomanTroll* woman = scene->womanTroll.get();
    ASSERT_TRUE(woman && woman->headPart);
    const vec3 head = woman->headPart->node().position();
    const vec3 eye = cam->node().position();
    const vec3 s3 = cam->worldToScreenPoint(head);
    const engine::vec2 size = cam->screenSize();
    EXPECT_TRUE(s3.z > 0 && s3.x > 0 && s3.x < size.x && s3.y > 0 && s3.y < size.y) << "her head is in the picture";
    vec3 facing = woman->headPart->node().forward(), toEye = eye - head;
    facing.y = toEye.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(facing), glm::normalize(toEye)), 0.3f) << "she faces the prank camera";
    // The man is no wall between them: his body keeps clear of the line of sight.
    if (ManAdsScript* man = scene->manAdsScript.get()) {
        const vec3 m = man->node().position();
        const engine::vec2 a(eye.x, eye.z), b(head.x, head.z), p(m.x, m.z);
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
        EXPECT_GT(glm::distance(p, a + t * (b - a)), 2.5f) << "the man stands in front of her face";
    }
}

TEST(PrankChoice, EachSceneShowsItsOwnActionsSideBySideAndTheWomansFace) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        bool played = false;
        for (uint64_t seed = 1; seed <= 6 && !played; ++seed) {
            PrankScene s(c.level, seed);
            s.harness.prefs().setInt("Diamond", 1000);  // no coin offer over the level
            s.start();
            AnimAdsTrollController* scene = sceneController(c.scene);
            ASSERT_TRUE(scene);
            // Every option of every panel of the scene says what it does.
            for (Node* panel : choicePanels(c.scene)) {
                ASSERT_TRUE(panel);
                ASSERT_EQ(panel->child(0)->childCount(), static_cast<int>(c.labels.size()));
                for (int i = 0; i < panel->child(0)->childCount(); ++i) {
                    Node* b = panel->child(0)->child(i);
                    EXPECT_EQ(label(b), c.labels[size_t(i)]) << panel->name() << " option " << i;
                    const auto& calls = b->getComponent<engine::Button>()->calls;
                    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                            [&](auto& k) { return k.method == "chooseOption_" + std::to_string(i); }))
                        << panel->name() << " option " << i;
                }
            }
            ASSERT_TRUE(reachScene(s, scene)) << "the scene never took over";
            if (c.scene == 4) {
                auto* rps = AnimAdsTroll_4_Controller::instance;
                ASSERT_TRUE(s.stepUntil([&] { return rps->RPS_Panel->child(1)->activeInHierarchy(); }, 8));
                s.press(rps->RPS_Panel->child(1)->child(0));  // rock
                Node* options = rps->adsChooseOptionPanel.get();
                if (!s.stepUntil([&] { return options->activeInHierarchy() || !scene->camAdsPers->activeSelf(); },
                                 20) ||
                    !options->activeInHierarchy())
                    continue;  // lost the game: no prank this time
                Node* result = rps->winloseRPS_Panel.get();
                for (int side = 0; side < 2; ++side)
                    for (int i = 0; i < 3; ++i)
                        EXPECT_FALSE(result->child(side)->child(i)->activeSelf()) << "a sign is still up";
                EXPECT_FALSE(result->child(2)->activeSelf()) << "\"YOU WIN!\" is still up";
                checkChoice(s, scene, options);
                played = true;
                continue;
            }
            auto* turns = static_cast<AnimAdsTrollTurnsController*>(scene);
            Node* turn1 = turns->adsChooseOptionPanelTurn1.get();
            ASSERT_TRUE(s.waitOffer(turn1));
            checkChoice(s, scene, turn1);
            s.press(turn1->child(0)->child(shownOptions(turn1).front()));
            Node* turn2 = turns->adsChooseOptionPanelTurn2.get();
            ASSERT_TRUE(s.waitOffer(turn2, 12)) << "the first choice never played out";
            checkChoice(s, scene, turn2);
            played = true;
        }
        EXPECT_TRUE(played) << "the rock-paper-scissors game was lost every time";
    }
}

}  // namespace
