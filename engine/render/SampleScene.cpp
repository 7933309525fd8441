/*
 * Fills a world with a fixed test picture: one camera with a sky, one light, and five meshes made
 * through a shared helper. The result holds plain pointers to nodes and a camera created in the
 * world, so they are usable only while those live. Nothing checks for an earlier scene, so a
 * second call adds a second set.
 */
#include "engine/render/SampleScene.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"

namespace engine {

namespace {
Node& primitive(World& world, const char* name, std::shared_ptr<Mesh> mesh, Color color, vec3 pos, vec3 scale) {
    Node& n = world.create(name);
    n.setLocalPosition(pos);
    n.setLocalScale(scale);
    auto& r = n.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.materials = {Material::create(color, nullptr, name)};
    return n;
}
}  // namespace

SampleScene buildSampleScene(World& world) {
    SampleScene s;
    Node& cam = world.create("Main Camera");
    cam.setTag("MainCamera");
    // Position comes before lookAt, since the aim depends on it: from here to the target is (0,
    // -4, 16), about 14 degrees downward.
    cam.setLocalPosition({0, 6, -16});
    cam.lookAt({0, 2, 0});
    s.camera = &cam.addComponent<Camera>();
    s.camera->fieldOfView = 60;
    auto& sky = cam.addComponent<Skybox>();
    sky.sky.top = {0.15f, 0.35f, 0.85f, 1};
    sky.sky.horizon = {0.7f, 0.85f, 1.f, 1};
    sky.sky.bottom = {0.3f, 0.3f, 0.35f, 1};

    Node& sun = world.create("Sun");
    // Aiming at its own position plus an offset makes only the direction matter, wherever the node
    // stands.
    sun.lookAt(sun.position() + vec3(-0.4f, -1.f, 0.5f));
    sun.addComponent<Light>();
    s.light = &sun;

    s.ground = &primitive(world, "Ground", Mesh::plane(60, 60, 1), {0.55f, 0.6f, 0.5f, 1}, {0, 0, 10}, vec3(1));
    // The camera sees +X on its left (right-handed, looking along +Z): the red cube at +X.
    s.redCube = &primitive(world, "Red Cube", Mesh::box(), {0.9f, 0.1f, 0.1f, 1}, {4.5f, 1.5f, 0}, vec3(3));
    s.greenSphere = &primitive(world, "Green Sphere", Mesh::sphere(), {0.1f, 0.85f, 0.15f, 1}, {0, 1.5f, 0}, vec3(3));
    s.blueCapsule =
        &primitive(world, "Blue Capsule", Mesh::capsule(), {0.1f, 0.2f, 0.95f, 1}, {-4.5f, 2, 0}, vec3(1.5f));
    // Shares x = 0 with the sphere but sits 7 units farther from the camera.
    s.yellowCylinder =
        &primitive(world, "Yellow Cylinder", Mesh::cylinder(), {0.95f, 0.85f, 0.1f, 1}, {0, 1, 7}, vec3(2, 1, 2));
    return s;
}

}  // namespace engine
