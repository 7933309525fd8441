// The shipped people in real frames: their skinned bodies are drawn on their bones, a face
// slot's picture shows on the front of the head, and a body knocked flat goes down with its
// bones, skin and all.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/actors/Enemy.h"
#include "tests/support/GameHarness.h"

using namespace engine;

namespace {

struct Frame {
    std::shared_ptr<Texture> img;
    const Camera* cam;
    Color at(vec3 world) const {
        const vec3 s = cam->worldToScreenPoint(world);
        return img->pixel(int(s.x), img->height() - 1 - int(s.y));
    }
};

bool near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < tolerance;
}

}  // namespace

TEST(ShippedPeople, BodiesFacesAndFallsShowOnTheirBones) {
    Window window;
    WindowOptions o;
    o.offscreen = true;
    o.width = 640;  // the lineup's own aspect, a third of its size: a head is still a few pixels
    o.height = 360;
    ASSERT_TRUE(window.open(o));
    GameHarness h;
    h.input().setScreenSize(640, 360);
    ASSERT_TRUE(h.loadScene("Showcase_Enemies"));
    auto& renderer = h.world().service<Renderer>();
    ASSERT_TRUE(renderer.gpu());
    h.step(5);
    Node* phase0 = h.world().find("Lineup") ? h.world().find("Lineup")->find("Phase_0/Big") : nullptr;
    ASSERT_TRUE(phase0 && phase0->childCount() == 1);
    Enemy* e = phase0->child(0)->getComponent<Enemy>();
    ASSERT_TRUE(e && e->headPart && e->bodyPart);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto frame = [&] {
        h.step(1);
        return Frame{renderer.readPixels(), cam};
    };
    // Points on the body in the model's own person units, through the bone that carries them.
    auto onBone = [](const Node& bone, vec3 local) { return vec3(bone.localToWorld() * vec4(local, 1.f)); };
    Node& head = *e->headPart;
    Node& spine = e->bodyPart->node();

    // The torso between the hips and the shoulders is phase 0's blue shirt: the skin is drawn.
    Frame f = frame();
    const Color shirt = f.at(onBone(spine, {0, 1.4f, 0.6f}));
    EXPECT_TRUE(shirt.b > shirt.r + 0.15f && shirt.b > shirt.g) << shirt.r << " " << shirt.g << " " << shirt.b;

    // A player's photo in face slot 0 shows on the front of the head.
    auto face = Assets::load<Material>("Materials/Face_0");
    ASSERT_TRUE(face);
    const auto drawn = face->texture;
    std::vector<uint8_t> magenta;
    for (int i = 0; i < 16; ++i) magenta.insert(magenta.end(), {255, 0, 255, 255});
    face->texture = Texture::fromPixels(4, 4, std::move(magenta), "photo");
    f = frame();
    EXPECT_TRUE(near(f.at(onBone(head, {0, 0.85f, 0.8f})), Color(1, 0, 1), 0.6f)) << "the photo on the face";
    face->texture = drawn;

    // Knocked flat: whatever turns the bones (here by hand, with the animator off, as the
    // ragdoll switch leaves them to the bodies) takes the skin along.
    const vec3 standing = onBone(spine, {0, 1.4f, 0.6f});
    ASSERT_NE(e->anim.get(), nullptr);
    e->anim->setEnabled(false);
    Node* hips = e->anim->node().find("Hips");
    ASSERT_NE(hips, nullptr);
    hips->setLocalRotation(glm::angleAxis(glm::radians(-80.f), vec3(1, 0, 0)) * hips->localRotation());
    hips->setLocalPosition(hips->localPosition() - vec3(0, 3.5f, 0));
    const vec3 fallen = onBone(spine, {0, 1.4f, 0.6f});
    ASSERT_LT(fallen.y, standing.y - 3.f);
    f = frame();
    const Color there = f.at(onBone(spine, {0, 1.4f, 0.6f}));
    EXPECT_TRUE(there.b > there.r + 0.1f) << "the shirt lies where its bone lies";
    EXPECT_FALSE(near(f.at(standing), shirt, 0.1f)) << "and no longer stands where it stood";
}
