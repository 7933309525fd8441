// Writes the characters: enemy models for every enemy phase (content/Prefabs/Enemies/
// small_<p>.json and big_<p>.json), hostages, the mini-boss, the boss carrier, the prank-scene
// man and woman, the soul marker; their clips and controllers (content/Animations), the face
// materials and textures (content/Materials, content/Textures/Faces).
//
//   tool_gen_characters [content-dir]
#include <array>
#include <functional>

#include "tools/ContentNames.h"
#include "tools/GenCommon.h"
#include "tools/Humanoid.h"
#include "tools/Png.h"

using namespace gen;

namespace {

const double kHipY = 4.7;

// ---- clips -----------------------------------------------------------------------------------

std::vector<ClipDef> humanoidClips() {
    std::vector<ClipDef> clips;
    auto loopWalk = [&](const std::string& name, double period, double swing, double lean, double bounce) {
        ClipDef c{name, true, {}, {}};
        c.keys = {{0, stride(swing, lean, 0.8, 0)},
                  {period * 0.25, stride(0, lean, 0.8, bounce)},
                  {period * 0.5, stride(-swing, lean, 0.8, 0)},
                  {period * 0.75, stride(0, lean, 0.8, bounce)},
                  {period, stride(swing, lean, 0.8, 0)}};
        clips.push_back(c);
    };
    // Idles stand at ease: the arms hang a little out from the hips, the elbows soft, and they
    // sway a few degrees against the body's turn (one key each way), never in toward it.
    auto idle = [&](const std::string& name, double sway, vec3 arm, float elbow) {
        ClipDef c{name, true, {}, {}};
        auto at = [&](float side, float swing) {
            Pose p = withArms(stand(), {arm.x + swing, 0, arm.z + side}, {arm.x - swing, 0, -(arm.z + side)});
            p.rot[bone::LowerArmL] = {-elbow - swing, 0, 0};
            p.rot[bone::LowerArmR] = {-elbow + swing, 0, 0};
            return p;
        };
        Pose a = at(0, -2), b = at(1.5f, 2);
        a.rot[bone::Spine] = {0, float(-sway), 0};
        b.rot[bone::Spine] = {3, float(sway), 0};
        b.hipOffset = {0, -0.05f, 0};
        c.keys = {{0, a}, {1.0, b}, {2.0, a}};
        clips.push_back(c);
    };
    idle("Idle", 3, {-3, 0, 6}, 12);
    idle("Idle_1", 6, {-8, 0, 7}, 24);
    idle("Idle_2", 4, {-2, 0, 11}, 18);
    loopWalk("Walk", 1.1, 28, 3, 0.15);
    loopWalk("Walk_1", 1.0, 32, 6, 0.2);
    loopWalk("Walk_2", 1.2, 22, -2, 0.1);
    loopWalk("Run", 0.6, 45, 14, 0.35);
    loopWalk("Run1", 0.55, 45, 12, 0.35);
    loopWalk("Run2", 0.65, 40, 18, 0.3);

    auto strike = [&](const std::string& name, double length, Pose windUp, Pose hit) {
        ClipDef c{name, false, {}, {}};
        c.keys = {{0, stand()}, {length * 0.35, windUp}, {length * 0.6, hit}, {length, stand()}};
        c.events = {{"eventCall", length * 0.6}};
        clips.push_back(c);
    };
    {
        Pose up = withArms(stand(), {-150, 0, 10}, {-150, 0, -10});
        Pose down = withArms(stand(), {-60, 0, 10}, {-60, 0, -10});
        down.rot[bone::Spine] = {20, 0, 0};
        strike("Attack_1", 0.9, up, down);
    }
    {
        Pose up = withArms(stand(), {0, 0, 20}, {-100, 40, -20});
        up.rot[bone::Spine] = {0, 30, 0};
        Pose hit = withArms(stand(), {0, 0, 20}, {-90, -30, -10});
        hit.rot[bone::Spine] = {10, -30, 0};
        strike("Attack_2", 0.8, up, hit);
    }
    {
        Pose up = withArms(stand(), {-40, 0, 0}, {-160, 0, 0});
        Pose hit = withArms(stand(), {-40, 0, 0}, {-70, 0, 0});
        hit.rot[bone::Spine] = {25, 0, 0};
        strike("MeleeAttack", 1.0, up, hit);
    }
    {
        Pose up = withArms(stand(), {-60, 0, 0}, {-30, 0, 0});
        up.rot[bone::LowerArmR] = {-120, 0, 0};
        Pose hit = withArms(stand(), {-60, 0, 0}, {-90, 0, 0});
        hit.rot[bone::Spine] = {8, -20, 0};
        strike("Punch", 0.6, up, hit);
    }
    // Get up from lying on the back / on the belly; both end standing, as the walk begins.
    auto getUp = [&](const std::string& name, double lieAngle) {
        ClipDef c{name, false, {}, {}};
        Pose lie;
        lie.hipRot = {float(lieAngle), 0, 0};
        lie.hipOffset = {0, float(-(kHipY - 0.6)), 0};
        Pose sit = withArms(stand(), {-40, 0, 20}, {-40, 0, -20});
        sit.hipOffset = {0, float(-(kHipY - 1.6)), 0};
        sit.rot[bone::UpperLegL] = {-90, 0, 0};
        sit.rot[bone::UpperLegR] = {-90, 0, 0};
        sit.rot[bone::LowerLegL] = {110, 0, 0};
        sit.rot[bone::LowerLegR] = {110, 0, 0};
        sit.rot[bone::Spine] = {float(lieAngle < 0 ? 30 : 50), 0, 0};
        Pose crouch = sit;
        crouch.hipOffset = {0, float(-(kHipY - 3.2)), 0};
        crouch.rot[bone::UpperLegL] = {-60, 0, 0};
        crouch.rot[bone::UpperLegR] = {-60, 0, 0};
        crouch.rot[bone::LowerLegL] = {80, 0, 0};
        crouch.rot[bone::LowerLegR] = {80, 0, 0};
        c.keys = {{0, lie}, {0.5, sit}, {0.9, crouch}, {1.3, stand()}};
        clips.push_back(c);
    };
    getUp("GetUpFromBack", -90);
    getUp("GetUpFromBelly", 90);
    {
        ClipDef c{"Death", false, {}, {}};
        Pose down;
        down.hipRot = {-90, 0, 0};
        down.hipOffset = {0, float(-(kHipY - 0.6)), 0};
        c.keys = {{0, stand()}, {0.8, down}};
        clips.push_back(c);
        c.name = "Defeated";
        clips.push_back(c);
    }
    {
        ClipDef c{"Victory", false, {}, {}};
        Pose up = withArms(stand(), {-170, 0, 20}, {-170, 0, -20});
        up.hipOffset = {0, 0.4f, 0};
        c.keys = {{0, stand()},
                  {0.4, up},
                  {0.8, withArms(stand(), {-150, 0, 30}, {-150, 0, -30})},
                  {1.2, up},
                  {1.6, stand()}};
        clips.push_back(c);
    }
    {
        ClipDef c{"Help", true, {}, {}};
        Pose a = withArms(stand(), {-160, 0, 30}, {-20, 0, -10});
        Pose b = withArms(stand(), {-160, 0, -10}, {-20, 0, -10});
        c.keys = {{0, a}, {0.4, b}, {0.8, a}};
        clips.push_back(c);
    }
    {
        ClipDef c{"Jump", false, {}, {}};
        Pose air = withArms(stand(), {-150, 0, 20}, {-150, 0, -20});
        air.hipOffset = {0, 2, 0};
        c.keys = {{0, stand()}, {0.3, air}, {0.6, stand()}};
        clips.push_back(c);
    }
    // The prank scenes' clips.
    auto gesture = [&](const std::string& name, double length, std::vector<std::pair<double, Pose>> keys) {
        ClipDef c{name, false, {}, {}};
        c.keys.push_back({0, stand()});
        for (auto& k : keys) c.keys.push_back(k);
        c.keys.push_back({length, stand()});
        clips.push_back(c);
    };
    {
        Pose poke = withArms(stand(), {0, 0, 10}, {-80, 0, 0});
        poke.rot[bone::Spine] = {20, 0, 0};
        gesture("PokeHand", 1.0, {{0.5, poke}});
        Pose back = withArms(stand(), {0, 0, 10}, {-40, 80, -60});
        Pose slap = withArms(stand(), {0, 0, 10}, {-90, -60, -10});
        gesture("Slap", 0.8, {{0.3, back}, {0.45, slap}});
        Pose low = withArms(stand(), {0, 0, 10}, {-30, 0, -20});
        low.rot[bone::Spine] = {30, 0, 0};
        gesture("SlapButt", 1.0, {{0.4, low}, {0.55, withArms(stand(), {0, 0, 10}, {10, 0, -20})}});
        Pose hit;
        hit.rot[bone::Spine] = {-10, 45, 0};
        hit.rot[bone::Head] = {0, 40, 15};
        gesture("SlapHit", 0.9, {{0.15, hit}, {0.5, hit}});
        Pose troll = withArms(stand(), {-150, 0, 40}, {-150, 0, -40});
        troll.rot[bone::Head] = {-10, 0, 15};
        gesture("Troll", 1.2, {{0.3, troll}, {0.6, withArms(troll, {-120, 0, 40}, {-120, 0, -40})}, {0.9, troll}});
        Pose cry = withArms(stand(), {-120, 0, -30}, {-120, 0, 30});
        cry.rot[bone::LowerArmL] = {-100, 0, 0};
        cry.rot[bone::LowerArmR] = {-100, 0, 0};
        cry.rot[bone::Head] = {25, 0, 0};
        gesture("Crying", 2.0, {{0.4, cry}, {1.6, cry}});
        Pose pain = withArms(stand(), {30, 0, 20}, {30, 0, -20});
        pain.rot[bone::Spine] = {-20, 0, 0};
        gesture("PainGesture", 1.0, {{0.25, pain}, {0.7, pain}});
        Pose d1 = stride(20, 0, -2, 0.3), d2 = stride(-20, 0, -2, 0.3);
        d1 = withArms(d1, {-160, 0, 30}, {-40, 0, -30});
        d2 = withArms(d2, {-40, 0, 30}, {-160, 0, -30});
        gesture("Dance", 3.0, {{0.5, d1}, {1.0, d2}, {1.5, d1}, {2.0, d2}, {2.5, d1}});
        Pose sexy = withArms(stand(), {-20, 0, 60}, {-20, 0, -60});
        sexy.rot[bone::Spine] = {0, 20, 8};
        sexy.hipRot = {0, 0, 8};
        gesture("SexyPose", 1.2, {{0.4, sexy}, {0.9, sexy}});
        Pose standing = withArms(stand(), {0, 0, 45}, {0, 0, -45});
        gesture("StandingPose", 1.0, {{0.3, standing}, {0.8, standing}});
        Pose dwarf = stand();
        dwarf.hipOffset = {0, -0.8f, 0};
        dwarf.rot[bone::UpperLegL] = {-30, 0, 0};
        dwarf.rot[bone::UpperLegR] = {-30, 0, 0};
        dwarf.rot[bone::LowerLegL] = {50, 0, 0};
        dwarf.rot[bone::LowerLegR] = {50, 0, 0};
        gesture("DwarfIdle", 1.5, {{0.5, dwarf}, {1.0, dwarf}});
        Pose armpit = withArms(stand(), {-170, 0, 0}, {-170, 0, 0});
        armpit.rot[bone::Spine] = {0, 0, 15};
        gesture("TickleArmpit", 1.2,
                {{0.3, armpit}, {0.6, withArms(armpit, {-160, 0, 20}, {-160, 0, -20})}, {0.9, armpit}});
        Pose feet = stand();
        feet.rot[bone::UpperLegL] = {-70, 0, 0};
        feet.rot[bone::LowerLegL] = {60, 0, 0};
        feet.rot[bone::Spine] = {-15, 0, 0};
        gesture("TickleFeet", 1.2, {{0.3, feet}, {0.9, feet}});
        Pose drop = withArms(stand(), {-180, 0, 10}, {-180, 0, -10});
        Pose fall = stand();
        fall.hipOffset = {0, -1.2f, 0};
        gesture("DropRope", 1.2, {{0.2, drop}, {0.6, fall}});
    }
    return clips;
}

const char* kClipFolder = "Animations/Humanoid";

Json state(const std::string& name) { return {{"name", name}, {"clip", std::string(kClipFolder) + "/" + name}}; }

// A controller over the shared clips. The ragdoll switch sets the bool "GetUpFromBack" or
// "GetUpFromBelly" right after it enables the animator again (which puts it back in its
// default state with parameters reset), and nothing sets them back: so the get-up states are
// entered only from the default state, and lead into `afterGetUp`.
Json controller(const std::string& defaultState, const std::vector<std::string>& states,
                const std::string& afterGetUp) {
    Json c;
    c["clipFolder"] = kClipFolder;
    c["defaultState"] = defaultState;
    c["parameters"] = Json::array({{{"name", "GetUpFromBack"}, {"type", "Bool"}, {"default", false}},
                                   {{"name", "GetUpFromBelly"}, {"type", "Bool"}, {"default", false}}});
    Json st = Json::array();
    for (auto& s : states) st.push_back(state(s));
    c["states"] = st;
    Json tr = Json::array();
    if (!afterGetUp.empty()) {
        for (const char* g : {"GetUpFromBack", "GetUpFromBelly"}) {
            tr.push_back({{"from", defaultState},
                          {"to", g},
                          {"conditions", Json::array({{{"parameter", g}, {"mode", "If"}}})},
                          {"duration", 0.05}});
            tr.push_back({{"from", g}, {"to", afterGetUp}, {"exitTime", 0.95}, {"duration", 0.1}});
        }
    }
    c["transitions"] = tr;
    return c;
}

const std::vector<std::string> kEnemyStates = {
    "Idle",     "Idle_1",      "Idle_2", "Walk",    "Walk_1", "Walk_2",   "Run",           "Attack_1",
    "Attack_2", "MeleeAttack", "Punch",  "Victory", "Death",  "Defeated", "GetUpFromBack", "GetUpFromBelly"};

void writeAnimations(Output& out) {
    for (auto& c : humanoidClips()) out.json(std::string(kClipFolder) + "/" + c.name + ".json", clipJson(c, kHipY));
    for (const char* walk : {"Walk", "Walk_1", "Walk_2", "Run"})
        out.json(std::string("Animations/Enemy_") + walk + ".controller.json", controller("Idle", kEnemyStates, walk));
    out.json("Animations/People.controller.json",
             controller("Help", {"Help", "Run1", "Run2", "Jump", "Idle", "GetUpFromBack", "GetUpFromBelly"}, "Help"));
    std::vector<std::string> man = kEnemyStates;
    for (const char* s : {"Walk", "PokeHand", "Slap", "SlapHit", "SlapButt"})
        if (std::find(man.begin(), man.end(), s) == man.end()) man.push_back(s);
    out.json("Animations/ManTroll.controller.json", controller("Idle", man, ""));
    out.json(
        "Animations/WomanTroll.controller.json",
        controller("Idle",
                   {"Idle", "Troll", "Crying", "PainGesture", "Dance", "SlapHit", "Victory", "SexyPose", "StandingPose",
                    "DwarfIdle", "TickleArmpit", "TickleFeet", "DropRope", "GetUpFromBack", "GetUpFromBelly"},
                   "Idle"));
}

// ---- faces -----------------------------------------------------------------------------------

// Face images are small: every one stays in memory for the whole game (materials swap them).
constexpr int kFacePixels = 96;
enum class Mouth { Flat, Frown, Grin, Smile, Tongue, Open, Sad };
enum class Brows { Calm, Angry, Worried, Sly };

struct Expression {
    Brows brows = Brows::Calm;
    Mouth mouth = Mouth::Flat;
    bool tears = false, lashes = false, ghost = false;
    RGBA iris{92, 58, 28, 255};
};

// A face drawing: the features as shapes in head units (x to the viewer's right, y up from the
// head's centre), drawn in order, each sample taking the colour of the last shape that holds
// it; 4 x 4 samples a pixel, so edges are smooth and carry the feature's own colour.
class FaceArt {
public:
    using Inside = std::function<bool(float, float)>;
    void add(Inside in, RGBA c) { layers_.push_back({std::move(in), c}); }
    std::vector<unsigned char> png(int size, RGBA ground) const {
        Image img(size, size, ground);
        const int n = 4;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) {
                float r = 0, g = 0, b = 0;
                int hits = 0;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        // the face mesh's mapping: u = 0.5 + x / span, v = 0.5 + (y - middle) / span, row 0 at the top
                        const float u = (float(px) + (float(sx) + 0.5f) / n) / float(size);
                        const float v = (float(py) + (float(sy) + 0.5f) / n) / float(size);
                        const float x = (u - 0.5f) * kFaceSpan, y = (0.5f - v) * kFaceSpan + kFaceMiddle - kHeadCentreY;
                        const RGBA* c = nullptr;
                        for (auto& l : layers_)
                            if (l.first(x, y)) c = &l.second;
                        if (!c) continue;
                        r += c->r, g += c->g, b += c->b;
                        ++hits;
                    }
                if (hits == 0) continue;
                const float cover = float(hits) / float(n * n);
                RGBA out{uint8_t(r / float(hits)), uint8_t(g / float(hits)), uint8_t(b / float(hits)),
                         uint8_t(ground.a == 255 ? 255 : std::lround(cover * 255))};
                if (ground.a == 255) {  // an opaque ground: blend the edge into it
                    out.r = uint8_t(out.r * cover + ground.r * (1 - cover));
                    out.g = uint8_t(out.g * cover + ground.g * (1 - cover));
                    out.b = uint8_t(out.b * cover + ground.b * (1 - cover));
                }
                img.rect(px, py, px, py, out);
            }
        return img.png();
    }

    static Inside ellipse(float cx, float cy, float rx, float ry) {
        return [=](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        };
    }
    // A stroke along y = f(x) for x in [x0, x1], `half` thick either side.
    template <class F>
    static Inside stroke(float x0, float x1, float half, F f) {
        return [=](float x, float y) { return x >= x0 && x <= x1 && std::abs(y - f(x)) <= half; };
    }
    // The band between y = below(x) and y = above(x) for |x| < halfWidth.
    template <class Lo, class Hi>
    static Inside between(float halfWidth, Lo below, Hi above) {
        return [=](float x, float y) { return std::abs(x) < halfWidth && y >= below(x) && y <= above(x); };
    }

private:
    std::vector<std::pair<Inside, RGBA>> layers_;
};

std::vector<unsigned char> faceImage(const Expression& e) {
    FaceArt art;
    const RGBA dark{36, 24, 20, 255}, white{250, 250, 246, 255}, lip{120, 28, 30, 255}, mouthIn{74, 14, 18, 255},
        tongue{226, 96, 112, 255}, line{110, 62, 42, 255};
    using F = FaceArt;
    const float eyeY = 0.12f;
    if (e.ghost) {
        for (int side = -1; side <= 1; side += 2) art.add(F::ellipse(0.25f * float(side), eyeY, 0.11f, 0.16f), dark);
        art.add(F::ellipse(0, -0.34f, 0.09f, 0.13f), dark);
        return art.png(kFacePixels, hexColor("#f4f4ff"));
    }
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side), cx = 0.25f * sx;
        // which brow: the sly face has one of each
        const Brows brow = e.brows == Brows::Sly ? (side < 0 ? Brows::Calm : Brows::Angry) : e.brows;
        const bool lid = brow == Brows::Angry;
        // the upper lid of an angry eye slants down toward the nose
        auto lidLine = [=](float x) { return eyeY + 0.035f + 0.15f * (std::abs(x) - 0.1f) / 0.3f; };
        auto open = [=](float x, float y) { return !lid || y < lidLine(x); };
        art.add(F::ellipse(cx, eyeY, 0.15f, 0.17f), dark);  // the eye's outline
        art.add([=, in = F::ellipse(cx, eyeY, 0.128f, 0.148f)](float x, float y) { return in(x, y) && open(x, y); },
                white);
        const float ix = cx - sx * 0.02f, iy = eyeY - 0.01f;
        art.add([=, in = F::ellipse(ix, iy, 0.085f, 0.095f)](float x, float y) { return in(x, y) && open(x, y); },
                e.iris);
        art.add([=, in = F::ellipse(ix, iy, 0.048f, 0.055f)](float x, float y) { return in(x, y) && open(x, y); },
                RGBA{12, 10, 10, 255});
        art.add(F::ellipse(ix + 0.03f, iy + 0.035f, 0.022f, 0.024f), white);  // the glint
        if (lid) art.add(F::stroke(std::min(cx - 0.15f, cx + 0.15f), cx + 0.15f, 0.022f, lidLine), dark);
        if (e.lashes)
            for (int k = 0; k < 2; ++k) {
                const float x0 = cx + sx * (0.1f + 0.045f * float(k)), y0 = eyeY + 0.12f - 0.04f * float(k);
                art.add(F::stroke(std::min(x0, x0 + sx * 0.06f), std::max(x0, x0 + sx * 0.06f), 0.014f,
                                  [=](float x) { return y0 + (x - x0) * sx * 0.5f; }),
                        dark);
            }
        // the brow
        float inner = 0.31f, outer = 0.33f;
        if (brow == Brows::Angry) inner = 0.22f, outer = 0.37f;
        if (brow == Brows::Worried) inner = 0.37f, outer = 0.28f;
        const float x0 = cx - 0.14f, x1 = cx + 0.14f;
        art.add(F::stroke(x0, x1, brow == Brows::Angry ? 0.038f : 0.028f,
                          [=](float x) {
                              const float t = (x - cx) / 0.14f * sx;  // -1 at the nose, 1 outside
                              const float arch = brow == Brows::Calm ? 0.03f * (1 - t * t) : 0.f;
                              return inner + (outer - inner) * (t + 1) / 2 + arch;
                          }),
                RGBA{44, 28, 20, 255});
        if (e.tears) {
            art.add([=](float x,
                        float y) { return std::abs(x - (cx - sx * 0.02f)) < 0.03f && y < eyeY - 0.12f && y > -0.5f; },
                    RGBA{90, 170, 255, 255});
            art.add(F::ellipse(cx - sx * 0.02f, -0.5f, 0.045f, 0.055f), RGBA{90, 170, 255, 255});
        }
    }
    // the nose: a soft hook of shade under its tip
    art.add(
        [=](float x, float y) {
            const float dx = x / 0.085f, dy = (y + 0.04f) / 0.06f, d = dx * dx + dy * dy;
            return y < -0.04f && d > 0.5f && d < 1.0f;
        },
        line);
    const float my = -0.33f;
    switch (e.mouth) {
        case Mouth::Flat:
            art.add(F::stroke(-0.14f, 0.14f, 0.022f, [=](float x) { return my - 0.03f * x * x / 0.0196f; }), lip);
            break;
        case Mouth::Frown: {  // bared, gritted teeth
            auto top = [=](float x) { return my + 0.07f - 0.08f * x * x / 0.029f; };
            auto bottom = [=](float x) { return my - 0.04f - 0.02f * x * x / 0.029f; };
            art.add(F::between(
                        0.185f, [=](float x) { return bottom(x) - 0.02f; }, [=](float x) { return top(x) + 0.02f; }),
                    lip);
            art.add(F::between(0.165f, bottom, top), mouthIn);
            art.add(F::between(
                        0.165f, [=](float x) { return (top(x) + bottom(x)) / 2 + 0.005f; }, top),
                    white);
            art.add(F::between(
                        0.165f, [=](float x) { return (top(x) + bottom(x)) / 2 - 0.005f; },
                        [=](float x) { return (top(x) + bottom(x)) / 2 + 0.005f; }),
                    mouthIn);
            break;
        }
        case Mouth::Grin:
        case Mouth::Tongue: {
            auto top = [=](float x) { return my + 0.05f + 0.05f * x * x / 0.04f; };
            auto bottom = [=](float x) { return my + 0.05f - 0.15f * (1 - x * x / 0.04f); };
            art.add(F::between(
                        0.22f, [=](float x) { return bottom(x) - 0.022f; }, [=](float x) { return top(x) + 0.02f; }),
                    lip);
            art.add(F::between(0.2f, bottom, top), mouthIn);
            art.add(F::between(
                        0.2f, [=](float x) { return top(x) - 0.045f; }, top),
                    white);
            if (e.mouth == Mouth::Tongue) {
                art.add(F::ellipse(0.03f, my - 0.14f, 0.075f, 0.1f), lip);
                art.add(F::ellipse(0.03f, my - 0.14f, 0.06f, 0.085f), tongue);
            } else {
                art.add([=, in = F::ellipse(0, my - 0.07f, 0.1f, 0.045f)](
                            float x, float y) { return in(x, y) && y > bottom(x); },
                        tongue);
            }
            break;
        }
        case Mouth::Smile:
            art.add(F::stroke(-0.16f, 0.16f, 0.03f, [=](float x) { return my + 0.06f * x * x / 0.0256f; }),
                    RGBA{200, 48, 74, 255});
            art.add(F::stroke(-0.12f, 0.12f, 0.012f, [=](float x) { return my + 0.05f * x * x / 0.0144f; }), lip);
            break;
        case Mouth::Sad:
            art.add(
                F::stroke(-0.15f, 0.15f, 0.028f, [=](float x) { return my - 0.02f - 0.06f * x * x / 0.0225f + 0.06f; }),
                lip);
            break;
        case Mouth::Open:
            art.add(F::ellipse(0, my - 0.02f, 0.1f, 0.12f), lip);
            art.add(F::ellipse(0, my - 0.02f, 0.08f, 0.1f), mouthIn);
            art.add([=, in = F::ellipse(0, my - 0.08f, 0.06f, 0.04f)](float x, float y) { return in(x, y); }, tongue);
            break;
    }
    return art.png(kFacePixels, RGBA{0, 0, 0, 0});
}

void writeFaces(Output& out) {
    using M = Mouth;
    using B = Brows;
    const RGBA blue{50, 100, 170, 255}, green{60, 120, 70, 255};
    // The three enemy face slots; a player's photo replaces a slot's texture at run time.
    out.bytes("Textures/Faces/Face_0.png", faceImage({B::Angry, M::Frown}));
    out.bytes("Textures/Faces/Face_1.png", faceImage({B::Sly, M::Grin, false, false, false, green}));
    out.bytes("Textures/Faces/Face_2.png", faceImage({B::Angry, M::Flat, false, false, false, blue}));
    for (int i = 0; i < 3; ++i)
        out.json("Materials/Face_" + std::to_string(i) + ".json",
                 {{"texture", "Textures/Faces/Face_" + std::to_string(i)}, {"color", "#ffffff"}, {"alphaCutoff", 0.1}});
    // a hostage is scared; the prank man grins
    out.bytes("Textures/Faces/People.png", faceImage({B::Worried, M::Open}));
    out.json("Materials/Face_People.json",
             {{"texture", "Textures/Faces/People"}, {"color", "#ffffff"}, {"alphaCutoff", 0.1}});
    out.bytes("Textures/Faces/Man.png", faceImage({B::Calm, M::Grin}));
    out.json("Materials/Face_Man.json",
             {{"texture", "Textures/Faces/Man"}, {"color", "#ffffff"}, {"alphaCutoff", 0.1}});
    // The woman of the prank scenes: four faces swapped on one material.
    out.bytes("Textures/Faces/Woman_Default.png", faceImage({B::Calm, M::Smile, false, true, false, blue}));
    out.bytes("Textures/Faces/Woman_Troll.png", faceImage({B::Sly, M::Tongue, false, true, false, blue}));
    out.bytes("Textures/Faces/Woman_Cry.png", faceImage({B::Worried, M::Sad, true, true, false, blue}));
    out.bytes("Textures/Faces/Woman_Ghost.png", faceImage({B::Calm, M::Open, false, false, true}));
    out.json("Materials/Face_Woman.json",
             {{"texture", "Textures/Faces/Woman_Default"}, {"color", "#ffffff"}, {"alphaCutoff", 0.1}});
    out.json(std::string(kCapMesh) + ".mesh.json", capMeshJson());
    out.json(std::string(kBandanaMesh) + ".mesh.json", bandanaMeshJson());
    // the pieces every head is made of
    out.json(std::string(kHeadMesh) + ".mesh.json", headMeshJson());
    out.json(std::string(kFaceMesh) + ".mesh.json", faceMeshJson());
    for (int h = 0; h < kHairStyles; ++h) out.json(hairMeshPath(h) + ".mesh.json", hairMeshJson(h));
}

// ---- enemies ---------------------------------------------------------------------------------

struct Phase {
    Look look;
    std::vector<Extra> extras;
    int idle, walk, attack;  // animationKeyEnemy values
    const char* walkName;
};

// Enum values of animationKeyEnemy the models use.
constexpr int kIdle = 0, kIdle1 = 2, kIdle2 = 3, kAttack1 = 4, kAttack2 = 5, kWalk1 = 6, kWalk2 = 7, kRun = 8,
              kMelee = 11, kPunch = 12, kWalk = 14;

// The hair worn under a hat of each kind: spikes, a bun, an afro or a ponytail stand through a
// cap, a helmet or a beanie, so they give way to a style that lies close to the head where
// the hat sits and still shows below it (a content test checks every hair vertex).
int hairUnderHat(int hatKind, int style) {
    // clang-format off
    static const int under[7][kHairStyles] = {
        {0, 1, 2, 1, 0, 1, 1, 0},  // cap
        {0, 1, 2, 5, 0, 5, 1, 0},  // top hat
        {0, 7, 2, 0, 0, 7, 2, 7},  // helmet
        {0, 1, 2, 1, 0, 1, 1, 1},  // beanie
        {0, 1, 2, 3, 4, 5, 6, 7},  // horns: the crown stays bare
        {0, 1, 2, 3, 4, 5, 6, 7},  // mohawk crest
        {0, 1, 2, 3, 4, 5, 1, 7},  // bandana: a band round the hair; an afro would swallow it
    };
    // clang-format on
    return under[hatKind][style];
}

Node hat(int kind, const std::string& color, const std::string& accent) {
    Node h("Hat");
    switch (kind) {
        case 0:                                                                          // cap
            h.add(meshNode("Crown", {0, 0, 0}, vec3(1), kCapMesh, {{"color", color}}));  // the brim is in its mesh
            break;
        case 1:  // top hat
            h.add(meshNode("Crown", {0, 2.0f, 0}, {1.1f, 0.7f, 1.1f}, "Primitives/Cylinder", {{"color", color}}));
            h.add(meshNode("Brim", {0, 1.4f, 0}, {1.8f, 0.06f, 1.8f}, "Primitives/Cylinder", {{"color", color}}));
            h.add(meshNode("Band", {0, 1.55f, 0}, {1.12f, 0.1f, 1.12f}, "Primitives/Cylinder", {{"color", accent}}));
            break;
        case 2:  // helmet
            h.add(meshNode("Shell", {0, 1.1f, 0}, {1.9f, 1.4f, 1.9f}, "Primitives/Sphere", {{"color", color}}));
            h.add(boxMesh("Stripe", {0, 1.7f, 0}, {0.3f, 0.2f, 1.6f}, accent));
            break;
        case 3:  // beanie with a bobble
            h.add(meshNode("Knit", {0, 1.3f, 0}, {1.62f, 0.9f, 1.62f}, "Primitives/Sphere", {{"color", color}}));
            h.add(meshNode("Bobble", {0, 1.85f, 0}, vec3(0.45f), "Primitives/Sphere", {{"color", accent}}));
            break;
        case 4:  // horns
            h.add(meshNode("HornL", {0.55f, 1.55f, 0}, {0.25f, 0.45f, 0.25f}, "Primitives/Capsule", {{"color", color}})
                      .rot(0, 0, -25));
            h.add(meshNode("HornR", {-0.55f, 1.55f, 0}, {0.25f, 0.45f, 0.25f}, "Primitives/Capsule", {{"color", color}})
                      .rot(0, 0, 25));
            break;
        case 5:  // mohawk
            h.add(boxMesh("Crest", {0, 1.6f, -0.1f}, {0.25f, 0.6f, 1.5f}, color));
            break;
        default:  // bandana
            h.add(meshNode("Wrap", {0, 0, 0}, vec3(1), kBandanaMesh, {{"color", color}}));
            h.add(boxMesh("Knot", {0, 1.28f, -0.82f}, {0.4f, 0.3f, 0.3f}, accent));
            break;
    }
    return h;
}

Node mask(int kind, const std::string& color) {
    Node m("Mask");
    if (kind == 0) {  // sunglasses
        m.add(boxMesh("Lens_L", {0.3f, 0.95f, 0.8f}, {0.45f, 0.22f, 0.08f}, color));
        m.add(boxMesh("Lens_R", {-0.3f, 0.95f, 0.8f}, {0.45f, 0.22f, 0.08f}, color));
        m.add(boxMesh("Bridge", {0, 0.97f, 0.8f}, {0.2f, 0.06f, 0.06f}, color));
    } else if (kind == 1) {  // bandit cloth over the mouth
        m.add(boxMesh("Cloth", {0, 0.45f, 0.62f}, {1.3f, 0.5f, 0.4f}, color));
    } else if (kind == 2) {  // eye band
        m.add(boxMesh("Band", {0, 0.95f, 0.55f}, {1.62f, 0.3f, 0.6f}, color));
    } else {  // moustache
        m.add(boxMesh("Moustache", {0, 0.6f, 0.78f}, {0.7f, 0.14f, 0.1f}, color));
    }
    return m;
}

Phase phase(int p) {
    // Palettes chosen so that consecutive phases never share a shirt or a hat.
    static const char* shirts[] = {"#3060c0", "#c03030", "#30a050", "#e0a020", "#7040b0", "#202020",
                                   "#e06080", "#20a0a0", "#a05020", "#606060", "#f0f0f0", "#4080ff",
                                   "#80c020", "#b02080", "#203060", "#ff7020", "#50c0ff", "#806040",
                                   "#c0c040", "#402020", "#20c080", "#c080ff", "#ff3050"};
    static const char* pants[] = {"#303848", "#2a2a2a", "#504030", "#204060",
                                  "#383838", "#5a3a20", "#303050", "#404040"};
    static const char* skins[] = {"#e8b894", "#c99468", "#8d5a3b", "#f0c8a8", "#a87050", "#7ac070", "#b0b0c8"};
    static const char* hats[] = {"#202020", "#c02020", "#f0d020", "#2050c0", "#ffffff", "#30a040", "#804000"};
    Phase ph;
    Look& L = ph.look;
    L.shirt = shirts[p % 23];
    L.pants = pants[(p * 3) % 8];
    L.skin = skins[(p * 5) % 7];
    L.shoes = p % 4 == 0 ? "#6a3a1a" : p % 4 == 2 ? "#e8e8e8" : "#1a1a1a";
    // clothes and hair: what tells one phase from the next at a glance, hat or no hat
    static const char* hairs[] = {"#2a1a10", "#5a3a1a", "#c89040", "#101010", "#803010", "#a0a0a0", "#e0c060"};
    static const int hairStyles[] = {0, 4, 7, 6, 3, 5, 1, 4, 0, 2, 7, 6};
    L.hair = hairs[(p * 3) % 7];
    L.hairStyle = hairStyles[p % 12];
    L.sleeveLength = p % 3 == 0 ? 2 : (p / 3) % 2 ? 1 : 0;
    L.shorts = p % 5 == 2 || p % 7 == 4;
    if (p % 6 == 5) L.gloves = "#181818";
    if (p % 4 == 1) L.band = hats[(p + 3) % 7];
    // what is worn over the shirt changes the outline: an open jacket with its collar, a hoodie
    // with its hood, a vest; a belt and soles in a trim colour
    static const char* jackets[] = {"#2a3550", "#6a4020", "#3a5030", "#202024", "#802030", "#3a6aa0", "#505a68"};
    static const int tops[] = {1, 0, 2, 3, 0, 1, 2, 0, 3, 1, 0, 2};
    L.top = tops[p % 12];
    L.jacket = jackets[(p * 2 + 1) % 7];
    if (L.jacket == L.shirt) L.jacket = jackets[(p * 2 + 2) % 7];
    const bool darkShoes = L.shoes != "#e8e8e8";
    L.trim = p % 3 == 1 ? "#e8e2d4" : darkShoes ? "#3a2418" : "#303030";
    if (p % 3 != 1) L.belt = L.trim;
    L.female = p % 6 == 4;
    // builds: slim, stocky, tall, huge, small-headed ...
    static const double widths[] = {1.0, 1.25, 0.9, 1.4, 1.1, 0.85, 1.2};
    static const double heads[] = {1.0, 0.9, 1.15, 0.85, 1.25, 1.0, 1.05};
    static const double legs[] = {1.0, 0.95, 1.1, 0.9, 1.0, 1.15, 0.92};
    L.width = widths[p % 7];
    L.bulk = 0.9 + 0.1 * (p % 4);
    L.head = heads[(p * 2) % 7];
    L.legs = legs[(p * 3) % 7];
    L.belly = L.width >= 1.25 ? 1.3 : 1.0;
    L.faceMaterial = "Materials/Face_" + std::to_string(p % 3);
    // Every fourth phase goes bare-headed, its hair the look; under a hat, hair that fits under it.
    if (p % 4 != 3) {
        ph.extras.push_back({bone::Head, hat(p % 7, hats[(p + 1) % 7], shirts[(p + 7) % 23])});
        L.hairStyle = hairUnderHat(p % 7, L.hairStyle);
    }
    if (p % 2 == 1 || p >= 15) ph.extras.push_back({bone::Head, mask((p / 2) % 4, p % 3 ? "#101010" : "#c03030")});
    // accessories on the body
    if (p % 5 == 1) {  // backpack
        Node bag("Backpack");
        bag.add(boxMesh("Bag", {0, 1.3f, -0.8f}, {1.4f, 1.6f, 0.6f}, "#5a6a30"));
        ph.extras.push_back({bone::Spine, bag});
    }
    if (p % 5 == 3) {  // shoulder pads
        Node pads("Pads");
        pads.add(boxMesh("PadL", {float(1.0 * L.width + 0.2), 2.3f, 0}, {0.9f, 0.35f, 1.0f}, hats[p % 7]));
        pads.add(boxMesh("PadR", {float(-1.0 * L.width - 0.2), 2.3f, 0}, {0.9f, 0.35f, 1.0f}, hats[p % 7]));
        ph.extras.push_back({bone::Spine, pads});
    }
    if (p % 4 == 2) {  // a buckle on the belt
        Node belt("Belt");
        belt.add(
            boxMesh("Buckle", {0, 0.32f, float(0.56 * L.width * L.belly + 0.05)}, {0.34f, 0.22f, 0.06f}, "#e0c040"));
        ph.extras.push_back({bone::Hips, belt});
    }
    if (p >= 8 && p % 3 == 2) {  // a club in the right hand
        Node club("Club");
        club.add(
            meshNode("Stick", {0, -2.2f, 0.6f}, {0.35f, 1.2f, 0.35f}, "Primitives/Cylinder", {{"color", "#6a4a2a"}})
                .rot(90, 0, 0));
        ph.extras.push_back({bone::LowerArmR, club});
    }
    static const int idles[] = {kIdle, kIdle1, kIdle2};
    static const int walks[] = {kWalk, kWalk1, kWalk2, kRun};
    static const char* walkNames[] = {"Walk", "Walk_1", "Walk_2", "Run"};
    static const int attacks[] = {kAttack1, kAttack2, kMelee, kPunch};
    ph.idle = idles[p % 3];
    int w = p < 4 ? 0 : (p * 3 + 1) % 4;
    ph.walk = walks[w];
    ph.walkName = walkNames[w];
    ph.attack = attacks[(p + p / 4) % 4];
    return ph;
}

Node soulMarker() {
    Node s("Soul");
    s.active(false).pos(0, 0.078, 0);
    s.add(meshNode("Arrow", {0, 0, 0}, vec3(0.012f), "Primitives/Sphere", {{"color", "#ffe040"}}));
    return s;
}

// The model of a look, its body mesh written beside the prefabs.
Node model(Output& out, Look& look, const std::string& name, const std::vector<Extra>& extras) {
    look.bodyMesh = "Primitives/Characters/" + name;
    HumanoidBuilder hb(look);
    out.json(look.bodyMesh + ".mesh.json", hb.bodyMeshJson());
    return hb.build(extras);
}

Node enemy(Output& out, int p, bool big) {
    Phase ph = phase(p);
    if (big) {  // big models are heavier set as well as scaled up
        ph.look.width *= 1.15;
        ph.look.bulk *= 1.15;
    }
    const std::string name = std::string(big ? "big_" : "small_") + std::to_string(p);
    Node root(name);
    root.tag("Enemy").layer(kLayerWalker).scale(big ? 180 : 140);
    root.comp("Enemy", {{"EnemyType", 2 + (p * 2 + (big ? 1 : 0)) % 26},
                        {"rootBody", "."},
                        {"anim", "Model"},
                        {"ragdollHelper", "."},
                        {"headPart", "Model/Hips/Spine/Head"},
                        {"bodyPart", "Model/Hips/Spine"},
                        {"soulNode", "Soul"},
                        {"animationKeyIdle", ph.idle},
                        {"animationKeyWalk", ph.walk},
                        {"animationKeyAttack", ph.attack},
                        {"tagCollider", {"ThornsTrap", "Dumbbell", "PushTrap"}}});
    // The walking body: dynamic, upright, on layer 16 so the ragdoll switch never touches it.
    root.comp("Rigidbody", {{"mass", 60}, {"isKinematic", false}, {"freezeRotation", true}});
    root.comp("CapsuleCollider", {{"center", arr(0, 4.8 * kModelScale, 0)},
                                  {"radius", r3(0.0075)},
                                  {"height", r3(9.6 * kModelScale)},
                                  {"direction", 1}});
    Node m = model(out, ph.look, name, ph.extras);
    m.comp("Animator", HumanoidBuilder::animatorFields(std::string("Animations/Enemy_") + ph.walkName + ".controller"));
    root.add(m);
    // On the root, not the model: getting up places the walking root under the fallen hips.
    root.comp("RagdollHelper");
    root.add(soulMarker());
    // The volume that meets thorn traps: a trigger around the legs, carried by the walking body.
    Node sensor("TrapSensor");
    sensor.tag("Enemy").layer(kLayerWalker);
    sensor.comp("BoxCollider",
                boxCollider({0, float(1.5 * kModelScale), 0},
                            {float(2.4 * kModelScale), float(3 * kModelScale), float(2.4 * kModelScale)}, true));
    root.add(sensor);
    return root;
}

// ---- hostages --------------------------------------------------------------------------------

Node sign(const std::string& name, const std::string& color, const std::string& accent, bool active) {
    Node s(name);
    s.active(active);
    s.add(boxMesh("Board", {0, 0, 0}, {0.03f, 0.02f, 0.002f}, color));
    s.add(boxMesh("Mark", {0, 0, 0.0012f}, {0.012f, 0.012f, 0.001f}, accent));
    return s;
}

Node hostage(Output& out, const std::string& name, const Look& base, int run) {
    Look L = base;
    L.bodyTag = L.headTag = L.footTag = L.handTag = "PeopleHelp";
    L.faceMaterial = "Materials/Face_People";
    Node root(name);
    root.tag("PeopleHelp").layer(kLayerCharacter).scale(150);
    root.comp("PeopleHelp", {{"anim", "Model"},
                             {"ragdollHelper", "Model"},
                             {"animationKeyHelp", 3},
                             {"animationKeyRun", run},
                             {"bodyPart", "Model/Hips/Spine"}});
    Node m = model(out, L, name, {});
    m.comp("Animator", HumanoidBuilder::animatorFields("Animations/People.controller"));
    m.comp("RagdollHelper");
    root.add(m);
    root.add(Node("Marker").pos(0, 0.07, 0));
    // child 2: the signs. 0 asks for help, 1 thanks with two alternatives.
    Node signs("Signs");
    signs.pos(0, 0.082, 0);
    signs.add(sign("Help", "#ffffff", "#e02020", true));
    Node thanks("Thanks");
    thanks.active(false);
    thanks.add(sign("Thanks_0", "#ffffff", "#20c040", true));
    thanks.add(sign("Thanks_1", "#ffffff", "#f0c020", false));
    signs.add(thanks);
    root.add(signs);
    return root;
}

// ---- boss and mini-boss ------------------------------------------------------------------------

// The mini-boss: an armoured attack drone, one big red eye under a dark brow, horns and
// claws, four rotors on arms. Its mesh is in the drone's own units (about 5 across).
Json miniBossMesh() {
    MeshBuilder m;
    using R = MeshBuilder::Ring;
    enum { hull, dark, eye, glow, metal };
    m.ellipsoid({0, 0, 0}, {2.0f, 1.1f, 2.0f}, hull, 18, 10);
    m.tube({R{{0, -0.2f, 0}, 2.15f, 2.15f, dark}, R{{0, 0.15f, 0}, 2.15f, 2.15f, dark}}, 24, {1, 0, 0}, {0, 0, 1}, 0,
           0);                                                         // a belt of armour round the middle
    m.ellipsoid({0, 0.05f, 1.75f}, {0.95f, 0.8f, 0.5f}, dark, 14, 8);  // the eye's socket
    m.ellipsoid({0, 0.05f, 2.05f}, {0.62f, 0.55f, 0.3f}, eye, 12, 6);
    m.ellipsoid({0, 0.05f, 2.3f}, {0.25f, 0.25f, 0.12f}, glow, 8, 4);
    m.extrude({{-1.1f, 0.55f}, {1.1f, 0.55f}, {0.9f, 0.95f}, {0, 0.72f}, {-0.9f, 0.95f}}, {0, 0.05f, 2.05f}, {1, 0, 0},
              {0, 1, 0}, 0.3f, dark);  // an angry brow
    for (int side = -1; side <= 1; side += 2) {
        const float x = 1.1f * float(side);
        m.tube({R{{x, 0.8f, 0.3f}, 0.3f, 0.3f, metal}, R{{x * 1.35f, 2.0f, 0.0f}, 0.02f, 0.02f, metal}}, 8, {1, 0, 0},
               {0, 0, 1}, 0, 0);  // horns
        m.tube({R{{x * 0.8f, -0.8f, 0.9f}, 0.16f, 0.16f, metal}, R{{x * 0.9f, -1.8f, 1.3f}, 0.12f, 0.12f, metal},
                R{{x * 0.6f, -2.3f, 1.9f}, 0.02f, 0.02f, metal}},
               8, {1, 0, 0}, {0, 0, 1}, 0, 0);  // claws
    }
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 2.6f : -2.6f, z = i / 2 ? 2.6f : -2.6f;
        m.tube({R{{x * 0.45f, 0.5f, z * 0.45f}, 0.2f, 0.2f, dark}, R{{x, 0.9f, z}, 0.16f, 0.16f, dark}}, 8, {1, 0, 0},
               {0, 0, 1}, 0, 0);
        m.tube({R{{x, 0.85f, z}, 0.3f, 0.3f, metal}, R{{x, 1.2f, z}, 0.25f, 0.25f, metal}}, 10, {1, 0, 0}, {0, 0, 1}, 0,
               0.05f);
    }
    return m.json(false);
}

Node miniBoss() {
    Node m("MiniBoss");
    m.tag("MiniBoss").layer(kLayerCharacter);
    m.comp("MiniBossScript", {{"speedMove", 8}});  // ~8 s from release to the player
    m.comp("BoxCollider", boxCollider({0, 0, 0}, {5, 3, 5}));
    m.add(Node("Body").comp("MeshRenderer", {{"mesh", "Primitives/Characters/MiniBoss"},
                                             {"colors", {"#7a1818", "#222226", "#ff2a10", "#fff0a0", "#8a9096"}}}));
    for (int i = 0; i < 4; ++i) {
        float x = i % 2 ? 2.6f : -2.6f, z = i / 2 ? 2.6f : -2.6f;
        m.add(meshNode("Rotor_" + std::to_string(i), {x, 1.3f, z}, {2.4f, 0.05f, 2.4f}, "Primitives/Cylinder",
                       {{"material", "Materials/Rotor"}}));
    }
    return m;
}

// The boss: an armoured airship with a painted snarl across its nose, burning eyes, a gondola
// with a cannon, and fins; the mini-bosses drop from under it.
Json bossMesh() {
    MeshBuilder m;
    using R = MeshBuilder::Ring;
    enum { hull, band, red, eye, teeth, dark };
    m.ellipsoid({0, 0, 0}, {9, 8, 15}, hull, 24, 14);
    for (float z : {-8.f, -2.f, 4.f})
        m.tube({R{{0, 0, z - 0.4f},
                  9.2f * std::sqrt(1 - z * z / 225.f) + 0.15f,
                  8.2f * std::sqrt(1 - z * z / 225.f) + 0.15f,
                  band},
                R{{0, 0, z + 0.4f},
                  9.2f * std::sqrt(1 - z * z / 225.f) + 0.15f,
                  8.2f * std::sqrt(1 - z * z / 225.f) + 0.15f,
                  band}},
               28, {1, 0, 0}, {0, 1, 0}, 0, 0);
    // the face on the nose: eyes under heavy brows, a jagged grin
    for (int side = -1; side <= 1; side += 2) {
        const float x = 3.2f * float(side);
        m.ellipsoid({x, 2.0f, 12.4f}, {1.9f, 1.5f, 1.2f}, dark, 12, 6);
        m.ellipsoid({x, 1.9f, 13.1f}, {1.3f, 1.0f, 0.7f}, eye, 12, 6);
        m.extrude({{0, 0}, {3.4f, 0.9f}, {3.2f, 1.8f}, {0, 0.9f}}, {x - (side > 0 ? 1.7f : -1.7f), 3.2f, 13.2f},
                  {float(side), 0, 0}, {0, 1, 0}, 0.9f, red);
    }
    // the mouth follows the nose's curve: a dark slot, and teeth set on the surface
    auto surface = [](float x, float y) { return 15.f * std::sqrt(std::max(0.f, 1 - x * x / 81 - y * y / 64)); };
    m.ellipsoid({0, -1.9f, surface(0, -1.9f) - 0.6f}, {3.6f, 1.1f, 1.0f}, dark, 14, 6);
    for (int i = 0; i < 6; ++i) {
        const float x = -2.5f + float(i);
        m.extrude({{0, 0}, {0.8f, 0}, {0.4f, -0.75f}}, {x, -1.05f, surface(x + 0.4f, -1.4f) + 0.15f}, {1, 0, 0},
                  {0, 1, 0}, 0.3f, teeth);
    }
    // gondola and cannon underneath
    m.roundedBox({0, -8.6f, 2}, {4.2f, 1.8f, 6.5f}, 0.6f, red, 3);
    m.tube({R{{0, -9.0f, 7.0f}, 1.0f, 1.0f, dark}, R{{0, -9.3f, 13.0f}, 0.8f, 0.8f, dark},
            R{{0, -9.3f, 13.6f}, 1.1f, 1.1f, dark}},
           14, {1, 0, 0}, {0, 1, 0}, 0.5f, 0);
    // fins
    m.extrude({{0, 0}, {-6.f, 0}, {-8.f, 7.f}, {-3.f, 7.f}}, {0, 6.5f, -9.f}, {0, 0, 1}, {0, 1, 0}, 0.7f, red);
    for (int side = -1; side <= 1; side += 2)
        m.extrude({{0, 0}, {-6.f, 0}, {-8.f, 6.f}, {-3.f, 6.f}}, {8.f * float(side), 0, -9.f}, {0, 0, 1},
                  {float(side), 0, 0}, 0.7f, red);
    return m.json(false);
}

Node bossCarrier() {
    Node c("BossCarrier");
    Node boss("Boss");
    boss.tag("MiniBoss").layer(kLayerCharacter);
    boss.comp("BossScript", {{"childSpace", "Boss/Space"}});  // paths start at the prefab root
    boss.add(Node("Space").pos(0, -6, 4));                    // where the mini-bosses leave the carrier
    boss.add(Node("TargetPoint").pos(0, 0, 0));               // where the rocket strikes
    boss.add(Node("Hull").comp("MeshRenderer",
                               {{"mesh", "Primitives/Characters/Boss"},
                                {"colors", {"#3a4048", "#202428", "#a01818", "#ffd020", "#f0f0e0", "#141414"}}}));
    c.add(boss);
    return c;
}

// ---- prank-scene characters --------------------------------------------------------------------

Node manTroll(Output& out) {
    Look L;
    L.shirt = "#ff8020";
    L.pants = "#2050a0";
    L.skin = "#d8a07a";
    L.faceMaterial = "Materials/Face_Man";
    L.hair = "#4a2a10";
    L.sleeveLength = 1;
    L.shoes = "#f0f0f0";
    L.belly = 1.2;
    L.trim = "#2a2a2a";
    L.belt = "#2a2a2a";
    L.ragdoll = false;
    Node root("ManTroll");
    root.scale(150);
    root.comp("ManAdsScript", {{"anim", "Model"}});
    Node m = model(out, L, "ManTroll", {{bone::Head, hat(0, "#ff2020", "#ffffff")}});
    m.comp("Animator", HumanoidBuilder::animatorFields("Animations/ManTroll.controller"));
    root.add(m);
    return root;
}

Node womanTroll(Output& out, bool skirt) {
    Look L;
    L.shirt = "#f0f0f0";  // under the T-shirt
    L.hips = "#f0f0f0";
    L.sleeveLength = 2;
    L.pants = "#f6d2bc";  // bare legs; the skirt is a garment of its own
    L.skin = "#f6d2bc";
    L.shoes = "#c02060";
    L.hair = "#6a3a1a";
    L.hairStyle = 1;
    L.width = 0.9;
    L.bulk = 0.85;
    L.female = true;
    L.bodyMesh = "Primitives/Characters/Woman";
    L.faceMaterial = "Materials/Face_Woman";
    // Her body answers a stray knife like a barrier: the knife sticks, nothing else happens.
    L.bodyTag = L.headTag = L.footTag = L.handTag = "Barrie";
    std::vector<Extra> extras;
    // The garments she can lose: skins of their own over the body's bones.
    Node shirt("T_Shirt");
    shirt.comp("SkinnedMeshRenderer",
               {{"mesh", "Primitives/Characters/Woman_TShirt"}, {"color", "#e03070"}, {"root", "Model"}});
    extras.push_back({bone::Spine, shirt});
    if (skirt) {
        Node s("Skirt");
        s.comp("SkinnedMeshRenderer",
               {{"mesh", "Primitives/Characters/Woman_Skirt"}, {"color", "#3040a0"}, {"root", "Model"}});
        extras.push_back({bone::Hips, s});
    }
    Node bow("Bow");
    bow.add(meshNode("Knot", {0, 1.0f, -0.86f}, {0.36f, 0.26f, 0.2f}, "Primitives/Sphere", {{"color", "#ff4080"}}));
    extras.push_back({bone::Head, bow});

    Node root(skirt ? "WomanTroll" : "WomanTroll_NoSkirt");
    root.scale(150);
    Json f = {{"anim", "Model"},
              {"ragdollHelper", "Model"},
              {"animationKeyIdle", 0},
              {"bodyPart", "Model/Hips/Spine"},
              {"headPart", "Model/Hips/Spine/Head"},
              {"statusEmojiTroll", "StatusMarks"},
              {"ropes", {"Ropes/Rope_0", "Ropes/Rope_1"}},
              {"T_Shirt", "Model/Hips/Spine/T_Shirt"},
              {"Skirt", skirt ? "Model/Hips/Skirt" : ""},
              {"faceMaterial", "Materials/Face_Woman"},
              {"defaultFaceTexture", "Textures/Faces/Woman_Default"},
              {"trollFaceTexture", "Textures/Faces/Woman_Troll"},
              {"cryFaceTexture", "Textures/Faces/Woman_Cry"},
              {"ghostFaceTexture", "Textures/Faces/Woman_Ghost"}};
    root.comp("WomanTroll", f);
    HumanoidBuilder hb(L);
    out.json(L.bodyMesh + ".mesh.json", hb.bodyMeshJson());
    out.json("Primitives/Characters/Woman_TShirt.mesh.json", hb.shirtMeshJson());
    out.json("Primitives/Characters/Woman_Skirt.mesh.json", hb.skirtMeshJson());
    Node body = hb.build(extras);
    body.comp("Animator", HumanoidBuilder::animatorFields("Animations/WomanTroll.controller"));
    body.comp("RagdollHelper");
    root.add(body);
    // Status marks over her head: child 1 holds the two marks the intro hides.
    Node marks("StatusMarks");
    marks.pos(0, 0.075, 0);
    marks.add(Node("Base"));
    Node m("Marks");
    m.add(meshNode("Heart", {-0.006f, 0, 0}, vec3(0.006f), "Primitives/Sphere", {{"color", "#ff3060"}}));
    m.add(meshNode("Question", {0.006f, 0, 0}, vec3(0.006f), "Primitives/Sphere", {{"color", "#40a0ff"}}));
    marks.add(m);
    root.add(marks);
    // child 2 mirrors a hostage's signs, so code that walks a chapter's people finds them
    Node signs("Signs");
    signs.active(false);
    signs.add(Node("Help"));
    Node thanks("Thanks");
    thanks.add(Node("Thanks_0"));
    thanks.add(Node("Thanks_1"));
    signs.add(thanks);
    root.add(signs);
    // The ropes that hold her up in the rope prank.
    Node ropes("Ropes");
    for (int i = 0; i < 2; ++i)
        ropes.add(boxMesh("Rope_" + std::to_string(i), {float(i ? -0.005 : 0.005), 0.1f, 0}, {0.0006f, 0.06f, 0.0006f},
                          "#c8a060"));
    root.add(ropes);
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.clear("Primitives/Characters");
    writeAnimations(out);
    writeFaces(out);
    for (int p = 0; p < kEnemyPhases; ++p) {
        out.json(smallEnemyPath(p) + ".json", enemy(out, p, false).json());
        out.json(bigEnemyPath(p) + ".json", enemy(out, p, true).json());
    }
    Look a;
    a.shirt = "#f0e040";
    a.pants = "#404060";
    a.hairStyle = 5;
    a.hair = "#c89040";
    a.sleeveLength = 1;
    a.female = true;
    a.trim = "#f0f0f0";
    out.json(std::string(kHostage) + ".json", hostage(out, "Hostage", a, 0).json());
    Look b;
    b.shirt = "#40d0f0";
    b.pants = "#603030";
    b.skin = "#a87050";
    b.width = 0.9;
    b.hairStyle = 0;
    b.hair = "#101010";
    b.shorts = true;
    b.trim = "#f0f0f0";
    out.json(std::string(kHostageB) + ".json", hostage(out, "Hostage_B", b, 1).json());
    out.json("Primitives/Characters/MiniBoss.mesh.json", miniBossMesh());
    out.json("Primitives/Characters/Boss.mesh.json", bossMesh());
    out.json("Materials/Rotor.json",
             {{"color", "#30303080"}, {"blend", "transparent"}, {"doubleSided", true}, {"castShadows", false}});
    out.json(std::string(kMiniBoss) + ".json", miniBoss().json());
    out.json(std::string(kBossCarrier) + ".json", bossCarrier().json());
    out.json(std::string(kManTroll) + ".json", manTroll(out).json());
    out.json(std::string(kWomanTroll) + ".json", womanTroll(out, true).json());
    out.json(std::string(kWomanTrollNoSkirt) + ".json", womanTroll(out, false).json());
    // The first-target marker is created as a child of an enemy (scale ~150), so it is
    // authored in the enemy's local units: ~2.7 world units across.
    // A glowing ball with a flat arrow over it that always shows its face to the camera; the
    // first hint points at the arrow (tag FirstTarget).
    Node soul("Soul");
    soul.comp("BillBoard");
    out.json("Materials/FirstTargetMarker.json", {{"color", "#ffe040"},
                                                  {"texture", "Textures/UI/ArrowDown"},
                                                  {"lit", false},
                                                  {"blend", "transparent"},
                                                  {"doubleSided", true},
                                                  {"castShadows", false}});
    soul.add(meshNode("Glow", {0, 0, 0}, vec3(0.018f), "Primitives/Sphere", {{"color", "#ffe040"}}));
    soul.add(meshNode("Arrow", {0, 0.026f, 0}, vec3(0.018f), "Primitives/Quad",
                      {{"material", "Materials/FirstTargetMarker"}})
                 .tag("FirstTarget"));
    out.json("Prefabs/Effects/Soul.json", soul.json());
    return out.finish("tool_gen_characters");
}
