// What a knife does to each kind of thing it lands on, by tag: one row per tag.
#include <functional>

#include "engine/physics/MeshCollider.h"
#include "game/ui/TweenPositionTo.h"
#include "game/ui/TweenScaleTo.h"
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

// The builders centre what the knife should touch here, and the throws start 15 units in front of
// it on the negative z side.
constexpr vec3 kTarget{0, 5, 0};

// A small cube shape for the shards and pieces that get mesh colliders.
void cubeMesh(MeshCollider& mc) {
    std::vector<vec3> v;
    // The three low bits of i choose the sign on x, y and z: i = 5 has bits 0 and 2 set and gives
    // (0.5, -0.5, 0.5). The triangle list below relies on this numbering.
    for (int i = 0; i < 8; ++i) v.push_back(vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    // Twelve triangles, two for each face. The first six indices, for instance, cover the face at
    // z = -0.5, made of corners 0 to 3.
    mc.setMesh(v, {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                   2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7});
    mc.setConvex(true);
}

// The tag doubles as the node's name. With the default size the front face lies at z = -0.5, broad
// enough for a straight throw at the centre. The world owns the node, and the caller only gets a
// reference.
Node& solid(World& w, Node* parent, const std::string& tag, vec3 size = vec3(4, 4, 1)) {
    Node& n = w.create(tag, parent);
    n.setTag(tag);
    n.setPosition(kTarget);
    n.addComponent<BoxCollider>().setSize(size);
    return n;
}

// Pieces under `holder` at the corners of a square, each with a mesh collider switched off.
void pieces(Node& holder, int count, bool withMeshCollider = true) {
    for (int i = 0; i < count; ++i) {
        Node& p = holder.createChild("Piece" + std::to_string(i));
        // Bit 0 of i selects left or right and i / 2 selects bottom or top, so piece 3 sits at
        // (1.5, 1.5). The z of 1.5 keeps the pieces behind the hazard's own box, which the knife
        // must meet first.
        p.setLocalPosition(vec3(i % 2 ? 1.5f : -1.5f, i / 2 ? 1.5f : -1.5f, 1.5f));
        if (withMeshCollider) {
            auto& mc = p.addComponent<MeshCollider>();
            cubeMesh(mc);
            // Starts switched off, so a collider found enabled later must have been enabled by the
            // hit.
            mc.setEnabled(false);
        }
    }
}

// One hazard tag with its expected outcome. The test handles what happens to the knife and the
// sound in the same way for each row, while build and check hold what is special to the hazard.
struct HazardRow {
    const char* tag;
    bool sticks;  // the knife stays (in the touched node) rather than being destroyed
    // Whether the "Hit" sound is expected exactly once or not at all.
    bool hitSound;
    // Builds the hazard under the map; returns what the knife should touch.
    std::function<Node&(World&, Node*)> build;
    // Checks what the hit did to it.
    std::function<void(Node& touched)> check;
};

void PrintTo(const HazardRow& row, std::ostream* os) { *os << row.tag; }

bool allHaveBodies(Node& holder) {
    for (auto& c : holder.children())
        if (!c->getComponent<Rigidbody>()) return false;
    // An empty holder fails, otherwise a hazard that lost its pieces would pass the loop
    // unnoticed.
    return holder.childCount() > 0;
}
// Unlike allHaveBodies, this returns true for an empty holder, so the rows call it only after that
// check.
bool meshCollidersOn(Node& holder) {
    for (auto& c : holder.children())
        if (auto* mc = c->getComponent<MeshCollider>(); !mc || !mc->enabled()) return false;
    return true;
}

// Each build function must return the node that carries the collider, since the knife is expected
// to end up under it. A null check means that the knife's fate and the sound are all there is to
// test.
const HazardRow kRows[] = {
    {"Ground", true, false, [](World& w, Node* m) -> Node& { return solid(w, m, "Ground"); }, nullptr},
    {"Barrie", true, true, [](World& w, Node* m) -> Node& { return solid(w, m, "Barrie"); }, nullptr},
    {"Trap", true, true, [](World& w, Node* m) -> Node& { return solid(w, m, "Trap"); }, nullptr},
    {"Untagged", true, false, [](World& w, Node* m) -> Node& { return solid(w, m, "Untagged"); }, nullptr},
    {"BorderMap", false, false, [](World& w, Node* m) -> Node& { return solid(w, m, "BorderMap"); }, nullptr},
    {"Box", false, true,
     [](World& w, Node* m) -> Node& {
         Node& box = solid(w, m, "Box");
         // Kinematic, so the box hangs still at the target until the knife arrives.
         box.addComponent<Rigidbody>().setIsKinematic(true);
         // These pieces get no mesh colliders, so this row checks their bodies only.
         pieces(box.createChild("Pieces"), 4, false);
         return box;
     },
     [](Node& box) {
         EXPECT_FALSE(box.getComponent<Rigidbody>()) << "the box's own body is gone";
         EXPECT_FALSE(box.getComponent<BoxCollider>()->enabled());
         EXPECT_TRUE(allHaveBodies(*box.child(0)));
         // Pieces fly outward and up.
         Node* corner = box.child(0)->child(3);
         // Child 3 is the upper right corner, so outward means positive x as well as positive y.
         vec3 v = corner->getComponent<Rigidbody>()->velocity();
         EXPECT_GT(v.y, 0);
         EXPECT_GT(v.x, 0);
     }},
    {"GlassWall", false, true,
     [](World& w, Node* m) -> Node& {
         Node& wall = solid(w, m, "GlassWall");
         // The order of creation matters: the pane must be child 0 and the shards child 1, because
         // the hit and the check both go by index.
         wall.createChild("Pane");
         Node& shards = wall.createChild("Shards");
         // The shards start hidden, so finding them active proves that the hit swapped them for
         // the pane.
         shards.setActive(false);
         pieces(shards, 4);
         return wall;
     },
     [](Node& wall) {
         EXPECT_FALSE(wall.getComponent<BoxCollider>()->enabled());
         EXPECT_FALSE(wall.child(0)->activeSelf());
         EXPECT_TRUE(wall.child(1)->activeSelf());
         EXPECT_TRUE(allHaveBodies(*wall.child(1)));
         EXPECT_TRUE(meshCollidersOn(*wall.child(1)));
     }},
    {"DumbbellsColumn", false, true,
     [](World& w, Node* m) -> Node& {
         Node& column = solid(w, m, "DumbbellsColumn");
         pieces(column.createChild("Pieces"), 3);
         return column;
     },
     [](Node& column) {
         EXPECT_FALSE(column.getComponent<BoxCollider>()->enabled());
         EXPECT_TRUE(allHaveBodies(*column.child(0)));
         EXPECT_TRUE(meshCollidersOn(*column.child(0)));
     }},
    {"DumbbellsColumnBig", false, true,
     [](World& w, Node* m) -> Node& {
         Node& holder = w.create("BigColumn", m);
         holder.setPosition(kTarget);
         // The column has to be the holder's first child and the top its second. The check climbs
         // to the parent and goes down through child 1 to the rope, which the hit must hide.
         Node& column = holder.createChild("Column");
         column.setTag("DumbbellsColumnBig");
         column.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
         Node& top = holder.createChild("Top").createChild("Cap").createChild("Rope");
         (void)top;
         pieces(column.createChild("Pieces"), 3);
         column.child(0)->child(0)->addComponent<Rigidbody>().setIsKinematic(true);  // one already has a body
         return column;
     },
     [](Node& column) {
         EXPECT_FALSE(column.getComponent<BoxCollider>()->enabled());
         EXPECT_FALSE(column.parent()->child(1)->child(0)->child(0)->activeSelf());
         EXPECT_TRUE(allHaveBodies(*column.child(0)));
         // The piece that already had a body must keep exactly one. Adding another without looking
         // would make this 2.
         EXPECT_EQ(column.child(0)->child(0)->getComponents<Rigidbody>().size(), 1u);
         EXPECT_TRUE(meshCollidersOn(*column.child(0)));
     }},
    {"ThornsTrapButton", false, true,
     [](World& w, Node* m) -> Node& {
         Node& trap = w.create("ThornsTrap", m);
         trap.setPosition(kTarget);
         Node& button = trap.createChild("Button");
         button.setTag("ThornsTrapButton");
         button.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
         // Created after the button, so it is the trap's child 1, where the check looks for it.
         Node& thorns = trap.createChild("Thorns");
         for (int i = 0; i < 2; ++i) {
             Node& c = thorns.createChild("Row" + std::to_string(i));
             // Well below and behind the button, so the knife's path from the front never touches
             // a thorn volume.
             c.setLocalPosition(vec3(0, -10, 10 + 5 * i));
             auto& vol = c.addComponent<BoxCollider>();
             vol.setIsTrigger(true);
             // Both the volume and the spikes start off. A press must turn on both, or the thorns
             // would show without hurting, or hurt without showing.
             vol.setEnabled(false);
             for (int j = 0; j < 2; ++j) c.createChild("Thorn").createChild("Spike").setActive(false);
         }
         return button;
     },
     [](Node& button) {
         EXPECT_FALSE(button.getComponent<BoxCollider>()->enabled());
         for (auto& c : button.parent()->child(1)->children()) {
             EXPECT_TRUE(c->getComponent<BoxCollider>()->enabled());
             for (auto& thorn : c->children()) EXPECT_TRUE(thorn->child(0)->activeSelf());
         }
     }},
    {"PushTrapButton", false, true,
     [](World& w, Node* m) -> Node& {
         Node& trap = w.create("PushTrap", m);
         trap.setPosition(kTarget);
         Node& button = trap.createChild("Button");
         button.setTag("PushTrapButton");
         button.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
         // The moving parts sit two levels down, at trap child 1 and then child 0. T lies far
         // below and behind the button, out of the knife's way.
         Node& t = trap.createChild("Pusher").createChild("T");
         t.setLocalPosition(vec3(0, -10, 20));
         // Holds index 0, so that the arm and the head land at 1 and 2, where their tweens are
         // looked up.
         t.createChild("Base");
         // Disabled until the button is hit, as is the head's tween. Enabling them is what sets
         // the pusher off.
         t.createChild("Arm").addComponent<TweenPositionTo>().setEnabled(false);
         t.createChild("Head").addComponent<TweenScaleTo>().setEnabled(false);
         return button;
     },
     [](Node& button) {
         EXPECT_FALSE(button.getComponent<BoxCollider>()->enabled());
         Node* t = button.parent()->child(1)->child(0);
         EXPECT_TRUE(t->child(1)->getComponent<TweenPositionTo>()->enabled());
         EXPECT_TRUE(t->child(2)->getComponent<TweenScaleTo>()->enabled());
     }},
    {"GroundWall", true, true,
     [](World& w, Node* m) -> Node& {
         Node& wall = solid(w, m, "GroundWall");
         // The wall stands fixed at first. The hit has to free this same body, not add a new one.
         wall.addComponent<Rigidbody>().setIsKinematic(true);
         return wall;
     },
     [](Node& wall) {
         EXPECT_EQ(wall.tag(), "Ground") << "the fallen wall is ground from now on";
         auto* body = wall.getComponent<Rigidbody>();
         EXPECT_FALSE(body->isKinematic());
         // The throws run toward positive z, so a push along the throw gives a positive z
         // velocity.
         EXPECT_GT(body->velocity().z, 0) << "pushed along the throw";
     }},
};

class KnifeHazardTest : public ActorsTest, public ::testing::WithParamInterface<HazardRow> {};

TEST_P(KnifeHazardTest, LandingReactsByTag) {
    const HazardRow& row = GetParam();
    // Held as a Ref because the hit may destroy the node. It then turns false instead of dangling.
    Ref<Node> touched = &row.build(world, gc->mapLevelCurrent.get());
    Ref<Node> knife = throwKnife(kTarget + vec3(0, 0, -15), kTarget);
    ASSERT_TRUE(land(knife)) << "the knife never landed";
    frames(1);  // deferred destroys land
    if (row.sticks) {
        ASSERT_TRUE(knife) << "the knife stays";
        EXPECT_EQ(knife->parent(), touched.get());
        EXPECT_FALSE(knife->getComponent<Rigidbody>());
        // A stuck knife loses both its body and its collider, so it stays with its parent and
        // cannot be struck by later knives.
        EXPECT_FALSE(knife->getComponent<BoxCollider>()->enabled());
        EXPECT_EQ(knife->child(0)->localEulerAngles().x != 0 || knife->child(0)->localEulerAngles().y != 0, true)
            << "the blade is laid down";
    } else {
        EXPECT_FALSE(knife) << "the knife is destroyed";
    }
    EXPECT_EQ(plays("Hit"), row.hitSound ? 1 : 0);
    // The check is skipped without a failure when the touched node is gone, so a hazard that
    // vanishes needs a test of its own, as the gas box has below.
    if (row.check && touched) row.check(*touched);
}

INSTANTIATE_TEST_SUITE_P(Tags, KnifeHazardTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HazardRow>& info) { return std::string(info.param.tag); });

// Kept out of the table because the hazard itself is destroyed: both Refs must be false a frame
// after the landing.
TEST_F(ActorsTest, GasBoxHitBlowsTheGasBoxUp) {
    Ref<Node> gas = &solid(world, gc->mapLevelCurrent.get(), "GasBox");
    Ref<Node> knife = throwKnife(kTarget + vec3(0, 0, -15), kTarget);
    ASSERT_TRUE(land(knife));
    frames(1);
    EXPECT_FALSE(knife);
    EXPECT_FALSE(gas) << "the level controller's explosion takes the gas box";
    EXPECT_EQ(plays("Bomb"), 1);
}

TEST_F(ActorsTest, ASecondKnifeOnAFallenGroundWallJustSticks) {
    // Much larger than the default, so that a second knife aimed 3 units to the side still meets
    // it.
    Node& wall = solid(world, gc->mapLevelCurrent.get(), "GroundWall", vec3(20, 20, 1));
    auto& body = wall.addComponent<Rigidbody>();
    body.setIsKinematic(true);
    body.setMass(1000);
    ASSERT_TRUE(land(throwKnife(kTarget + vec3(0, 0, -15), kTarget)));
    // The first hit must have changed the tag already, since the second knife reacts to the tag it
    // finds.
    ASSERT_EQ(wall.tag(), "Ground");
    // Taken after the first push, so only the change caused from here on is measured.
    vec3 v = body.velocity();
    // Aimed at where the wall is now and not at kTarget, because the wall has been moving since
    // the first hit.
    Ref<Node> second = throwKnife(wall.position() + vec3(3, 0, -15), wall.position() + vec3(3, 0, 0));
    ASSERT_TRUE(land(second));
    EXPECT_EQ(second->parent(), &wall);
    // Taken as an impulse on a mass of 1000, such a push would add 40 units per second, twice this
    // limit. The margin leaves room for gravity and the knife's own impact.
    EXPECT_LT(glm::length(body.velocity() - v), 20.f) << "no second 40000 push";
    // The single sound belongs to the first knife, which met the wall while it was still tagged
    // GroundWall.
    EXPECT_EQ(plays("Hit"), 1) << "ground makes no hit sound";
}

// Trigger volumes: a key is collected, the border removes the knife, anything else is flown through.
struct TriggerRow {
    const char* tag;
    // True if the knife must reach the wall behind the volume, false if it must be destroyed
    // inside it.
    bool passesThrough;
};

void PrintTo(const TriggerRow& row, std::ostream* os) { *os << row.tag; }

class KnifeTriggerTest : public ActorsTest, public ::testing::WithParamInterface<TriggerRow> {};

TEST_P(KnifeTriggerTest, TriggerVolumesOnThePath) {
    const TriggerRow row = GetParam();
    Node& wall = solid(world, gc->mapLevelCurrent.get(), "Barrie", vec3(20, 20, 2));
    // Ten units behind the volume and on the same line, so a knife that isn't stopped has
    // something to land on and the test can tell the two outcomes apart.
    wall.setPosition(kTarget + vec3(0, 0, 10));
    // A thin volume: the knife crosses it within one step.
    Node& volume = world.create("Volume", gc->mapLevelCurrent.get());
    volume.setTag(row.tag);
    volume.setPosition(kTarget);
    auto& box = volume.addComponent<BoxCollider>();
    box.setSize(vec3(2, 2, 0.2f));
    box.setIsTrigger(true);

    // Aimed at the wall's centre, which leads straight through the volume at kTarget.
    Ref<Node> knife = throwKnife(kTarget + vec3(0, 0, -15), kTarget + vec3(0, 0, 10));
    ASSERT_TRUE(land(knife));
    frames(1);
    if (row.passesThrough) {
        ASSERT_TRUE(knife);
        // The knife stuck in the wall with a single hit sound, so crossing the volume neither
        // stopped it nor made a sound of its own.
        EXPECT_EQ(knife->parent(), &wall);
        EXPECT_EQ(plays("Hit"), 1);
        EXPECT_TRUE(volume.activeSelf());
        EXPECT_FALSE(gc->isShotKey);
        return;
    }
    EXPECT_FALSE(knife) << "destroyed in the volume";
    EXPECT_EQ(plays("Hit"), 0) << "it never reached the wall";
    // Key and border both destroy the knife, but only the key is collected: it sets isShotKey,
    // hides its volume and plays "GloveHit". The border stays active for the next knife.
    const bool key = std::string(row.tag) == "Key";
    EXPECT_EQ(gc->isShotKey, key);
    EXPECT_EQ(volume.activeSelf(), !key);
    EXPECT_EQ(plays("GloveHit"), key ? 1 : 0);
}

// ThornsTrap stands for the tags a knife ignores: the same volume that kills an enemy lets a knife
// fly through.
INSTANTIATE_TEST_SUITE_P(Volumes, KnifeTriggerTest,
                         ::testing::Values(TriggerRow{"Key", false}, TriggerRow{"BorderMap", false},
                                           TriggerRow{"ThornsTrap", true}),
                         [](const ::testing::TestParamInfo<TriggerRow>& info) { return std::string(info.param.tag); });

}  // namespace
