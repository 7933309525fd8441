#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "PhysicsFixture.h"

namespace physics_test {

namespace {

const std::vector<vec3> kCube = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const std::vector<uint32_t> kCubeTriangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                              2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

}  // namespace

TEST_F(PhysicsTest, MeshCollidersMakeExactStaticGroundAndHullsOnBodies) {
    // Ground: two triangles, 100 units square, at height 0.
    Node& ground = world.create("Terrain");
    ground.addComponent<MeshCollider>().setMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
                                                {0, 2, 1, 0, 3, 2});
    auto& groundProbe = ground.addComponent<Probe>();

    struct Case {
        const char* name;
        bool convex;
    } cases[] = {{"HullPiece", true}, {"MeshOnABody", false}};  // a body always collides with the hull
    float x = -10;
    std::vector<Node*> pieces;
    for (const Case& c : cases) {
        Node& n = world.create(c.name);
        n.setPosition(vec3(x += 10, 4, 0));
        n.setLocalScale(vec3(0.5f));  // the node's scale applies: a 1-unit cube
        auto& mc = n.addComponent<MeshCollider>();
        mc.setConvex(c.convex);
        mc.setMesh(kCube, kCubeTriangles);
        n.addComponent<Rigidbody>();
        pieces.push_back(&n);
    }
    steps(120);
    for (Node* n : pieces) {
        SCOPED_TRACE(n->name());
        EXPECT_NEAR(n->position().y, 0.5f, 0.08f) << "rests on the triangles, hull margin included";
    }
    EXPECT_EQ(groundProbe.collisions.size(), 2u);

    // Broken triangle lists are logged and collide with nothing, rather than crash.
    std::vector<std::string> warnings;
    auto previous = log::setSink([&](log::Level level, std::string_view line) {
        if (level == log::Level::Warn) warnings.emplace_back(line);
    });
    Node& broken = world.create("Broken");
    broken.setPosition(vec3(80, 0, 0));  // beyond the terrain
    broken.addComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    RaycastHit hit;
    EXPECT_FALSE(physics.raycast(vec3(80.2f, 10, 0.1f), vec3(0, -1, 0), 20.f, hit));
    log::setSink(previous);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("Broken"), std::string::npos) << "the line names the node";
}

}  // namespace physics_test
