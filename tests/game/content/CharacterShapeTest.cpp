// Characters and weapons as the actors, the ragdoll switch and the hand address them: fields
// that point into the model, hit zones with their own bodies, the clips each Part plays, the
// two get-up states, one model per skin key, and a look of its own for every enemy phase.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include <glm/gtc/type_ptr.hpp>

#include "tests/game/content/ContentTree.h"

using namespace contenttest;

namespace {

// The enemy's integer key fields index this table, so the order is part of the data format: 0 is
// Idle, 6 is Walk_1, 16 is Slap. A new entry belongs at the end, and the upper bound of 17 in the
// enemy test has to grow with it.
const char* kEnemyKeys[] = {"Idle",   "BlendTree", "Idle_1", "Idle_2",   "Attack_1", "Attack_2",
                            "Walk_1", "Walk_2",    "Run",    "Death",    "Defeated", "MeleeAttack",
                            "Punch",  "Victory",   "Walk",   "PokeHand", "Slap"};
// The same scheme with a numbering of its own for hostages: 0 to 3, so a key of 3 means Help here
// but Idle_2 in the enemy table.
const char* kPeopleKeys[] = {"Run1", "Run2", "Jump", "Help"};

// Loads a content file once per run and keeps the copy. References into a std::map stay valid when
// entries are added, so callers may hold the result while loading further files, as statesOf does
// with its controller. A file that fails to load records one test failure and is cached as an
// empty object, so later calls return that object without failing again.
const Json& file(const std::string& path) {
    static std::map<std::string, Json> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    Loader l;
    const Json* j = l.file(path);
    EXPECT_NE(j, nullptr) << l.error;
    // The document is copied out of the loader, which is local to this call, before it goes out of
    // scope.
    return cache[path] = j ? *j : Json::object();
}

// The path is relative to the content folder and carries no extension; the extension is passed
// with its dot, as in ".json" or ".png".
bool exists(const std::string& contentPath, const char* ext) {
    return std::filesystem::exists(contentDir() / (contentPath + ext));
}

// The states of a controller file, and checks that each state's clip animates bones that exist.
std::set<std::string> statesOf(const TNode& animatorNode, const std::string& controllerPath) {
    const Json& c = file(controllerPath);
    std::set<std::string> states;
    for (auto& s : c.value("states", Json::array())) {
        std::string name = s.value("name", "");
        // The name counts as present even when its clip turns out to be missing, so a lost clip is
        // reported once as such and not a second time as a missing state.
        states.insert(name);
        // A state may name its clip outright; otherwise the clip is taken from the controller's
        // folder under the state's own name. With a clipFolder of "Animations/Humanoid", the state
        // Run would play "Animations/Humanoid/Run".
        std::string clip = s.value("clip", c.value("clipFolder", "") + "/" + name);
        if (!exists(clip, ".json")) {
            ADD_FAILURE() << controllerPath << ": state " << name << " plays missing clip " << clip;
            continue;
        }
        for (auto& t : file(clip).value("tracks", Json::array())) {
            std::string p = t.value("path", "");
            // Track paths are resolved from the node that carries the Animator, not from the
            // prefab root, so renaming or moving a bone breaks each clip that animates it.
            EXPECT_NE(animatorNode.at(p), nullptr)
                << clip << " animates " << p << ", which is not a bone of " << animatorNode.path();
        }
    }
    return states;
}

// Resolves a component field that holds a node path, starting from the given root. A field that is
// absent, not a string, empty or pointing at no node gives null in each case, so callers can test
// the result alone.
const TNode* ref(const TNode& root, const Comp& c, const char* field) {
    // The presence check has to come first, because reading a missing key from a const JSON object
    // through the index operator is undefined.
    if (!c.fields.contains(field) || !c.fields[field].is_string()) return nullptr;
    std::string path = c.fields[field].get<std::string>();
    return path.empty() ? nullptr : root.at(path);  // "" is "no node"
}

// Every bone that carries a collider is a hit zone with its own body, on a layer the ragdoll
// switch may toggle, and each joint ties it to a body that exists.
void checkRagdoll(const TNode& model, const std::set<std::string>& zoneTags) {
    int zones = 0;
    std::set<std::string> seen;
    model.walk([&](const TNode& n) {
        // A node without one of these three colliders is passed over, so plain bones and
        // decoration need neither a tag nor a body.
        bool collider = n.has("BoxCollider") || n.has("SphereCollider") || n.has("CapsuleCollider");
        if (!collider) return;
        ++zones;
        seen.insert(n.tag);
        EXPECT_TRUE(zoneTags.count(n.tag)) << n.path() << " is tagged " << n.tag;
        const Comp* body = n.comp("Rigidbody");
        // A fatal assertion inside this lambda leaves only the lambda. The walk then goes on with
        // the next node, so one run can report several faulty zones.
        ASSERT_NE(body, nullptr) << n.path() << ": a hit pushes the touched body, so each zone needs one";
        EXPECT_NE(n.layer, 16) << n.path() << ": layer 16 bodies are never switched to ragdoll";
        for (auto& c : n.comps)
            if (c.type == "ConeTwistJoint" || c.type == "HingeJoint") {
                // The model may be a child inside the prefab, so the climb to the topmost parent
                // comes before connectedBody can be resolved.
                const TNode* root = &model;
                while (root->parent) root = root->parent;
                const TNode* other = root->at(c.fields.value("connectedBody", ""));  // paths start at the prefab root
                ASSERT_NE(other, nullptr) << n.path();
                EXPECT_TRUE(other->has("Rigidbody")) << n.path() << " is jointed to a node without a body";
            }
    });
    EXPECT_GE(zones, 11) << model.path() << ": head, torso, hips, arms, legs and feet";
    // The check in the walk names a node with a stray tag; this one also fails when an expected
    // tag is carried by no zone at all, for instance an enemy with no HandPart.
    EXPECT_EQ(seen, zoneTags);
}

}  // namespace

// Loads 23 phases in two sizes, 46 prefabs in all. A fatal assertion in the loop body ends the
// whole test at that prefab, while an expectation lets the remaining checks run. The set of looks
// lives outside the loops because it compares phases with one another.
TEST(ContentCharacters, EveryEnemyPhaseHasBothSizesAndItsOwnLook) {
    std::set<std::string> looks;
    for (int p = 0; p < 23; ++p)
        for (bool big : {false, true}) {
            std::string path = std::string("Prefabs/Enemies/") + (big ? "big_" : "small_") + std::to_string(p);
            SCOPED_TRACE(path);
            auto e = load(path);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->tag, "Enemy");
            // This holds both ways: a big enemy needs a vertical scale of at least 160 and a small
            // one must stay below it. A small prefab scaled to 160 fails just as a big one at 159
            // does.
            EXPECT_EQ(big, e->scale.y >= 160.f) << "the hit points follow the scale";
            const Comp* enemy = e->comp("Enemy");
            ASSERT_NE(enemy, nullptr);
            // the walking body: dynamic, upright, on layer 16, with the enemy's own collider
            EXPECT_EQ(e->layer, 16);
            const Comp* root = e->comp("Rigidbody");
            ASSERT_NE(root, nullptr);
            // The default is true so that a body which leaves the field out fails, instead of
            // passing unnoticed as dynamic.
            EXPECT_FALSE(root->fields.value("isKinematic", true));
            EXPECT_TRUE(e->has("CapsuleCollider"));
            // Compares node addresses, so the field must resolve to the prefab root itself and not
            // to another node with a body.
            EXPECT_EQ(ref(*e, *enemy, "rootBody"), e.get());
            bool trigger = false;
            e->walk([&](const TNode& n) {
                // One trigger box anywhere in the prefab is enough. A box that doesn't state
                // isTrigger counts as solid.
                if (auto* b = n.comp("BoxCollider")) trigger = trigger || b->fields.value("isTrigger", false);
            });
            EXPECT_TRUE(trigger) << "the volume that meets thorn traps";
            const TNode* model = ref(*e, *enemy, "anim");
            ASSERT_NE(model, nullptr);
            ASSERT_TRUE(model->has("Animator"));
            // On the root, so that getting up brings the walking root to the fallen body.
            EXPECT_EQ(ref(*e, *enemy, "ragdollHelper"), e.get());
            EXPECT_TRUE(e->has("RagdollHelper"));
            const TNode* head = ref(*e, *enemy, "headPart");
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->tag, "HeadPart");
            const TNode* body = ref(*e, *enemy, "bodyPart");
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->has("Rigidbody"));
            EXPECT_NE(ref(*e, *enemy, "soulNode"), nullptr);
            // JSON arrays compare by order and length, so these three tags must stand exactly in
            // this sequence with nothing added.
            EXPECT_EQ(enemy->fields["tagCollider"], Json({"ThornsTrap", "Dumbbell", "PushTrap"}));
            checkRagdoll(*model, {"HeadPart", "BodyPart", "FootPart", "HandPart"});

            // the face quad uses one of the three face materials
            const TNode* face = head->find("Face");
            ASSERT_NE(face, nullptr);
            std::string mat = face->comp("MeshRenderer")->fields.value("material", "");
            EXPECT_TRUE(mat == "Materials/Face_0" || mat == "Materials/Face_1" || mat == "Materials/Face_2") << mat;

            // the clips this model plays, and the get-up states that lead back into its walk
            const Comp* animator = model->comp("Animator");
            std::string controller = animator->fields.value("controller", "");
            auto states = statesOf(*model, controller);
            for (const char* key : {"animationKeyIdle", "animationKeyWalk", "animationKeyAttack"}) {
                // The default of -1 makes a missing key fail the range check below, which must
                // stay fatal: the value is used as an index into the key table right after it.
                int v = enemy->fields.value(key, -1);
                ASSERT_TRUE(v >= 0 && v < 17) << key;
                EXPECT_TRUE(states.count(kEnemyKeys[v])) << controller << " has no state " << kEnemyKeys[v];
            }
            EXPECT_TRUE(states.count("Run"));
            // The index is known to be in range here, since the loop above has already stopped the
            // test for a walk key outside 0 to 16.
            std::string walk = kEnemyKeys[enemy->fields.value("animationKeyWalk", 0)];
            for (const char* getUp : {"GetUpFromBack", "GetUpFromBelly"}) {
                EXPECT_TRUE(states.count(getUp));
                // Two separate transitions are needed for each get-up state: one that enters it on
                // a condition whose parameter has the state's own name, and one that leaves it for
                // this enemy's walk. With a walk key of 6, GetUpFromBack has to lead to Walk_1; a
                // way out to Idle alone would not do.
                bool in = false, out = false;
                for (auto& t : file(controller)["transitions"]) {
                    // Where the transition comes from is not looked at, and only its first
                    // condition is compared, so the get-up bool has to be listed first.
                    if (t["to"] == getUp && t["conditions"][0]["parameter"] == getUp) in = true;
                    if (t["from"] == getUp && t["to"] == walk) out = true;
                }
                EXPECT_TRUE(in && out) << controller << ": " << getUp << " must be entered by its bool and lead into "
                                       << walk;
            }
            for (const char* role : {"hips", "head", "leftFoot", "rightFoot"})
                EXPECT_NE(model->at(animator->fields.value(role, "?")), nullptr) << role;

            // Looks are compared among the small prefabs only, so the big enemy of a phase is free
            // to share the look of its small one.
            if (!big) {
                // a phase's look: colours and shapes of every mesh, minus the enemy's size
                std::string look;
                // The look is one string made of node names, the full renderer fields and the
                // horizontal scale of each node that has a MeshRenderer. Two phases that differ
                // only in where a piece sits, or in its height, count as the same.
                model->walk([&](const TNode& n) {
                    if (auto* r = n.comp("MeshRenderer")) look += n.name + r->fields.dump() + std::to_string(n.scale.x);
                });
                // Inserting into the set reports false when the identical string is already there,
                // which is how a repeated look is caught.
                EXPECT_TRUE(looks.insert(look).second) << "phase " << p << " looks like an earlier phase";
            }
        }
}

TEST(ContentCharacters, HostagesCallForHelpAndRun) {
    for (const char* path : {"Prefabs/Characters/Hostage", "Prefabs/Characters/Hostage_B"}) {
        SCOPED_TRACE(path);
        auto h = load(path);
        ASSERT_TRUE(h);
        const Comp* people = h->comp("PeopleHelp");
        ASSERT_NE(people, nullptr);
        const TNode* model = ref(*h, *people, "anim");
        ASSERT_NE(model, nullptr);
        // A hostage has its ragdoll helper on the model node, unlike an enemy, whose helper must
        // be on the prefab root.
        EXPECT_EQ(ref(*h, *people, "ragdollHelper"), model);
        ASSERT_NE(ref(*h, *people, "bodyPart"), nullptr);
        // All zones of a hostage share a single tag, so a hit doesn't tell head from foot by tag;
        // the count of at least 11 zones applies here too.
        checkRagdoll(*model, {"PeopleHelp"});
        auto states = statesOf(*model, model->comp("Animator")->fields.value("controller", ""));
        for (const char* key : {"animationKeyHelp", "animationKeyRun"}) {
            // Works like the enemy keys: a missing field becomes -1 and stops the test before it
            // can index the table.
            int v = people->fields.value(key, -1);
            ASSERT_TRUE(v >= 0 && v < 4);
            EXPECT_TRUE(states.count(kPeopleKeys[v])) << key;
        }
        // The signs are addressed by position, as child 2 of the prefab. Inserting or reordering
        // children above them would make the checks below look at the wrong node, and the count is
        // asserted first so that child 2 exists.
        ASSERT_GE(h->childCount(), 3u);
        const TNode& signs = *h->child(2);
        ASSERT_GE(signs.childCount(), 2u);
        // The first sign group must start out active; the second needs at least two children, and
        // whether it is active is not checked.
        EXPECT_TRUE(signs.child(0)->active);
        EXPECT_GE(signs.child(1)->childCount(), 2u);
    }
}

TEST(ContentCharacters, PrankSceneCoupleHasEveryClipAndProp) {
    auto man = load("Prefabs/Characters/ManTroll");
    ASSERT_TRUE(man);
    const Comp* m = man->comp("ManAdsScript");
    ASSERT_NE(m, nullptr);
    const TNode* manModel = ref(*man, *m, "anim");
    ASSERT_NE(manModel, nullptr);
    auto manStates = statesOf(*manModel, manModel->comp("Animator")->fields.value("controller", ""));
    // The list covers states that these checks require by name; the controller may hold more, and
    // statesOf has already checked the clips of those as well.
    for (const char* s : {"Idle", "Walk", "Victory", "PokeHand", "Slap", "SlapHit", "SlapButt"})
        EXPECT_TRUE(manStates.count(s)) << s;

    for (const char* path : {"Prefabs/Characters/WomanTroll", "Prefabs/Characters/WomanTroll_NoSkirt"}) {
        SCOPED_TRACE(path);
        auto w = load(path);
        ASSERT_TRUE(w);
        const Comp* c = w->comp("WomanTroll");
        ASSERT_NE(c, nullptr);
        const TNode* model = ref(*w, *c, "anim");
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->has("RagdollHelper"));
        auto states = statesOf(*model, model->comp("Animator")->fields.value("controller", ""));
        for (const char* s : {"Idle", "Troll", "Crying", "PainGesture", "Dance", "SlapHit", "Victory", "SexyPose",
                              "StandingPose", "DwarfIdle", "TickleArmpit", "TickleFeet", "DropRope"})
            EXPECT_TRUE(states.count(s)) << s;
        const TNode* head = ref(*w, *c, "headPart");
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->has("Rigidbody")) << "the slap pushes her head body";
        EXPECT_NE(ref(*w, *c, "bodyPart"), nullptr);
        EXPECT_NE(ref(*w, *c, "T_Shirt"), nullptr);
        // The expected result is derived from the prefab name, so the NoSkirt variant must not
        // resolve a Skirt node, while the other one must.
        bool skirt = std::string(path).find("NoSkirt") == std::string::npos;
        EXPECT_EQ(ref(*w, *c, "Skirt") != nullptr, skirt);
        const TNode* marks = ref(*w, *c, "statusEmojiTroll");
        ASSERT_NE(marks, nullptr);
        // A path step written as # and a number picks a child by index instead of by name. Finding
        // child 1 of child 1 also proves that its sibling 0 exists, so both marks are covered by
        // one lookup.
        EXPECT_NE(marks->at("#1/#1"), nullptr) << "status marks are children 0 and 1 of its child 1";
        ASSERT_GE(c->fields["ropes"].size(), 1u);
        // Each rope is a path from the prefab root, and the size check above keeps an empty list
        // from passing this loop without a single lookup.
        for (auto& r : c->fields["ropes"]) EXPECT_NE(w->at(r.get<std::string>()), nullptr);
        EXPECT_TRUE(exists(c->fields.value("faceMaterial", ""), ".json"));
        for (const char* f : {"defaultFaceTexture", "trollFaceTexture", "cryFaceTexture", "ghostFaceTexture"})
            EXPECT_TRUE(exists(c->fields.value(f, ""), ".png")) << f;
    }
}

TEST(ContentCharacters, BossCarrierAndMiniBoss) {
    auto mini = load("Prefabs/Characters/MiniBoss");
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->tag, "MiniBoss");
    EXPECT_TRUE(mini->has("MiniBossScript"));
    EXPECT_TRUE(mini->has("BoxCollider"));
    auto carrier = load("Prefabs/Characters/BossCarrier");
    ASSERT_TRUE(carrier);
    ASSERT_NE(carrier->at("#0/#1"), nullptr) << "the rocket's target is carrier child 0 -> child 1";
    // Child 0 can be used directly because the assertion above has already resolved a path that
    // runs through it.
    EXPECT_TRUE(carrier->child(0)->has("BossScript"));
}

TEST(ContentWeapons, HandHoldsEveryWeaponByName) {
    auto hand = load("Prefabs/Player/Hand");
    ASSERT_TRUE(hand);
    const Comp* hc = hand->comp("HandControll");
    ASSERT_NE(hc, nullptr);
    const TNode* animNode = ref(*hand, *hc, "anim");
    ASSERT_NE(animNode, nullptr);
    auto states = statesOf(*animNode, animNode->comp("Animator")->fields.value("controller", ""));
    for (const char* s : {"Idle", "Run", "ThrowKnife", "ThrowBomb", "Skill", "Win", "ShootRocket"})
        EXPECT_TRUE(states.count(s)) << s;

    // The way down to the weapons is fixed by name, but the holders below it go by index: 0 holds
    // the knives, 1 the rocket launcher, 2 the gloves and the TNT. Their order must therefore not
    // change.
    const TNode* weapons = hand->at("Arm/Forearm/Palm/WeaponsPoint");
    ASSERT_NE(weapons, nullptr);
    ASSERT_GE(weapons->childCount(), 3u);
    std::set<std::string> knives;
    for (auto& k : weapons->child(0)->children) knives.insert(k->name);
    std::set<std::string> expected;
    // Rarities 1 and 2 have nine knives each and rarity 3 has eight, so 26 names are expected,
    // ending with Knife_Rare3_7.
    for (int t = 1; t <= 3; ++t)
        for (int i = 0; i < (t == 3 ? 8 : 9); ++i)
            expected.insert("Knife_Rare" + std::to_string(t) + "_" + std::to_string(i));
    // Comparing sets makes the order of the knives irrelevant, but a name too many fails just like
    // a missing one.
    EXPECT_EQ(knives, expected);
    EXPECT_NE(weapons->child(1)->find("RocketPoint"), nullptr);
    ASSERT_GE(weapons->child(2)->childCount(), 2u) << "glove holder and TNT holder";
    const TNode* gloves = ref(*hand, *hc, "glovePointList");
    // The assertion is fatal because the loop below goes through this node's children; it also
    // ties the field to the glove holder by address.
    ASSERT_EQ(gloves, weapons->child(2)->child(0));
    std::vector<std::string> names;
    for (auto& g : gloves->children) names.push_back(g->name);
    // Unlike the knives, the gloves are compared as a list, so their order under the holder is
    // fixed as well.
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Mario", "Leather", "Drive", "Combat", "Hookey", "Robot"}));
}

// Collects the model and the icon of each skin as strings in two sets, where equal ones collapse.
// The expected 33 is 26 knives plus 7 gloves, so adding a skin means raising both totals.
TEST(ContentWeapons, SkinsAreDistinctModelsWithIcons) {
    std::set<std::string> models, icons;
    std::vector<std::string> keys;
    for (int t = 1; t <= 3; ++t)
        for (int i = 0; i < (t == 3 ? 8 : 9); ++i)
            keys.push_back("Knife_Rare" + std::to_string(t) + "_" + std::to_string(i));
    for (auto& key : keys) {
        SCOPED_TRACE(key);
        auto knife = load("Prefabs/Knives/" + key);
        ASSERT_TRUE(knife);
        // The name inside the prefab has to match its file name, since loading by path alone would
        // not notice a difference.
        EXPECT_EQ(knife->name, key) << "the level code finds the template by the skin key";
        EXPECT_TRUE(knife->has("Rigidbody"));
        EXPECT_TRUE(knife->has("KnifeController"));
        EXPECT_TRUE(knife->has("BoxCollider"));
        ASSERT_GE(knife->childCount(), 1u);
        EXPECT_TRUE(knife->child(0)->has("TweenLocalRotationToNoneReset")) << "child 0 is the spinning blade";
        // Only the children of the model file are compared. Including the root would let a copied
        // model pass as distinct merely by having another root name.
        models.insert(file("Prefabs/Knives/Models/" + key)["children"].dump());
        ASSERT_TRUE(exists("Textures/Icons/" + key, ".png"));
        std::ifstream f(contentDir() / ("Textures/Icons/" + key + ".png"), std::ios::binary);
        // Icons are compared as raw file bytes, so two of them count as the same only when the
        // files are identical.
        icons.insert(std::string(std::istreambuf_iterator<char>(f), {}));
    }
    for (const char* g : {"Default", "Mario", "Leather", "Drive", "Combat", "Hookey", "Robot"}) {
        models.insert(file(std::string("Prefabs/Gloves/") + g)["children"].dump());
        std::ifstream f(contentDir() / (std::string("Textures/Icons/Glove_") + g + ".png"), std::ios::binary);
        ASSERT_TRUE(f) << g;
        icons.insert(std::string(std::istreambuf_iterator<char>(f), {}));
    }
    EXPECT_EQ(models.size(), 33u) << "every skin is a model of its own";
    EXPECT_EQ(icons.size(), 33u) << "every skin has an icon of its own";
}

// The face is laid over the skull on the skull's own grid: every face vertex stands just
// outside a skull vertex in the same direction, so no facet of the skull pokes through a
// face (or through a player's photo on it) anywhere the two meet.
TEST(ContentCharacters, TheFaceLiesJustOverTheSkull) {
    // Reads the flat x, y, z array into points and moves the origin to the head's centre at height
    // 0.75, so that a vector's length is its distance from that centre. A vertex at (0, 1.57, 0)
    // becomes (0, 0.82, 0), with length 0.82.
    auto points = [](const std::string& path) {
        std::vector<std::array<float, 3>> out;
        const Json& j = file(path);
        const auto& p = j.value("positions", Json::array());
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            out.push_back(
                {p[i].get<float>(), p[i + 1].get<float>() - 0.75f, p[i + 2].get<float>()});  // from the head's centre
        return out;
    };
    const auto skull = points("Primitives/Characters/Head.mesh"), face = points("Primitives/Characters/Face.mesh");
    // Without this an empty or truncated face mesh would leave the loop below with little or
    // nothing to check, and the test would pass.
    ASSERT_GT(face.size(), 50u);
    auto length = [](const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    for (const auto& f : face) {
        const float lf = length(f);
        // No cosine is below -1, so starting at -2 lets the first skull vertex replace it.
        float best = -2, under = 0;
        for (const auto& s : skull) {
            const float ls = length(s);
            // The cosine of the angle between the two directions. The floor on the divisor avoids
            // dividing by zero for a vertex that lies at the centre.
            const float c = (f[0] * s[0] + f[1] * s[1] + f[2] * s[2]) / std::max(lf * ls, 1e-6f);
            if (c > best) best = c, under = ls;
        }
        // A cosine of 0.99995 is an angle of about 0.57 degrees, so the two meshes must share
        // their grid of directions almost exactly. Changing the subdivision of one mesh without
        // the other fails here.
        EXPECT_GT(best, 0.99995f) << "a face vertex at (" << f[0] << ", " << f[1] << ", " << f[2]
                                  << ") has no skull vertex under it";
        // Together with the next check this keeps the face in a thin layer from 0.4 to 3 percent
        // outside the skull. Over a skull vertex at distance 0.8 the face vertex must lie between
        // 0.8032 and 0.824.
        EXPECT_GT(lf, under * 1.004f) << "the face sinks into the skull at (" << f[0] << ", " << f[1] << ", " << f[2]
                                      << ")";
        EXPECT_LT(lf, under * 1.03f) << "the face floats off the skull";
    }
}

namespace {

// A skinned mesh as plain arrays, posed on the bones of a model as they stand now: each
// vertex moved by its bones' world transforms times their bind poses (in the model's space).
struct Skin {
    // Paths from the model node. The index in this list is what joints refers to, and bind runs
    // parallel to it.
    std::vector<std::string> bones;
    std::vector<glm::mat4> bind;
    // Positions as stored in the mesh, with w set to 1 so that the translation part of the
    // matrices applies.
    std::vector<glm::vec4> rest;
    std::vector<std::array<int, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<int> top;  // the bone that weighs most on each vertex

    explicit Skin(const Json& mesh) {
        for (auto& b : mesh["bones"]) bones.push_back(b.get<std::string>());
        for (auto& m : mesh["bindPoses"]) {
            float f[16];
            for (int k = 0; k < 16; ++k) f[k] = m[size_t(k)].get<float>();
            // glm reads the sixteen numbers column by column, so the bind poses must be stored
            // that way, with the translation in elements 12 to 14.
            bind.push_back(glm::make_mat4(f));
        }
        const auto& p = mesh["positions"];
        const auto& j = mesh["joints"];
        const auto& w = mesh["weights"];
        // Positions take three numbers per vertex, joints and weights four. Vertex 2 thus reads
        // positions 6 to 8 and joints and weights 8 to 11.
        for (size_t v = 0; v * 3 + 2 < p.size(); ++v) {
            rest.push_back({p[v * 3].get<float>(), p[v * 3 + 1].get<float>(), p[v * 3 + 2].get<float>(), 1.f});
            std::array<int, 4> jj{};
            std::array<float, 4> ww{};
            for (size_t k = 0; k < 4; ++k) jj[k] = j[v * 4 + k].get<int>(), ww[k] = w[v * 4 + k].get<float>();
            joints.push_back(jj);
            weights.push_back(ww);
            // Weights of 0.2, 0.7, 0.1 and 0 pick the joint in slot 1. When two weights tie,
            // max_element returns the first, so the lower slot wins.
            top.push_back(jj[size_t(std::max_element(ww.begin(), ww.end()) - ww.begin())]);
        }
    }
    bool boneEndsWith(int b, const std::string& suffix) const {
        const std::string& n = bones[size_t(b)];
        // The length check comes first because the subtraction is unsigned and would wrap round
        // for a name shorter than the suffix. Matching the end is what lets a short bone name find
        // a bone given by its full path.
        return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), std::string::npos, suffix) == 0;
    }
    // The vertices listed in `which` (all when empty), in that order.
    std::vector<glm::vec3> posed(const TNode& model, const std::vector<size_t>& which = {}) const {
        std::vector<glm::mat4> m;
        // Undoing the model's own world transform keeps the results in model space, wherever the
        // model stands and whatever its size.
        const glm::mat4 toModel = glm::inverse(model.world());
        for (size_t b = 0; b < bones.size(); ++b) {
            const TNode* bone = model.at(bones[b]);
            EXPECT_NE(bone, nullptr) << bones[b];
            // A vertex first goes through the bind pose and then through the bone as it stands
            // now. A bone that isn't found still adds an entry, with identity in place of its
            // transform, so that the later joint indices keep pointing at the right matrices.
            m.push_back((bone ? toModel * bone->world() : glm::mat4(1.f)) * bind[b]);
        }
        std::vector<glm::vec3> out;
        for (size_t i = 0; i < (which.empty() ? rest.size() : which.size()); ++i) {
            const size_t v = which.empty() ? i : which[i];
            glm::vec4 at(0.f);
            // The weights are used as stored and not normalised, so they have to sum to 1 per
            // vertex; a sum of 0.9 would draw the point towards the model's origin.
            for (size_t k = 0; k < 4; ++k) at += weights[v][k] * (m[size_t(joints[v][k])] * rest[v]);
            out.push_back(glm::vec3(at));
        }
        return out;
    }
};

// Puts every bone a clip animates where the clip has it at key `k`.
void poseAt(TNode& model, const Json& clip, size_t k) {
    // Only bones with a track are written. Others keep the pose they had before the call, and
    // within a bone a track without a position leaves the position alone.
    for (auto& t : clip["tracks"]) {
        // The lookup hands out a const pointer, but the model is passed in as non-const, so
        // writing through it is allowed.
        TNode* bone = const_cast<TNode*>(model.at(t.value("path", "")));
        ASSERT_NE(bone, nullptr) << t.value("path", "");
        if (t.contains("rotation")) {
            const auto& r = t["rotation"][k];
            // The angles are elements 1 to 3 of a key; element 0 is not used here, because the key
            // is chosen by its index.
            bone->rotation = euler(Json::array({r[1], r[2], r[3]}));
        }
        if (t.contains("position")) {
            const auto& q = t["position"][k];
            bone->position = {q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
        }
    }
}

}  // namespace

// At every key of the idles and the walks the hands hang beside the body, never through it:
// each hand vertex stands farther from the middle of the torso than the torso's own surface
// does in the same direction and at the same height.
TEST(ContentCharacters, HandsHangClearOfTheBodyInTheIdlesAndWalks) {
    for (const char* size : {"small_", "big_"})
        for (int p = 0; p < 23; ++p) {
            const std::string name = size + std::to_string(p);
            auto enemy = load("Prefabs/Enemies/" + name);
            ASSERT_TRUE(enemy);
            TNode* model = enemy->child(0);
            ASSERT_NE(model, nullptr);
            // Vertices come back in model space, so the distances used below, such as the 0.12
            // band, mean the same for small and big enemies.
            enemy->scale = glm::vec3(1.f);
            const Skin skin(file("Primitives/Characters/" + name + ".mesh"));
            // Vertices are sorted by their heaviest bone. One that is led by the upper arm, the
            // head or a leg is in neither list, so the shoulder, where arm and body naturally
            // overlap, doesn't count as a hit.
            std::vector<size_t> torsoAt, handAt;  // the vertices the torso and the forearms lead
            for (size_t v = 0; v < skin.rest.size(); ++v) {
                if (skin.boneEndsWith(skin.top[v], "Hips") || skin.boneEndsWith(skin.top[v], "Spine"))
                    torsoAt.push_back(v);
                if (skin.boneEndsWith(skin.top[v], "LowerArm_L") || skin.boneEndsWith(skin.top[v], "LowerArm_R"))
                    handAt.push_back(v);
            }
            for (const char* clipName : {"Idle", "Idle_1", "Idle_2", "Walk", "Walk_1", "Walk_2", "Run"}) {
                const Json& clip = file(std::string("Animations/Humanoid/") + clipName);
                // The first track's rotation sets the key count for the whole clip, so the other
                // tracks need a key for each index the loop visits.
                const size_t keys = clip["tracks"][0]["rotation"].size();
                // Written as k + 1 < keys because keys is unsigned: keys - 1 would wrap round for
                // an empty track. With 5 keys the loop visits 0 to 3.
                for (size_t k = 0; k + 1 < keys; ++k) {  // a loop's last key is its first
                    poseAt(*model, clip, k);
                    std::vector<glm::vec3> torso = skin.posed(*model, torsoAt);
                    // The binary searches in band need the vertices in order of height. This loses
                    // their link to torsoAt, which isn't needed from here on.
                    std::sort(torso.begin(), torso.end(), [](auto& a, auto& b) { return a.y < b.y; });
                    // The result is a pair of iterators into torso, with the end excluded, so
                    // torso must stay unchanged while they are in use. For a height of 1.0 it
                    // spans the vertices from 0.88 to 1.12.
                    auto band = [&](float y) {  // the torso's vertices within 0.12 of a height
                        auto lo = std::lower_bound(torso.begin(), torso.end(), y - 0.12f,
                                                   [](const glm::vec3& t, float v) { return t.y < v; });
                        auto hi = std::upper_bound(torso.begin(), torso.end(), y + 0.12f,
                                                   [](float v, const glm::vec3& t) { return v < t.y; });
                        return std::make_pair(lo, hi);
                    };
                    int inside = 0;
                    glm::vec3 worst(0.f);
                    for (const glm::vec3& h : skin.posed(*model, handAt)) {
                        // the torso's section at this height, and its middle
                        const auto [lo, hi] = band(h.y);
                        glm::vec3 mid(0.f);
                        const int n = int(hi - lo);
                        for (auto t = lo; t != hi; ++t) mid += *t;
                        if (n < 8) continue;  // below the hips or above the neck
                        mid /= float(n);
                        // From here on only the horizontal plane counts; height has done its part
                        // in choosing the band.
                        const glm::vec2 d(h.x - mid.x, h.z - mid.z);
                        const float r = glm::length(d);
                        float reach = 0;
                        for (auto t = lo; t != hi; ++t) {
                            const glm::vec2 e(t->x - mid.x, t->z - mid.z);
                            // Counts torso vertices within about 14 degrees of the hand's
                            // direction, as the cosine of 14 degrees is 0.97. The two length
                            // checks keep points at the very middle, which have no direction, from
                            // causing a division by zero.
                            if (glm::length(e) > 1e-4f && r > 1e-4f && glm::dot(e, d) / (glm::length(e) * r) > 0.97f)
                                reach = std::max(reach, glm::length(e));
                        }
                        // If the torso reaches 0.30 in this direction, a hand vertex at 0.25 is
                        // inside and one at 0.35 is clear. With no torso vertex in that direction
                        // reach stays 0 and nothing is counted. The point kept is the last one
                        // found, not the deepest.
                        if (r < reach) ++inside, worst = h;
                    }
                    EXPECT_EQ(inside, 0) << name << " " << clipName << " key " << k << ": " << inside
                                         << " hand vertices inside the body, e.g. at (" << worst.x << ", " << worst.y
                                         << ", " << worst.z << ")";
                }
            }
        }
}

// Each weapon holder carries the hand that holds it, rigid on the palm: the knives' holder a
// fist round the grip (every knife's handle inside it), the launcher's and the TNT's their own
// hands, each glove over the same place; every one of them meets the forearm at the wrist.
TEST(ContentWeapons, EveryHolderCarriesAHandThatMeetsTheWrist) {
    auto hand = load("Prefabs/Player/Hand");
    ASSERT_TRUE(hand);
    const TNode* palm = hand->at("Arm/Forearm/Palm");
    ASSERT_NE(palm, nullptr);
    // All points below are brought into the palm's frame, so holders at different depths of the
    // tree can be compared with the same wrist position.
    const glm::mat4 toPalm = glm::inverse(palm->world());
    const glm::vec3 wrist(0, 0, 0.12f);  // where the forearm's skin ends, in the palm's frame
    auto pointsOf = [&](const TNode& n, const std::string& mesh) {
        std::vector<glm::vec3> out;
        const auto& p = file(mesh + ".mesh").value("positions", Json::array());
        const glm::mat4 m = toPalm * n.world();
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            out.push_back(glm::vec3(m * glm::vec4(p[i].get<float>(), p[i + 1].get<float>(), p[i + 2].get<float>(), 1)));
        return out;
    };
    auto meetsWrist = [&](const std::vector<glm::vec3>& pts, const std::string& what) {
        // Leaves only this lambda when it fails, so the remaining holders are still checked. The
        // minimum also keeps a nearly empty mesh from being judged by a few stray vertices.
        ASSERT_GT(pts.size(), 100u) << what;
        float nearest = 1e9f;
        for (auto& q : pts) nearest = std::min(nearest, glm::length(q - wrist));
        // Measures to the nearest vertex, not to the surface between vertices. A hand whose
        // closest vertex is at z = 0.05 on the palm's axis is 0.07 away and passes.
        EXPECT_LT(nearest, 0.12f) << what << " stops short of the wrist";
    };
    const TNode* weapons = palm->find("WeaponsPoint");
    ASSERT_NE(weapons, nullptr);
    const TNode* knives = weapons->child(0);
    const Comp* fist = knives->comp("MeshRenderer");
    ASSERT_NE(fist, nullptr) << "the knives' holder draws the fist that grips them";
    const auto fistPts = pointsOf(*knives, fist->fields.value("mesh", ""));
    meetsWrist(fistPts, "the fist");
    // The limits start out inverted, so the first point sets both. The result is a box along the
    // palm's axes.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& q : fistPts) lo = glm::min(lo, q), hi = glm::max(hi, q);
    for (auto& k : knives->children) {
        const TNode* mesh = k->find("Mesh");
        ASSERT_NE(mesh, nullptr) << k->name;
        // the handle runs from the guard at z = 0 back along -z; its middle is in the fist
        const glm::vec3 grip = glm::vec3(toPalm * mesh->world() * glm::vec4(0, 0, -0.5f, 1));
        // The middle of the handle must lie strictly within the fist's box on all three axes. The
        // box is wider than the fist itself, so this tells that the grip is at the hand, not that
        // the fingers close round it.
        EXPECT_TRUE(glm::all(glm::greaterThan(grip, lo)) && glm::all(glm::lessThan(grip, hi)))
            << k->name << "'s handle is not in the fist";
    }
    // These two are found by name below the weapons node, so renaming a holder fails here even if
    // its index is unchanged.
    for (const char* holder : {"RocketLauncher/Hand", "SuperWeapons/TNT/Hand"}) {
        const TNode* n = weapons->at(holder);
        ASSERT_NE(n, nullptr) << holder;
        meetsWrist(pointsOf(*n, n->comp("MeshRenderer")->fields.value("mesh", "")), holder);
    }
    // Gloves are held to another rule than the bare hands: being near the wrist isn't enough, as
    // the wrist point has to lie inside the glove's box on each axis.
    for (auto& g : weapons->at("SuperWeapons/Gloves")->children) {  // a glove's cuff round the wrist
        const TNode* mesh = g->find("Mesh");
        ASSERT_NE(mesh, nullptr) << g->name;
        glm::vec3 glo(1e9f), ghi(-1e9f);
        for (auto& q : pointsOf(*mesh, mesh->comp("MeshRenderer")->fields.value("mesh", "")))
            glo = glm::min(glo, q), ghi = glm::max(ghi, q);
        EXPECT_TRUE(glm::all(glm::greaterThan(wrist, glo)) && glm::all(glm::lessThan(wrist, ghi)))
            << g->name << " does not reach over the wrist";
    }
}

// No hair shows through a hat: along the line from the middle of the head out to any hair
// vertex, once the line has left the skull and entered a hat, the vertex is still inside the
// hat. A hat is built of spheres, cylinders and (cap, bandana) shells laid over the head.
TEST(ContentCharacters, HairStaysUnderTheHat) {
    auto points = [](const std::string& mesh, float scale) {
        std::vector<glm::vec3> out;
        const auto& p = file(mesh + ".mesh").value("positions", Json::array());
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            out.push_back(glm::vec3(p[i].get<float>(), p[i + 1].get<float>(), p[i + 2].get<float>()) * scale);
        return out;
    };
    // One counter runs through both sizes: 0 to 22 are the small enemies and 23 to 45 the big
    // ones, so 30 loads big_7.
    for (int i = 0; i < 46; ++i) {
        const std::string name =
            std::string("Prefabs/Enemies/") + (i < 23 ? "small_" : "big_") + std::to_string(i % 23);
        auto enemy = load(name);
        ASSERT_TRUE(enemy);
        const TNode* head = enemy->at("Model/Hips/Spine/Head");
        ASSERT_NE(head, nullptr);
        const TNode *hair = head->find("Hair"), *hat = head->find("Hat");
        // A bald or hatless enemy, or one whose hat is switched off, has nothing to compare and is
        // skipped.
        if (!hair || !hat || !hat->active) continue;
        const float h = hair->scale.x;
        // The head's centre and the half axes of its ellipsoid, both following the hair's scale.
        // The height of 0.75 is the same centre that the face test subtracts, so a change to the
        // head mesh concerns both tests.
        const glm::vec3 centre(0, 0.75f * h, 0), skull = glm::vec3(0.74f, 0.82f, 0.76f) * h;
        // what of the hat covers a point in the head's frame
        std::vector<std::function<bool(glm::vec3)>> solids;
        // Shells are kept as bare vertices because they are open surfaces with no simple inside
        // test; they are judged by direction and distance further down.
        std::vector<std::vector<glm::vec3>> shells;
        for (auto& piece : hat->children) {
            const Comp* r = piece->comp("MeshRenderer");
            if (!r) continue;
            const std::string mesh = r->fields.value("mesh", "");
            // Places a piece in the head's frame from scales and its position alone, which takes
            // the hat to sit unrotated at the head's origin. The tests below capture these values
            // by copy, since they are called after this pass of the loop has ended.
            const glm::vec3 at = hat->scale * piece->position, size = hat->scale * piece->scale;
            if (mesh == "Primitives/Sphere")
                solids.push_back([=](glm::vec3 q) { return glm::length((q - at) / (size * 0.5f)) <= 1; });
            else if (mesh == "Primitives/Cylinder")
                solids.push_back([=](glm::vec3 q) {
                    const glm::vec2 d((q.x - at.x) / (size.x * 0.5f), (q.z - at.z) / (size.z * 0.5f));
                    // The cylinder mesh spans one unit up and down from its middle but has a
                    // radius of a half, so the height is compared with the full size and the
                    // radius with half of it. A size.y of 0.3 covers 0.3 above and 0.3 below.
                    return std::abs(q.y - at.y) <= size.y && glm::length(d) <= 1;
                });
            else if (mesh.rfind("Primitives/Characters/", 0) == 0)
                shells.push_back(points(mesh, hat->scale.x * piece->scale.x));
        }
        int through = 0;
        for (const glm::vec3& v : points(hair->comp("MeshRenderer")->fields.value("mesh", ""), h)) {
            const glm::vec3 d = v - centre;
            const glm::vec3 in = centre + d * 0.97f;  // a hair's breadth of slack
            bool covered = false;
            for (auto& s : solids) covered = covered || s(in);
            // A vertex inside one solid is hidden, even if the line to it also passes through
            // other pieces, so this test has to come before the search for crossings.
            if (covered) continue;
            bool crossed = false;
            // Samples the line at 39 points, from 1/40 to 39/40 of the way, and stops at the first
            // one inside a solid. As the vertex itself is known to be uncovered, such a hit means
            // that the hair went into the hat and came out again.
            for (int k = 1; k < 40 && !crossed; ++k) {
                const glm::vec3 q = centre + d * (float(k) / 40.f);
                // Dividing by the half axes turns the ellipsoid into a unit sphere. The samples
                // inside it are ignored because a hat piece may reach into the skull, where it
                // hides nothing and shows nothing.
                if (glm::length((q - centre) / skull) <= 1) continue;  // still in the skull
                for (auto& s : solids) crossed = crossed || s(q);
            }
            // a shell covers the directions of its own vertices, out to them
            for (auto& shell : shells)
                for (const glm::vec3& s : shell) {
                    const glm::vec3 e = s - centre;
                    // A cosine of 0.9985 allows about 3 degrees between the hair and a shell
                    // vertex. The products stand in for a division, so a zero length is harmless.
                    // With a shell vertex at distance 0.90, hair at 0.92 passes, since 0.92 times
                    // 0.97 is 0.892, while hair at 0.95 gives 0.922 and counts as through.
                    if (glm::dot(e, d) > 0.9985f * glm::length(e) * glm::length(d) &&
                        glm::length(d) * 0.97f > glm::length(e))
                        crossed = true;
                }
            // Counted once per hair vertex, however many pieces the line to it crosses.
            if (crossed) ++through;
        }
        EXPECT_EQ(through, 0) << name << ": " << through << " vertices of its hair "
                              << hair->comp("MeshRenderer")->fields.value("mesh", "") << " stand through its hat";
    }
}
