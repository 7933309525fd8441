// Writes the level maps (content/Prefabs/Maps/Map_<i>.json), the hazard prefabs they nest
// (content/Prefabs/Hazards), the scenery pieces (content/Prefabs/Scenery), the enemy
// placeholders (content/Prefabs/Placeholders) and the prank-scene points.
//
//   tool_gen_maps [content-dir]
//
// World: +Z is "forward", away from the first camera stand point; ground is y = 0; people are
// about 10 units tall. Camera points (stand, exit, waypoints) lie on the ground: the enemy
// attacks when it comes within 5 units of the camera's follow node, and the gameplay camera
// sits 9 units above that node. Chapter k of a map sits 240 units after
// chapter k-1. Enemies start 40..80 units in front of the chapter's stand point, inside the
// camera's view, on flat ground with nothing solid between them and the camera, so every one
// can be seen, hit and can walk up to the player.
#include <algorithm>
#include <array>
#include <optional>

#include "game/contracts/Chapter.h"
#include "game/contracts/Flag.h"
#include "game/contracts/Map.h"
#include "game/contracts/Prank.h"
#include "tools/ContentNames.h"
#include "tools/GenCommon.h"
#include "tools/MeshBuilder.h"
#include "tools/WorldDressing.h"

using namespace gen;

namespace {

constexpr double kChapterSpacing = 240;
constexpr double kEye = 0;  // height of the camera points; the eye is 9 above them
constexpr double kGroundHalfWidth = 40;
constexpr double kGroundNear = -20;  // ground starts behind the stand point
constexpr double kGroundFar = 140;   // ... and ends beyond the exit point
// Portrait screen, 60 degrees vertical: about 36 degrees across. Enemies stay within +-13
// degrees of the view axis so they are on screen with a margin for their width.
constexpr double kMaxAzimuth = 13.0 * 3.14159265358979 / 180.0;

// ---- hazards ---------------------------------------------------------------------------------

const char* kWood = "#9a6b3c";
const char* kWoodDark = "#6e4a28";
const char* kGasRed = "#d8342c";
const char* kSteel = "#8a9299";
const char* kStone = "#a9a296";
const char* kGroundColor = "#7a8a5a";
const char* kDanger = "#3a1010";

Json glassLook() { return {{"material", "Materials/Glass"}}; }

// A crate's eighth, as it flies off when the crate bursts: a dark core faced with boards, two
// to a side with a gap between, and the corner post it shares with the crate's edge. Shared
// materials, so all the pieces of every crate draw together.
void writeCratePiece(Output& out) {
    MeshBuilder m;
    const float h = 1.225f;
    m.roundedBox({0, 0, 0}, vec3(h - 0.06f), 0.1f, 1, 1);
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
            for (int b = 0; b < 2; ++b) {
                // boards run along the next axis, stacked along the one after
                vec3 c(0), half(0);
                const int run = (axis + 1) % 3, stack = (axis + 2) % 3;
                c[axis] = float(sign) * (h - 0.06f);
                c[stack] = -h / 2 + h * float(b);
                half[axis] = 0.07f;
                half[run] = h - 0.02f;
                half[stack] = h / 2 - 0.07f;
                m.box(c, half, (axis + b) % 2);
            }
    out.json("Primitives/Hazards/CratePiece.mesh.json", m.json(false));
    out.json("Materials/WoodLight.json", {{"color", kWood}});
    out.json("Materials/WoodDark.json", {{"color", kWoodDark}});
}

// A steel drum: ribbed, a yellow band, rims top and bottom.
void writeBarrel(Output& out) {
    MeshBuilder m;
    using R = MeshBuilder::Ring;
    enum { red, rim, band };
    m.tube({R{{0, 0.0f, 0}, 1.9f, 1.9f, rim}, R{{0, 0.2f, 0}, 1.95f, 1.95f, red}, R{{0, 1.3f, 0}, 2.0f, 2.0f, rim},
            R{{0, 1.45f, 0}, 2.0f, 2.0f, red}, R{{0, 2.6f, 0}, 2.0f, 2.0f, band}, R{{0, 3.3f, 0}, 2.0f, 2.0f, red},
            R{{0, 3.55f, 0}, 2.0f, 2.0f, rim}, R{{0, 3.7f, 0}, 2.0f, 2.0f, red}, R{{0, 4.8f, 0}, 1.95f, 1.95f, rim},
            R{{0, 5.0f, 0}, 1.9f, 1.9f, rim}},
           20, {1, 0, 0}, {0, 0, 1}, 0, 0);
    m.roundedBox({0.9f, 5.05f, 0.6f}, {0.22f, 0.1f, 0.22f}, 0.6f, rim, 1);  // the cap
    out.json("Primitives/Hazards/Barrel.mesh.json", m.json(false));
}

void writeHazards(Output& out) {
    // Crate: the box collider is on the root (static); the pieces under child 0 carry their own
    // colliders on the debris layer and get bodies when the crate bursts.
    {
        Node box("Box");
        box.tag("Box").layer(kLayerHazard).comp("BoxCollider", boxCollider({0, 2.5, 0}, {5, 5, 5}));
        Node pieces("Pieces");
        int i = 0;
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                for (int z = 0; z < 2; ++z) {
                    Node p("Piece_" + std::to_string(i++));
                    p.layer(15).pos(-1.25 + 2.5 * x, 1.25 + 2.5 * y, -1.25 + 2.5 * z);
                    p.comp("BoxCollider", boxCollider({0, 0, 0}, {2.4, 2.4, 2.4}));
                    Node mesh("Mesh");
                    // each piece turned so its boards differ from its neighbours'
                    mesh.rot(0, 90 * ((x + y + z) % 2), 0)
                        .comp("MeshRenderer", {{"mesh", "Primitives/Hazards/CratePiece"},
                                               {"materials", {"Materials/WoodLight", "Materials/WoodDark"}}});
                    p.add(mesh);
                    pieces.add(p);
                }
        box.add(pieces);
        out.json("Prefabs/Hazards/Box.json", box.json());
    }
    // Gas box: child 0 marks the blast centre.
    {
        Node g("GasBox");
        g.tag("GasBox").layer(kLayerHazard).comp("BoxCollider", boxCollider({0, 2.5, 0}, {4, 5, 4}));
        g.add(Node("BlastCentre").pos(0, 2.5, 0));
        g.add(Node("Barrel").comp(
            "MeshRenderer", {{"mesh", "Primitives/Hazards/Barrel"},
                             {"materials", {"Materials/GasRed", "Materials/SteelDark", "Materials/HazardYellow"}}}));
        out.json("Prefabs/Hazards/GasBox.json", g.json());
    }
    // Glass wall and glass ground: child 0 the whole pane, child 1 the shards (hidden), each
    // shard with a disabled convex mesh collider.
    auto glass = [&](const std::string& name, const std::string& tag, vec3 size, vec3 centre, int nx, int ny,
                     bool vertical) {
        Node g(name);
        g.tag(tag).layer(tag == "GlassGround" ? kLayerGround : kLayerHazard);
        g.comp("BoxCollider", boxCollider(centre, size));
        Node pane = meshNode("Pane", centre, size, "Primitives/Cube", glassLook());
        // light caught on the glass: two pale streaks across the face (they go with the pane)
        for (int k = 0; k < 2; ++k) {
            Node glint =
                meshNode("Glint_" + std::to_string(k), {k ? 0.2f : -0.12f, k ? 0.1f : 0.05f, 0},
                         vertical ? vec3(k ? 0.05f : 0.12f, 0.85f, 1.02f) : vec3(k ? 0.05f : 0.12f, 1.02f, 0.85f),
                         "Primitives/Cube", {{"material", "Materials/GlassGlint"}});
            pane.add(glint.rot(0, vertical ? 0 : 35, vertical ? 35 : 0));
        }
        g.add(pane);
        Node shards("Shards");
        shards.active(false);
        for (int a = 0; a < nx; ++a)
            for (int b = 0; b < ny; ++b) {
                vec3 s = vertical ? vec3(size.x / nx, size.y / ny, size.z) : vec3(size.x / nx, size.y, size.z / ny);
                vec3 p = vertical
                             ? vec3(-size.x / 2 + s.x * (a + 0.5f), centre.y - size.y / 2 + s.y * (b + 0.5f), centre.z)
                             : vec3(-size.x / 2 + s.x * (a + 0.5f), centre.y, -size.z / 2 + s.z * (b + 0.5f));
                Node sh("Shard_" + std::to_string(a * ny + b));
                sh.layer(15).pos(p).scale(s * 0.95f);
                sh.comp("MeshCollider", {{"mesh", "Primitives/Cube"}, {"convex", true}}, false);
                sh.comp("MeshRenderer", {{"mesh", "Primitives/Cube"}, {"material", "Materials/Glass"}});
                shards.add(sh);
            }
        g.add(shards);
        if (vertical) {  // a steel frame that stays standing when the pane breaks
            const float fx = size.x / 2 + 0.25f, fy = size.y;
            g.add(boxMesh("FrameL", {fx, centre.y, 0}, {0.5f, fy + 0.5f, 0.9f}, kSteel));
            g.add(boxMesh("FrameR", {-fx, centre.y, 0}, {0.5f, fy + 0.5f, 0.9f}, kSteel));
            g.add(boxMesh("FrameTop", {0, centre.y + fy / 2 + 0.25f, 0}, {size.x + 1.0f, 0.5f, 0.9f}, kSteel));
        }
        out.json("Prefabs/Hazards/" + name + ".json", g.json());
    };
    glass("GlassWall", "GlassWall", {10, 10, 0.6f}, {0, 5, 0}, 3, 3, true);
    glass("GlassGround", "GlassGround", {14, 0.6f, 14}, {0, -0.3f, 0}, 3, 3, false);

    // Ground wall: a tall slab on a kinematic body; a knife turns it dynamic and knocks it over.
    {
        Node w("GroundWall");
        w.tag("GroundWall").layer(kLayerHazard);
        w.comp("Rigidbody", rigidbody(2000, true));
        w.comp("BoxCollider", boxCollider({0, 12, 0}, {12, 24, 2}));
        w.add(boxMesh("Mesh", {0, 12, 0}, {12, 24, 2}, kStone));
        out.json("Prefabs/Hazards/GroundWall.json", w.json());
    }
    // A falling dumbbell: kills an enemy it touches, breaks glass ground, and is spent on the
    // ground. Its mesh collider is off until its column falls apart.
    {
        Node d("Dumbbell");
        d.tag("Dumbbell").layer(kLayerHazard);
        d.comp("MeshCollider", {{"mesh", "Primitives/Cube"}, {"convex", true}}, false);
        d.comp("Dumbbell", {{"tagCollider", {"GlassGround", "Ground"}}});
        d.add(meshNode("Bar", {0, 0, 0}, {0.5, 2.2, 0.5}, "Primitives/Cylinder", {{"color", kSteel}}).rot(0, 0, 90));
        d.add(meshNode("WeightL", {-1.8, 0, 0}, {1.6, 0.4, 1.6}, "Primitives/Cylinder", {{"color", "#2b2b2b"}})
                  .rot(0, 0, 90));
        d.add(meshNode("WeightR", {1.8, 0, 0}, {1.6, 0.4, 1.6}, "Primitives/Cylinder", {{"color", "#2b2b2b"}})
                  .rot(0, 0, 90));
        out.json("Prefabs/Hazards/Dumbbell.json", d.json());
    }
    // Small column: the root is the column (tag "DumbbellsColumn"), child 0 holds the pieces.
    {
        Node c("DumbbellColumn");
        c.tag("DumbbellsColumn").layer(kLayerHazard).comp("BoxCollider", boxCollider({0, 12, 0}, {4.5, 24, 2}));
        Node pieces("Pieces");
        for (int i = 0; i < 8; ++i)
            pieces.add(Node::nest(kDumbbell, "Dumbbell_" + std::to_string(i)).pos(0, 1.6 + 3 * i, 0));
        c.add(pieces);
        c.add(boxMesh("Post", {0, 12, -1.4}, {0.6, 24, 0.6}, kSteel));
        out.json("Prefabs/Hazards/DumbbellColumn.json", c.json());
    }
    // Big column: a rack over the road. The column sits at the container's child 0; the hook
    // holding it is the container's child 1 -> child 0 -> child 0, hidden when it lets go.
    {
        Node root("DumbbellColumnBig");
        Node col("Column");
        col.tag("DumbbellsColumnBig").layer(kLayerHazard).pos(0, 18, 0);
        col.comp("BoxCollider", boxCollider({0, 0, 0}, {14, 3, 4}));
        Node pieces("Pieces");
        for (int i = 0; i < 4; ++i)
            pieces.add(Node::nest(kDumbbell, "Dumbbell_" + std::to_string(i)).pos(-5.25 + 3.5 * i, 0, 0).rot(0, 90, 0));
        col.add(pieces);
        root.add(col);
        Node rack("Rack");
        Node beam("Beam");
        beam.pos(0, 20.5, 0);
        beam.add(boxMesh("Hook", {0, -1, 0}, {14.5, 0.4, 4.4}, kSteel));
        beam.add(boxMesh("Bar", {0, 0, 0}, {22, 1, 1}, kSteel));
        rack.add(beam);
        rack.add(boxMesh("PostL", {-11, 10.5, 0}, {1, 21, 1}, kSteel));
        rack.add(boxMesh("PostR", {11, 10.5, 0}, {1, 21, 1}, kSteel));
        root.add(rack);
        out.json("Prefabs/Hazards/DumbbellColumnBig.json", root.json());
    }
    // Thorn trap: child 0 the button, child 1 the rows of thorns. Each row is a disabled
    // trigger tagged "ThornsTrap"; each of its spikes shows its child 0 when the trap fires.
    {
        Node t("ThornTrap");
        Node button("Button");
        button.tag("ThornsTrapButton").layer(kLayerHazard).pos(-9, 5, 0);
        button.comp("BoxCollider", boxCollider({0, 0, 0}, {2.5, 2.5, 1}));
        button.add(boxMesh("Mesh", {0, 0, 0}, {2.5, 2.5, 1}, "#e03a3a"));
        button.add(boxMesh("Post", {0, -2.6, 0.4}, {0.6, 5, 0.6}, kSteel));
        t.add(button);
        Node rows("Thorns");
        for (int r = 0; r < 2; ++r) {
            Node row("ThornRow_" + std::to_string(r));
            row.tag("ThornsTrap").layer(kLayerTrigger).pos(0, 0, -2 + 4 * r);
            row.comp("BoxCollider", boxCollider({0, 1.5, 0}, {14, 3, 4}, true), false);
            for (int s = 0; s < 6; ++s) {
                Node spike("Spike_" + std::to_string(s));
                spike.pos(-6 + 2.4 * s, 0, 0);
                spike.add(meshNode("Blade", {0, 1, 0}, {0.6, 1, 0.6}, "Primitives/Capsule", {{"color", "#c9c9c9"}})
                              .active(false));
                row.add(spike);
            }
            rows.add(row);
        }
        t.add(rows);
        t.add(boxMesh("Plate", {0, 0.05, 0}, {15, 0.1, 8}, "#4a4a4a"));
        out.json("Prefabs/Hazards/ThornTrap.json", t.json());
    }
    // Push trap: child 0 the button; child 1 -> child 0 is the mechanism whose child 1 (the
    // pusher, tagged "PushTrap") slides across the road and whose child 2 (the spring) grows.
    {
        Node t("PushTrap");
        Node button("Button");
        button.tag("PushTrapButton").layer(kLayerHazard).pos(-3, 6, 2);
        button.comp("BoxCollider", boxCollider({0, 0, 0}, {2.5, 2.5, 1}));
        button.add(boxMesh("Mesh", {0, 0, 0}, {2.5, 2.5, 1}, "#f0a020"));
        t.add(button);
        Node holder("Mechanism");
        Node m("Pusher_T");
        m.add(boxMesh("Base", {0, 4, 0}, {2, 8, 8}, kSteel));
        Node pusher("Pusher");
        pusher.tag("PushTrap").layer(kLayerHazard).pos(2, 4, 0);
        pusher.comp("Rigidbody", rigidbody(500, true));
        pusher.comp("BoxCollider", boxCollider({0, 0, 0}, {2, 7, 7}));
        pusher.comp("TweenPositionToNoneReset",
                    {{"valueFrom", arr(2, 4, 0)}, {"valueTo", arr(22, 4, 0)}, {"tweenTime", 0.35}}, false);
        pusher.add(boxMesh("Mesh", {0, 0, 0}, {2, 7, 7}, "#f0a020"));
        m.add(pusher);
        Node spring("Spring");
        spring.pos(1, 4, 0).scale(vec3(0.1f, 1, 1));
        spring.comp("TweenScaleToNoneReset",
                    {{"valueFrom", arr(0.1, 1, 1)}, {"valueTo", arr(20, 1, 1)}, {"tweenTime", 0.35}}, false);
        spring.add(boxMesh("Mesh", {0.5, 0, 0}, {1, 1.5, 1.5}, kSteel));
        m.add(spring);
        holder.add(m);
        t.add(holder);
        out.json("Prefabs/Hazards/PushTrap.json", t.json());
    }
    // Deadly ground: one unit box scaled per use; any enemy part landing on it kills.
    {
        Node b("BorderGround");
        b.tag("Ground").layer(kLayerGround);
        b.comp("BoxCollider", boxCollider({0, -0.5, 0}, {1, 1, 1}));
        b.comp("BorderGround",
               {{"tagCollider", {"Ground", "Barrie", "Enemy", "HeadPart", "BodyPart", "FootPart", "HandPart"}}});
        b.add(boxMesh("Mesh", {0, -0.5, 0}, {1, 1, 1}, kDanger));
        out.json("Prefabs/Hazards/BorderGround.json", b.json());
    }
    // The map's outer shell: five thick trigger slabs (far, left, right, top, bottom) of a unit
    // box that each map scales to its size. A stray projectile always ends in one of them.
    {
        Node b("BorderMap");
        struct Slab {
            const char* name;
            vec3 c, s;
        };
        const Slab slabs[] = {{"Far", {0, 0.5f, 1.0f}, {1, 1, 0.05f}},
                              {"Left", {-0.5f, 0.5f, 0.5f}, {0.02f, 1, 1}},
                              {"Right", {0.5f, 0.5f, 0.5f}, {0.02f, 1, 1}},
                              {"Top", {0, 1.0f, 0.5f}, {1, 0.05f, 1}},
                              {"Bottom", {0, -0.1f, 0.5f}, {1, 0.05f, 1}}};
        for (auto& s : slabs) {
            Node n(s.name);
            n.tag("BorderMap").layer(kLayerTrigger).comp("BoxCollider", boxCollider(s.c, s.s, true));
            b.add(n);
        }
        out.json("Prefabs/Hazards/BorderMap.json", b.json());
    }
    // Chest key: a trigger a projectile passes through.
    {
        Node k("Key");
        k.tag("Key").layer(kLayerTrigger);
        k.comp("BoxCollider", boxCollider({0, 0, 0}, {3, 3, 3}, true));
        k.add(meshNode("Ring", {0, 0.8, 0}, {1.6, 0.3, 1.6}, "Primitives/Cylinder", {{"color", "#ffd23c"}})
                  .rot(90, 0, 0));
        k.add(boxMesh("Shaft", {0, -0.6, 0}, {0.4, 2, 0.4}, "#ffd23c"));
        k.add(boxMesh("Bit", {0.45, -1.3, 0}, {0.6, 0.4, 0.4}, "#ffd23c"));
        out.json("Prefabs/Hazards/Key.json", k.json());
    }
}

// ---- scenery ---------------------------------------------------------------------------------

void writeScenery(Output& out) {
    // Road variants: four surfaces, each with seven sets of roadside props. Purely visual: the
    // level's collision is its ground slabs. The props stand 22 units or more to the side,
    // outside every enemy's walk and the line from the camera to it.
    const char* surfaces[4] = {"Road_Asphalt", "Road_Dirt", "Road_Cobbles", "Road_Gravel"};
    struct RoadProp {
        const char* name;
        std::string mesh;
        const char* material;
        vec3 size;
        float y;
    };
    const RoadProp props[7] = {
        {"Bush", world::meshPath("Canopy"), "Leaves", {5, 4, 5}, 0},
        {"Boulder", world::meshPath("Rock"), "RockGrey", {3.5f, 2.5f, 3.5f}, 0},
        {"Pine", world::meshPath("Pine"), "Pine", {11, 11, 11}, 0},
        {"Hay", "Primitives/Cylinder", "Hay", {2.4f, 1.2f, 2.4f}, 1.2f},
        {"Lamp", world::meshPath("Lamp"), "Metal", {9, 9, 9}, 0},
        {"Barrier", world::meshPath("Block"), "Concrete", {1.2f, 1.4f, 4.5f}, 0},
        {"Stone", world::meshPath("RockFlat"), "RockRed", {2.5f, 1.8f, 2.5f}, 0},
    };
    Node road("RoadRandom");
    for (int v = 0; v < 4; ++v) {
        Node variant("Road_" + std::to_string(v));
        variant.active(v == 0);
        for (int s = 0; s < 7; ++s) {
            Node set("Props_" + std::to_string(s));
            set.active(s == 0);
            // Each set carries the road itself: the level shows one set of the variant and
            // hides every other child of it. On through the open stretch to the next chapter's
            // road, so the path never breaks.
            set.add(world::prop("Surface", "Primitives/Cube", surfaces[v], {0, 0.02f, 100}, {16, 0.04f, 240}));
            const RoadProp& p = props[s];
            for (int i = 0; i < 4; ++i) {
                double z = -5 + 40 * i;
                double x = (i % 2 ? 1 : -1) * (22 + 3 * (s % 3));
                Node n = world::prop(p.name + std::string("_") + std::to_string(i), p.mesh, p.material,
                                     {float(x), p.y, float(z)}, p.size,
                                     p.name == std::string("Lamp") ? (i % 2 ? -90 : 90) : 0);
                if (p.name == std::string("Hay")) n.rot(0, 0, 90);
                set.add(n);
            }
            variant.add(set);
        }
        road.add(variant);
    }
    out.json("Prefabs/Scenery/RoadRandom.json", road.json());

    // The helicopter waiting at the finish; it flies off when the level is won.
    Node heli("truc_thang");
    heli.add(boxMesh("Body", {0, 6, 0}, {6, 5, 12}, "#2f6f4f"));
    heli.add(boxMesh("Tail", {0, 7, -10}, {1.5, 1.5, 10}, "#2f6f4f"));
    heli.add(boxMesh("Rotor", {0, 9, 0}, {24, 0.3, 1.2}, "#222222"));
    heli.add(boxMesh("SkidL", {-2.5, 3, 0}, {0.5, 0.5, 10}, "#222222"));
    heli.add(boxMesh("SkidR", {2.5, 3, 0}, {0.5, 0.5, 10}, "#222222"));
    out.json("Prefabs/Scenery/truc_thang.json", heli.json());

    // A ground slab: a unit box (2 units deep, top at y = 0) that each map scales on XZ.
    Node slab("Ground");
    slab.tag("Ground").layer(kLayerGround);
    slab.comp("BoxCollider", boxCollider({0, -1, 0}, {1, 2, 1}));
    slab.add(boxMesh("Mesh", {0, -1, 0}, {1, 2, 1}, kGroundColor));
    out.json("Prefabs/Scenery/Ground.json", slab.json());

    // Placeholders: the level controller swaps them for the models of the level's phase. The
    // scale is set per map (>= 160 reads as a big enemy).
    Node big("Enemy_1");
    big.tag("Enemy").comp("Enemy", {{"EnemyType", 0}});
    big.add(meshNode("Marker", {0, 0.033f, 0}, {0.03f, 0.033f, 0.03f}, "Primitives/Capsule", {{"color", "#ff00ff"}}));
    out.json("Prefabs/Placeholders/Enemy_1.json", big.json());
    Node small("Enemy_2");
    small.tag("Enemy").comp("Enemy", {{"EnemyType", 1}});
    small.add(meshNode("Marker", {0, 0.033f, 0}, {0.03f, 0.033f, 0.03f}, "Primitives/Capsule", {{"color", "#00ffff"}}));
    out.json("Prefabs/Placeholders/Enemy_2.json", small.json());

    // Materials shared by hazards and scenery.
    // Glass: a pale sea-green tint, mostly clear, lit; its glints unlit and brighter.
    out.json("Materials/Glass.json",
             {{"color", "#a8e0e060"}, {"blend", "transparent"}, {"doubleSided", true}, {"castShadows", false}});
    out.json("Materials/GlassGlint.json", {{"color", "#ffffff70"},
                                           {"blend", "transparent"},
                                           {"lit", false},
                                           {"doubleSided", true},
                                           {"castShadows", false}});
    out.json("Materials/GasRed.json", {{"color", kGasRed}});
    out.json("Materials/SteelDark.json", {{"color", "#4a4e52"}});
    out.json("Materials/HazardYellow.json", {{"color", "#f2d43c"}});
    writeCratePiece(out);
    writeBarrel(out);
    out.json("Materials/Dead.json", {{"color", "#8a8a8a"}, {"dead", true}});
    // The sky themes are written with the world's dressings (WorldDressing.h).
}

// ---- maps ------------------------------------------------------------------------------------

struct Placed {
    vec3 pos;
    double radius;  // footprint on the ground
};

struct ChapterPlan {
    std::vector<std::pair<vec3, double>> enemies;  // position, scale
    std::vector<vec3> hostages;
    std::vector<Node> hazards;
    std::vector<Placed> solids;                // footprints of things that stand on the ground
    std::optional<std::pair<vec3, vec3>> pit;  // min, max on XZ of a glass-covered pit
    std::vector<vec3> miniBosses;
    std::vector<std::pair<vec3, double>> sweeps;  // push traps: position, side
};

vec3 rotateY(vec3 v, double degrees) {
    double a = degrees * 3.14159265358979 / 180.0, c = std::cos(a), s = std::sin(a);
    return {float(v.x * c + v.z * s), v.y, float(-v.x * s + v.z * c)};
}

double dist2d(vec3 a, vec3 b) { return std::hypot(double(a.x - b.x), double(a.z - b.z)); }

// Distance on the ground from p to the segment a-b.
double segDist(vec3 p, vec3 a, vec3 b) {
    double ax = a.x, az = a.z, bx = b.x, bz = b.z, px = p.x, pz = p.z;
    double dx = bx - ax, dz = bz - az, l2 = dx * dx + dz * dz;
    double t = l2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

struct Difficulty {
    int chapters;
    int enemiesMin, enemiesMax;
    double bigShare;
    int hostagesMax;
    int hazardsMax;
};

Difficulty difficulty(int level) {
    Difficulty d{};
    d.chapters = std::min(5, 1 + (level + 2) / 6 + (level > 60 ? 1 : 0));
    if (level < 2) d.chapters = 1 + level;  // 1, then 2
    d.enemiesMin = std::min(4, 1 + level / 12);
    d.enemiesMax = std::min(5, 2 + level / 8);
    d.bigShare = std::min(0.45, 0.15 + level * 0.004);
    d.hostagesMax = level < 3 ? 0 : std::min(2, 1 + level / 30);
    d.hazardsMax = level < 1 ? 0 : std::min(3, 1 + level / 15);
    return d;
}

// The enemy phase of a level, as the level code picks it for levels below 130.
int phaseOf(int level) {
    static const int breaks[] = {0,  5,  10, 15, 20, 25, 30,  35,  41,  47,  53, 59,
                                 65, 71, 77, 83, 89, 95, 101, 107, 113, 119, 125};
    int n = int(std::size(breaks));
    for (int i = 0; i < n; ++i) {
        if (breaks[i] == level) return i;
        if (breaks[i] > level) return i - 1;
    }
    return n - 1;
}

class MapBuilder {
public:
    MapBuilder(int level, Rng& rng) : level_(level), rng_(rng), boss_(isBossLevel(level)), diff_(difficulty(level)) {}

    Node build() {
        Node map("Map_" + std::to_string(level_));
        int chapters = boss_ ? std::max(2, std::min(4, diff_.chapters)) : diff_.chapters;
        int total = boss_ ? chapters : chapters + 1;
        double length = total * kChapterSpacing;

        Node env("Environment");
        env.add(Node::nest(kBorderMap, "BorderMap").pos(0, -30, -60).scale(vec3(240, 260, float(length + 120))));
        map.addAt(contracts::map::kEnvironment, env);

        Node chaptersNode("Chapters");
        bool prankPlaced = false;
        for (int c = 0; c < chapters; ++c) {
            bool last = c == chapters - 1;
            int prank = 0;
            if (!boss_ && !prankPlaced && hasPrank() && (last || c == chapters - 2 || chapters == 1)) {
                prank = prankScene();
                prankPlaced = true;
            }
            chaptersNode.add(chapter(c, last, prank));
        }
        if (!boss_) chaptersNode.add(finish(chapters));
        map.addAt(contracts::map::kChapters, chaptersNode);
        if (boss_)
            map.addAt(contracts::map::kBossCarrier,
                      Node::nest(kBossCarrier, "BossCarrier").active(false).pos(0, 60, 300));
        return map;
    }

private:
    bool hasPrank() const { return !boss_ && level_ >= 2 && (level_ % 9 == 2 || level_ % 9 == 6); }
    int prankScene() const { return 1 + (level_ / 3) % 4; }

    vec3 chapterOrigin(int c) const { return {0, 0, float(c * kChapterSpacing)}; }

    // Picks a spot in front of the camera within the view cone at distance [dmin, dmax].
    vec3 spotInView(double dmin, double dmax, double azimuthScale = 1.0) {
        double d = rng_.real(dmin, dmax);
        double a = rng_.real(-kMaxAzimuth, kMaxAzimuth) * azimuthScale;
        return {float(std::sin(a) * d), 0, float(std::cos(a) * d)};
    }

    bool clearOfSolids(vec3 p, double r, const ChapterPlan& plan) const {
        for (auto& s : plan.solids)
            if (dist2d(p, s.pos) < r + s.radius) return false;
        return true;
    }
    // No solid stands on the line from the camera to p, nor on p's walk to the camera.
    bool pathClear(vec3 p, double r, const ChapterPlan& plan) const {
        vec3 cam(0, 0, 0);
        for (auto& s : plan.solids)
            if (segDist(s.pos, cam, p) < r + s.radius) return false;
        return true;
    }

    ChapterPlan planChapter(int c, bool withWoman) {
        ChapterPlan plan;
        int count = rng_.range(diff_.enemiesMin, diff_.enemiesMax + 1);
        if (boss_) count = std::max(1, count - 2);
        if (c == 0 && level_ == 0) count = 1;  // the very first level: one enemy to learn the tap
        // Enemies: each one keeps its own line of sight and walking lane.
        for (int i = 0; i < count; ++i) {
            for (int attempt = 0; attempt < 60; ++attempt) {
                bool big = rng_.chance(diff_.bigShare);
                vec3 p = spotInView(big ? 55 : 40, big ? 80 : 70);
                bool ok = true;
                for (auto& [q, s] : plan.enemies) {
                    (void)s;
                    if (dist2d(p, q) < 6) ok = false;
                    // the nearer one must not stand in front of the farther one
                    vec3 nearer = p.z < q.z ? p : q, farther = p.z < q.z ? q : p;
                    if (segDist(nearer, {0, 0, 0}, farther) < 3.5) ok = false;
                }
                if (!ok) continue;
                double scale = big ? rng_.real(170, 195) : rng_.real(130, 152);
                plan.enemies.push_back({p, scale});
                break;
            }
        }
        // Hostages: away from every enemy's sight line and lane so a fair throw never hits one.
        int hostages = diff_.hostagesMax > 0 ? rng_.range(0, diff_.hostagesMax + 1) : 0;
        if (withWoman) hostages = std::min(hostages, 1);
        // The prank scene's woman stands at child 0, near the camera.
        if (withWoman) placeBystander(plan, 26, 38, 1.0, true);
        for (int i = 0; i < hostages; ++i) placeBystander(plan, 32, 75, 1.1, false);
        if (!boss_) planHazards(plan);
        if (boss_) {
            int minis = 2 + std::min(2, level_ / 40) + (c % 2);
            for (int i = 0; i < minis; ++i) {
                double x = -12 + 24.0 * (i + 0.5) / minis;
                plan.miniBosses.push_back({float(x), float(18 + 4 * (i % 2)), float(70 + 6 * (i % 3))});
            }
        }
        return plan;
    }

    void placeBystander(ChapterPlan& plan, double dmin, double dmax, double spread, bool required) {
        for (int attempt = 0; attempt < (required ? 400 : 60); ++attempt) {
            vec3 p = spotInView(dmin, dmax, spread);
            bool ok = true;
            for (auto& [q, s] : plan.enemies) {
                (void)s;
                if (segDist(p, {0, 0, 0}, q) < 5 || dist2d(p, q) < 7) ok = false;
                if (p.z > q.z && segDist(q, {0, 0, 0}, p) < 4) ok = false;
            }
            for (auto& h : plan.hostages)
                if (dist2d(p, h) < 6) ok = false;
            if (!ok) continue;
            plan.hostages.push_back(p);
            return;
        }
        if (required) {  // crowded chapter: drop enemies until she fits
            plan.enemies.pop_back();
            placeBystander(plan, dmin, dmax, spread, !plan.enemies.empty());
        }
    }

    // Every hazard is placed so it can hurt an enemy of the chapter: next to one, above one,
    // across its lane, or under its feet.
    void planHazards(ChapterPlan& plan) {
        if (plan.enemies.empty()) return;
        int count = rng_.range(0, diff_.hazardsMax + 1);
        if (level_ == 1) count = 1;
        for (int h = 0; h < count; ++h) {
            auto& [target, scale] = plan.enemies[size_t(rng_.range(0, int(plan.enemies.size())))];
            (void)scale;
            int kind = rng_.range(0, level_ < 10 ? 4 : 8);
            double side = target.x > 0 ? -1 : 1;  // toward the road centre is where it fits
            switch (kind) {
                case 0: {  // gas box beside the enemy, with a crate or two in its blast
                    vec3 p = target + vec3(float(6 * side), 0, 4);
                    if (!clearOfSolids(p, 3, plan) || !pathClearForAll(p, 3, plan)) break;
                    plan.hazards.push_back(Node::nest(kGasBox, "GasBox").pos(p));
                    plan.solids.push_back({p, 3});
                    vec3 b = p + vec3(0, 0, 7);
                    if (clearOfSolids(b, 3.6, plan) && pathClearForAll(b, 3.6, plan)) {
                        plan.hazards.push_back(Node::nest(kBox, "Box").pos(b));
                        plan.solids.push_back({b, 3.6});
                    }
                    break;
                }
                case 1: {  // small dumbbell column right beside the enemy
                    vec3 p = target + vec3(float(4.3 * side), 0, 0);
                    if (!clearOfSolids(p, 2.5, plan) || !pathClearForAll(p, 2.5, plan)) break;
                    plan.hazards.push_back(Node::nest(kDumbbellColumn, "DumbbellColumn").pos(p).rot(0, 180, 0));
                    plan.solids.push_back({p, 2.5});
                    break;
                }
                case 2: {  // thorn trap across the enemy's lane, half way to the camera
                    vec3 p = target * 0.55f;
                    p.y = 0;
                    double yaw = std::atan2(double(target.x), double(target.z)) * 180 / 3.14159265358979;
                    vec3 button = p + rotateY(vec3(-9, 0, 0), yaw);
                    if (!clearOfSolids(p, 7, plan) || !clearOfSolids(button, 1.8, plan) ||
                        !pathClearForAll(button, 1.8, plan))
                        break;
                    plan.hazards.push_back(Node::nest(kThornTrap, "ThornTrap").pos(p).rot(0, yaw, 0));
                    plan.solids.push_back({p, 0.1});  // the plate is flat: it blocks nothing
                    plan.solids.push_back({button, 1.8});
                    break;
                }
                case 3: {  // big dumbbell rack straight over the enemy
                    vec3 p = target;
                    if (!clearOfSolids(p + vec3(11, 0, 0), 1, plan) || !clearOfSolids(p - vec3(11, 0, 0), 1, plan))
                        break;
                    // the posts stand 11 units to each side; keep them out of every lane
                    if (!pathClearForAll(p + vec3(11, 0, 0), 1, plan) || !pathClearForAll(p - vec3(11, 0, 0), 1, plan))
                        break;
                    plan.hazards.push_back(Node::nest(kDumbbellColumnBig, "DumbbellColumnBig").pos(p));
                    plan.solids.push_back({p + vec3(11, 0, 0), 1});
                    plan.solids.push_back({p - vec3(11, 0, 0), 1});
                    break;
                }
                case 4: {  // push trap beside the lane: the pusher sweeps across it
                    vec3 p = target * 0.7f + vec3(float(-12 * side), 0, 0);
                    p.y = 0;
                    if (!clearOfSolids(p, 5, plan) || !pathClearForAll(p, 5, plan)) break;
                    plan.hazards.push_back(Node::nest(kPushTrap, "PushTrap").pos(p).rot(0, side > 0 ? 0 : 180, 0));
                    plan.solids.push_back({p, 5});
                    plan.sweeps.push_back({p, side});
                    break;
                }
                case 5: {  // glass ground under the enemy, over a pit lined with deadly ground
                    if (plan.pit) break;
                    vec3 p = target;
                    plan.pit = {{p.x - 7, 0, p.z - 7}, {p.x + 7, 0, p.z + 7}};
                    plan.hazards.push_back(Node::nest(kGlassGround, "GlassGround").pos(p));
                    plan.hazards.push_back(
                        Node::nest(kBorderGround, "BorderGround").pos(p.x, -14, p.z).scale(vec3(14, 1, 14)));
                    break;
                }
                case 6: {  // ground wall behind the enemy: a backdrop that a knife knocks over
                    vec3 p = target + vec3(0, 0, 8);
                    if (!clearOfSolids(p, 6.5, plan) || !pathClearForAll(p, 6.5, plan)) break;
                    plan.hazards.push_back(Node::nest(kGroundWall, "GroundWall").pos(p));
                    plan.solids.push_back({p, 6.5});
                    break;
                }
                default: {  // a key to collect, floating off to the side
                    vec3 p = spotInView(35, 60, 0.6);
                    p.y = 14;
                    plan.hazards.push_back(Node::nest(kKey, "Key").pos(p));
                    break;
                }
            }
        }
        // A glass wall shields a hostage from a stray throw.
        for (auto& h : plan.hostages) {
            if (!rng_.chance(0.35)) continue;
            vec3 p = h * 0.9f;
            p.y = 0;
            if (!clearOfSolids(p, 5.5, plan) || !pathClearForAll(p, 5.5, plan)) continue;
            double yaw = std::atan2(double(h.x), double(h.z)) * 180 / 3.14159265358979;
            plan.hazards.push_back(Node::nest(kGlassWall, "GlassWall").pos(p).rot(0, yaw, 0));
            plan.solids.push_back({p, 5.5});
        }
    }

    // A solid of footprint r at p keeps out of every enemy's sight line and walking lane.
    bool pathClearForAll(vec3 p, double r, const ChapterPlan& plan) const {
        for (auto& [q, s] : plan.enemies) {
            (void)s;
            if (segDist(p, {0, 0, 0}, q) < r + 1.3) return false;
        }
        for (auto& h : plan.hostages)
            if (dist2d(p, h) < r + 2) return false;
        return true;
    }

    // Ground slabs of one chapter, leaving a hole for a pit.
    Node ground(const ChapterPlan& plan) {
        Node g("Ground");
        // The chapter's dressing lays a whole floor over unbroken ground, so the slabs hide
        // their own; around a pit they show, in trodden earth.
        Json look = plan.pit ? Json{{"path", "Mesh"},
                                    {"component", "MeshRenderer"},
                                    {"fields", {{"material", world::mat("Ground_Earth")}}}}
                             : Json{{"path", "Mesh"}, {"active", false}};
        auto slab = [&](const std::string& name, double x0, double x1, double z0, double z1) {
            if (x1 - x0 < 0.01 || z1 - z0 < 0.01) return;
            g.add(Node::nest(kGround, name)
                      .pos((x0 + x1) / 2, 0, (z0 + z1) / 2)
                      .scale(vec3(float(x1 - x0), 1, float(z1 - z0)))
                      .override_(look));
        };
        double X0 = -kGroundHalfWidth, X1 = kGroundHalfWidth, Z0 = kGroundNear, Z1 = kGroundFar;
        if (!plan.pit) {
            slab("Slab", X0, X1, Z0, Z1);
        } else {
            auto [mn, mx] = *plan.pit;
            slab("SlabNear", X0, X1, Z0, mn.z);
            slab("SlabFar", X0, X1, mx.z, Z1);
            slab("SlabLeft", X0, mn.x, mn.z, mx.z);
            slab("SlabRight", mx.x, X1, mn.z, mx.z);
        }
        // Deadly ground on both sides: a body thrown off the road dies there.
        Node left = Node::nest(kBorderGround, "BorderLeft");
        left.pos(X0 - 15, -3, (Z0 + Z1) / 2).scale(vec3(30, 1, float(Z1 - Z0)));
        Node right = Node::nest(kBorderGround, "BorderRight");
        right.pos(X1 + 15, -3, (Z0 + Z1) / 2).scale(vec3(30, 1, float(Z1 - Z0)));
        g.add(left);
        g.add(right);
        return g;
    }

    Node scenery(const ChapterPlan& plan, bool finishArea, int chapter, bool last) {
        Node s("Scenery");
        s.add(ground(plan));
        s.add(Node::nest(kRoadRandom, "RoadRandom"));
        s.add(world::chapterDressing(level_ + chapter, !plan.pit));
        if (last) s.add(world::mapBackdrop());
        // A knife that misses ends here instead of flying on into the next chapter, where it
        // could strike a hostage the player cannot even see yet.
        if (!finishArea) s.add(Node::nest(kBorderMap, "ChapterStop").pos(0, -10, 220).scale(vec3(240, 160, 4)));
        if (finishArea && level_ % 2 == 0) s.add(Node::nest(kTrucThang, "truc_thang").pos(0, 0, 78));
        return s;
    }

    Node chapter(int c, bool last, int prank) {
        ChapterPlan plan = planChapter(c, prank != 0);
        Node ch("Chapter_" + std::to_string(c));
        ch.pos(chapterOrigin(c));
        ch.addAt(contracts::chapter::kScenery, scenery(plan, false, c, last && boss_));

        // The level code swaps placeholders for the level's models in every chapter but the
        // last child of the chapters container; on a boss map that child is a playable chapter,
        // so its enemies are the phase's models themselves.
        Node enemies("Enemies");
        int i = 0;
        bool authored = boss_ && last;
        int phase = phaseOf(level_);
        for (auto& [p, s] : plan.enemies) {
            bool big = s >= 160;
            std::string prefab = authored ? (big ? bigEnemyPath(phase) : smallEnemyPath(phase))
                                          : (big ? kPlaceholderBig : kPlaceholderSmall);
            enemies.add(Node::nest(prefab, "Enemy_" + std::to_string(i++)).pos(p).rot(0, 180, 0).scale(s));
        }
        ch.addAt(contracts::chapter::kEnemies, enemies);

        Node hostages("Hostages");
        for (size_t h = 0; h < plan.hostages.size(); ++h) {
            vec3 p = plan.hostages[h];
            if (prank && h == 0) {
                hostages.add(
                    Node::nest(level_ % 2 ? kWomanTrollNoSkirt : kWomanTroll, "WomanTroll").pos(p).rot(0, 180, 0));
                continue;
            }
            hostages.add(
                Node::nest(h % 2 ? kHostageB : kHostage, "Hostage_" + std::to_string(h)).pos(p).rot(0, 180, 0));
        }
        ch.addAt(contracts::chapter::kHostages, hostages);

        Node hazards("Hazards");
        for (auto& h : plan.hazards) hazards.add(h);
        ch.addAt(contracts::chapter::kHazards, hazards);

        ch.addAt(contracts::chapter::kFlag, flag(c, last, prank, plan));
        if (boss_) {
            Node minis("MiniBosses");
            int m = 0;
            for (auto& p : plan.miniBosses)
                minis.add(Node::nest(kMiniBoss, "MiniBoss_" + std::to_string(m++)).pos(p).active(false));
            ch.addAt(contracts::chapter::kMiniBosses, minis);
        }
        return ch;
    }

    Node flag(int c, bool last, int prank, const ChapterPlan& plan) {
        Node f("Flag");
        Node stand("StandPoint");
        stand.pos(0, kEye, 0);
        if (boss_) stand.add(Node("FacingReference").pos(0, 0, -20));
        // Later levels make the player shoot on the move now and then.
        if (!boss_ && level_ >= 8 && (level_ + c) % 4 == 1) {
            Node drift("PointMoveShoot");
            // sideways more than forward: a drift must not bring the player much nearer
            drift.add(Node("Drift_0").pos(7, 0, 3));
            drift.add(Node("Drift_1").pos(-6, 0, 5));
            stand.add(drift);
        }
        f.addAt(contracts::flag::kStand, stand);
        Node look("LookTarget");
        look.pos(0, boss_ ? 24 : kEye, 60);
        if (boss_) look.add(Node("CarrierEntry").pos(0, 40, 160));
        f.addAt(contracts::flag::kLook, look);
        Node exit("ExitPoint");
        exit.pos(0, kEye, 100);
        // Some chapter changes run along the road instead of the arc jump.
        if (!last || !boss_) {
            if ((level_ + c) % 3 == 0) {
                Node run("PointRun");
                run.add(Node("Run_0").pos(14, 0, 40));
                run.add(Node("Run_1").pos(-10, 0, 90));
                exit.add(run);
            }
        }
        f.addAt(contracts::flag::kExit, exit);
        if (prank && !plan.hostages.empty())
            f.addAt(contracts::flag::kPrankPoint, prankPoint(prank, plan.hostages.front()));
        return f;
    }

    // The prank scene point, local to the flag (which sits at the chapter origin): the camera
    // stops here, facing the woman 24 units ahead; the man enters from the side.
    Node prankPoint(int scene, vec3 woman) {
        vec3 toWoman = woman - vec3(0, float(kEye), 0);
        toWoman.y = 0;
        double d = std::hypot(double(toWoman.x), double(toWoman.z));
        vec3 dir = toWoman / float(d);
        vec3 point = vec3(0, float(kEye), 0) + dir * float(d - 24);
        vec3 right(dir.z, 0, -dir.x);
        auto local = [&](vec3 world) { return world - point; };

        Node p("PointCameraMovePeopleAds_Troll_" + std::to_string(scene));
        p.pos(point);
        Node manStart("ManStart");
        manStart.pos(local(woman - dir * 3.0f - right * 14.0f));
        manStart.json()["position"][1] = r3(-kEye);
        manStart.add(Node::nest(kManTroll, "ManTroll").active(false).rot(0, 90, 0));
        p.addAt(contracts::prankPoint::kManStart, manStart);
        Node walk("ManTarget");
        walk.pos(local(woman - dir * 3.0f - right * 3.0f));
        walk.json()["position"][1] = r3(-kEye);
        p.addAt(contracts::prankPoint::kManTarget, walk);
        Node anchors("Anchors");
        const vec3 offsets[4] = {{0, 6, 0}, {0, 8.5f, 0}, {0, 4, 0}, {0, 5, 0}};
        for (int i = 0; i < 4; ++i) {
            Node a("Anchor_" + std::to_string(i));
            a.pos(local(woman + offsets[i]));
            a.json()["position"][1] = r3(offsets[i].y - kEye);
            anchors.add(a);
        }
        p.addAt(contracts::prankPoint::kAnchors, anchors);
        // Props: children 3..5 as each scene uses them.
        auto hand = [&]() {
            Node h("SlapHand");
            h.active(false).pos(local(woman + right * 2.5f));
            h.json()["position"][1] = r3(8 - kEye);
            h.add(boxMesh("Palm", {0, 0, 0}, {2.5f, 3, 0.6f}, "#f0c8a0"));
            h.add(Node("EffectAnchor").pos(0, 0, -0.5));
            return h;
        };
        auto prop = [&](const std::string& name, const std::string& color) {
            Node n(name);
            n.active(false).pos(local(woman - dir * 1.5f + right * 1.5f));
            n.json()["position"][1] = r3(2 - kEye);
            n.add(boxMesh("Mesh", {0, 0, 0}, {0.3f, 0.3f, 3}, color));
            return n;
        };
        if (scene == 1) {
            p.addAt(contracts::prankPoint::scene1::kSlapHand, hand());
            p.addAt(contracts::prankPoint::scene1::kPencil, prop("Pencil", "#f0d020"));
            p.addAt(contracts::prankPoint::scene1::kFeather, prop("Feather", "#ffffff"));
        } else if (scene == 2) {
            p.addAt(contracts::prankPoint::scene2::kFeather, prop("Feather", "#ffffff"));
        } else if (scene == 3) {
            p.addAt(contracts::prankPoint::scene3::kPencil, prop("Pencil", "#f0d020"));
            p.addAt(contracts::prankPoint::scene3::kFeather, prop("Feather", "#ffffff"));
        } else {
            p.addAt(contracts::prankPoint::scene4::kSlapHand, hand());
        }
        return p;
    }

    Node finish(int index) {
        ChapterPlan plan;
        Node ch("Finish");
        ch.pos(chapterOrigin(index));
        ch.addAt(contracts::chapter::kScenery, scenery(plan, true, index, true));
        ch.addAt(contracts::chapter::kEnemies, Node("Enemies"));
        Node starts("Hostages");  // start points of the rescued hostages' run
        starts.add(Node("Start_0").pos(-6, 0, 36));
        starts.add(Node("Start_1").pos(6, 0, 36));
        starts.add(Node("Start_2").pos(0, 0, 38));
        ch.addAt(contracts::chapter::kHostages, starts);
        ch.addAt(contracts::chapter::kHazards, Node("Hazards"));
        Node f("Flag");
        f.addAt(contracts::flag::kStand, Node("StandPoint").pos(0, kEye, 0));
        f.addAt(contracts::flag::kLook, Node("LookTarget").pos(0, kEye, 60));
        f.addAt(contracts::flag::kEnd, Node("EndPoint").pos(0, kEye, 28));
        f.addAt(contracts::flag::kGathering, Node("GatheringPoint").pos(0, 0, 72));
        ch.addAt(contracts::chapter::kFlag, f);
        return ch;
    }

    int level_;
    Rng& rng_;
    bool boss_;
    Difficulty diff_;
};

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    world::writeWorld(out);
    writeHazards(out);
    writeScenery(out);
    out.clear("Prefabs/Maps");
    for (int level = 0; level < kMapCount; ++level) {
        Rng rng(0x7412'0000ull + uint64_t(level) * 7919ull);
        MapBuilder b(level, rng);
        out.json(mapPath(level) + ".json", b.build().json());
    }
    return out.finish("tool_gen_maps");
}
