// The two scenes as the game sees them once loaded: through the real loader (nested panel
// prefabs, node paths, field types) and through the references the controllers hold, every
// child position the level controller, the UI hub and the loaders address is there and
// carries what the code reads from it; buttons point at live controllers; panels fit on a
// 9:16 screen and on a wide one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StaticVar.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Node;

// Controllers of areas that may not be registered in this build yet stand in as a bare
// component, so the scene's shape can still be loaded and checked.
class StandIn : public engine::Component {
public:
    ENGINE_COMPONENT(StandIn)
};

void registerStandIns() {
    auto& registry = engine::ComponentRegistry::instance();
    for (const char* type :
         {"ShopController", "ServiceController", "BridgeController", "LoadingScene", "AnimAdsTroll_1_Controller",
          "AnimAdsTroll_2_Controller", "AnimAdsTroll_3_Controller", "AnimAdsTroll_4_Controller"})
        if (!registry.has(type))
            registry.add(type, [](Node& n) -> engine::Component& { return n.addComponent<StandIn>(); });
}

// "0/2/1" -> child 0, its child 2, its child 1; null when any step is missing.
Node* at(Node* n, const std::string& path) {
    size_t i = 0;
    while (n && i < path.size()) {
        size_t j = path.find('/', i);
        int index = std::stoi(path.substr(i, j == std::string::npos ? std::string::npos : j - i));
        n = index < n->childCount() ? n->child(index) : nullptr;
        i = j == std::string::npos ? path.size() : j + 1;
    }
    return n;
}

std::string where(Node* n) {
    std::string s;
    for (; n; n = n->parent()) s = "/" + n->name() + s;
    return s;
}

template <class F>
void walk(Node* n, F&& f) {
    f(n);
    for (auto& c : n->children()) walk(c.get(), f);
}

class GameplayScene : public ::testing::Test {
protected:
    void SetUp() override {
        registerStandIns();
        ASSERT_TRUE(h.loadScene("Gameplay"));
        h.step(1);
        ui = UIController::instance;
        gc = GameplayController::instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(gc, nullptr);
    }
    GameHarness h;
    UIController* ui = nullptr;
    GameplayController* gc = nullptr;
};

enum class Kind { Node, Text, Image, FilledImage, Button };

struct Address {
    const char* panel;
    const char* path;  // child indexes from the panel, "" for the panel itself
    Kind kind;
};

Node* panelNamed(UIController& ui, GameplayController& gc, const std::string& name) {
    if (name == "menu") return ui.menuPanel.get();
    if (name == "inGame") return ui.inGamePanel.get();
    if (name == "win") return ui.winPanel.get();
    if (name == "lose") return ui.losePanel.get();
    if (name == "continue") return ui.continuePanel.get();
    if (name == "notice") return ui.noticationTextPanel.get();
    if (name == "loading") return ui.loadingScenePanel.get();
    if (name == "setting") return ui.settingPanel.get();
    if (name == "newWeapon") return gc.newWeaponPanel.get();
    if (name == "shootBoss") return gc.shootBossPanel.get();
    if (name == "superWeapon") return gc.superWeaponPanel.get();
    if (name == "upgrade") return gc.upgradePos.get();
    if (name == "bank") return gc.bankPos.get();
    if (name == "bankEarn") return gc.bankEarnPanel.get();
    if (name == "chest") return gc.specialChessPanel.get();
    if (name == "weapons") return gc.weaponsPoint.get();
    return nullptr;
}

}  // namespace

TEST_F(GameplayScene, EveryAddressedChildCarriesWhatTheCodeReads) {
    const Address table[] = {
        // level progress and label, how-to-play hint
        {"inGame", "0/0/0", Kind::FilledImage},
        {"inGame", "0/0/1/0", Kind::Text},
        {"inGame", "1", Kind::Node},
        // win: gift bar, kill count, coins, multiplier strip, claim and second button
        {"win", "0/1/0/0", Kind::FilledImage},
        {"win", "0/1/0/1", Kind::Text},
        {"win", "0/2/0/0", Kind::Text},
        {"win", "0/2/1/0", Kind::Text},
        {"win", "0/2/2/0/6/0", Kind::Node},
        {"win", "0/2/2/1", Kind::Node},
        {"win", "0/2/2/2/0", Kind::Node},
        {"win", "0/2/2/2/1", Kind::Node},
        {"win", "0/3/0", Kind::Button},
        {"win", "0/3/0/0/0", Kind::Text},
        {"win", "0/3/1", Kind::Button},
        // lose level text; continue countdown and skip control
        {"lose", "0/0/0", Kind::Text},
        {"continue", "0/1", Kind::Text},
        {"continue", "0/2/1", Kind::Button},
        // campaign row; notice; loading bar and percentage; settings rows
        {"menu", "1/0", Kind::Node},
        {"notice", "0", Kind::Text},
        {"loading", "1/0", Kind::FilledImage},
        {"loading", "1/1", Kind::Text},
        {"setting", "0/2/2", Kind::Node},
        {"setting", "0/3/1", Kind::Node},
        {"setting", "0/4/2", Kind::Node},
        // new knife pictures and second button; rocket hint
        {"newWeapon", "0/1/0", Kind::Node},
        {"newWeapon", "0/2/1", Kind::Button},
        {"shootBoss", "0", Kind::Node},
        // super weapon items with highlights, advertisement button
        {"superWeapon", "0/1/0/3", Kind::Node},
        {"superWeapon", "0/1/2/3", Kind::Node},
        {"superWeapon", "0/2", Kind::Button},
        // upgrade cards: level text, bar, price text, max mark, effect spot
        {"upgrade", "0/0/2/0", Kind::Text},
        {"upgrade", "0/0/2/1/0", Kind::FilledImage},
        {"upgrade", "0/0/3/0", Kind::Text},
        {"upgrade", "0/0/6", Kind::Node},
        {"upgrade", "0/1", Kind::Node},
        {"upgrade", "1/0/2/1/0", Kind::FilledImage},
        {"upgrade", "1/0/3/0", Kind::Text},
        {"upgrade", "1/0/6", Kind::Node},
        // bank widget and payout panel
        {"bank", "0", Kind::Button},
        {"bank", "0/2/0", Kind::FilledImage},
        {"bank", "0/2/1", Kind::Text},
        {"bankEarn", "0/1/2", Kind::Text},
        {"bankEarn", "0/2/3", Kind::Node},
        {"bankEarn", "0/2/1/1", Kind::Button},
        // special chest: top prize pictures, chests with their amount, advertisement and close
        {"chest", "0/0/1/0", Kind::Node},
        {"chest", "0/1/0/1/0/0", Kind::Text},
        {"chest", "0/1/8", Kind::Button},
        {"chest", "0/2", Kind::Button},
        {"chest", "0/3", Kind::Button},
        // the hand: knives, rocket launcher, glove and TNT holders
        {"weapons", "0", Kind::Node},
        {"weapons", "1", Kind::Node},
        {"weapons", "2/0", Kind::Node},
        {"weapons", "2/1", Kind::Node},
    };
    for (const Address& a : table) {
        SCOPED_TRACE(std::string(a.panel) + " child " + a.path);
        Node* panel = panelNamed(*ui, *gc, a.panel);
        ASSERT_NE(panel, nullptr) << "the controller's reference is not set";
        Node* n = at(panel, a.path);
        ASSERT_NE(n, nullptr);
        switch (a.kind) {
            case Kind::Node:
                break;
            case Kind::Text:
                EXPECT_NE(n->getComponent<engine::Text>(), nullptr) << where(n);
                break;
            case Kind::Image:
                EXPECT_NE(n->getComponent<engine::Image>(), nullptr) << where(n);
                break;
            case Kind::FilledImage: {
                auto* img = n->getComponent<engine::Image>();
                ASSERT_NE(img, nullptr) << where(n);
                EXPECT_EQ(img->type, engine::Image::Type::Filled) << where(n) << " is a bar: its fill is what moves";
                break;
            }
            case Kind::Button:
                EXPECT_NE(n->getComponent<engine::Button>(), nullptr) << where(n);
                break;
        }
    }
}

TEST_F(GameplayScene, ListsAndHoldersMatchTheTables) {
    // one knife model and one new-knife picture per knife key, named by the key
    Node* knives = at(gc->weaponsPoint.get(), "0");
    Node* pictures = at(gc->newWeaponPanel.get(), "0/1/0");
    Node* prize = at(gc->specialChessPanel.get(), "0/0/1/0");
    for (Node* holder : {knives, pictures, prize}) {
        ASSERT_NE(holder, nullptr);
        for (const auto* keys : {&StaticVar::knifeKeyRare1, &StaticVar::knifeKeyRare2, &StaticVar::knifeKeyRare3})
            for (const auto& key : *keys) EXPECT_NE(holder->find(key), nullptr) << where(holder) << " lacks " << key;
    }
    // seven multiplier zones; three roulette items; four payout groups
    EXPECT_EQ(at(ui->winPanel.get(), "0/2/2/0")->childCount(), 7);
    EXPECT_EQ(at(gc->superWeaponPanel.get(), "0/1")->childCount(), 3);
    EXPECT_EQ(at(gc->bankEarnPanel.get(), "0/2")->childCount(), 4);
    // campaign row: nodes at even indexes, three faces, each with current and completed marks
    Node* row = at(ui->menuPanel.get(), "1/0");
    ASSERT_EQ(row->childCount() % 2, 1);
    for (int j = 0; j < row->childCount(); j += 2)
        for (int face = 0; face < 3; ++face)
            EXPECT_NE(at(row, std::to_string(j) + "/" + std::to_string(face) + "/2"), nullptr);
    EXPECT_NE(at(row, "0/0/0")->getComponent<engine::Text>(), nullptr);
    EXPECT_NE(at(row, "0/0/1/0")->getComponent<engine::Text>(), nullptr);

    // counters; key slots start empty
    ASSERT_FALSE(ui->rubyPos.empty());
    for (auto& r : ui->rubyPos) EXPECT_NE(at(r.get(), "0/1")->getComponent<engine::Text>(), nullptr);
    ASSERT_FALSE(ui->keyPos.empty());
    for (auto& k : ui->keyPos) {
        EXPECT_EQ(k->childCount(), 3);
        for (auto& slot : k->children()) EXPECT_FALSE(slot->child(0)->activeSelf());
    }

    // effect pools: groups found by name (level) and by position (hub), effects waiting inactive
    for (const char* name : {"BloodHitExplosion", "HeadShotEffect"}) {
        Node* group = gc->effectPool->find(name);
        ASSERT_NE(group, nullptr) << name;
        EXPECT_GE(group->childCount(), 3);
        for (auto& e : group->children()) EXPECT_FALSE(e->activeSelf());
    }
    const char* hubGroups[] = {"BuildEffect", "BuiltEffectWinTurn", "ProcessEffect", "EggOpenEffect"};
    for (int g = 0; g < 4; ++g) EXPECT_EQ(ui->effectGameplayPool->child(g)->name(), hubGroups[g]);
}

TEST_F(GameplayScene, CameraRigCarriesTheHand) {
    Node* cam = &gc->mainCam->node();
    EXPECT_EQ(cam->parent(), gc->camFollowPos.get()) << "the camera travels with the follow node";
    EXPECT_EQ(cam->tag(), "MainCamera");
    for (Node* n = gc->weaponsPoint.get();; n = n->parent()) {
        ASSERT_NE(n, nullptr) << "the weapons are not under the camera";
        if (n == cam) break;
    }
    EXPECT_NE(gc->pointCreateKnife.get(), nullptr);
    EXPECT_NE(gc->pointCreatBulletSuperWeapon.get(), nullptr);
    EXPECT_EQ(gc->posInstantiateRocket->parent(), at(gc->weaponsPoint.get(), "1"));
    EXPECT_EQ(gc->mapPos->childCount(), 0) << "no map is left in the scene";
    ASSERT_FALSE(gc->cameraAds.empty());
    EXPECT_NE(gc->cameraAds[0].get(), nullptr);
    EXPECT_EQ(gc->state().animationCurve.size(), 5u);
}

TEST_F(GameplayScene, ButtonsPointAtLiveControllers) {
    int buttons = 0;
    walk(h.world().find("Canvas"), [&](Node* n) {
        auto* b = n->getComponent<engine::Button>();
        if (!b) return;
        ++buttons;
        EXPECT_FALSE(b->calls.empty()) << where(n) << " does nothing";
        for (auto& c : b->calls) {
            ASSERT_NE(c.target.get(), nullptr) << where(n) << " calls " << c.method << " on nothing";
            EXPECT_FALSE(c.target->components().empty()) << where(n) << " calls " << c.method << " on a bare node";
        }
    });
    EXPECT_GT(buttons, 60);
}

TEST_F(GameplayScene, InputBlockersCoverTheWholeScreen) {
    for (Node* b : {ui->notRaycast.get(), ui->notRaycastUnlockDino.get()}) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(where(b));
        EXPECT_FALSE(b->activeSelf()) << "blockers wait hidden";
        auto* img = b->getComponent<engine::Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->raycastTarget) << "a blocker must catch the touches it covers";
        engine::PixelRect r = b->getComponent<engine::RectTransform>()->screenRect();
        EXPECT_LE(r.x, 0.f);
        EXPECT_LE(r.y, 0.f);
        EXPECT_GE(r.right(), 1080.f);
        EXPECT_GE(r.top(), 1920.f);
    }
    // the black covers fade out before they are hidden, and must not block taps meanwhile
    for (Node* cover : {ui->blackBG.get(), gc->blackBGFadeAds.get()}) {
        ASSERT_NE(cover, nullptr);
        EXPECT_FALSE(cover->getComponent<engine::Image>()->raycastTarget) << where(cover);
    }
}

// Every control of a popup lies inside the screen, on a portrait phone and on a wide window
// (where the hub switches the canvas to match the height).
class GameplayLayout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GameplayLayout, PanelsFitOnScreen) {
    GameHarness h;  // registers the real types first; stand-ins fill only the gaps
    registerStandIns();
    auto [w, hgt] = GetParam();
    h.input().setScreenSize(w, hgt);
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step(2);
    ASSERT_NE(UIController::instance, nullptr);
    UIController::instance->setOrthographicSize(0.6f);  // as the level controller does at scene start
    const float slack = 2.f;
    int checked = 0;
    const auto* canvas = h.world().find("Canvas")->getComponent<engine::Canvas>();
    walk(h.world().find("Canvas"), [&](Node* n) {
        // the option rows of the prank scenes are laid out by their own scenes
        if (where(n).find("TrollPanels") != std::string::npos) return;
        // a hidden node takes its landscape place when it is shown; here, parents first
        if (auto* wide = n->getComponent<engine::LandscapeLayout>()) wide->apply(*canvas);
        if (!n->getComponent<engine::Button>() && !n->getComponent<engine::Text>()) return;
        auto* rt = n->getComponent<engine::RectTransform>();
        if (!rt) return;
        engine::PixelRect r = rt->screenRect();
        ++checked;
        EXPECT_GE(r.x, -slack) << where(n);
        EXPECT_GE(r.y, -slack) << where(n);
        EXPECT_LE(r.right(), float(w) + slack) << where(n);
        EXPECT_LE(r.top(), float(hgt) + slack) << where(n);
    });
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameplayLayout,
                         ::testing::Values(std::make_pair(1080, 1920), std::make_pair(1080, 2340),
                                           std::make_pair(1200, 900), std::make_pair(1536, 2048)));

TEST(LoadingScene, PanelHoldsBarAndPercentage) {
    GameHarness h;  // registers the real types first; stand-ins fill only the gaps
    registerStandIns();
    ASSERT_TRUE(h.loadScene("LoadingScene"));
    Node* panel = h.world().find("Canvas/LoadingPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    auto* bar = at(panel, "1/0") ? at(panel, "1/0")->getComponent<engine::Image>() : nullptr;
    ASSERT_NE(bar, nullptr) << "child 1 -> child 0 is the bar";
    EXPECT_EQ(bar->type, engine::Image::Type::Filled);
    auto* percent = at(panel, "1/1") ? at(panel, "1/1")->getComponent<engine::Text>() : nullptr;
    ASSERT_NE(percent, nullptr) << "child 1 -> child 1 is the percentage";
    EXPECT_EQ(percent->text, "0%");
}
