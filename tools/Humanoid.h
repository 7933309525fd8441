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
    double width = 1.0;   // torso and hips
    double bulk = 1.0;    // limbs
    double head = 1.0;
    double legs = 1.0;  // leg length
    std::string faceMaterial = "Materials/Face_0";
    std::string bodyTag = "BodyPart";  // per-zone tags; people who are not enemies override them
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

class HumanoidBuilder {
public:
    explicit HumanoidBuilder(Look look) : look_(std::move(look)) {}

    // The "Model" node: skeleton with meshes, bodies, colliders and joints; the caller adds the
    // Animator and RagdollHelper components and puts it at child 0 of the character's root.
    Node build(const std::vector<Extra>& extras) const {
        const Look& L = look_;
        const double w = L.width, b = L.bulk, h = L.head, lg = L.legs;
        const double hipY = 4.7 * lg;
        auto extrasFor = [&](const std::string& path, Node& n) {
            for (auto& e : extras)
                if (e.bonePath == path) n.add(e.node);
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
        auto box = [&](Node& n, vec3 centre, vec3 size, const std::string& color) {
            if (L.ragdoll) n.comp("BoxCollider", boxCollider(centre, size));
            n.add(boxMesh("Mesh", centre, size, color));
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
        std::string sleeve = L.sleeves.empty() ? L.shirt : L.sleeves;
        // node paths in fields start at the prefab root, whose child 0 is this Model
        auto at = [](const char* bonePath) { return std::string("Model/") + bonePath; };

        Node model("Model");
        model.scale(kModelScale);

        Node hips = part("Hips", {0, float(hipY), 0}, L.bodyTag, 8);
        box(hips, {0, 0, 0}, {float(1.7 * w), 1.0f, float(1.0 * w)}, L.pants);

        Node spine = part("Spine", {0, 0.5f, 0}, L.bodyTag, 12);
        box(spine, {0, 1.15f, 0}, {float(2.0 * w), 2.3f, float(1.1 * w)}, L.shirt);
        joint(spine, at(bone::Hips), false);

        Node head = part("Head", {0, 2.4f, 0}, L.headTag, 4);
        if (L.ragdoll) head.comp("SphereCollider", {{"center", arr(0, 0.75 * h, 0)}, {"radius", r3(0.8 * h)}});
        head.add(
            meshNode("Mesh", {0, float(0.75 * h), 0}, vec3(float(1.5 * h)), "Primitives/Sphere", {{"color", L.skin}}));
        head.add(boxMesh("Neck", {0, 0.05f, 0}, {0.6f, 0.4f, 0.6f}, L.skin));
        // The face: a quad on the front of the head drawn with one of the face materials, so a
        // player's photo can replace it.
        Node face("Face");
        face.pos(0, 0.8 * h, 0.76 * h).rot(0, 180, 0).scale(vec3(float(1.1 * h), float(1.1 * h), 1));
        face.comp("MeshRenderer", {{"mesh", "Primitives/Quad"}, {"material", L.faceMaterial}});
        head.add(face);
        joint(head, at(bone::Spine), false);
        extrasFor(bone::Head, head);

        for (int side = 0; side < 2; ++side) {
            const char* s = side == 0 ? "L" : "R";
            float x = float((side == 0 ? 1 : -1) * (1.0 * w + 0.35 * b));
            Node upper = part(std::string("UpperArm_") + s, {x, 2.1f, 0}, L.handTag, 2);
            box(upper, {0, -0.8f, 0}, {float(0.55 * b), 1.6f, float(0.55 * b)}, sleeve);
            joint(upper, at(bone::Spine), false);
            Node lower = part(std::string("LowerArm_") + s, {0, -1.6f, 0}, L.handTag, 1.5);
            box(lower, {0, -0.8f, 0}, {float(0.48 * b), 1.5f, float(0.48 * b)}, L.skin);
            lower.add(boxMesh("Hand", {0, -1.7f, 0}, {float(0.55 * b), 0.5f, float(0.4 * b)}, L.skin));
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
            box(upper, {0, float(-upperLen / 2), 0}, {float(0.7 * b), float(upperLen), float(0.7 * b)}, L.pants);
            joint(upper, at(bone::Hips), false);
            Node lower = part(std::string("LowerLeg_") + s, {0, float(-upperLen), 0}, L.footTag, 3);
            box(lower, {0, float(-lowerLen / 2), 0}, {float(0.6 * b), float(lowerLen), float(0.6 * b)}, L.pants);
            joint(lower, at(side == 0 ? bone::UpperLegL : bone::UpperLegR), true);
            double footY = -(hipY - 0.3 - upperLen) + 0.25;  // foot sole on the ground
            Node foot = part(std::string("Foot_") + s, {0, float(footY), 0}, L.footTag, 1);
            box(foot, {0, 0, 0.3f}, {float(0.65 * b), 0.5f, 1.3f}, L.shoes);
            joint(foot, at(side == 0 ? bone::LowerLegL : bone::LowerLegR), true);
            lower.add(foot);
            upper.add(lower);
            hips.add(upper);
        }
        extrasFor(bone::Hips, hips);
        model.add(hips);
        return model;
    }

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
    p.rot[bone::UpperArmL] = {float(a * armSwing), 0, 0};
    p.rot[bone::UpperArmR] = {float(-a * armSwing), 0, 0};
    p.rot[bone::LowerArmL] = {-25, 0, 0};
    p.rot[bone::LowerArmR] = {-25, 0, 0};
    p.rot[bone::Spine] = {float(lean), 0, 0};
    p.hipOffset = {0, float(bounce), 0};
    return p;
}

}  // namespace gen
