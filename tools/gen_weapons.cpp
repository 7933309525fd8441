// Writes the player's weapons: the 26 knife skins (a model and a thrown template each), the
// 7 glove skins, the super-weapon projectiles, the rocket, the first-person hand with its
// weapon holders and clips, the hit and explosion effects, and the shop icons, drawn from the
// same shape lists as the models.
//
//   tool_gen_weapons [content-dir]
#include <array>

#include "game/contracts/Weapons.h"
#include "tools/ContentNames.h"
#include "tools/GenCommon.h"
#include "tools/Png.h"

using namespace gen;

namespace {

// ---- shapes shared by models and icons ---------------------------------------------------------

enum class Kind { Box, Sphere, Cylinder };

struct Shape {
    std::string name;
    Kind kind;
    vec3 centre, size;
    double rollZ;  // degrees about the model's z axis... icons look along -x, so z roll shows
    std::string color;
    double pitchX = 0;  // degrees about x: tilts in the icon's plane (y-z)
};

const char* meshOf(Kind k) {
    switch (k) {
        case Kind::Sphere:
            return "Primitives/Sphere";
        case Kind::Cylinder:
            return "Primitives/Cylinder";
        default:
            return "Primitives/Cube";
    }
}

Node modelNode(const std::string& name, const std::vector<Shape>& shapes) {
    Node n(name);
    for (auto& s : shapes) {
        vec3 size = s.size;
        if (s.kind == Kind::Cylinder) size = vec3(s.size.x, s.size.y / 2, s.size.z);  // cylinder mesh is 2 tall
        n.add(meshNode(s.name, s.centre, size, meshOf(s.kind), {{"color", s.color}}).rot(s.pitchX, 0, s.rollZ));
    }
    return n;
}

// Draws the shapes seen from the side (+x looking toward -x: screen right = +z, up = +y),
// fitted into the icon with a margin, painted far to near, with a darker rim for outline.
std::vector<unsigned char> iconOf(const std::vector<Shape>& shapes, int px, const std::string& bg) {
    Image img(px, px, bg.empty() ? RGBA{0, 0, 0, 0} : hexColor(bg));
    // 2D polygon of each shape in (z, y)
    struct Poly {
        std::vector<std::pair<double, double>> pts;
        RGBA color;
        double depth;
        bool ellipse;
    };
    std::vector<Poly> polys;
    double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
    for (auto& s : shapes) {
        double a = s.pitchX * 3.14159265358979 / 180.0;
        double c = std::cos(a), sn = std::sin(a);
        double hz = s.size.z / 2, hy = s.size.y / 2;
        Poly p;
        for (auto [dz, dy] : {std::pair{-hz, -hy}, {hz, -hy}, {hz, hy}, {-hz, hy}}) {
            // rotation about x maps (y, z) -> (y c - z s, y s + z c)
            double y = dy * c - dz * sn, z = dy * sn + dz * c;
            double u = s.centre.z + z, v = s.centre.y + y;
            p.pts.push_back({u, v});
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
        p.color = hexColor(s.color);
        p.depth = s.centre.x;
        p.ellipse = s.kind == Kind::Sphere;
        polys.push_back(p);
    }
    double span = std::max(maxU - minU, maxV - minV);
    double scale = px * 0.84 / std::max(span, 1e-6);
    double cu = (minU + maxU) / 2, cv = (minV + maxV) / 2;
    std::stable_sort(polys.begin(), polys.end(), [](const Poly& a, const Poly& b) { return a.depth < b.depth; });
    for (int pass = 0; pass < 2; ++pass)
        for (auto& p : polys) {
            std::vector<std::pair<double, double>> scr;
            for (auto [u, v] : p.pts) scr.push_back({px / 2.0 + (u - cu) * scale, px / 2.0 - (v - cv) * scale});
            RGBA col = p.color;
            double grow = pass == 0 ? 2.5 : 0;
            if (pass == 0) col = RGBA{uint8_t(col.r / 3), uint8_t(col.g / 3), uint8_t(col.b / 3), 255};
            if (p.ellipse) {
                double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
                for (auto [x, y] : scr) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
                img.ellipse(int((x0 + x1) / 2), int((y0 + y1) / 2), int((x1 - x0) / 2 + grow),
                            int((y1 - y0) / 2 + grow), col);
                continue;
            }
            if (grow > 0) {
                double mx = 0, my = 0;
                for (auto [x, y] : scr) {
                    mx += x / 4;
                    my += y / 4;
                }
                for (auto& [x, y] : scr) {
                    double dx = x - mx, dy = y - my, l = std::max(std::hypot(dx, dy), 1e-6);
                    x += dx / l * grow;
                    y += dy / l * grow;
                }
            }
            img.polygon(scr, col);
        }
    return img.png();
}

// ---- knives ----------------------------------------------------------------------------------

// Knife models point along +z (blade forward), about 3 units long: a person is ~10 tall.
std::vector<Shape> knifeShapes(int tier, int index) {
    static const char* blades[3][3] = {
        {"#c8ccd0", "#a8b0b8", "#d8d8d8"}, {"#80c0ff", "#f0d040", "#c0ffc0"}, {"#ff5050", "#c070ff", "#40ffe0"}};
    static const char* handles[] = {"#5a3a1a", "#202020", "#8a2020", "#205080", "#e0e0e0",
                                    "#406020", "#d0a020", "#602060", "#303850"};
    std::vector<Shape> s;
    int k = index;
    std::string blade = blades[tier - 1][k % 3];
    std::string handle = handles[(k + tier * 2) % 9];
    double len = 1.6 + 0.15 * (k % 4) + 0.2 * (tier - 1);
    double width = 0.28 + 0.06 * ((k + tier) % 3);
    double handleLen = 1.0 + 0.1 * (k % 2);
    // handle and pommel
    s.push_back(
        {"Handle", Kind::Cylinder, {0, 0, float(-handleLen / 2)}, {0.22f, float(handleLen), 0.22f}, 0, handle, 90});
    s.push_back({"Pommel",
                 Kind::Sphere,
                 {0, 0, float(-handleLen - 0.05)},
                 vec3(float(0.26 + 0.04 * tier)),
                 0,
                 tier == 3 ? "#ffd040" : handle});
    // guard: straight, wide, or a disc
    if (k % 3 == 0)
        s.push_back({"Guard",
                     Kind::Box,
                     {0, 0, 0.02f},
                     {0.12f, float(width * 2.2), 0.12f},
                     0,
                     tier > 1 ? "#ffd040" : "#707070"});
    else if (k % 3 == 1)
        s.push_back({"Guard", Kind::Box, {0, 0, 0.02f}, {0.14f, float(width * 3.0), 0.18f}, 0, "#505050"});
    else
        s.push_back({"Guard",
                     Kind::Cylinder,
                     {0, 0, 0.02f},
                     {float(width * 1.6), 0.12f, float(width * 1.6)},
                     0,
                     "#909090",
                     90});
    // the blade: straight, stepped, or curved in two segments, with a point
    if (k % 4 == 3) {
        s.push_back(
            {"Blade", Kind::Box, {0, 0.04f, float(len * 0.3)}, {0.06f, float(width), float(len * 0.6)}, 0, blade});
        s.push_back({"BladeTip",
                     Kind::Box,
                     {0, 0.14f, float(len * 0.78)},
                     {0.06f, float(width * 0.8), float(len * 0.45)},
                     0,
                     blade,
                     -14});
    } else {
        s.push_back({"Blade", Kind::Box, {0, 0, float(len / 2)}, {0.06f, float(width), float(len)}, 0, blade});
        s.push_back({"Point",
                     Kind::Box,
                     {0, float(width * 0.12), float(len + width * 0.25)},
                     {0.06f, float(width * 0.7), float(width * 0.7)},
                     0,
                     blade,
                     45});
    }
    if (k % 2 == 1)
        s.push_back({"Edge",
                     Kind::Box,
                     {0, float(-width * 0.42), float(len / 2)},
                     {0.07f, float(width * 0.18), float(len * 0.9)},
                     0,
                     "#ffffff"});
    if (tier >= 2)
        s.push_back({"Gem",
                     Kind::Sphere,
                     {0.05f, 0, float(-handleLen * 0.2)},
                     vec3(0.16f),
                     0,
                     tier == 3 ? "#ff2060" : "#20c0ff"});
    if (tier == 3 && k % 2 == 0)
        s.push_back({"Fuller",
                     Kind::Box,
                     {0.02f, 0, float(len * 0.45)},
                     {0.07f, float(width * 0.25), float(len * 0.6)},
                     0,
                     "#ffe080"});
    if (tier == 3 && k % 2 == 1)
        s.push_back({"Spine",
                     Kind::Box,
                     {0, float(width * 0.55), float(len * 0.35)},
                     {0.07f, float(width * 0.3), float(len * 0.5)},
                     0,
                     "#303030"});
    return s;
}

// The thrown knife: a body on the root, child 0 the visible blade (spinning while it flies),
// and one collider on the root that touches solids and enters triggers.
Node knifeTemplate(const std::string& key) {
    Node k(key);
    k.layer(kLayerProjectile);
    k.comp("Rigidbody", {{"mass", 1}, {"isKinematic", false}, {"useGravity", false}, {"continuous", true}});
    k.comp("BoxCollider", boxCollider({0, 0, 0.6f}, {0.5f, 0.5f, 3.0f}));
    k.comp("KnifeController");
    Node blade("Blade");
    blade.comp("TweenLocalRotationToNoneReset",
               {{"valueFrom", arr(0, 0, 0)}, {"valueTo", arr(360, 0, 0)}, {"tweenTime", 0.2}, {"loopType", "Restart"}});
    blade.add(Node::nest(knifeModelPath(key), "Model"));
    k.add(blade);
    return k;
}

// ---- gloves ----------------------------------------------------------------------------------

std::vector<Shape> gloveShapes(int i) {
    struct G {
        const char *main, *cuff, *accent;
        double size;
    };
    static const G g[] = {{"#d02020", "#ffffff", "#a01010", 1.0},    // Default: red boxing glove
                          {"#ffffff", "#f0f0f0", "#d02020", 0.9},    // Mario: white cartoon glove
                          {"#7a4a22", "#3a2210", "#c08040", 1.0},    // Leather
                          {"#202020", "#404040", "#c0c0c0", 0.9},    // Drive: perforated driving glove
                          {"#4a5a2a", "#2a3418", "#8a7a40", 1.05},   // Combat
                          {"#2050d0", "#ffffff", "#d02020", 1.2},    // Hookey: padded hockey glove
                          {"#9aa4b0", "#505a66", "#40e0ff", 1.05}};  // Robot
    const G& c = g[i];
    float s = float(c.size);
    std::vector<Shape> v;
    v.push_back({"Fist", Kind::Sphere, {0, 0, 0.3f * s}, {1.5f * s, 1.3f * s, 1.6f * s}, 0, c.main});
    v.push_back({"Thumb", Kind::Sphere, {0.55f * s, -0.25f * s, 0.55f * s}, {0.5f * s, 0.5f * s, 0.8f * s}, 0, c.main});
    v.push_back({"Cuff", Kind::Cylinder, {0, 0, -0.65f * s}, {1.1f * s, 0.8f * s, 1.1f * s}, 0, c.cuff, 90});
    switch (i) {
        case 1:  // three lines on the back
            for (int k = 0; k < 3; ++k)
                v.push_back({"Line_" + std::to_string(k),
                             Kind::Box,
                             {-0.3f + 0.3f * k, 0.62f * s, 0.2f},
                             {0.08f, 0.05f, 0.7f},
                             0,
                             "#202020"});
            break;
        case 3:  // holes
            for (int k = 0; k < 3; ++k)
                v.push_back({"Hole_" + std::to_string(k),
                             Kind::Sphere,
                             {-0.35f + 0.35f * k, 0.6f * s, 0.4f},
                             vec3(0.16f),
                             0,
                             c.accent});
            break;
        case 4:  // knuckle plate
            v.push_back({"Plate", Kind::Box, {0, 0.3f, 0.95f * s}, {1.1f, 0.5f, 0.2f}, 0, c.accent});
            break;
        case 5:  // padding ribs
            for (int k = 0; k < 3; ++k)
                v.push_back({"Pad_" + std::to_string(k),
                             Kind::Box,
                             {0, 0.7f * s, -0.1f + 0.35f * k},
                             {1.3f * s, 0.2f, 0.25f},
                             0,
                             c.accent});
            break;
        case 6:  // rivets and a glowing core
            v.push_back({"Core", Kind::Sphere, {0, 0.66f * s, 0.3f}, vec3(0.45f), 0, c.accent});
            v.push_back({"Bolt_L", Kind::Box, {0.6f, 0.4f, -0.1f}, vec3(0.18f), 0, "#303030"});
            v.push_back({"Bolt_R", Kind::Box, {-0.6f, 0.4f, -0.1f}, vec3(0.18f), 0, "#303030"});
            break;
        default:  // lace
            v.push_back({"Lace", Kind::Box, {0, 0.45f, -0.6f * s}, {0.25f, 0.12f, 0.7f}, 0, c.accent});
            break;
    }
    return v;
}

// ---- effects ---------------------------------------------------------------------------------

Json particles(int burst, double life, double speed, double gravity, const std::string& start, const std::string& end,
               double startSize, double endSize, double spread = 180) {
    return {{"burstCount", burst}, {"lifetime", life},    {"speed", speed},  {"gravity", gravity},
            {"spread", spread},    {"startColor", start}, {"endColor", end}, {"startSize", startSize},
            {"endSize", endSize},  {"playOnAwake", true}};
}

void writeEffects(Output& out) {
    auto effect = [&](const std::string& name, Json ps, const std::string& flash = "", double flashSize = 0) {
        Node n(name);
        n.comp("ParticleSystem", std::move(ps));
        if (!flash.empty())
            n.add(meshNode("Flash", {0, 0, 0}, vec3(float(flashSize)), "Primitives/Sphere", {{"color", flash}}));
        out.json("Prefabs/Effects/" + name + ".json", n.json());
    };
    effect("HitEffect", particles(14, 0.4, 12, 20, "#fff0c0", "#ff804000", 0.6, 0.1));
    effect("HitKeyEffect", particles(30, 0.8, 14, 5, "#ffe040", "#ffffff00", 0.8, 0.2));
    // Pooled: each hides itself when its particles are gone and goes back to its pool.
    auto pooled = [](Json ps) {
        ps["disableWhenDone"] = true;
        return ps;
    };
    effect("BloodHitExplosion", pooled(particles(26, 0.6, 16, 40, "#c01010", "#60000000", 0.9, 0.3)));
    effect("HeadShotEffect", pooled(particles(12, 0.9, 6, -4, "#ffd020", "#ff400000", 1.6, 0.6)));
    effect("ExplosionMiniBoss", particles(40, 0.9, 22, 10, "#ffb030", "#40404000", 2.5, 0.8), "#ffd060", 4);
    effect("GasBoxExplosion", particles(80, 1.2, 40, 10, "#ff8020", "#30303000", 5, 2), "#ffd060", 12);
    effect("ExplosionTNT", particles(70, 1.1, 36, 10, "#ff6010", "#30303000", 4.5, 2), "#ffe080", 10);
    effect("ExplosionBoss", particles(120, 1.6, 50, 5, "#ff9020", "#20202000", 8, 3), "#ffe080", 25);
    effect("GloveHitEffect", particles(20, 0.5, 14, 10, "#ffffff", "#ffe04000", 1.2, 0.3));
    effect("GloveEnemyEffect", particles(40, 1.0, 10, -6, "#f0f0ff", "#a0a0ff00", 2.5, 4));
    effect("SmokeEffect", particles(30, 1.4, 4, -3, "#e0e0e0", "#a0a0a000", 3, 6));
    effect("PokeEffect", particles(16, 0.6, 8, 0, "#ff80c0", "#ff80c000", 1.5, 0.3));
    effect("SlapEffect", particles(20, 0.5, 12, 0, "#ffffff", "#ffd04000", 1.8, 0.4));
    effect("DanceEffect", particles(50, 2.0, 8, 6, "#ff40ff", "#40ffff00", 1.0, 0.6));
}

// ---- the hand --------------------------------------------------------------------------------

// Hand bones: Arm / Forearm / Palm. The camera looks along +z; the arm comes in from the
// bottom right.
struct HandPose {
    vec3 arm, forearm, palm;
    vec3 armPos{0};
};

Json handClip(const std::string& name, bool loop, const std::vector<std::pair<double, HandPose>>& keys) {
    Json j;
    j["name"] = name;
    j["length"] = r3(keys.back().first);
    j["wrapMode"] = loop ? "Loop" : "Once";
    Json tracks = Json::array();
    auto track = [&](const char* path, auto get, bool pos) {
        Json t;
        t["path"] = path;
        Json rows = Json::array();
        for (auto& [time, p] : keys) {
            vec3 v = get(p);
            rows.push_back({r3(time), r3(v.x), r3(v.y), r3(v.z)});
        }
        t[pos ? "position" : "rotation"] = rows;
        tracks.push_back(t);
    };
    const vec3 armRest(-0.7f, -1.45f, 1.9f);  // bottom right of a portrait view (+x shows on the left)
    track(
        "Arm", [&](const HandPose& p) { return armRest + p.armPos; }, true);
    track(
        "Arm", [](const HandPose& p) { return p.arm; }, false);
    track(
        "Arm/Forearm", [](const HandPose& p) { return p.forearm; }, false);
    track(
        "Arm/Forearm/Palm", [](const HandPose& p) { return p.palm; }, false);
    // merge the two "Arm" entries into one track
    tracks[0]["rotation"] = tracks[1]["rotation"];
    tracks.erase(1);
    j["tracks"] = tracks;
    return j;
}

void writeHand(Output& out) {
    HandPose rest{{-10, -10, 0}, {-30, 0, 0}, {0, 0, 0}};
    HandPose up{{-70, -20, 10}, {-60, 0, 0}, {-30, 0, 0}, {0, 0.5f, -0.4f}};
    HandPose thrown{{10, 5, -10}, {-5, 0, 0}, {30, 0, 0}, {-0.3f, 0.1f, 0.6f}};
    HandPose bob1 = rest, bob2 = rest;
    bob1.armPos = {0, 0.15f, 0};
    bob2.armPos = {0.1f, -0.2f, 0};
    const std::string folder = "Animations/Hand/";
    out.json(folder + "Idle.json", handClip("Idle", true, {{0, rest}, {1.0, bob1}, {2.0, rest}}));
    out.json(folder + "Run.json", handClip("Run", true, {{0, bob1}, {0.2, bob2}, {0.4, bob1}}));
    out.json(folder + "ThrowKnife.json",
             handClip("ThrowKnife", false, {{0, rest}, {0.1, up}, {0.22, thrown}, {0.4, rest}}));
    HandPose lob = up;
    lob.arm = {-100, -10, 0};
    out.json(folder + "ThrowBomb.json",
             handClip("ThrowBomb", false, {{0, rest}, {0.18, lob}, {0.35, thrown}, {0.55, rest}}));
    HandPose punch{{-5, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-0.4f, 0.4f, 1.2f}};
    out.json(folder + "Skill.json", handClip("Skill", false, {{0, rest}, {0.08, punch}, {0.3, rest}}));
    HandPose fist{{-120, -30, 20}, {-20, 0, 0}, {0, 0, 0}, {-0.3f, 1.2f, 0}};
    out.json(folder + "Win.json",
             handClip("Win", false, {{0, rest}, {0.3, fist}, {0.6, up}, {0.9, fist}, {1.3, rest}}));
    HandPose aim{{-5, 5, 0}, {-10, 0, 0}, {0, 0, 0}, {-0.6f, 0.6f, 0.3f}};
    HandPose recoil = aim;
    recoil.armPos = {-0.6f, 0.9f, -0.3f};
    out.json(folder + "ShootRocket.json", handClip("ShootRocket", false, {{0, aim}, {0.1, recoil}, {0.5, aim}}));
    Json controller;
    controller["clipFolder"] = "Animations/Hand";
    controller["defaultState"] = "Idle";
    Json states = Json::array();
    for (const char* s : {"Idle", "Run", "ThrowKnife", "ThrowBomb", "Skill", "Win", "ShootRocket"})
        states.push_back({{"name", s}, {"clip", folder + s}});
    controller["states"] = states;
    out.json("Animations/Hand.controller.json", controller);

    // The rig: Arm -> Forearm -> Palm -> WeaponsPoint with the three holders.
    Node hand("Hand");
    Node arm("Arm");
    arm.pos(-0.7, -1.45, 1.9).rot(-10, 10, 0);
    arm.add(meshNode("Sleeve", {0, 0, -0.8f}, {0.7f, 1.2f, 0.7f}, "Primitives/Cylinder", {{"color", "#30405a"}})
                .rot(90, 0, 0));
    Node fore("Forearm");
    fore.pos(0, 0, 0.2).rot(-30, 0, 0);
    fore.add(meshNode("Skin", {0, 0, 0.5f}, {0.55f, 0.6f, 0.55f}, "Primitives/Cylinder", {{"color", "#e8b894"}})
                 .rot(90, 0, 0));
    Node palm("Palm");
    palm.pos(0, 0, 1.1);
    palm.add(boxMesh("Hand", {0, 0, 0.2f}, {0.7f, 0.35f, 0.6f}, "#e8b894"));
    palm.add(boxMesh("Thumb", {0.35f, 0.1f, 0.3f}, {0.2f, 0.2f, 0.45f}, "#e8b894"));
    palm.add(boxMesh("Fingers", {-0.05f, 0.1f, 0.55f}, {0.6f, 0.3f, 0.3f}, "#e0ac88"));
    Node weapons("WeaponsPoint");
    weapons.pos(0, 0.25, 0.3);
    Node knives("Knives");  // child 0: one model per knife key, named by the key
    for (auto& key : allKnifeKeys())
        knives.add(Node::nest(knifeModelPath(key), key).active(key == "Knife_Rare1_0").rot(-20, 0, 0).scale(0.45));
    weapons.addAt(contracts::weapons::kKnives, knives);
    Node launcher("RocketLauncher");  // child 1
    launcher.active(false);
    launcher.add(meshNode("Tube", {0, 0.3f, 0.6f}, {0.6f, 1.4f, 0.6f}, "Primitives/Cylinder", {{"color", "#3a4a2a"}})
                     .rot(90, 0, 0));
    launcher.add(boxMesh("Grip", {0, -0.1f, 0.3f}, {0.2f, 0.5f, 0.25f}, "#202020"));
    launcher.add(Node("RocketPoint").pos(0, 0.3, 1.6));
    weapons.addAt(contracts::weapons::kLauncher, launcher);
    Node supers("SuperWeapons");  // child 2: 0 the glove holder, 1 the TNT holder
    supers.active(false);
    Node gloves("Gloves");
    for (size_t i = 0; i < gloveKeys().size(); ++i)
        gloves.add(Node::nest(gloveModelPath(gloveKeys()[i]), gloveKeys()[i]).active(i == 0).scale(0.55));
    supers.addAt(contracts::weapons::kGloves, gloves);
    Node tnt("TNT");
    tnt.active(false);
    tnt.add(Node::nest("Prefabs/Weapons/TNTModel", "Model").scale(0.6));
    supers.addAt(contracts::weapons::kTnt, tnt);
    weapons.addAt(contracts::weapons::kSupers, supers);
    palm.add(weapons);
    palm.add(Node("PointCreateKnife").pos(0, 0.3, 0.8));
    fore.add(palm);
    arm.add(fore);
    hand.add(arm);
    hand.comp("Animator", {{"controller", "Animations/Hand.controller"}});
    hand.comp("HandControll", {{"anim", "."}, {"glovePointList", "Arm/Forearm/Palm/WeaponsPoint/#2/#0"}});
    out.json("Prefabs/Player/Hand.json", hand.json());
}

// ---- projectiles -----------------------------------------------------------------------------

std::vector<Shape> tntShapes() {
    std::vector<Shape> s;
    for (int i = 0; i < 3; ++i)
        s.push_back({"Stick_" + std::to_string(i),
                     Kind::Cylinder,
                     {float(-0.45 + 0.45 * i), 0, 0},
                     {0.42f, 1.6f, 0.42f},
                     0,
                     "#d02020"});
    s.push_back({"Tape", Kind::Box, {0, 0, 0}, {1.45f, 0.25f, 0.5f}, 0, "#202020"});
    s.push_back({"Fuse", Kind::Box, {0, 0.95f, 0}, {0.06f, 0.4f, 0.06f}, 0, "#e0c080"});
    return s;
}

void writeProjectiles(Output& out) {
    out.json("Prefabs/Weapons/TNTModel.json", modelNode("TNTModel", tntShapes()).json());
    auto bullet = [&](const std::string& name, const std::string& controller, const std::string& model, double size) {
        Node b(name);
        b.layer(kLayerProjectile);
        b.comp("Rigidbody", {{"mass", 2}, {"isKinematic", false}, {"useGravity", false}, {"continuous", true}});
        b.comp("SphereCollider", {{"radius", r3(size)}});
        b.comp(controller);
        Node spin("Model");
        spin.comp(
            "TweenLocalRotationToNoneReset",
            {{"valueFrom", arr(0, 0, 0)}, {"valueTo", arr(0, 0, 360)}, {"tweenTime", 0.35}, {"loopType", "Restart"}});
        spin.add(Node::nest(model, "Mesh"));
        b.add(spin);
        out.json("Prefabs/Weapons/" + name + ".json", b.json());
    };
    bullet("GloveBullet", "GloveBulletController", gloveModelPath("Default"), 1.4);
    bullet("TNTBullet", "TNTBulletController", "Prefabs/Weapons/TNTModel", 1.2);

    // The boss rocket: child 0 the body, children 1 and 2 the flame and the smoke trail that
    // show when it is fired.
    Node r("Rocket");
    Node body("Body");
    body.add(
        meshNode("Shell", {0, 0, 0}, {0.6f, 1.2f, 0.6f}, "Primitives/Cylinder", {{"color", "#c0c0c0"}}).rot(90, 0, 0));
    body.add(meshNode("Nose", {0, 0, 1.2f}, {0.6f, 0.6f, 0.8f}, "Primitives/Sphere", {{"color", "#d02020"}}));
    body.add(boxMesh("FinA", {0, 0, -1.0f}, {1.4f, 0.08f, 0.5f}, "#d02020"));
    body.add(boxMesh("FinB", {0, 0, -1.0f}, {0.08f, 1.4f, 0.5f}, "#d02020"));
    r.addAt(contracts::rocket::kBody, body);
    Node flame("Flame");
    flame.active(false).pos(0, 0, -1.4);
    flame.add(meshNode("Core", {0, 0, 0}, {0.5f, 0.5f, 1.0f}, "Primitives/Sphere", {{"color", "#ffc040"}}));
    r.addAt(contracts::rocket::kFlame, flame);
    Node trail("Trail");
    trail.active(false).pos(0, 0, -1.6).rot(180, 0, 0);
    trail.comp("ParticleSystem", {{"burstCount", 0},
                                  {"looping", true},
                                  {"rate", 40},
                                  {"lifetime", 0.8},
                                  {"speed", 3},
                                  {"gravity", -2},
                                  {"spread", 15},
                                  {"startColor", "#d0d0d0"},
                                  {"endColor", "#80808000"},
                                  {"startSize", 0.8},
                                  {"endSize", 2.5}});
    r.addAt(contracts::rocket::kTrail, trail);
    out.json("Prefabs/Weapons/Rocket.json", r.json());
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    for (int tier = 1; tier <= 3; ++tier) {
        auto keys = knifeKeys(tier);
        for (int i = 0; i < int(keys.size()); ++i) {
            auto shapes = knifeShapes(tier, i);
            out.json(knifeModelPath(keys[size_t(i)]) + ".json", modelNode(keys[size_t(i)], shapes).json());
            out.json(knifePath(keys[size_t(i)]) + ".json", knifeTemplate(keys[size_t(i)]).json());
            static const char* bg[] = {"", "#30405a", "#403060", "#603030"};
            out.bytes("Textures/Icons/" + keys[size_t(i)] + ".png", iconOf(shapes, 128, bg[tier]));
        }
    }
    for (size_t i = 0; i < gloveKeys().size(); ++i) {
        auto shapes = gloveShapes(int(i));
        out.json(gloveModelPath(gloveKeys()[i]) + ".json", modelNode(gloveKeys()[i], shapes).json());
        out.bytes("Textures/Icons/Glove_" + gloveKeys()[i] + ".png", iconOf(shapes, 128, "#305040"));
    }
    writeEffects(out);
    writeHand(out);
    writeProjectiles(out);
    return out.finish("tool_gen_weapons");
}
