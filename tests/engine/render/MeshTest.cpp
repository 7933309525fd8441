#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "RenderTestSupport.h"
#include "engine/core/Assets.h"

using namespace engine;

// Every built-in shape: valid indices, unit normals, triangles wound counter-clockwise seen
// from outside (so back-face culling keeps the outside), and the documented size.
TEST(Mesh, BuiltInShapesAreClosedOutwardAndSizedAsDocumented) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        vec3 min, max;
        bool closed;  // centroid test applies (convex solids)
    } cases[] = {
        {"cube", [] { return Mesh::box(); }, vec3(-0.5f), vec3(0.5f), true},
        {"sphere", [] { return Mesh::sphere(); }, vec3(-0.5f), vec3(0.5f), true},
        {"capsule", [] { return Mesh::capsule(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"cylinder", [] { return Mesh::cylinder(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"plane", [] { return Mesh::plane(); }, {-5, 0, -5}, {5, 0, 5}, false},
        {"quad", [] { return Mesh::quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_GT(m->triangleCount(), 0u);
        ASSERT_EQ(m->subMeshes().size(), 1u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m->bounds().min[i], c.min[i], 0.01f);
            EXPECT_NEAR(m->bounds().max[i], c.max[i], 0.01f);
        }
        const auto& v = m->vertices();
        const auto& idx = m->indices();
        for (auto& vert : v) EXPECT_NEAR(glm::length(vert.normal), 1.f, 1e-4f);
        int inward = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            ASSERT_LT(idx[t + 2], v.size());
            const vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, cc = v[idx[t + 2]].position;
            const vec3 n = glm::cross(b - a, cc - a);
            if (glm::length(n) < 1e-8f) continue;  // pole slivers
            const vec3 centre = (a + b + cc) / 3.f;
            const vec3 avgNormal = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
            if (glm::dot(n, avgNormal) <= 0) ++inward;
            if (c.closed && glm::dot(n, centre - m->bounds().center()) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    // The quad faces -Z, toward a camera that looks along +Z.
    EXPECT_EQ(Mesh::quad()->vertices()[0].normal, vec3(0, 0, -1));
}

TEST(Mesh, JsonMeshesLoadAndBrokenOnesAreReported) {
    auto m = Mesh::fromJson(R"({"positions": [0,0,0, 1,0,0, 0,0,1], "indices": [0,2,1]})", "tri");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->triangleCount(), 1u);
    EXPECT_NEAR(m->vertices()[0].normal.y, 1.f, 1e-5f);  // computed, facing up

    rendertest::LogCapture log;
    const char* broken[] = {
        "not json",
        R"([1, 2, 3])",
        R"({"positions": [0, 0], "indices": []})",
        R"({"positions": [0,0,0], "normals": [0,1], "indices": []})",
        R"({"positions": [0,0,0], "indices": [-1, 0, 0]})",
        R"({"positions": ["x",0,0], "indices": [0,0,0]})",
        R"({"positions": [0,0,0]})",
        R"({"positions": [0,0,0], "indices": [0,0,0], "submeshes": [{"start": 0}]})",
    };
    for (const char* text : broken) EXPECT_FALSE(Mesh::fromJson(text, "bad")) << text;
    EXPECT_EQ(log.lines.size(), std::size(broken));
    // Well-formed JSON with an index past the vertices gives an empty mesh, not a crash later.
    auto out = Mesh::fromJson(R"({"positions": [0,0,0], "indices": [0, 1, 2]})", "outside");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->triangleCount(), 0u);
    EXPECT_TRUE(log.contains("outside"));
}

TEST(Mesh, AssetsGiveSharedBuiltInsAndMeshFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("throwline_mesh_" + std::to_string(::getpid()));
    fs::create_directories(root / "Meshes");
    std::ofstream(root / "Meshes/Blade.mesh.json")
        << R"({"positions": [0,0,0, 1,0,0, 0,1,0, 1,1,0], "indices": [0,1,2, 1,3,2],
              "submeshes": [{"start": 0, "count": 3}, {"start": 3, "count": 3}]})";
    Assets::setContentRoot(root);
    Mesh::registerLoader();
    auto cube = Assets::load<Mesh>("Primitives/Cube");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->triangleCount(), 12u);
    EXPECT_EQ(Assets::load<Mesh>("Primitives/Cube"), cube);
    auto blade = Assets::load<Mesh>("Meshes/Blade");
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->subMeshes().size(), 2u);
    Assets::setContentRoot("content");
    fs::remove_all(root);
}

// Stand-ins for a dense mesh: each coarser than the one before, used only where its outline
// strays half a pixel at most, with the same sub-meshes and the same skin; none for a mesh
// too sparse to gain, the mesh's own kept, new ones after setData.
TEST(Mesh, DenseMeshesGetStandInsThatKeepTheirShape) {
    auto ball = rendertest::denseSkinnedBall();
    const auto& lods = ball->standIns();
    ASSERT_FALSE(lods.empty());
    EXPECT_EQ(&ball->standIns(), &lods);
    size_t triangles = ball->triangleCount();
    float radius = std::numeric_limits<float>::max();
    const float meshRadius = glm::length(ball->bounds().extents());
    // How far the middle of a triangle sinks inside the true ball (the full mesh's own share).
    auto sinks = [](const Mesh& m) {
        const auto& v = m.vertices();
        const auto& i = m.indices();
        float worst = 0;
        for (size_t t = 0; t + 2 < i.size(); t += 3)
            worst = std::max(
                worst, 0.5f - glm::length((v[i[t]].position + v[i[t + 1]].position + v[i[t + 2]].position) / 3.f));
        return worst;
    };
    const float own = sinks(*ball);
    for (const Mesh::Lod& lod : lods) {
        ASSERT_TRUE(lod.mesh);
        EXPECT_LT(lod.mesh->triangleCount(), triangles * 4 / 5);
        EXPECT_LT(lod.screenRadius, radius);
        triangles = lod.mesh->triangleCount();
        radius = lod.screenRadius;
        EXPECT_GT(lod.screenRadius, 1.f);
        ASSERT_EQ(lod.mesh->subMeshes().size(), 2u);
        for (const SubMesh& sub : lod.mesh->subMeshes()) EXPECT_GT(sub.indexCount, 0u);
        ASSERT_TRUE(lod.mesh->skin());
        EXPECT_EQ(lod.mesh->skin()->bones, ball->skin()->bones);
        EXPECT_EQ(lod.mesh->skin()->weights.size(), lod.mesh->vertices().size());
        // Half a pixel at the largest screen radius it is drawn at, in mesh units: every
        // triangle's middle stays that close to the full mesh's surface.
        const float allowed = 0.5f * meshRadius / lod.screenRadius;
        EXPECT_LE(sinks(*lod.mesh), own + allowed) << lod.mesh->name();
    }
    EXPECT_TRUE(Mesh::box()->standIns().empty());
    Mesh::registerLoader();
    auto round = Assets::load<Mesh>("Primitives/Sphere");
    ASSERT_TRUE(round);
    const Mesh* itsOwn = round->lods[0].mesh.get();
    EXPECT_EQ(round->standIns()[0].mesh.get(), itsOwn);
    ball->setData(Mesh::box()->vertices(), Mesh::box()->indices());
    EXPECT_TRUE(ball->standIns().empty()) << "now too sparse";
}
