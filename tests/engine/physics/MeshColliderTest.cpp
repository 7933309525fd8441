/*
 * Covers both uses of a mesh collider: exact triangles for static ground, and a convex hull once a
 * body is attached. Meshes arrive either directly through setMesh or by a path that the function
 * given to setMeshSource turns into vertices and indices. Resting heights, contact counts and
 * downward rays show which shape is really in the world. The mesh source and the log sink are
 * shared beyond a single collider, so the test puts both back after use.
 */
#include "PhysicsFixture.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {

namespace {

// Corners at plus and minus 1, so the cube is 2 units across before any node scale.
const std::vector<vec3> kCube = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Twelve triangles, two for each face, as indices into kCube.
const std::vector<uint32_t> kCubeTriangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                              2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

// Content that sets a MeshCollider's "mesh" path and nothing else.
struct MeshPathFields final : Fields {
    std::string path;
    explicit MeshPathFields(std::string p) : path(std::move(p)) {}
    // Writes through the reference it is handed, which is how a Fields reader gives a component
    // its value. The name is wrapped in a std::string because comparing two char pointers would
    // compare addresses, not text.
    void field(const char* name, std::string& v) override {
        if (std::string(name) == "mesh") v = path;
    }
    // The overloads from here on leave their argument untouched, so the collider keeps its current
    // value for every field but the mesh path.
    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, double&) override {}
    void field(const char*, vec2&) override {}
    void field(const char*, vec3&) override {}
    void field(const char*, vec4&) override {}
    void field(const char*, quat&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, std::vector<bool>&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, std::vector<float>&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, std::vector<vec3>&) override {}
    // The setter is not called, so a node reference offered here stays as it was.
    void nodeRef(const char*, std::function<void(Node*)>) override {}
    void nodeRefs(const char*, std::function<void(std::vector<Node*>)>) override {}
    void object(const char*, const std::function<void(Fields&)>&) override {}
    void objects(const char*, const std::function<void(size_t)>&,
                 const std::function<void(size_t, Fields&)>&) override {}
};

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
    // Advanced by 10 before each use, so the pieces land at x = 0 and x = 10, too far apart to
    // touch each other.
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
        // The cube reaches 1 below its centre and the scale of 0.5 halves that, so a piece lying
        // flat on height 0 has its centre at 0.5.
        EXPECT_NEAR(n->position().y, 0.5f, 0.08f) << "rests on the triangles, hull margin included";
    }
    // One enter event for each piece: resting on two triangles, or staying in contact for many
    // steps, must not add more.
    EXPECT_EQ(groundProbe.collisions.size(), 2u);

    // A shard names its mesh by path and stays off until a hit; the path is resolved then.
    MeshCollider::setMeshSource([](const std::string& path, std::vector<vec3>& v, std::vector<uint32_t>& i) {
        // Refuses every other path, so the ray below can only hit if the collider asked for
        // exactly the path it was given.
        if (path != "Meshes/Shard") return false;
        v = kCube;
        i = kCubeTriangles;
        return true;
    });
    Node& shard = world.create("Shard");
    shard.setPosition(vec3(-80, 0, 0));  // beyond the terrain
    shard.setActive(false);              // as content builds it: fields first, then activation
    auto& shardCollider = shard.addComponent<MeshCollider>();
    MeshPathFields content("Meshes/Shard");
    shardCollider.fields(content);
    // Disabled while the node is still inactive, so activating the node does not bring the
    // collider into the world.
    shardCollider.setEnabled(false);
    shard.setActive(true);
    RaycastHit hit;
    // This ray passes straight through the shard's position, so a miss shows that the disabled
    // collider is absent.
    EXPECT_FALSE(physics.raycast(vec3(-80, 10, 0), vec3(0, -1, 0), 20.f, hit));
    shardCollider.setEnabled(true);
    ASSERT_TRUE(physics.raycast(vec3(-80, 10, 0), vec3(0, -1, 0), 20.f, hit));
    // The shard sits at height 0 without scale, so its top face is at y = 1.
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
    // Clears the source so that later tests do not inherit this one.
    MeshCollider::setMeshSource(nullptr);

    // Broken triangle lists are logged and collide with nothing, rather than crash.
    std::vector<std::string> warnings;
    auto previous = log::setSink([&](log::Level level, std::string_view line) {
        if (level == log::Level::Warn) warnings.emplace_back(line);
    });
    Node& broken = world.create("Broken");
    broken.setPosition(vec3(80, 0, 0));  // beyond the terrain
    // Index 7 points past a list of two vertices, so the triangle cannot be built.
    broken.addComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    EXPECT_FALSE(physics.raycast(vec3(80.2f, 10, 0.1f), vec3(0, -1, 0), 20.f, hit));
    // Put back before the assertion, which may leave the test early, because the sink holds a
    // reference to the local warnings.
    log::setSink(previous);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("Broken"), std::string::npos) << "the line names the node";
}

}  // namespace physics_test
