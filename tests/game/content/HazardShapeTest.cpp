// Projectiles and the level controller reach into hazards by child position ("pieces under
// child 0", "the button's parent's child 1"); each hazard prefab is held to that layout.
#include <gtest/gtest.h>

#include "game/contracts/Hazards.h"
#include "tests/game/content/ContentTree.h"

using namespace contenttest;

namespace {

// Matches by part of the type name, so box and mesh colliders both count, whether enabled or not.
bool hasCollider(const TNode& n) {
    for (auto& c : n.comps)
        if (c.type.find("Collider") != std::string::npos) return true;
    return false;
}
// The first collider in component order. The pointer reaches into the node's own list, so it is
// good only while the tree lives.
const Comp* collider(const TNode& n) {
    for (auto& c : n.comps)
        if (c.type.find("Collider") != std::string::npos) return &c;
    return nullptr;
}

}  // namespace

// Each prefab must carry the exact tag, a box collider on its root and its pieces at the child
// index the contracts name. Assertions guard whatever is dereferenced next and end the whole test;
// expectations let the other cases run.
TEST(ContentHazards, BurstingObjectsHoldTheirPiecesWhereTheHitLooks) {
    struct Case {
        const char* path;
        const char* tag;
        bool shards;  // child 0 is the pane and child 1 the hidden shards
    };
    for (const Case& c :
         {Case{"Prefabs/Hazards/Box", "Box", false}, Case{"Prefabs/Hazards/GlassWall", "GlassWall", true},
          Case{"Prefabs/Hazards/GlassGround", "GlassGround", true},
          Case{"Prefabs/Hazards/DumbbellColumn", "DumbbellsColumn", false}}) {
        SCOPED_TRACE(c.path);
        auto n = load(c.path);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->tag, c.tag);
        ASSERT_NE(n->comp("BoxCollider"), nullptr) << "the hit and the blast look for a box collider";
        if (c.shards) {
            // Checked before the children are touched, because child() returns null past the end.
            ASSERT_GE(n->childCount(), 2u);
            EXPECT_TRUE(n->child(contracts::glass::kWhole)->active);
            // Reads the node's own flag, not its ancestors', so the shards node itself must be the
            // one switched off.
            EXPECT_FALSE(n->child(contracts::glass::kShards)->active) << "shards hidden until it breaks";
            ASSERT_GE(n->child(contracts::glass::kShards)->childCount(), 2u);
            for (auto& s : n->child(contracts::glass::kShards)->children) {
                const Comp* mc = s->comp("MeshCollider");
                ASSERT_NE(mc, nullptr) << s->name;
                // Every shard needs the collider present but disabled; a missing one already
                // stopped the test above.
                EXPECT_FALSE(mc->enabled) << s->name << ": enabled when it breaks";
            }
        } else {
            ASSERT_GE(n->childCount(), 1u);
            ASSERT_GE(n->child(contracts::crate::kPieces)->childCount(), 2u) << "pieces under child 0";
            for (auto& p : n->child(contracts::crate::kPieces)->children)
                EXPECT_TRUE(hasCollider(*p)) << p->name << " would fall through the ground";
        }
    }
}

// Covers both column layouts with one loop by first finding the node that carries the column, then
// holding its pieces to the same rules.
TEST(ContentHazards, DumbbellsAreDumbbells) {
    for (const char* path : {"Prefabs/Hazards/DumbbellColumn", "Prefabs/Hazards/DumbbellColumnBig"}) {
        SCOPED_TRACE(path);
        auto n = load(path);
        ASSERT_TRUE(n);
        // the small column is the root; the big one sits at child 0 of its container, whose
        // child 1 -> child 0 -> child 0 is hidden when it lets go
        const TNode* column = n->tag == "DumbbellsColumn" ? n.get() : n->child(contracts::bigColumn::kColumn);
        ASSERT_NE(column, nullptr);
        // True only for the big layout, where the column is a child of the loaded root and not the
        // root itself.
        if (column != n.get()) {
            EXPECT_EQ(column->tag, "DumbbellsColumnBig");
            EXPECT_NE(n->at("#1/#0/#0"), nullptr);
        }
        for (auto& d : column->child(contracts::column::kPieces)->children) {
            EXPECT_EQ(d->tag, "Dumbbell");
            const Comp* dc = d->comp("Dumbbell");
            ASSERT_NE(dc, nullptr);
            // JSON arrays compare in order, so the same two tags swapped would fail.
            EXPECT_EQ(dc->fields["tagCollider"], Json({"GlassGround", "Ground"}));
            ASSERT_NE(d->comp("MeshCollider"), nullptr);
        }
    }
}

// Both traps keep the button and the works at the same child indices, and everything the button
// sets off must start switched off.
TEST(ContentHazards, TrapsFireFromTheirButtons) {
    auto thorns = load("Prefabs/Hazards/ThornTrap");
    ASSERT_TRUE(thorns);
    namespace trap = contracts::trap;
    EXPECT_EQ(thorns->child(trap::kButton)->tag, "ThornsTrapButton");
    EXPECT_TRUE(hasCollider(*thorns->child(trap::kButton)));
    ASSERT_GE(thorns->child(trap::kWorks)->childCount(), 1u);
    for (auto& row : thorns->child(trap::kWorks)->children) {
        EXPECT_EQ(row->tag, "ThornsTrap");
        const Comp* c = collider(*row);
        ASSERT_NE(c, nullptr);
        // A missing isTrigger reads as false and fails here, so the content has to state it.
        EXPECT_TRUE(c->fields.value("isTrigger", false)) << "enemies meet thorns through a trigger";
        EXPECT_FALSE(c->enabled) << "off until the button is hit";
        ASSERT_GE(row->childCount(), 1u);
        for (auto& spike : row->children) {
            ASSERT_GE(spike->childCount(), 1u);
            // Child 0 of each spike starts hidden, separately from the row's collider.
            EXPECT_FALSE(spike->child(0)->active);
        }
    }

    auto push = load("Prefabs/Hazards/PushTrap");
    ASSERT_TRUE(push);
    EXPECT_EQ(push->child(trap::kButton)->tag, "PushTrapButton");
    EXPECT_TRUE(hasCollider(*push->child(trap::kButton)));
    // The works are child 1; their child 0 holds the pusher and the spring among at least three
    // children.
    const TNode* t = push->at("#1/#0");
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->childCount(), 3u);
    EXPECT_EQ(t->child(trap::kPusher)->tag, "PushTrap");
    EXPECT_TRUE(hasCollider(*t->child(trap::kPusher)));
    const Comp* move = t->child(trap::kPusher)->comp("TweenPositionToNoneReset");
    const Comp* grow = t->child(trap::kSpring)->comp("TweenScaleToNoneReset");
    ASSERT_NE(move, nullptr);
    ASSERT_NE(grow, nullptr);
    // Both tweens must exist and start disabled, otherwise the trap would already be moving before
    // its button is hit.
    EXPECT_FALSE(move->enabled);
    EXPECT_FALSE(grow->enabled);
}

// Checks the tag and the solid or trigger state of simple hazards, then a few facts particular to
// single prefabs.
TEST(ContentHazards, TagsAndVolumes) {
    struct Case {
        const char* path;
        const char* tag;  // of the root, or of every child for shells
        bool trigger;
        bool children;
    };
    for (const Case& c :
         {Case{"Prefabs/Hazards/GasBox", "GasBox", false, false},
          Case{"Prefabs/Hazards/GroundWall", "GroundWall", false, false},
          Case{"Prefabs/Hazards/Key", "Key", true, false}, Case{"Prefabs/Hazards/BorderMap", "BorderMap", true, true},
          Case{"Prefabs/Hazards/BorderGround", "Ground", false, false}}) {
        SCOPED_TRACE(c.path);
        auto n = load(c.path);
        ASSERT_TRUE(n);
        // For a shell the rules apply to each direct child, not to the root; the pointers borrow
        // from n and end with it.
        std::vector<const TNode*> nodes;
        if (c.children)
            for (auto& ch : n->children) nodes.push_back(ch.get());
        else
            nodes.push_back(n.get());
        // Without this, a shell with no children would pass, as the loop below would have nothing
        // to check.
        ASSERT_FALSE(nodes.empty());
        for (auto* x : nodes) {
            EXPECT_EQ(x->tag, c.tag);
            const Comp* col = collider(*x);
            ASSERT_NE(col, nullptr);
            // A missing isTrigger counts as solid, so only the trigger volumes have to write the
            // field.
            EXPECT_EQ(col->fields.value("isTrigger", false), c.trigger);
        }
    }
    auto gas = load("Prefabs/Hazards/GasBox");
    ASSERT_TRUE(gas && gas->childCount() >= 1) << "child 0 marks the blast centre";
    auto wall = load("Prefabs/Hazards/GroundWall");
    ASSERT_TRUE(wall);
    const Comp* body = wall->comp("Rigidbody");
    ASSERT_NE(body, nullptr);
    // Defaults to false, so the prefab must set isKinematic itself.
    EXPECT_TRUE(body->fields.value("isKinematic", false)) << "stands until a knife knocks it over";
    auto border = load("Prefabs/Hazards/BorderGround");
    ASSERT_TRUE(border);
    ASSERT_NE(border->comp("BorderGround"), nullptr);
    // The whole list must match in this order; adding a tag to the prefab means changing it here
    // too.
    EXPECT_EQ(border->comp("BorderGround")->fields["tagCollider"],
              Json({"Ground", "Barrie", "Enemy", "HeadPart", "BodyPart", "FootPart", "HandPart"}));
}
