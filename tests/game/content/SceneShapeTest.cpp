// The two scenes: every controller object with its references set, the template registry
// filled with assets that exist, the sound groups, and each UI panel built to the child
// layout the hub, the level controller, the shop and the prank scenes address.
#include <gtest/gtest.h>

#include <set>

#include "game/contracts/EconomyPanels.h"
#include "game/contracts/Prank.h"
#include "tests/game/content/ContentTree.h"

using namespace contenttest;

namespace {

// Owns the root nodes of one loaded scene through unique_ptr, so the raw node and component
// pointers handed out by the lookups below stay good for as long as the Scene itself lives.
struct Scene {
    std::vector<std::unique_ptr<TNode>> nodes;
    std::string error;
    // The first segment is matched by name against the roots and the rest is left to TNode::at.
    // "/Top/child/#1" loses its slash, gives top = "Top" and passes "child/#1" on. If two roots
    // share a name, the first one is used and the second is not tried; an unknown root gives null.
    const TNode* at(const std::string& path) const {  // "/Top/child/#1"
        std::string p = path[0] == '/' ? path.substr(1) : path;
        auto slash = p.find('/');
        std::string top = p.substr(0, slash);
        for (auto& n : nodes)
            if (n->name == top) return slash == std::string::npos ? n.get() : n->at(p.substr(slash + 1));
        return nullptr;
    }
    // The first argument is a node path and the second a component type. They are often the same
    // word in these tests, because a controller's node is named after its component.
    const Comp* comp(const std::string& node, const std::string& type) const {
        const TNode* n = at(node);
        return n ? n->comp(type) : nullptr;
    }
};

// Loads a scene on first use and shares it between the tests of this process. References into a
// std::map survive later inserts, so a test may hold one scene while another is loaded. A failed
// load is cached too, as an empty node list with its error text.
const Scene& scene(const std::string& name) {
    static std::map<std::string, Scene> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Scene s;
    Loader l;
    s.nodes = l.loadScene("Scenes/" + name);
    s.error = l.error;
    // Moving the Scene moves the owning pointers, not the nodes, so links between nodes stay
    // valid. The result refers to the map's element and not to the local that is about to go.
    return cache[name] = std::move(s);
}

// Asset paths in the content carry no extension, so each known one is tried in turn: "Sounds/Win"
// is found as "Sounds/Win.wav". A file of any of these kinds is enough; whether the kind suits the
// field is not checked.
bool assetExists(const std::string& p) {
    if (p.rfind("Primitives/", 0) == 0) return true;  // the renderer's built-in meshes
    for (const char* ext : {".json", ".png", ".wav", ".controller.json", ".mesh.json"})
        if (std::filesystem::exists(contentDir() / (p + ext))) return true;
    return false;
}

// Resolves a component field that holds a scene path. Null can mean that the field is absent, is
// not a string, or names a node that isn't there, and callers can't tell these apart.
const TNode* field(const Scene& s, const Comp& c, const std::string& name) {
    // The contains check has to come first: the JSON library does not allow operator[] on a const
    // object with a missing key.
    if (!c.fields.contains(name) || !c.fields[name].is_string()) return nullptr;
    return s.at(c.fields[name].get<std::string>());
}

// Expands to two statements, the first of which declares the variable in the caller's scope, so it
// can't be the body of an unbraced if. The ASSERT returns on failure, which limits its use to
// functions returning void.
#define REQUIRE_SCENE(var, name)    \
    const Scene& var = scene(name); \
    ASSERT_FALSE(var.nodes.empty()) << var.error

}  // namespace

TEST(ContentScenes, ControllersAreInTheirScenes) {
    REQUIRE_SCENE(loading, "LoadingScene");
    for (const char* c : {"PersistentState", "ServiceController", "BridgeController", "LoadingScene"}) {
        bool found = false;
        // Looks at the root nodes alone, so in the loading scene these components must sit at the
        // top level. The gameplay check below walks the whole tree instead.
        for (auto& n : loading.nodes) found = found || n->has(c);
        EXPECT_TRUE(found) << c;
    }
    const Comp* ls = loading.comp("LoadingScene", "LoadingScene");
    ASSERT_NE(ls, nullptr);
    const TNode* panel = field(loading, *ls, "loadingPanel");
    ASSERT_NE(panel, nullptr);
    // The node is tested before has() is called on it, so a missing child shows up as a failed
    // expectation and not as a null dereference.
    EXPECT_TRUE(panel->at("#1/#0") && panel->at("#1/#0")->has("Image")) << "the bar is child 1 -> child 0";
    EXPECT_TRUE(panel->at("#1/#1") && panel->at("#1/#1")->has("Text")) << "the percentage is child 1 -> child 1";

    REQUIRE_SCENE(game, "Gameplay");
    std::vector<std::string> controllers = {"PersistentState", "SaveGame",          "NumberListController",
                                            "TemplateList",    "SoundController",   "UIController",
                                            "ShopController",  "GameplayController"};
    // Adds AnimAdsTroll_1_Controller to AnimAdsTroll_4_Controller, which makes twelve controllers
    // to count.
    for (int i = 1; i <= 4; ++i) controllers.push_back("AnimAdsTroll_" + std::to_string(i) + "_Controller");
    for (auto& c : controllers) {
        int count = 0;
        // Counts over whole subtrees, so a second copy nested deep under some other object gives 2
        // and fails just as a missing one gives 0.
        for (auto& n : game.nodes) n->walk([&](const TNode& x) { count += x.has(c) ? 1 : 0; });
        EXPECT_EQ(count, 1) << c << ": one controller of each kind";
    }
}

// Visits the component fields of the whole scene and sorts each string into scene path, asset
// path, path relative to the node, or plain word. The first three must resolve.
TEST(ContentScenes, EveryReferenceLeadsSomewhere) {
    REQUIRE_SCENE(game, "Gameplay");
    int refs = 0;
    for (auto& top : game.nodes)
        top->walk([&](const TNode& n) {
            for (auto& c : n.comps) {
                // A std::function, because the lambda calls itself for arrays. Elements keep the
                // key of the array they came from, so a failure still names the field. Values that
                // are neither arrays nor strings, nested objects included, are passed over.
                std::function<void(const Json&, const std::string&)> check = [&](const Json& v,
                                                                                 const std::string& key) {
                    if (v.is_array()) {
                        for (auto& e : v) check(e, key);
                        return;
                    }
                    if (!v.is_string()) return;
                    std::string s = v.get<std::string>();
                    // The test is on the first character alone, so a child path that starts with
                    // an index, such as "#0/#1", is skipped here along with the colours.
                    if (s.empty() || s.rfind("#", 0) == 0) return;  // colours and "none"
                    // Counted before the string is sorted, so plain words add to the total as well
                    // as real references.
                    ++refs;
                    bool asset = false;
                    for (const char* prefix :
                         {"Prefabs/", "Materials/", "Textures/", "Sounds/", "Animations/", "Primitives/", "Meshes/"})
                        asset = asset || s.rfind(prefix, 0) == 0;
                    std::string where = n.path() + " " + c.type + "." + key + " = " + s;
                    // The order of these branches matters. Asset paths contain slashes too, so
                    // they must be taken out before the last branch, which would look them up as
                    // node paths.
                    if (s[0] == '/') {
                        EXPECT_NE(game.at(s), nullptr) << where;
                    } else if (asset) {
                        EXPECT_TRUE(assetExists(s)) << where;
                    } else if (s.find('/') != std::string::npos || n.find(s)) {
                        // Reached by strings with a slash, and by single words that name a node
                        // findable from here. A word that matches no node is taken for ordinary
                        // text and passes.
                        EXPECT_NE(n.at(s), nullptr) << where;
                    }
                };
                for (auto& [k, v] : c.fields.items()) {
                    // Values under these keys are not held to the path rules: a label such as
                    // "1/3" contains a slash and would be looked up as a child node.
                    if (k == "onClick" || k == "text" || k == "onStart" || k == "onComplete") continue;
                    check(v, k);
                }
            }
        });
    // A floor against an empty pass: if the walk reached few components, the checks above would
    // hardly run and the test would still succeed.
    EXPECT_GT(refs, 300);
}

TEST(ContentScenes, TemplateListIsFilled) {
    REQUIRE_SCENE(game, "Gameplay");
    const Comp* t = game.comp("TemplateList", "TemplateList");
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* field;
        size_t count;
    };
    // The counts are minimums. The three knife icon lists add up to 9 + 9 + 8 = 26, the same
    // number as the knives.
    for (const Case& c : {Case{"maps", 150}, Case{"knifes", 26}, Case{"small_Enemy", 23}, Case{"big_Enemy", 23},
                          Case{"knifeRare1Icon", 9}, Case{"knifeRare2Icon", 9}, Case{"knifeRare3Icon", 8},
                          Case{"gloveIcon", 7}, Case{"faceDefaultMaterial", 3}}) {
        // Must stop the test here, since size() also answers for values that aren't arrays; a lone
        // string counts as 1.
        ASSERT_TRUE(t->fields[c.field].is_array()) << c.field;
        EXPECT_GE(t->fields[c.field].size(), c.count) << c.field;
    }
    EXPECT_GE(t->fields["skyBoxTheme"].size(), 1u);
    // knives are found by the saved skin key, which is the template's name; icons run parallel
    std::vector<std::string> icons;
    // Joined in this order, the lists line up with "knifes": with 9, 9 and 8 entries, knife 9
    // pairs with the first icon of the second list and knife 18 with the first of the third.
    for (const char* f : {"knifeRare1Icon", "knifeRare2Icon", "knifeRare3Icon"})
        for (auto& i : t->fields[f]) icons.push_back(i);
    // Exact, unlike the minimums above: one extra icon in an earlier list would shift all the
    // pairs after it.
    ASSERT_EQ(icons.size(), 26u);
    for (size_t i = 0; i < 26; ++i) {
        std::string p = t->fields["knifes"][i];
        // Keeps what follows the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
        // to 0, so the whole string is the key.
        std::string key = p.substr(p.rfind('/') + 1);
        EXPECT_EQ(icons[i], "Textures/Icons/" + key);
        EXPECT_TRUE(assetExists(p)) << p;
    }
    for (const char* single :
         {"deadMaterial", "rocket", "explosionMiniBoss", "hitEffect", "hitKeyEffect", "gasBoxExplosion", "explosionTNT",
          "explosionBoss", "gloveBullet", "gloveHitEffect", "gloveEnemyEffect", "TNTBullet", "soulObject"})
        EXPECT_TRUE(t->fields[single].is_string() && assetExists(t->fields[single])) << single;
}

TEST(ContentScenes, SoundGroupsAreNamedByTheirKeys) {
    REQUIRE_SCENE(game, "Gameplay");
    const TNode* sc = game.at("/SoundController");
    ASSERT_TRUE(sc && sc->has("SoundController"));
    ASSERT_GE(sc->childCount(), 1u);
    // Collects the names found so that the list at the end can be checked against them. Groups
    // beyond that list are allowed, but they must still have a clip that follows the naming rule.
    std::set<std::string> groups;
    for (auto& g : sc->child(0)->children) {
        groups.insert(g->name);
        const Comp* a = g->comp("AudioSource");
        ASSERT_NE(a, nullptr) << g->name;
        // The default turns a missing clip into an empty string, which then fails the comparison
        // below with a readable message.
        std::string clip = a->fields.value("clip", "");
        EXPECT_EQ(clip, "Sounds/" + g->name) << "a group plays the clip named like its key";
        EXPECT_TRUE(assetExists(clip)) << clip;
    }
    // clang-format off
    for (const char* k : {"Button", "Coin", "CoinFly", "Collect", "ConfettiExplosion", "MoveBoneDone", "Receive", "UnlockCity",
                          "UpgradeHouse", "Win", "RollingDot", "RollingClaim", "Lose", "Shoot", "EnemyDead", "Hit", "Bomb", "HeadShot",
                          "GloveHit", "Slap", "GhostSmile", "WomenShriek", "WomenShriekLong", "Smoke", "BGCity", "InGame"})
        EXPECT_TRUE(groups.count(k)) << k;
    // clang-format on
}

TEST(ContentScenes, PanelsHaveTheAddressedLayout) {
    REQUIRE_SCENE(game, "Gameplay");
    const Comp* ui = game.comp("UIController", "UIController");
    ASSERT_NE(ui, nullptr);
    // Uses EXPECT because ASSERT can't be used in a lambda that returns a value. A missing panel
    // therefore comes back as null, and the caller has to deal with it.
    auto panel = [&](const char* f) {
        const TNode* n = field(game, *ui, f);
        EXPECT_NE(n, nullptr) << f;
        return n;
    };
    // path inside a panel -> the component it must carry
    struct Case {
        const char* panel;
        const char* path;
        // An empty string means that the node must exist but no particular component is asked of
        // it.
        const char* comp;
    };
    for (const Case& c : {Case{"inGamePanel", "#0/#0/#0", "Image"},
                          Case{"inGamePanel", "#0/#0/#1/#0", "Text"},
                          Case{"inGamePanel", "#1", ""},
                          Case{"winPanel", "#0/#1/#0/#0", "Image"},
                          Case{"winPanel", "#0/#1/#0/#1", "Text"},
                          Case{"winPanel", "#0/#2/#0/#0", "Text"},
                          Case{"winPanel", "#0/#2/#1/#0", "Text"},
                          Case{"winPanel", "#0/#2/#2/#0/#6", ""},
                          Case{"winPanel", "#0/#2/#2/#1", ""},
                          Case{"winPanel", "#0/#2/#2/#2/#1", ""},
                          Case{"winPanel", "#0/#3/#0/#0/#0", "Text"},
                          Case{"winPanel", "#0/#3/#1", "Button"},
                          Case{"losePanel", "#0/#0/#0", "Text"},
                          Case{"continuePanel", "#0/#1", "Text"},
                          Case{"continuePanel", "#0/#2/#1", "Button"},
                          Case{"menuPanel", "#1/#0", "HorizontalLayoutGroup"},
                          Case{"noticationTextPanel", "", "Image"},
                          Case{"notRaycast", "", "Image"},
                          Case{"notRaycastUnlockDino", "", "Image"},
                          Case{"blackBG", "", "Image"},
                          Case{"loadingScenePanel", "#1/#0", "Image"},
                          Case{"loadingScenePanel", "#1/#1", "Text"},
                          Case{"settingPanel", "#0/#4/#2", ""}}) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.path);
        const TNode* p = panel(c.panel);
        ASSERT_NE(p, nullptr);
        const TNode* n = p->at(c.path);
        ASSERT_NE(n, nullptr);
        if (*c.comp) {
            EXPECT_TRUE(n->has(c.comp)) << "needs " << c.comp;
        }
    }
    EXPECT_FALSE(panel("inGamePanel")->at("#1")->active) << "the how-to-play hint starts hidden";
    EXPECT_EQ(panel("winPanel")->at("#0/#2/#2/#0")->childCount(), 7u) << "seven multiplier zones";
    // Comparing pointers works because both sides are looked up in the same cached Scene, so equal
    // paths lead to the same node object.
    EXPECT_EQ(field(game, *ui, "noticationText"), panel("noticationTextPanel")->child(0));

    // campaign row: 7 nodes at even indexes; faces with current and completed marks
    const TNode* row = panel("menuPanel")->at("#1/#0");
    // Seven nodes with six children between them make 13. The exact count also guarantees that the
    // last step of the loop, child 12, exists.
    ASSERT_EQ(row->childCount(), 13u);
    for (size_t j = 0; j < 13; j += 2) {
        const TNode* node = row->child(j);
        ASSERT_EQ(node->childCount(), 3u) << "ordinary, gift and boss faces";
        for (auto& face : node->children) EXPECT_NE(face->child(2), nullptr);
        EXPECT_TRUE(node->at("#0/#0")->has("Text"));
        EXPECT_TRUE(node->at("#0/#1/#0")->has("Text"));
    }
    // counters
    for (auto& r : ui->fields["rubyPos"]) EXPECT_TRUE(game.at(r)->at("#0/#1")->has("Text"));
    for (auto& k : ui->fields["keyPos"]) {
        EXPECT_EQ(game.at(k)->childCount(), 3u) << "three key slots";
        // The first child of each slot must start inactive, so a fresh counter shows no key as
        // collected.
        for (auto& slot : game.at(k)->children) EXPECT_FALSE(slot->child(0)->active);
    }
}

TEST(ContentScenes, LevelControllerRigAndEconomyPanels) {
    REQUIRE_SCENE(game, "Gameplay");
    const Comp* gc = game.comp("GameplayController", "GameplayController");
    ASSERT_NE(gc, nullptr);
    for (const char* f :
         {"mainCam", "weaponsPoint", "mapPos", "camFollowPos", "blackBGFadeAds", "pointCreateKnife",
          "posInstantiateRocket", "shootBossPanel", "effectPool", "newWeaponPanel", "upgradePos", "bankPos"})
        EXPECT_NE(field(game, *gc, f), nullptr) << f;
    EXPECT_TRUE(field(game, *gc, "mainCam")->has("Camera"));
    const TNode* cam = field(game, *gc, "mainCam");
    const TNode* rig = field(game, *gc, "camFollowPos");
    // Asks for the direct parent, so putting another node between the camera and the rig fails
    // even though the camera would still move with it.
    EXPECT_EQ(cam->parent, rig) << "the camera travels with the follow node";
    EXPECT_NE(field(game, *gc, "shootBossPanel")->child(0), nullptr) << "the rocket hint";
    const TNode* pool = field(game, *gc, "effectPool");
    for (const char* g : {"BloodHitExplosion", "HeadShotEffect"}) {
        const TNode* group = pool->find(g);
        ASSERT_NE(group, nullptr) << g;
        EXPECT_GE(group->childCount(), 3u);
        for (auto& e : group->children) EXPECT_FALSE(e->active) << "pooled effects wait inactive";
    }
    const TNode* gift = field(game, *gc, "newWeaponPanel");
    // Equals the 26 knives required of the template list, so a new knife needs a picture here as
    // well as an icon there.
    EXPECT_EQ(gift->at("#0/#1/#0")->childCount(), 26u) << "one picture per knife key";
    EXPECT_NE(gift->at("#0/#2/#1"), nullptr);
    // upgrade cards: child 0 knife, child 1 coin bonus; each is also the pool of its effect
    const TNode* up = field(game, *gc, "upgradePos");
    for (size_t c = 0; c < 2; ++c) {
        // The card is child 0 of its holder "#0" or "#1". Texts, icon and the kMax child are
        // looked up on the card, while the effect point and "EffectUpgrade" are looked up on the
        // holder.
        const TNode* card = up->at("#" + std::to_string(c) + "/#0");
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->at("#2/#0")->has("Text"));
        EXPECT_TRUE(card->at("#2/#1/#0")->has("Image"));
        EXPECT_TRUE(card->at("#3/#0")->has("Text"));
        EXPECT_NE(card->child(contracts::upgradeCard::kMax), nullptr);
        EXPECT_NE(up->child(c)->child(contracts::upgradeCard::kEffectPoint), nullptr);
        EXPECT_NE(up->child(c)->find("EffectUpgrade"), nullptr);
    }
    const TNode* bank = field(game, *gc, "bankPos");
    EXPECT_TRUE(bank->at("#0")->has("TweenScaleToNoneReset"));
    EXPECT_TRUE(bank->at("#0/#2/#0")->has("Image"));
    EXPECT_TRUE(bank->at("#0/#2/#1")->has("Text"));

    // the shop: four pages of cells and four button groups
    const Comp* shop = game.comp("ShopController", "ShopController");
    ASSERT_NE(shop, nullptr);
    const TNode* skin = field(game, *shop, "skinPanel");
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(field(game, *shop, "notRaycastShop"), nullptr);
    // The same sizes as the minimums for the three knife icon lists and the glove icons in the
    // template list, in that order.
    const size_t cells[4] = {9, 9, 8, 7};
    for (size_t p = 0; p < 4; ++p) {
        const TNode* page = skin->at("#0/#0/#0/#" + std::to_string(p));
        ASSERT_NE(page, nullptr);
        EXPECT_GE(page->childCount(), cells[p]);
        // Runs over all the cells on the page, so cells beyond the minimum must have the same
        // layout.
        for (auto& cell : page->children) {
            EXPECT_TRUE(cell->at("#0")->has("Image"));
            EXPECT_NE(cell->at("#2/#1"), nullptr);
            EXPECT_NE(cell->at("#3"), nullptr);
        }
        // Button groups share the index of their page: group 2 belongs to page 2.
        const TNode* group = skin->at("#0/#3/#" + std::to_string(p));
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->at("#0/#0/#0")->has("Text"));
        EXPECT_TRUE(group->at("#1/#0/#1")->has("Text"));
    }
}

TEST(ContentScenes, PrankScenePanels) {
    REQUIRE_SCENE(game, "Gameplay");
    for (int s = 1; s <= 4; ++s) {
        std::string name = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        SCOPED_TRACE(name);
        // The name serves as both the node's path and the component's type, so the two must be
        // renamed together.
        const Comp* c = game.comp(name, name);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(field(game, *c, "mainCamPers"), nullptr);
        EXPECT_TRUE(field(game, *c, "camAdsPers") && field(game, *c, "camAdsPers")->has("Camera"));
        std::vector<std::pair<const char*, size_t>> panels;
        // Scenes 1 and 3 offer four options in each of two turns and scene 2 offers five; scene 4
        // has a single panel with six.
        if (s < 4)
            panels = {{"adsChooseOptionPanelTurn1", s == 2 ? 5u : 4u}, {"adsChooseOptionPanelTurn2", s == 2 ? 5u : 4u}};
        else
            panels = {{"adsChooseOptionPanel", 6u}};
        for (auto [f, options] : panels) {
            const TNode* p = field(game, *c, f);
            ASSERT_NE(p, nullptr) << f;
            ASSERT_GE(p->child(0)->childCount(), options) << f << ": one button per option under child 0";
            // Covers each child, not just the required number, so anything else placed under child
            // 0 needs an Animator with this trigger too.
            for (auto& b : p->child(0)->children) {
                const Comp* anim = b->comp("Animator");
                ASSERT_NE(anim, nullptr) << "buttons fade through the trigger \"Disabled\"";
                bool trigger = false;
                Loader l;
                // Reads the parameters from the controller asset itself. Name and type must match
                // on the same entry; a Bool called "Disabled" does not count.
                for (auto& par : (*l.file(anim->fields["controller"].get<std::string>()))["parameters"])
                    trigger = trigger || (par["name"] == "Disabled" && par["type"] == "Trigger");
                EXPECT_TRUE(trigger);
            }
        }
        if (s == 4) {
            const TNode* rps = field(game, *c, "RPS_Panel");
            ASSERT_NE(rps, nullptr);
            EXPECT_NE(rps->child(contracts::rpsPanel::kPrompt), nullptr);
            const TNode* result = field(game, *c, "winloseRPS_Panel");
            ASSERT_NE(result, nullptr);
            // Stops on any other count, so the sign groups below are not looked up by index in a
            // panel of a different shape.
            ASSERT_EQ(result->childCount(), 4u);
            EXPECT_EQ(result->child(contracts::rpsPanel::kPlayerSigns)->childCount(), 3u);
            EXPECT_EQ(result->child(contracts::rpsPanel::kWomanSigns)->childCount(), 3u);
        }
    }
}
