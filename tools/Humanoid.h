#pragma once
// The one humanoid skeleton every character of the game stands on, built from simple meshes,
// with a physics body and hit-zone collider per bone and ragdoll joints; and its clips, which
// are authored as a handful of key poses per clip.
//
// The skeleton is authored in "person units" (a person is about 9.5 tall, feet at 0) under a
// node "Model" that is scaled by 1/150, so that the character root carries the game's scale of
// about 150 (below 160 reads as a small enemy) and a person stands ~10 world units tall.
#include <map>
#include <string>
#include <vector>

#include "tools/GenCommon.h"
#include "tools/MeshBuilder.h"

namespace gen {

constexpr double kModelScale = 1.0 / 150.0;

// Bone paths relative to the animator's node (Model).
namespace bone {
inline const char* Hips = "Hips";
inline const char* Spine = "Hips/Spine";
inline const char* Head = "Hips/Spine/Head";
inline const char* UpperArmL = "Hips/Spine/UpperArm_L";
inline const char* LowerArmL = "Hips/Spine/UpperArm_L/LowerArm_L";
inline const char* UpperArmR = "Hips/Spine/UpperArm_R";
inline const char* LowerArmR = "Hips/Spine/UpperArm_R/LowerArm_R";
inline const char* UpperLegL = "Hips/UpperLeg_L";
inline const char* LowerLegL = "Hips/UpperLeg_L/LowerLeg_L";
inline const char* FootL = "Hips/UpperLeg_L/LowerLeg_L/Foot_L";
inline const char* UpperLegR = "Hips/UpperLeg_R";
inline const char* LowerLegR = "Hips/UpperLeg_R/LowerLeg_R";
inline const char* FootR = "Hips/UpperLeg_R/LowerLeg_R/Foot_R";
}  // namespace bone

// What makes one character look like itself.
struct Look {
    std::string skin = "#e8b894";
    std::string shirt = "#3060c0";
    std::string pants = "#303848";
    std::string shoes = "#202020";
    std::string sleeves;  // empty: like the shirt
    std::string hips;     // what covers the hips; empty: like the pants
    std::string gloves;   // empty: bare hands
    std::string hair = "#3a2414";
    std::string band;      // a band across the chest (stripe, vest); empty: none
    int hairStyle = 0;     // see hairMesh
    int sleeveLength = 0;  // 0 long, 1 short, 2 none
    bool shorts = false;
    double width = 1.0;  // torso and hips
    double bulk = 1.0;   // limbs
    double head = 1.0;
    double legs = 1.0;    // leg length
    double belly = 1.0;   // depth of the waist
    int top = 0;          // what is worn over the shirt: 0 nothing, 1 open jacket with a collar, 2 hoodie, 3 vest
    std::string jacket;   // its colour
    std::string trim;     // soles; empty: like the shoes
    std::string belt;     // empty: none
    bool female = false;  // narrower waist, fuller hips and chest
    std::string faceMaterial = "Materials/Face_0";
    std::string bodyMesh = "Primitives/Characters/Body";  // where the caller writes bodyMeshJson()
    std::string bodyTag = "BodyPart";                     // per-zone tags; people who are not enemies override them
    std::string headTag = "HeadPart";
    std::string footTag = "FootPart";
    std::string handTag = "HandPart";
    int layer = 10;
    bool ragdoll = true;  // bodies, colliders and joints per bone
};

// Adds to the skeleton: extra meshes on a named bone (hats, masks, accessories).
struct Extra {
    std::string bonePath;  // as in namespace bone
    Node node;
};

// Bones of the skin, in the order of the body mesh's "bones".
inline const std::vector<std::string>& skinBones() {
    static const std::vector<std::string> b = {bone::Hips,      bone::Spine,     bone::Head,      bone::UpperArmL,
                                               bone::LowerArmL, bone::UpperArmR, bone::LowerArmR, bone::UpperLegL,
                                               bone::LowerLegL, bone::FootL,     bone::UpperLegR, bone::LowerLegR,
                                               bone::FootR};
    return b;
}
enum SkinBone {
    kHips,
    kSpine,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kFootL,
    kUpperLegR,
    kLowerLegR,
    kFootR
};

// The shared pieces every head is made of, in Head-bone units for a head of size 1 (nodes
// scale them by the look's head size).
inline const char* kHeadMesh = "Primitives/Characters/Head";
inline const char* kFaceMesh = "Primitives/Characters/Face";
inline std::string hairMeshPath(int style) { return "Primitives/Characters/Hair_" + std::to_string(style); }
constexpr int kHairStyles = 8;
constexpr float kHeadCentreY = 0.75f;
inline const vec3 kHeadRadii{0.74f, 0.82f, 0.76f};

// The head's surface for a unit direction `d` from its centre: a skull a little fuller at the
// top and the back, a jaw that narrows to a chin set a little forward, a brow and a nose on the
// front. Skull, face and hair all stand on it (the face a hair's breadth out, the hair more),
// so a photo on the face follows the same nose and chin the head has.
inline float smoothRamp(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
inline vec3 headPoint(vec3 d, float grow = 1.f) {
    const float low = smoothRamp(-0.05f, -0.95f, d.y);  // 0 over the cheeks, 1 at the chin
    const float front = std::max(d.z, 0.f);
    float sx = (1.f - 0.3f * low) * (1.f + 0.05f * smoothRamp(0.1f, 0.7f, d.y));
    float sz = d.z < 0 ? 1.f + 0.06f * smoothRamp(-0.3f, 0.5f, d.y) - 0.12f * low : 1.f;
    vec3 p(d.x * kHeadRadii.x * sx, d.y * kHeadRadii.y * (1.f - 0.06f * low), d.z * kHeadRadii.z * sz);
    p.z += 0.1f * low * front * front;                                        // the chin
    p.z += 0.05f * front * std::exp(-(d.y - 0.42f) * (d.y - 0.42f) / 0.02f);  // the brow
    const float ny = d.y + 0.06f;                                             // the nose, its tip below the eyes
    p.z += 0.13f * std::exp(-(d.x * d.x) / 0.016f - ny * ny / (ny > 0 ? 0.045f : 0.012f)) * front;
    return vec3(0, kHeadCentreY, 0) + p * grow;
}
// The skull's grid: the face and the hair are laid on parts of the same grid, so their
// vertices sit exactly over the skull's and nothing pokes through.
constexpr int kHeadSegments = 24, kHeadRings = 16;
constexpr float kHeadAzStep = 360.f / kHeadSegments, kHeadElStep = 180.f / kHeadRings;

// Skull and ears; one colour (the skin).
inline Json headMeshJson() {
    MeshBuilder m;
    m.surfacePatch(
        {0, kHeadCentreY, 0}, [](vec3 d) { return headPoint(d); }, 0, kHeadSegments, kHeadRings,
        [](float) { return -90.f; }, [](vec3) { return glm::vec2(0); });
    for (int side = -1; side <= 1; side += 2) {
        m.ellipsoid({0.72f * float(side), 0.76f, -0.04f}, {0.1f, 0.2f, 0.14f}, 0, 8, 4);
    }
    return m.json(false);
}

// The face: the front of the skull, a hair's breadth out, its texture laid on from the front
// (kFaceSpan across, centred kFaceMiddle up), so any face image, drawn or a photo, lands where
// a face is. Seen from the front the image's left is on the viewer's left.
// How wide the face image is laid on the head (head units; the head is 1.4 across) and how
// high its middle sits: wide enough that a face reads at phone size.
constexpr float kFaceSpan = 1.34f, kFaceMiddle = 0.76f;
inline Json faceMeshJson() {
    MeshBuilder m;
    const int cols = 8, top = 3, bottom = 13;  // +-60 degrees across, -56..56 up: cells of the skull's grid
    m.surfacePatch(
        {0, kHeadCentreY, 0}, [](vec3 d) { return headPoint(d, 1.012f); }, 0, cols, bottom - top,
        [](float) { return 90.f - bottom * kHeadElStep; },
        [](vec3 p) { return glm::vec2(0.5f + p.x / kFaceSpan, 0.5f + (p.y - kFaceMiddle) / kFaceSpan); },
        -kHeadAzStep * cols / 2, kHeadAzStep * cols / 2, 90.f - top * kHeadElStep);
    return m.json(true);
}

// Hair styles: 0 short crop with a quiff, 1 long to the shoulders, 2 shaved (a thin shadow),
// 3 bun, 4 spikes, 5 ponytail, 6 a big round afro, 7 a fringe swept to one side.
inline Json hairMeshJson(int style) {
    MeshBuilder m;
    const vec3 c(0, kHeadCentreY, 0);
    const float grow = style == 2 ? 1.02f : style == 6 ? 1.16f : 1.07f;
    // the hairline: high over the face, at the ears on the sides, low at the back
    const float back = style == 1 || style == 6 ? -62.f : style == 2 ? -20.f : -38.f;
    const float fore = style == 6 ? 36.f : 30.f;
    auto line = [back, fore](float az) {
        const float t = (1.f - std::cos(glm::radians(az))) / 2.f;  // 0 front, 1 back
        return fore + (back - fore) * t;
    };
    m.surfacePatch(
        c, [grow](vec3 d) { return headPoint(d, grow) + vec3(0, (grow - 1) * 0.6f, 0); }, 0, 18, 7, line,
        [](vec3) { return glm::vec2(0); });
    using R = MeshBuilder::Ring;
    switch (style) {
        case 0:  // a quiff standing up over the forehead
            m.ellipsoid({0.04f, 1.36f, 0.36f}, {0.4f, 0.16f, 0.3f}, 0, 10, 5);
            break;
        case 1:  // long: a fall of hair down the back and a lock down each side
            m.ellipsoid({0, 0.3f, -0.5f}, {0.72f, 0.75f, 0.32f}, 0, 12, 6);
            for (int side = -1; side <= 1; side += 2)
                m.ellipsoid({0.66f * float(side), 0.5f, -0.08f}, {0.16f, 0.55f, 0.32f}, 0, 8, 5);
            break;
        case 3:
            m.ellipsoid({0, 1.52f, -0.4f}, {0.36f, 0.32f, 0.34f}, 0, 10, 6);
            break;
        case 4:
            for (int i = 0; i < 7; ++i) {
                const float a = glm::radians(-60.f + 20.f * float(i));
                const vec3 base(0.42f * std::sin(a), 1.38f, -0.05f + 0.32f * std::cos(a) - 0.3f);
                const vec3 tip = base + vec3(0.3f * std::sin(a), 0.5f, -0.25f);
                m.tube({{base, 0.17f, 0.17f, 0}, {tip, 0.02f, 0.02f, 0}}, 6, {1, 0, 0}, {0, 0, 1}, 0, 0);
            }
            break;
        case 5:
            m.ellipsoid({0, 1.08f, -0.82f}, {0.2f, 0.2f, 0.2f}, 0, 8, 4);
            m.tube({R{{0, 1.0f, -0.9f}, 0.18f, 0.16f, 0}, R{{0, 0.4f, -1.02f}, 0.15f, 0.12f, 0},
                    R{{0, -0.15f, -0.95f}, 0.05f, 0.05f, 0}},
                   8, {1, 0, 0}, {0, 0, 1}, 0.1f, 0);
            break;
        case 6:  // the afro's crown
            m.ellipsoid({0, 1.22f, -0.12f}, {1.0f, 0.72f, 0.98f}, 0, 14, 7);
            break;
        case 7:  // a fringe swept across the forehead to one side
            m.ellipsoid({0.18f, 1.32f, 0.52f}, {0.52f, 0.17f, 0.24f}, 0, 10, 5);
            m.ellipsoid({0.5f, 1.2f, 0.38f}, {0.22f, 0.22f, 0.25f}, 0, 8, 4);
            break;
        default:
            break;
    }
    return m.json(false);
}

// A baseball cap in head units: a crown fitted over the hair (lower at the back than over the
// brow), a button on top, and a peaked brim that dips toward its tip.
inline const char* kCapMesh = "Primitives/Characters/Cap";
inline Json capMeshJson() {
    MeshBuilder m;
    const vec3 c(0, kHeadCentreY, 0);
    constexpr float grow = 1.14f, front = 30.f;
    auto line = [](float az) {
        const float t = (1.f - std::cos(glm::radians(az))) / 2.f;  // 0 front, 1 back
        return front - 28.f * t;
    };
    auto onCap = [](vec3 d) { return headPoint(d, grow) + vec3(0, 0.04f, 0); };
    m.surfacePatch(c, onCap, 0, 16, 5, line, [](vec3) { return glm::vec2(0); });
    m.ellipsoid(onCap({0, 1, 0}), {0.09f, 0.05f, 0.09f}, 0, 6, 3);
    // the brim: from the crown's front edge out and down, rounded at its tip
    const vec3 edge = onCap({0, std::sin(glm::radians(front)), std::cos(glm::radians(front))});
    std::vector<glm::vec2> outline;
    for (int k = 0; k <= 8; ++k) {
        const float a = glm::radians(180.f * float(k) / 8.f);
        outline.push_back({0.6f * std::cos(a), 0.55f * std::sin(a)});
    }
    m.extrude(outline, edge + vec3(0, -0.02f, -0.12f), {1, 0, 0}, glm::normalize(vec3(0, -0.3f, 1)), 0.06f, 0);
    return m.json(false);
}

// A bandana tied round the head above the brows: a band laid on the head's surface, outside
// the hair, so the hair shows above and below it and nowhere through it.
inline const char* kBandanaMesh = "Primitives/Characters/Bandana";
inline Json bandanaMeshJson() {
    MeshBuilder m;
    m.surfacePatch(
        {0, kHeadCentreY, 0}, [](vec3 d) { return headPoint(d, 1.13f) + vec3(0, 0.03f, 0); }, 0, 18, 3,
        [](float) { return 26.f; }, [](vec3) { return glm::vec2(0); }, -180, 180, 46);
    return m.json(false);
}

class HumanoidBuilder {
public:
    explicit HumanoidBuilder(Look look) : look_(std::move(look)) {}

    // Rest positions of the bones under Model (person units).
    struct Rest {
        vec3 hips, spine, head, upperArm[2], lowerArm[2], upperLeg[2], lowerLeg[2], foot[2];
        double upperLen;
    };
    Rest rest() const {
        const Look& L = look_;
        Rest r;
        const double hipY = 4.7 * L.legs;
        r.upperLen = 2.3 * L.legs;
        r.hips = {0, float(hipY), 0};
        r.spine = r.hips + vec3(0, 0.5f, 0);
        r.head = r.spine + vec3(0, 2.4f, 0);
        for (int side = 0; side < 2; ++side) {
            const float sx = side == 0 ? 1.f : -1.f;
            r.upperArm[side] = r.spine + vec3(sx * float(1.0 * L.width + 0.35 * L.bulk), 2.1f, 0);
            r.lowerArm[side] = r.upperArm[side] + vec3(0, -1.6f, 0);
            r.upperLeg[side] = r.hips + vec3(sx * float(0.45 * L.width), -0.3f, 0);
            r.lowerLeg[side] = r.upperLeg[side] + vec3(0, -float(r.upperLen), 0);
            r.foot[side] = vec3(r.lowerLeg[side].x, 0.25f, 0);  // sole on the ground
        }
        return r;
    }

    // The "Model" node: skeleton with meshes, bodies, colliders and joints; the caller adds the
    // Animator and RagdollHelper components and puts it at child 0 of the character's root.
    Node build(const std::vector<Extra>& extras) const {
        const Look& L = look_;
        const double w = L.width, b = L.bulk, h = L.head, lg = L.legs;
        const double hipY = 4.7 * lg;
        auto extrasFor = [&](const std::string& path, Node& n, double scale = 1.0) {
            for (auto& e : extras)
                if (e.bonePath == path) {
                    Node x = e.node;
                    if (scale != 1.0) x.scale(scale);
                    n.add(x);
                }
        };
        auto part = [&](const std::string& name, vec3 pos, const std::string& tag, double mass) {
            Node n(name);
            n.pos(pos);
            if (L.ragdoll) {
                n.tag(tag).layer(L.layer);
                n.comp("Rigidbody", rigidbody(mass, true));
            }
            return n;
        };
        auto box = [&](Node& n, vec3 centre, vec3 size) {
            if (L.ragdoll) n.comp("BoxCollider", boxCollider(centre, size));
        };
        auto joint = [&](Node& n, const std::string& connected, bool hinge, vec3 axis = {1, 0, 0}) {
            if (!L.ragdoll) return;
            if (hinge)
                n.comp("HingeJoint", {{"connectedBody", connected},
                                      {"axis", arr(axis)},
                                      {"useLimits", true},
                                      {"min", -5},
                                      {"max", 120}});
            else
                n.comp("ConeTwistJoint", {{"connectedBody", connected},
                                          {"axis", arr(0, 1, 0)},
                                          {"swing1Limit", 35},
                                          {"swing2Limit", 35},
                                          {"twistLimit", 20}});
        };
        // node paths in fields start at the prefab root, whose child 0 is this Model
        auto at = [](const char* bonePath) { return std::string("Model/") + bonePath; };

        Node model("Model");
        model.scale(kModelScale);

        Node hips = part("Hips", {0, float(hipY), 0}, L.bodyTag, 8);
        box(hips, {0, 0, 0}, {float(1.7 * w), 1.0f, float(1.0 * w)});

        Node spine = part("Spine", {0, 0.5f, 0}, L.bodyTag, 12);
        box(spine, {0, 1.15f, 0}, {float(2.0 * w), 2.3f, float(1.1 * w)});
        joint(spine, at(bone::Hips), false);
        // The whole body is one skin over the bones; it sits on the torso bone so that what
        // touches the torso finds it, and its bones are named from the Model.
        Node body("Mesh");
        body.comp("SkinnedMeshRenderer", {{"mesh", L.bodyMesh}, {"colors", palette()}, {"root", "Model"}});
        spine.add(body);

        Node head = part("Head", {0, 2.4f, 0}, L.headTag, 4);
        if (L.ragdoll) head.comp("SphereCollider", {{"center", arr(0, 0.75 * h, 0)}, {"radius", r3(0.8 * h)}});
        head.add(meshNode("Mesh", {0, 0, 0}, vec3(float(h)), kHeadMesh, {{"color", L.skin}}));
        // The face: the front of the head drawn with one of the face materials, so a player's
        // photo can replace it.
        Node face("Face");
        face.scale(h).comp("MeshRenderer", {{"mesh", kFaceMesh}, {"material", L.faceMaterial}});
        head.add(face);
        if (L.hairStyle >= 0)
            head.add(meshNode("Hair", {0, 0, 0}, vec3(float(h)), hairMeshPath(L.hairStyle), {{"color", L.hair}}));
        joint(head, at(bone::Spine), false);
        extrasFor(bone::Head, head, h);

        for (int side = 0; side < 2; ++side) {
            const char* s = side == 0 ? "L" : "R";
            float x = float((side == 0 ? 1 : -1) * (1.0 * w + 0.35 * b));
            Node upper = part(std::string("UpperArm_") + s, {x, 2.1f, 0}, L.handTag, 2);
            box(upper, {0, -0.8f, 0}, {float(0.55 * b), 1.6f, float(0.55 * b)});
            joint(upper, at(bone::Spine), false);
            Node lower = part(std::string("LowerArm_") + s, {0, -1.6f, 0}, L.handTag, 1.5);
            box(lower, {0, -0.8f, 0}, {float(0.48 * b), 1.5f, float(0.48 * b)});
            joint(lower, at(side == 0 ? bone::UpperArmL : bone::UpperArmR), true);
            extrasFor(side == 0 ? bone::LowerArmL : bone::LowerArmR, lower);
            upper.add(lower);
            extrasFor(side == 0 ? bone::UpperArmL : bone::UpperArmR, upper);
            spine.add(upper);
        }
        extrasFor(bone::Spine, spine);
        spine.add(head);
        // head after the arms keeps the arms' indexes stable for every look
        hips.add(spine);

        for (int side = 0; side < 2; ++side) {
            const char* s = side == 0 ? "L" : "R";
            float x = float((side == 0 ? 1 : -1) * 0.45 * w);
            double upperLen = 2.3 * lg, lowerLen = 2.1 * lg;
            Node upper = part(std::string("UpperLeg_") + s, {x, -0.3f, 0}, L.footTag, 4);
            box(upper, {0, float(-upperLen / 2), 0}, {float(0.7 * b), float(upperLen), float(0.7 * b)});
            joint(upper, at(bone::Hips), false);
            Node lower = part(std::string("LowerLeg_") + s, {0, float(-upperLen), 0}, L.footTag, 3);
            box(lower, {0, float(-lowerLen / 2), 0}, {float(0.6 * b), float(lowerLen), float(0.6 * b)});
            joint(lower, at(side == 0 ? bone::UpperLegL : bone::UpperLegR), true);
            double footY = -(hipY - 0.3 - upperLen) + 0.25;  // foot sole on the ground
            Node foot = part(std::string("Foot_") + s, {0, float(footY), 0}, L.footTag, 1);
            box(foot, {0, 0, 0.3f}, {float(0.65 * b), 0.5f, 1.3f});
            joint(foot, at(side == 0 ? bone::LowerLegL : bone::LowerLegR), true);
            lower.add(foot);
            upper.add(lower);
            hips.add(upper);
        }
        extrasFor(bone::Hips, hips);
        model.add(hips);
        return model;
    }

    // The colours of the body mesh's sub-meshes, in slot order.
    std::vector<std::string> palette() const {
        std::vector<std::string> p;
        for (auto& c : colours())
            if (std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
        return p;
    }

    // One skin from the crotch to the neck, arms with their hands and legs with their shoes,
    // weighted to the bones by distance.
    Json bodyMeshJson() const {
        const Look& L = look_;
        const float b = float(L.bulk), lg = float(L.legs);
        const Rest r = rest();
        MeshBuilder m;
        m.bones(segments(r));
        auto slot = [&](const std::string& c) {
            auto p = palette();
            return int(std::find(p.begin(), p.end(), c) - p.begin());
        };
        const bool outer = L.top != 0 && !L.jacket.empty();
        const std::string sleeve = !L.sleeves.empty() ? L.sleeves : outer && L.top != 3 ? L.jacket : L.shirt;
        const std::string hipsCol = L.hips.empty() ? L.pants : L.hips;
        const std::string hands = L.gloves.empty() ? L.skin : L.gloves;
        const int sk = slot(L.skin), sh = slot(L.shirt), sl = slot(sleeve), hp = slot(hipsCol), pa = slot(L.pants),
                  so = slot(L.shoes), ha = slot(hands), bd = L.band.empty() ? sh : slot(L.band),
                  jk = outer ? slot(L.jacket) : sh, tr = L.belt.empty() ? hp : slot(L.belt),
                  sole = L.trim.empty() ? so : slot(L.trim);
        const vec3 X(1, 0, 0), Z(0, 0, 1);
        using R = MeshBuilder::Ring;

        // torso, the crotch up to the collar: a boxy section, a chest over a waist over hips
        m.influences({kHips, kSpine});
        const std::vector<TorsoRow> rows = torsoRows();
        const int segs = 16;
        const float step = float(2 * kPi / segs);
        const bool open = L.top == 1 || L.top == 3;
        auto zone = [&](const TorsoRow& row, float azMid) {
            const float openAngle = glm::radians(row.part == TorsoRow::Collar ? 40.f : 26.f);
            const bool inOpening = open && std::abs(std::remainder(azMid, float(2 * kPi))) < openAngle;
            const bool covered = outer && row.part != TorsoRow::Hips && !inOpening;
            return covered                      ? jk
                   : row.part == TorsoRow::Hips ? hp
                   : row.part == TorsoRow::Belt ? tr
                   : row.part == TorsoRow::Band ? bd
                                                : sh;
        };
        m.lathe(
            int(rows.size()), segs,
            [&](int i, float az) {
                const TorsoRow& row = rows[size_t(i)];
                const int col = zone(row, az + step / 2);
                const float x = std::sin(az), z = std::cos(az);
                // the layer over the shirt stands out from it; its opening shows what is under it
                const bool layer = outer && row.part != TorsoRow::Hips && zone(row, az) == jk;
                vec3 p = torsoPoint(row, x, z, layer ? 0.06f : 0.f);
                if (L.top == 2 && (row.part == TorsoRow::Waist || row.part == TorsoRow::Belt) && z > 0.6f)
                    p.z += 0.07f * (z - 0.6f) / 0.4f;  // the hoodie's front pocket
                return std::make_pair(p, col);
            },
            {0, rows.front().y - 0.1f, 0}, {0, rows.back().y + 0.02f, 0}, hp, outer ? jk : sh);
        const float sy = r.spine.y;
        if (L.top == 2) {  // the hood lying behind the neck, and its strings
            m.influences({kSpine});
            m.ellipsoid({0, sy + 2.42f, -0.42f}, {0.6f * float(L.width), 0.34f, 0.34f}, jk, 12, 6);
            for (int side = -1; side <= 1; side += 2)
                m.tube({R{{0.16f * float(side), sy + 2.3f, 0.55f}, 0.035f, 0.035f, sole},
                        R{{0.18f * float(side), sy + 1.7f, 0.66f}, 0.035f, 0.035f, sole}},
                       4, X, Z, 0, 0.03f);
        }
        // neck, from inside the collar into the head
        m.influences({kSpine, kHead});
        m.tube({R{{0, sy + 2.3f, 0.02f}, 0.3f, 0.28f, sk}, R{{0, r.head.y + 0.35f, 0.02f}, 0.26f, 0.25f, sk}}, 10, X, Z,
               0, 0);

        for (int side = 0; side < 2; ++side) {
            const float sx = side == 0 ? 1.f : -1.f;
            const int ua = side == 0 ? kUpperArmL : kUpperArmR, la = side == 0 ? kLowerArmL : kLowerArmR;
            const vec3 s = r.upperArm[side], e = r.lowerArm[side];
            // where the sleeve ends
            const float cut = L.sleeveLength == 0 ? e.y - 0.98f : L.sleeveLength == 1 ? s.y - 0.75f : s.y + 0.35f;
            const float thick = sleeve == L.jacket && outer ? 1.1f : 1.f;  // a jacket's sleeve over the arm
            // a full shoulder, the biceps fuller to the front, a narrow elbow, the forearm full
            // below it and thin at the wrist; hands near the top of the thigh
            std::vector<R> arm = {R{s + vec3(0, -0.02f, 0), 0.43f * b, 0.41f * b, sl},
                                  R{s + vec3(0, -0.35f, 0), 0.44f * b, 0.41f * b, sl},
                                  R{s + vec3(0, -0.8f, 0.02f), 0.38f * b, 0.37f * b, sl, 0.05f * b},
                                  R{s + vec3(0, -1.25f, 0), 0.31f * b, 0.31f * b, sl},
                                  R{e, 0.28f * b, 0.28f * b, sl},
                                  R{e + vec3(0, -0.3f, 0), 0.33f * b, 0.3f * b, sl},
                                  R{e + vec3(0, -0.75f, 0), 0.27f * b, 0.23f * b, sl},
                                  R{e + vec3(0, -1.15f, 0), 0.18f * b, 0.16f * b, sl}};
            for (auto& ring : arm)
                if (ring.c.y > cut) ring.rx *= thick, ring.rz *= thick;
            m.influences({ua, la});
            m.tube(withCut(arm, cut, sl, sk, 1.14f), 10, X, Z, 0.26f * b, 0);
            // hand: a palm, the middle, ring and little fingers together and curled a little
            // toward the thigh, the index apart in front of them and the thumb forward (at phone
            // size a split between every finger reads as a claw)
            m.rigid(la);
            const vec3 palm = e + vec3(-sx * 0.02f, -1.36f, 0);
            m.roundedBox(palm, {0.14f * b, 0.22f, 0.23f * b}, 0.8f, ha, 2);
            m.roundedBox(palm + vec3(-sx * 0.05f, -0.34f, -0.07f * b), {0.11f * b, 0.16f, 0.15f * b}, 0.95f, ha, 2);
            m.ellipsoid(palm + vec3(-sx * 0.03f, -0.36f, 0.15f * b), vec3(0.075f, 0.19f, 0.068f) * b, ha, 6, 4);
            m.ellipsoid(palm + vec3(-sx * 0.1f, -0.08f, 0.25f * b), vec3(0.085f, 0.2f, 0.095f) * b, ha, 6, 4);
        }
        for (int side = 0; side < 2; ++side) {
            const int ul = side == 0 ? kUpperLegL : kUpperLegR, ll = side == 0 ? kLowerLegL : kLowerLegR,
                      ft = side == 0 ? kFootL : kFootR;
            const vec3 top = r.upperLeg[side], knee = r.lowerLeg[side], f = r.foot[side];
            const float lower = knee.y - f.y;
            std::vector<R> leg = {R{top + vec3(0, 0.35f, 0), 0.5f * b, 0.5f * b, pa},
                                  R{top + vec3(0, -0.3f, 0), 0.49f * b, 0.5f * b, pa},
                                  R{top + vec3(0, -1.2f * lg, 0), 0.41f * b, 0.42f * b, pa},
                                  R{knee + vec3(0, 0.25f, 0), 0.34f * b, 0.35f * b, pa},
                                  R{knee + vec3(0, -0.1f, 0), 0.33f * b, 0.34f * b, pa},
                                  R{knee + vec3(0, -0.3f * lower, -0.04f), 0.35f * b, 0.38f * b, pa},
                                  R{knee + vec3(0, -0.7f * lower, 0), 0.26f * b, 0.27f * b, pa}};
            if (L.shorts) {
                leg.push_back(R{f + vec3(0, 0.45f, 0), 0.2f * b, 0.21f * b, pa});
                leg.push_back(R{f + vec3(0, 0.15f, 0), 0.19f * b, 0.2f * b, pa});
            } else {  // trousers end in a turned-up cuff over the shoe
                leg.push_back(R{f + vec3(0, 0.62f, 0), 0.26f * b, 0.27f * b, pa});
                leg.push_back(R{f + vec3(0, 0.58f, 0), 0.31f * b, 0.32f * b, pa});
                leg.push_back(R{f + vec3(0, 0.32f, 0.02f), 0.31f * b, 0.33f * b, pa});
            }
            m.influences({kHips, ul, ll, ft});
            const float cut = L.shorts ? knee.y + 0.45f : f.y - 1.f;
            m.tube(withCut(leg, cut, pa, L.shorts ? sk : pa, L.shorts ? 1.1f : 1.08f), 10, X, Z, 0, 0);
            // shoe: an upper with a rounded toe over a sole a little wider, the sole on the ground
            m.rigid(ft);
            m.roundedBox(f + vec3(0, 0.07f, 0.28f), {0.3f * b, 0.22f, 0.62f}, 0.75f, so, 3);
            m.roundedBox(f + vec3(0, -0.16f, 0.3f), {0.34f * b, 0.09f, 0.7f}, 0.5f, sole, 2);
        }
        return m.json(false, skinBones(), restPositions(r));
    }

    // Garments of their own (the prank scenes take them off): a T-shirt over the torso and the
    // upper arms, and a skirt from the waist; one colour each, on the body's bones.
    Json shirtMeshJson() const {
        const float b = float(look_.bulk);
        const Rest r = rest();
        MeshBuilder m;
        m.bones(segments(r));
        using R = MeshBuilder::Ring;
        m.influences({kHips, kSpine});
        std::vector<TorsoRow> rows;
        for (const TorsoRow& row : torsoRows())
            if (row.part != TorsoRow::Hips && row.part != TorsoRow::Belt) rows.push_back(row);
        m.lathe(
            int(rows.size()), 16,
            [&](int i, float az) {
                return std::make_pair(torsoPoint(rows[size_t(i)], std::sin(az), std::cos(az), 0.07f), 0);
            },
            {0, rows.front().y, 0}, {0, rows.back().y + 0.04f, 0}, 0, 0);
        for (int side = 0; side < 2; ++side) {
            const vec3 s = r.upperArm[side];
            m.influences({side == 0 ? kUpperArmL : kUpperArmR});
            m.tube(
                {R{s + vec3(0, 0.02f, 0), 0.46f * b, 0.44f * b, 0}, R{s + vec3(0, -0.7f, 0), 0.45f * b, 0.43f * b, 0}},
                10, {1, 0, 0}, {0, 0, 1}, 0.28f * b, 0);
        }
        return m.json(false, skinBones(), restPositions(r));
    }
    Json skirtMeshJson() const {
        const float w = float(look_.width);
        const Rest r = rest();
        MeshBuilder m;
        m.bones(segments(r));
        m.rigid(kHips);
        using R = MeshBuilder::Ring;
        const float hy = r.hips.y;
        m.tube({R{{0, hy + 0.55f, 0}, 0.88f * w, 0.6f * w, 0}, R{{0, hy - 0.2f, 0}, 1.08f * w, 0.74f * w, 0},
                R{{0, hy - 1.3f, 0}, 1.28f * w, 0.98f * w, 0}},
               18, {1, 0, 0}, {0, 0, 1}, 0, 0);
        return m.json(false, skinBones(), restPositions(r));
    }

private:
    // One ring of the torso's section: its height, half width and half depth, how far the
    // front (chest, belly) and the back (shoulder blades, seat) stand out, and what it is.
    struct TorsoRow {
        enum Part { Hips, Belt, Waist, Shirt, Band, Collar } part;
        float y, rx, rz, front = 0, back = 0;
    };
    std::vector<TorsoRow> torsoRows() const {
        const Look& L = look_;
        const float w = float(L.width), bel = float(L.belly), hy = rest().hips.y, sy = rest().spine.y;
        const float hips = L.female ? 0.95f : 0.86f, waist = L.female ? 0.64f : 0.76f, chest = L.female ? 0.14f : 0.07f;
        using T = TorsoRow;
        // the crotch tucked up between the legs' tops, so no downward face shows dark there
        return {T{T::Hips, hy - 0.42f, 0.32f * w, 0.34f * w, 0, 0},
                T{T::Hips, hy - 0.28f, 0.72f * w * hips / 0.86f, 0.48f * w, 0, 0.05f},
                T{T::Hips, hy, hips * w, 0.54f * w, 0, 0.07f},
                T{T::Belt, hy + 0.22f, (hips - 0.03f) * w, 0.52f * w * bel, 0.03f * bel, 0.03f},
                T{T::Waist, hy + 0.42f, (hips - 0.06f) * w, 0.5f * w * bel, 0.06f * bel, 0},
                T{T::Shirt, hy + 0.85f, waist * w, 0.48f * w * bel, 0.1f * (bel - 1), 0},
                T{T::Shirt, sy + 0.8f, 0.84f * w, 0.52f * w, 0.02f, 0.02f},
                T{L.band.empty() ? T::Shirt : T::Band, sy + 1.25f, 0.92f * w, 0.55f * w, chest * 0.6f, 0.04f},
                T{T::Shirt, sy + 1.6f, 0.98f * w, 0.56f * w, chest, 0.05f},
                T{T::Shirt, sy + 1.95f, 1.08f * w, 0.53f * w, chest * 0.5f, 0.04f},
                T{T::Shirt, sy + 2.22f, 1.02f * w, 0.46f * w, 0, 0.02f},
                T{T::Collar, sy + 2.42f, 0.66f * w, 0.38f * w, 0, 0},
                T{T::Collar, sy + (L.top == 1 ? 2.62f : 2.5f), L.top == 1 ? 0.5f : 0.36f, L.top == 1 ? 0.44f : 0.32f, 0,
                  0}};
    }
    // A point of a torso ring (x, z the unit direction around it): boxier than an ellipse,
    // with the chest or belly forward and the back rounded, pushed out by `out`.
    static vec3 torsoPoint(const TorsoRow& row, float x, float z, float out) {
        auto soft = [](float v) { return std::copysign(std::pow(std::abs(v), 0.8f), v); };
        float pz = (row.rz + out) * soft(z);
        pz += z > 0 ? row.front * z * z : -row.back * z * z;
        return {(row.rx + out) * soft(x), row.y, pz};
    }

    std::vector<std::string> colours() const {
        const Look& L = look_;
        std::vector<std::string> c = {
            L.skin,  L.shirt, L.sleeves.empty() ? L.shirt : L.sleeves, L.hips.empty() ? L.pants : L.hips,
            L.pants, L.shoes, L.gloves.empty() ? L.skin : L.gloves};
        if (!L.band.empty()) c.push_back(L.band);
        if (L.top != 0 && !L.jacket.empty()) c.push_back(L.jacket);
        if (!L.trim.empty()) c.push_back(L.trim);
        if (!L.belt.empty()) c.push_back(L.belt);
        return c;
    }

    // Splits a ring list where it crosses height `cut` (going down), the part above in `above`,
    // the part below in `below`, with a lip of `lip` times the radius at the edge.
    static std::vector<MeshBuilder::Ring> withCut(std::vector<MeshBuilder::Ring> rings, float cut, int above, int below,
                                                  float lip) {
        std::vector<MeshBuilder::Ring> out;
        for (size_t i = 0; i < rings.size(); ++i) {
            MeshBuilder::Ring r = rings[i];
            r.slot = r.c.y > cut ? above : below;
            out.push_back(r);
            if (i + 1 < rings.size() && r.c.y > cut && rings[i + 1].c.y <= cut) {
                const MeshBuilder::Ring& n = rings[i + 1];
                const float t = (r.c.y - cut) / (r.c.y - n.c.y);
                MeshBuilder::Ring edge = r;
                edge.c = glm::mix(r.c, n.c, t);
                edge.rx = glm::mix(r.rx, n.rx, t);
                edge.rz = glm::mix(r.rz, n.rz, t);
                MeshBuilder::Ring lipRing = edge;
                lipRing.rx *= lip;
                lipRing.rz *= lip;
                lipRing.slot = above;
                out.push_back(lipRing);
                MeshBuilder::Ring inner = edge;
                inner.c.y -= 0.01f;
                inner.slot = below;
                out.push_back(inner);
            }
        }
        if (above == below)
            for (auto& r : out) r.slot = above;
        return out;
    }

    static std::vector<BoneSeg> segments(const Rest& r) {
        std::vector<BoneSeg> s(13);
        s[kHips] = {r.hips - vec3(0, 0.7f, 0), r.spine};
        s[kSpine] = {r.spine, r.spine + vec3(0, 2.3f, 0)};
        s[kHead] = {r.head, r.head + vec3(0, 1.5f, 0)};
        for (int side = 0; side < 2; ++side) {
            const int o = side == 0 ? 0 : 2, l = side == 0 ? 0 : 3;
            s[size_t(kUpperArmL + o)] = {r.upperArm[side], r.lowerArm[side]};
            s[size_t(kLowerArmL + o)] = {r.lowerArm[side], r.lowerArm[side] - vec3(0, 1.9f, 0)};
            s[size_t(kUpperLegL + l)] = {r.upperLeg[side], r.lowerLeg[side]};
            s[size_t(kLowerLegL + l)] = {r.lowerLeg[side], r.foot[side]};
            s[size_t(kFootL + l)] = {r.foot[side], r.foot[side] + vec3(0, 0, 1)};
        }
        return s;
    }
    static std::vector<vec3> restPositions(const Rest& r) {
        return {r.hips,        r.spine,       r.head,    r.upperArm[0], r.lowerArm[0], r.upperArm[1], r.lowerArm[1],
                r.upperLeg[0], r.lowerLeg[0], r.foot[0], r.upperLeg[1], r.lowerLeg[1], r.foot[1]};
    }

public:
    // Animator fields naming the humanoid roles of this skeleton.
    static Json animatorFields(const std::string& controller) {
        return {{"controller", controller},
                {"hips", bone::Hips},
                {"head", bone::Head},
                {"leftFoot", bone::FootL},
                {"rightFoot", bone::FootR}};
    }

private:
    Look look_;
};

// ---- clips -----------------------------------------------------------------------------------

// A pose: bone path -> Euler degrees; the hips may also move (person units, relative to rest).
struct Pose {
    std::map<std::string, vec3> rot;
    vec3 hipOffset{0};
    vec3 hipRot{0};
};

struct ClipDef {
    std::string name;
    bool loop = false;
    std::vector<std::pair<double, Pose>> keys;  // time, pose
    std::vector<std::pair<std::string, double>> events;
};

inline Json clipJson(const ClipDef& c, double hipY) {
    Json j;
    j["name"] = c.name;
    j["length"] = r3(c.keys.empty() ? 0 : c.keys.back().first);
    j["wrapMode"] = c.loop ? "Loop" : "Once";
    // every bone any key touches gets a key at every time, so poses never leak between keys
    std::vector<std::string> bones;
    for (auto& [t, p] : c.keys)
        for (auto& [b, r] : p.rot)
            if (std::find(bones.begin(), bones.end(), b) == bones.end()) bones.push_back(b);
    Json tracks = Json::array();
    {
        Json hips;
        hips["path"] = bone::Hips;
        Json pos = Json::array(), rot = Json::array();
        for (auto& [t, p] : c.keys) {
            vec3 o = p.hipOffset + vec3(0, float(hipY), 0);
            pos.push_back({r3(t), r3(o.x), r3(o.y), r3(o.z)});
            rot.push_back({r3(t), r3(p.hipRot.x), r3(p.hipRot.y), r3(p.hipRot.z)});
        }
        hips["position"] = pos;
        hips["rotation"] = rot;
        tracks.push_back(hips);
    }
    for (auto& b : bones) {
        Json tr;
        tr["path"] = b;
        Json rot = Json::array();
        for (auto& [t, p] : c.keys) {
            auto it = p.rot.find(b);
            vec3 e = it == p.rot.end() ? vec3(0) : it->second;
            rot.push_back({r3(t), r3(e.x), r3(e.y), r3(e.z)});
        }
        tr["rotation"] = rot;
        tracks.push_back(tr);
    }
    j["tracks"] = tracks;
    if (!c.events.empty()) {
        Json ev = Json::array();
        for (auto& [f, t] : c.events) ev.push_back({{"function", f}, {"time", r3(t)}});
        j["events"] = ev;
    }
    return j;
}

// Pose helpers: arms hang at rest; positive x on a leg swings it forward.
inline Pose stand() { return {}; }
inline Pose withArms(Pose p, vec3 l, vec3 r) {
    p.rot[bone::UpperArmL] = l;
    p.rot[bone::UpperArmR] = r;
    return p;
}
inline Pose stride(double amount, double lean = 0, double armSwing = 1, double bounce = 0) {
    Pose p;
    float a = float(amount);
    p.rot[bone::UpperLegL] = {-a, 0, 0};
    p.rot[bone::UpperLegR] = {a, 0, 0};
    p.rot[bone::LowerLegL] = {float(std::max(0.0, amount) * 0.9), 0, 0};
    p.rot[bone::LowerLegR] = {float(std::max(0.0, -amount) * 0.9), 0, 0};
    // the arms swing a little out from the hips, so a hand passes beside the thigh, not through it
    p.rot[bone::UpperArmL] = {float(a * armSwing), 0, 5};
    p.rot[bone::UpperArmR] = {float(-a * armSwing), 0, -5};
    p.rot[bone::LowerArmL] = {-25, 0, 0};
    p.rot[bone::LowerArmR] = {-25, 0, 0};
    p.rot[bone::Spine] = {float(lean), 0, 0};
    p.hipOffset = {0, float(bounce), 0};
    return p;
}

}  // namespace gen
