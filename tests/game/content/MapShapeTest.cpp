// Every map template is addressed by the level code by child position and node name; these
// checks walk all of them. The fairness checks stand in for a player: from each chapter's
// stand point every enemy is on screen, nothing solid hides it or blocks its walk to the
// camera, there is ground under that walk, and each harmful hazard has an enemy in its reach.
#include <gtest/gtest.h>

#include <set>

#include "game/contracts/Chapter.h"
#include "game/contracts/Flag.h"
#include "game/contracts/Hazards.h"
#include "game/contracts/Hostage.h"
#include "game/contracts/Map.h"
#include "game/contracts/Prank.h"
#include "game/contracts/Weapons.h"
#include "tests/game/content/ContentTree.h"

using namespace contenttest;
namespace mapc = contracts::map;
namespace chc = contracts::chapter;
namespace flagc = contracts::flag;

namespace {

// Maps are numbered from 0 without gaps, so the last one is Map_149.
constexpr int kMaps = 150;

// After levels 4, 10 and 16, every seventh level from 23 on is a boss level: 23, 30, 37 and so on
// up to 996. Among the maps checked here, 149 is the last, since 149 - 23 = 126 = 18 * 7.
bool isBoss(int level) {
    if (level == 4 || level == 10 || level == 16) return true;
    return level >= 23 && level <= 996 && (level - 23) % 7 == 0;
}

struct Maps {
    std::vector<std::unique_ptr<TNode>> maps;
    std::string error;
};

// Loaded on first use and shared by the tests of this process, since building every map is the
// costly part. One Loader serves them all, so a prefab nested in many maps is parsed once. Tests
// must leave the trees unchanged.
const Maps& maps() {
    static Maps m = [] {
        Maps out;
        Loader l;
        for (int i = 0; i < kMaps; ++i) {
            auto n = l.loadPrefab("Prefabs/Maps/Map_" + std::to_string(i));
            if (!n) {
                out.error = l.error;
                // One failure empties the list, so no test runs on a partial set; the error names
                // the cause.
                out.maps.clear();
                break;
            }
            out.maps.push_back(std::move(n));
        }
        return out;
    }();
    return m;
}

// Declares `all` in the test body and leaves the test when the maps did not load. It has to stand
// directly in a test, because the assertions return from the enclosing function.
#define REQUIRE_MAPS()                           \
    const auto& all = maps();                    \
    ASSERT_TRUE(all.error.empty()) << all.error; \
    ASSERT_EQ(all.maps.size(), size_t(kMaps))

// The footprint lies in the x-z plane, so the y of mn and mx holds world z; y0 and y1 are the
// lowest and highest world heights.
struct Box2 {
    glm::vec2 mn, mx;
    float y0, y1;
};

// Takes the eight corners to world space and encloses them in an axis-aligned box. A turned
// collider therefore gets a larger footprint than its own: a 2 by 2 box turned 45 degrees comes
// out about 2.83 wide.
Box2 colliderBox(const TNode& n, const Comp& c) {
    glm::vec3 centre = vec(c.fields.value("center", Json()), glm::vec3(0));
    glm::vec3 size = vec(c.fields.value("size", Json()), glm::vec3(1));
    glm::mat4 w = n.world();
    // Starts inside out, so the first corner sets every bound.
    Box2 b{{1e9f, 1e9f}, {-1e9f, -1e9f}, 1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the side on each axis: i = 5 gives +x, -y, +z.
        glm::vec3 corner = centre + size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        glm::vec3 p = glm::vec3(w * glm::vec4(corner, 1));
        b.mn = glm::min(b.mn, glm::vec2(p.x, p.z));
        b.mx = glm::max(b.mx, glm::vec2(p.x, p.z));
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Zero inside the box or on its edge. For a box from -1 to 1 on both axes, the point (5, 0) gives
// 4 on the first axis and a negative value, clamped to 0, on the second, so the distance is 4.
float pointBoxDist(glm::vec2 p, const Box2& b) {
    glm::vec2 d = glm::max(glm::max(b.mn - p, p - b.mx), glm::vec2(0));
    return glm::length(d);
}
glm::vec2 xz(glm::vec3 v) { return {v.x, v.z}; }
// Clamping t keeps the nearest point between the two ends. The small floor on the divisor covers a
// segment of no length, where t becomes 0 and the result is the distance to a.
float segPointDist(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
    return glm::length(p - (a + t * ab));
}
// Samples the segment at steps shorter than 0.25, both ends included; a length of 10 takes 41
// steps. The result is never below the true distance and exceeds it by less than 0.125, so
// thresholds should be wider than that.
float segBoxDist(glm::vec2 a, glm::vec2 b, const Box2& box) {
    float best = 1e9f;
    int steps = int(glm::length(b - a) / 0.25f) + 1;
    for (int i = 0; i <= steps; ++i) best = std::min(best, pointBoxDist(a + (b - a) * (float(i) / float(steps)), box));
    return best;
}

const TNode& chapters(const TNode& map) { return *map.child(mapc::kChapters); }
// The last child of a normal map is the finish area, which has no fight. With three children a
// normal map has two playable chapters and a boss map three. The subtraction is unsigned, so the
// container must not be empty.
size_t playableChapters(const TNode& map, bool boss) {
    return boss ? chapters(map).childCount() : chapters(map).childCount() - 1;
}

}  // namespace

// Walks each map from the chapters container down and asserts the child counts before indexing
// into them. The other tests here index the same places without checking again, so a layout fault
// is easiest to read from this one.
TEST(ContentMaps, EveryLevelHasTheTemplateShape) {
    REQUIRE_MAPS();
    for (int i = 0; i < kMaps; ++i) {
        SCOPED_TRACE("Map_" + std::to_string(i));
        const TNode& map = *all.maps[size_t(i)];
        ASSERT_GE(map.childCount(), 2u);
        const TNode& ch = chapters(map);
        bool boss = isBoss(i);
        ASSERT_GE(ch.childCount(), boss ? 1u : 2u) << "chapters and, on normal levels, the finish area";
        for (size_t c = 0; c < ch.childCount(); ++c) {
            SCOPED_TRACE(ch.child(c)->name);
            const TNode& chapter = *ch.child(c);
            ASSERT_GE(chapter.childCount(), boss ? 6u : 5u);
            const TNode& flag = *chapter.child(chc::kFlag);
            ASSERT_GE(flag.childCount(), 3u) << "stand point, look target, exit point";
            const TNode* exit = flag.child(flagc::kExit);
            // An exit may have no children, hence the null check. Only a first child named
            // PointRun is held to having waypoints.
            if (const TNode* run = exit->child(0); run && run->name == "PointRun") {  // flag::runWaypoints
                EXPECT_GE(run->childCount(), 1u);
            }
            // Collected over the scenery, so at least one road group must exist, and each one
            // found must have its full set of variants.
            bool roads = false;
            for (auto& s : chapter.child(chc::kScenery)->children)
                if (s->name.find("RoadRandom") != std::string::npos) {
                    roads = true;
                    ASSERT_GE(s->childCount(), 4u) << "four road variants";
                    for (auto& v : s->children) EXPECT_GE(v->childCount(), 7u) << "seven sub-variants";
                }
            EXPECT_TRUE(roads);
            // True for the last child of a normal map: with three children that is c = 2. The
            // finish area needs the gathering point and start points, then skips the enemy and
            // hostage checks.
            bool finish = !boss && c + 1 == ch.childCount();
            if (finish) {
                EXPECT_GE(flag.childCount(), 4u) << "the gathering point is flag child 3";
                EXPECT_GE(chapter.child(chc::kHostages)->childCount(), 1u) << "start points of the hostages' run";
                continue;
            }
            ASSERT_GE(chapter.child(chc::kEnemies)->childCount(), 1u) << "every chapter has an enemy";
            // placeholders of the last child of the chapters container are never swapped for
            // models, so the last chapter of a boss map holds the models themselves
            bool lastOfBoss = boss && c + 1 == ch.childCount();
            for (auto& e : chapter.child(chc::kEnemies)->children) {
                const Comp* enemy = e->comp("Enemy");
                ASSERT_NE(enemy, nullptr) << e->name;
                // A missing type becomes -1, which fails both the model check and the placeholder
                // check below.
                int type = enemy->fields.value("EnemyType", -1);
                if (lastOfBoss) {
                    EXPECT_GE(type, 2) << e->name << ": a placeholder here would never become an enemy";
                    EXPECT_NE(e->find("Model"), nullptr) << e->name;
                    continue;
                }
                ASSERT_TRUE(type == 0 || type == 1) << e->name << ": placeholders are Enemy_1 or Enemy_2";
                // a big placeholder must read as big (local scale y >= 160), a small one as small
                if (type == 0) {
                    EXPECT_GE(e->scale.y, 160.f) << e->name;
                } else {
                    EXPECT_LT(e->scale.y, 160.f) << e->name;
                }
            }
            for (auto& h : chapter.child(chc::kHostages)->children) {
                // The container may hold other nodes too; only those with PeopleHelp need the
                // signs.
                if (!h->has("PeopleHelp")) continue;
                ASSERT_GE(h->childCount(), 3u) << h->name;
                const TNode& signs = *h->child(contracts::hostage::kSigns);
                ASSERT_GE(signs.childCount(), 2u) << h->name << ": help and thanks signs";
                EXPECT_GE(signs.child(contracts::hostage::kThanks)->childCount(), 2u)
                    << h->name << ": two thanks alternatives";
            }
            // Boss chapters need more under the flag's stand and look points than normal ones, and
            // a filled container of mini-bosses.
            if (boss) {
                ASSERT_GE(flag.child(flagc::kStand)->childCount(), 1u) << "facing reference";
                ASSERT_GE(flag.child(flagc::kLook)->childCount(), 1u) << "carrier entry point";
                ASSERT_GE(chapter.child(chc::kMiniBosses)->childCount(), 1u) << "mini-bosses";
                for (auto& m : chapter.child(chc::kMiniBosses)->children)
                    EXPECT_TRUE(m->has("MiniBossScript")) << m->name;
            }
        }
        if (boss) {
            ASSERT_GE(map.childCount(), 3u) << "boss carrier at map child 2";
            // From the carrier, child 0 and then its child 1. The count above is asserted first
            // because the carrier itself is dereferenced here.
            const TNode* target = map.child(mapc::kBossCarrier)->at("#0/#1");
            EXPECT_NE(target, nullptr) << "boss target point at carrier child 0 -> child 1";
            EXPECT_TRUE(map.child(mapc::kBossCarrier)->child(contracts::bossCarrier::kBoss)->has("BossScript"));
        }
    }
}

// Finds prank checkpoints by the name prefix of a flag's children, reads the scene number from the
// rest of the name and checks the props that scene needs.
TEST(ContentMaps, PrankCheckpointsCarryTheirScene) {
    REQUIRE_MAPS();
    std::set<int> scenes;
    for (int i = 0; i < kMaps; ++i) {
        const TNode& ch = chapters(*all.maps[size_t(i)]);
        for (size_t c = 0; c < ch.childCount(); ++c) {
            const TNode& flag = *ch.child(c)->child(chc::kFlag);
            for (auto& p : flag.children) {
                const std::string prefix = "PointCameraMovePeopleAds_Troll_";
                // Searching back from position 0 matches only at the start of the name.
                if (p->name.rfind(prefix, 0) != 0) continue;
                SCOPED_TRACE("Map_" + std::to_string(i) + " " + p->name);
                // The name must go on with a number: a suffix of "3" gives scene 3, and a suffix
                // without leading digits makes stoi throw.
                int scene = std::stoi(p->name.substr(prefix.size()));
                // Also guards the lookup in props below, which has entries only up to index 4.
                ASSERT_TRUE(scene >= 1 && scene <= 4);
                scenes.insert(scene);
                const TNode* man = p->at("#0/#0");
                ASSERT_NE(man, nullptr);
                EXPECT_TRUE(man->has("ManAdsScript"));
                // Looks at the ancestors too, so the man counts as hidden when any node above him
                // is switched off.
                EXPECT_FALSE(man->activeInHierarchy()) << "the man is hidden until he enters";
                ASSERT_GE(p->childCount(), 3u);
                EXPECT_EQ(p->child(contracts::prankPoint::kAnchors)->childCount(), 4u) << "effect anchors 0..3";
                // props each scene shows and hides: scene 1 uses 3..5, 2 uses 3, 3 uses 3..4, 4 uses 3
                size_t props[5] = {0, 6, 4, 5, 4};
                EXPECT_GE(p->childCount(), props[scene]);
                if (scene == 1 || scene == 4) {
                    EXPECT_NE(p->at("#3/#1"), nullptr) << "slap effect anchor";
                }
                // Child 2 of the chapter is its hostages container, so she has to come before any
                // hostage in it.
                const TNode* woman = ch.child(c)->at("#2/#0");
                ASSERT_NE(woman, nullptr);
                EXPECT_TRUE(woman->has("WomanTroll")) << "the woman is child 0 of the chapter's hostages";
            }
        }
    }
    EXPECT_EQ(scenes, (std::set<int>{1, 2, 3, 4})) << "every prank scene is reachable";
}

// Guards against flat or repetitive content with counts over the whole set, not map by map.
// Inactive nodes count as well, because walk() visits the full tree.
TEST(ContentMaps, RampAndVarietyAcrossLevels) {
    REQUIRE_MAPS();
    int drifts = 0, runs = 0, helicopters = 0;
    double early = 0, late = 0;
    for (int i = 0; i < kMaps; ++i) {
        const TNode& map = *all.maps[size_t(i)];
        int enemies = 0;
        map.walk([&](const TNode& n) {
            if (n.name == "PointMoveShoot") ++drifts;
            if (n.name == "PointRun") ++runs;
            if (n.name == "truc_thang") ++helicopters;
            if (n.has("Enemy")) ++enemies;
        });
        // Compares maps 0 to 29 with maps 120 to 149. The two ranges are equally long, so totals
        // can be compared without averaging.
        if (i < 30) early += enemies;
        if (i >= kMaps - 30) late += enemies;
    }
    EXPECT_GT(drifts, 5);
    EXPECT_GT(runs, 5);
    EXPECT_GT(helicopters, 5);
    EXPECT_GT(late, early * 2) << "later levels hold clearly more enemies";
    // Level 0 is not a boss level, so one playable chapter means two children, the second being
    // the finish area.
    EXPECT_EQ(playableChapters(*all.maps[0], false), 1u) << "the first level is one chapter";
}

// For each playable chapter, sorts the box colliders into ground and solid, then checks each
// enemy's distance, angle, line to the stand point and footing along it. Apart from the collider
// height bands, everything is measured in the x-z plane.
TEST(ContentMaps, EveryEnemyIsVisibleReachableAndHasGround) {
    REQUIRE_MAPS();
    for (int i = 0; i < kMaps; ++i) {
        const TNode& map = *all.maps[size_t(i)];
        bool boss = isBoss(i);
        for (size_t c = 0; c < playableChapters(map, boss); ++c) {
            const TNode& chapter = *chapters(map).child(c);
            SCOPED_TRACE("Map_" + std::to_string(i) + " " + chapter.name);
            glm::vec3 stand = chapter.child(chc::kFlag)->child(flagc::kStand)->worldPos();
            glm::vec3 look = chapter.child(chc::kFlag)->child(flagc::kLook)->worldPos();
            // The stand and look points must differ in x or z; normalizing a zero vector gives no
            // usable direction.
            glm::vec2 view = glm::normalize(xz(look) - xz(stand));

            std::vector<Box2> solids, grounds;
            // Climbs the parent links, so colliders anywhere inside an enemy are recognised, not
            // only those on its root.
            auto inEnemies = [&](const TNode& n) {
                for (const TNode* a = &n; a; a = a->parent)
                    if (a == chapter.child(chc::kEnemies)) return true;
                return false;
            };
            chapter.walk([&](const TNode& n) {
                if (!n.activeInHierarchy() || inEnemies(n)) return;  // enemies in front of others are checked below
                for (auto& comp : n.comps) {
                    // Only enabled, non-trigger box colliders take part, as colliderBox() reads
                    // the center and size of a box.
                    if (comp.type != "BoxCollider" || !comp.enabled || comp.fields.value("isTrigger", false)) continue;
                    Box2 b = colliderBox(n, comp);
                    if (n.tag == "Ground" || n.tag == "GlassGround") {
                        // Ground counts only when its top lies within 0.5 of height zero. Tagged
                        // ground at another height is neither footing nor an obstacle.
                        if (b.y1 > -0.5f && b.y1 < 0.5f) grounds.push_back(b);
                    } else if (b.y0 < 9.f && b.y1 > 0.5f) {
                        // An obstacle has to reach into the band between 0.5 and 9, so a low kerb
                        // or something high overhead does not count.
                        solids.push_back(b);
                    }
                }
            });
            const auto& enemies = chapter.child(chc::kEnemies)->children;
            for (auto& e : enemies) {
                glm::vec3 p = e->worldPos();
                glm::vec2 v = xz(p) - xz(stand);
                float d = glm::length(v);
                EXPECT_GE(d, 30.f) << e->name;
                EXPECT_LE(d, 95.f) << e->name;
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // returns NaN, hence the clamp. With the view along +z from the origin, an enemy
                // at (10, 50) is about 11.3 degrees off and passes; one at (20, 50) is about 21.8
                // degrees off and fails.
                float angle = glm::degrees(std::acos(glm::clamp(glm::dot(v / d, view), -1.f, 1.f)));
                EXPECT_LE(angle, 15.f) << e->name << " is off screen";
                for (auto& s : solids)
                    EXPECT_GE(segBoxDist(xz(p), xz(stand), s), 1.0f)
                        << e->name << ": something solid hides it or blocks its walk";
                for (auto& o : enemies) {
                    glm::vec3 q = o->worldPos();
                    // Only enemies strictly nearer to the stand point can block the view, so the
                    // enemy itself and those equally far are skipped.
                    if (o == e || glm::length(xz(q) - xz(stand)) >= d) continue;
                    EXPECT_GE(segPointDist(xz(q), xz(stand), xz(p)), 3.f)
                        << o->name << " stands in front of " << e->name;
                }
                // Tests 41 points from the enemy to the stand point, both ends included; over a
                // distance of 80 they lie 2 apart. Each point needs some ground box under it, so a
                // walk may cross several adjoining pieces.
                for (int k = 0; k <= 40; ++k) {
                    glm::vec2 at = xz(p) + (xz(stand) - xz(p)) * (float(k) / 40.f);
                    bool onGround = false;
                    for (auto& g : grounds) onGround = onGround || pointBoxDist(at, g) == 0.f;
                    // The second number printed is world z. Asserting ends the test at the first
                    // gap instead of reporting each point.
                    ASSERT_TRUE(onGround) << e->name << ": no ground at " << at.x << ", " << at.y;
                }
            }
        }
    }
}

// Picks a reach rule by the prefab each hazard was instanced from. Most rules look at the enemies
// of the hazard's own chapter; the gas box looks at those of the whole map.
TEST(ContentMaps, HarmfulHazardsHaveAnEnemyInReach) {
    REQUIRE_MAPS();
    int checked = 0;
    for (int i = 0; i < kMaps; ++i) {
        const TNode& map = *all.maps[size_t(i)];
        std::vector<glm::vec3> levelEnemies;
        map.walk([&](const TNode& n) {
            if (n.has("Enemy")) levelEnemies.push_back(n.worldPos());
        });
        for (size_t c = 0; c < chapters(map).childCount(); ++c) {
            const TNode& chapter = *chapters(map).child(c);
            if (chapter.childCount() < 4) continue;
            glm::vec2 stand = xz(chapter.child(chc::kFlag)->child(flagc::kStand)->worldPos());
            std::vector<glm::vec2> enemies;
            for (auto& e : chapter.child(chc::kEnemies)->children) enemies.push_back(xz(e->worldPos()));
            // False when the chapter has no enemies, so a harmful hazard in an empty chapter
            // fails.
            auto anyEnemy = [&](auto pred) {
                for (auto& e : enemies)
                    if (pred(e)) return true;
                return false;
            };
            for (auto& h : chapter.child(chc::kHazards)->children) {
                SCOPED_TRACE("Map_" + std::to_string(i) + " " + chapter.name + " " + h->name);
                // Compared as the exact content path, so a new harmful hazard needs its own branch
                // here or it falls through to the skip at the end.
                const std::string& kind = h->prefab;
                bool hurts = true;
                if (kind == "Prefabs/Hazards/GasBox") {
                    glm::vec3 centre = h->child(contracts::gasBox::kBlastCentre)->worldPos();
                    hurts = false;
                    // A full 3D distance from the blast centre, so height counts here, unlike in
                    // the rules below.
                    for (auto& e : levelEnemies) hurts = hurts || glm::length(e - centre) < 60.f;
                } else if (kind == "Prefabs/Hazards/DumbbellColumn") {
                    hurts = anyEnemy([&](glm::vec2 e) { return glm::length(e - xz(h->worldPos())) < 7.f; });
                } else if (kind == "Prefabs/Hazards/DumbbellColumnBig") {
                    const TNode& col = *h->child(contracts::bigColumn::kColumn);
                    // Measured from the column's box and not from the container's origin, which
                    // may lie elsewhere.
                    Box2 b = colliderBox(col, *col.comp("BoxCollider"));
                    hurts = anyEnemy([&](glm::vec2 e) { return pointBoxDist(e, b) < 1.f; });
                } else if (kind == "Prefabs/Hazards/ThornTrap") {
                    // An enemy need not stand in the thorns: it is enough that its straight walk
                    // to the stand point crosses a row's footprint.
                    hurts = anyEnemy([&](glm::vec2 e) {
                        for (auto& row : h->child(contracts::trap::kWorks)->children)
                            if (segBoxDist(e, stand, colliderBox(*row, *row->comp("BoxCollider"))) == 0.f) return true;
                        return false;
                    });
                } else if (kind == "Prefabs/Hazards/PushTrap") {
                    const TNode& pusher = *h->at("#1/#0/#1");
                    const Comp& tween = *pusher.comp("TweenPositionToNoneReset");
                    // The tween values are positions local to the pusher's parent, so the parent's
                    // matrix takes them to world space. Using the pusher's own would add its
                    // offset a second time.
                    glm::mat4 frame = pusher.parent->world();
                    glm::vec2 from = xz(glm::vec3(frame * glm::vec4(vec(tween.fields["valueFrom"], {}), 1)));
                    glm::vec2 to = xz(glm::vec3(frame * glm::vec4(vec(tween.fields["valueTo"], {}), 1)));
                    hurts = anyEnemy([&](glm::vec2 e) {
                        // Steps along the enemy's walk in 41 points and asks whether one comes
                        // within 3.5 of the line the pusher travels.
                        for (int k = 0; k <= 40; ++k)
                            if (segPointDist(e + (stand - e) * (float(k) / 40.f), from, to) < 3.5f) return true;
                        return false;
                    });
                } else if (kind == "Prefabs/Hazards/GlassGround") {
                    Box2 b = colliderBox(*h, *h->comp("BoxCollider"));
                    // Here the enemy has to stand on the pane itself, as zero means inside the
                    // footprint.
                    hurts = anyEnemy([&](glm::vec2 e) { return pointBoxDist(e, b) == 0.f; });
                } else {
                    continue;  // crates, glass walls, walls and keys harm nobody by themselves
                }
                ++checked;
                EXPECT_TRUE(hurts) << "no enemy within its reach";
            }
        }
    }
    // Keeps the test from passing on nothing, for instance if the prefab paths changed and each
    // hazard was skipped.
    EXPECT_GT(checked, 50);
}

// The world around the path is scenery only: nothing in it collides, and nothing standing up
// is where enemies walk or where the player looks at them (a grass patch or the floor may be).
// Each chapter names one dressing per sky theme; a dressing lies in its chapter's own frame.
TEST(ContentMaps, DressingStaysOutOfPlay) {
    REQUIRE_MAPS();
    // A set, because many chapters may name the same dressing and each needs checking only once.
    std::set<std::string> dressings;
    for (int i = 0; i < kMaps; ++i)
        for (auto& chapter : chapters(*all.maps[size_t(i)]).children) {
            SCOPED_TRACE("Map_" + std::to_string(i) + " " + chapter->name);
            const TNode* node = chapter->child(0)->find("Dressing");
            ASSERT_NE(node, nullptr);
            const Comp* c = node->comp("SceneryDressing");
            ASSERT_NE(c, nullptr);
            // A missing list becomes an empty array, so it fails the count here before the loop
            // reads it.
            ASSERT_EQ(c->fields.value("themes", Json::array()).size(), 4u) << "one dressing per sky theme";
            for (auto& t : c->fields["themes"]) dressings.insert(t.get<std::string>());
        }
    Loader l;
    for (const std::string& path : dressings) {
        SCOPED_TRACE(path);
        auto d = l.loadPrefab(path);
        ASSERT_TRUE(d) << l.error;
        d->walk([&](const TNode& n) {
            for (auto& comp : n.comps)
                EXPECT_EQ(comp.type.find("Collider"), std::string::npos) << n.path() << " collides";
            if (!n.has("MeshRenderer")) return;
            // The dressing is loaded on its own and has no parent, so world positions here are
            // positions in the chapter's frame.
            glm::vec3 p = n.worldPos();
            // The play area is x between -28 and 28 and z between -20 and 140. Only the node's
            // origin is tested, not the extent of its mesh: (30, 50) passes, (10, 50) does not.
            bool inPlay = std::abs(p.x) < 28 && p.z > -20 && p.z < 140;
            // The exemption goes by the exact name of the node that has the renderer, so a child
            // of Floor with another name is still checked.
            bool flat = n.name == "Floor" || n.name == "Stretch" || n.name == "Grass";
            EXPECT_TRUE(!inPlay || flat) << n.path() << " stands in play at " << p.x << ", " << p.z;
        });
    }
}
