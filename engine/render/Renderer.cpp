#include "engine/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/UiBatch.h"

namespace engine {

namespace {

// Where GL's C API takes a pointer for an offset into the bound buffer.
const void* bufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): GL's convention
}

struct Program {
    GLuint id = 0;
    bool ok() const { return id != 0; }
    GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

GLuint compileShader(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("renderer: shader '{}' does not compile: {}", what, info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

Program linkProgram(const std::string& prefix, const char* vs, const char* fs, const char* what) {
    Program prog;
    const std::string vertex = prefix + vs, fragment = prefix + fs;
    if ((prog.id = ProgramCache::load(vertex, fragment))) return prog;
    GLuint v = compileShader(GL_VERTEX_SHADER, vertex, what);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, fragment, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return prog;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    ProgramCache::prepare(p);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log::error("renderer: shader program '{}' does not link: {}", what, info);
        glDeleteProgram(p);
        return prog;
    }
    ProgramCache::store(p, vertex, fragment);
    prog.id = p;
    return prog;
}

// Frustum planes (a, b, c, d) pointing inward, from a view-projection matrix.
struct Frustum {
    vec4 planes[6];
    explicit Frustum(const mat4& m) {
        const mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // Sees nothing at all.
    static Frustum nothing() {
        Frustum f(mat4(1.f));
        f.planes[0] = vec4(0, 0, 0, -1);
        return f;
    }
    bool visible(const Bounds& b) const {
        const vec3 c = b.center(), e = b.extents();
        for (const vec4& p : planes) {
            const float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
            if (glm::dot(vec3(p), c) + p.w + r < 0) return false;
        }
        return true;
    }
};

struct DrawItem {
    const Material* material;
    const Mesh* mesh;
    uint32_t subMesh;
    bool receiveShadows;
    mat4 model;
    float distance;  // from the camera, for blended draws
    Bounds bounds;   // world space
    SubMesh part{};  // of a StaticBatch: the indices that the view sees (none: the whole sub-mesh)
};

// A run of list items drawn as one instanced call.
struct Batch {
    size_t first, count;
};

struct ColorVertex {
    vec3 position;
    vec2 uv;
    Color color;
};

const Material& fallbackMaterial() {
    static const Material m(Color(0.8f, 0.8f, 0.8f, 1.f), nullptr, "default");
    return m;
}

std::string timestampName() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "throwline-%Y%m%d-%H%M%S", &tm);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() %
        1000;
    return fmt::format("{}-{:03}.png", buf, ms);
}

}  // namespace

struct Renderer::Impl {
    World& world;
    UiBatch& ui;
    bool gpu = false;
    bool es = false;
    uint64_t generation = 0;
    RenderStats stats, current;
    std::vector<std::string> pendingShots;
    // Pipeline statistics around each frame's drawing, read back at the next frame's start.
    bool countingWork = false;
    GLuint workQueries[2] = {0, 0};
    bool workPending = false;
    int64_t lastVertexRuns = -1, lastFragmentRuns = -1;
    bool capturedThisFrame = false;
    bool warnedNullShot = false;
    GLsync lastFrameDone = nullptr;  // fenced after the previous frame's last command

    Program shadow, sky, uiProg, particle;
    struct MeshUniforms {
        GLint viewProj, lightViewProj, uvTransform, color, texture, shadowMap, lightDir, lightColor, ambient, dead,
            alphaCutoff, shadowStrength;
        // the world's light: hemisphere ambient, fog, ground laid in world space
        GLint ambientGround, hemisphere, fogColor, fogRange, worldUV;
    } mu{};
    GLint shadowViewProj = -1;
    struct {
        GLint invViewProj, orthographic, top, horizon, bottom, exponent;
    } su{};
    GLint uiScreen = -1, uiTexture = -1, particleViewProj = -1, particleTexture = -1;

    // Command buffers: the outline shader's programs and a pool of off-screen images.
    Program silhouette, outlinePrepare, outlineBlur, outlineComposite;
    struct SilhouetteUniforms {
        GLint viewProj, uvTransform, texture, cutoff, doClip;
    } silU{};
    GLint prepSource = -1, blurSource = -1, blurDirection = -1, blurFromSilhouette = -1, compSource = -1,
          compColor = -1, compFront = -1;
    struct RenderTexture {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool bilinear = true, inUse = false;
    };
    std::vector<RenderTexture> rtPool;
    bool warnedEffect = false;

    // The scene below the window's size (RenderSettings::renderScale): every camera draws into
    // `scene`, which is then scaled up onto the window before the UI; at scale 1 cameras draw
    // straight onto the window and none of this exists.
    bool software = false;   // a CPU rasterises (llvmpipe and the like)
    float sceneScale = 1.f;  // this frame's
    vec2 drawnScene{0.f};    // its size in pixels
    RenderTexture scene;
    Program upscale[2];  // plain, sharpened
    bool scaled() const { return sceneScale < 1.f; }
    GLuint sceneFbo() const { return scaled() ? scene.fbo : 0; }

    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // Casters that keep still are drawn into stillTex once and copied into the shadow map
    // each frame while the light's box stays the same (stillBox, a hash of its matrix). Which
    // casters it holds, and how they looked and which of their meshes drew, is `kept`: one
    // that joins is drawn over the kept depth (depth keeps the nearest, so the order does not
    // matter); one that leaves or changes has the kept depth drawn again. stillVersion counts
    // the kept depth's changes.
    GLuint stillFbo = 0, stillTex = 0;
    uint64_t stillBox = 0, stillVersion = 1;
    struct Kept {
        uint64_t look = 0;
        const Mesh* mesh = nullptr;
    };
    std::unordered_map<uint64_t, Kept> kept;  // by object id
    // The live map is a copy of stillTex (of `shadowFromStill`; 0: it is not) with other casters
    // drawn over the tiles marked in shadowDirty only, so the next frame copies back just those.
    static constexpr int kShadowTiles = 16;  // a side
    uint64_t shadowFromStill = 0;
    std::array<uint16_t, kShadowTiles> shadowDirty{};  // a bit per tile column, per tile row
    struct Still {
        uint64_t look = 0;  // transform version, mesh and materials, hashed
        int frames = 0;     // frames it has looked so
        uint64_t seen = 0;  // frame number of the last look
    };
    std::unordered_map<uint64_t, Still> still;  // by object id
    uint64_t frameNumber = 0;
    std::vector<DrawItem> items;
    std::vector<mat4> instanceData;
    std::vector<ColorVertex> particleVerts;

    Impl(World& w) : world(w), ui(w.service<UiBatch>()) {}

    // ---------------------------------------------------------------- setup
    bool initGl() {
        es = !epoxy_is_desktop_gl();
        const int version = epoxy_gl_version();
        if ((!es && version < 33) || (es && version < 30)) {
            log::error("renderer: OpenGL {} {}.{} is too old (3.3 core or ES 3.0 needed); drawing nothing",
                       es ? "ES" : "", version / 10, version % 10);
            return false;
        }
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string lower = name ? name : "";
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software"})
            if (lower.find(cpu) != std::string::npos) software = true;
        glslPrefix =
            es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" : "#version 330 core\n";
        // A loading screen needs the UI's program alone: the scene's are linked after the first
        // frame (see linkScenePrograms), so the first picture is not kept waiting for them.
        uiProg = linkProgram(glslPrefix, shaders::kUiVertex, shaders::kTexturedColorFragment, "ui");
        if (!uiProg.ok()) return false;
        uiScreen = uiProg.loc("u_screen");
        uiTexture = uiProg.loc("u_texture");
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &emptyVao);
        makeColorVao(uiVao, uiVbo, true);
        makeColorVao(particleVao, particleVbo, false);
        return true;
    }

    // The programs a camera drawing a scene needs. Linked on the second frame, or on the first
    // that draws a scene, whichever comes first; if one cannot be made, scenes draw nothing but
    // their clear and the UI still shows.
    enum class ScenePrograms { NotYet, Ready, Broken };
    ScenePrograms scenePrograms = ScenePrograms::NotYet;
    bool ensureScenePrograms() {
        if (scenePrograms == ScenePrograms::NotYet) {
            scenePrograms = linkScenePrograms() ? ScenePrograms::Ready : ScenePrograms::Broken;
            if (scenePrograms == ScenePrograms::Broken) log::error("renderer: scenes cannot be drawn, only the UI");
        }
        return scenePrograms == ScenePrograms::Ready;
    }

    bool linkScenePrograms() {
        const std::string& prefix = glslPrefix;
        shadow = linkProgram(prefix, shaders::kMeshVertex, shaders::kShadowFragment, "shadow");
        sky = linkProgram(prefix, shaders::kSkyVertex, shaders::kSkyFragment, "sky");
        particle = linkProgram(prefix, shaders::kParticleVertex, shaders::kTexturedColorFragment, "particle");
        if (!shadingProgram(false, kShadowed) || !shadow.ok() || !sky.ok() || !particle.ok()) return false;
        silhouette = linkProgram(prefix, shaders::kMeshVertex, shaders::kSilhouetteFragment, "outline silhouette");
        outlinePrepare =
            linkProgram(prefix, shaders::kFullscreenVertex, shaders::kOutlinePrepareFragment, "outline prepare");
        outlineBlur = linkProgram(prefix, shaders::kFullscreenVertex, shaders::kOutlineBlurFragment, "outline blur");
        outlineComposite =
            linkProgram(prefix, shaders::kFullscreenVertex, shaders::kOutlineCompositeFragment, "outline composite");
        silU = silhouetteUniforms(silhouette);
        prepSource = outlinePrepare.loc("u_source");
        blurSource = outlineBlur.loc("u_source");
        blurDirection = outlineBlur.loc("u_blurDirection");
        blurFromSilhouette = outlineBlur.loc("u_fromSilhouette");
        compSource = outlineComposite.loc("u_source");
        compColor = outlineComposite.loc("u_outlineColor");
        compFront = outlineComposite.loc("u_inFrontOpacity");

        if (!initSkinned(prefix)) return false;
        shadowViewProj = shadow.loc("u_viewProj");
        su = {sky.loc("u_invViewProj"), sky.loc("u_orthographic"), sky.loc("u_top"),
              sky.loc("u_horizon"),     sky.loc("u_bottom"),       sky.loc("u_exponent")};
        particleViewProj = particle.loc("u_viewProj");
        particleTexture = particle.loc("u_texture");
        return true;
    }

    static SilhouetteUniforms silhouetteUniforms(const Program& p) {
        return {p.loc("u_viewProj"), p.loc("u_uvTransform"), p.loc("u_texture"), p.loc("u_cutoff"), p.loc("u_doClip")};
    }
    static MeshUniforms meshUniforms(const Program& p) {
        return {p.loc("u_viewProj"),      p.loc("u_lightViewProj"), p.loc("u_uvTransform"), p.loc("u_color"),
                p.loc("u_texture"),       p.loc("u_shadowMap"),     p.loc("u_lightDir"),    p.loc("u_lightColor"),
                p.loc("u_ambient"),       p.loc("u_dead"),          p.loc("u_alphaCutoff"), p.loc("u_shadowStrength"),
                p.loc("u_ambientGround"), p.loc("u_hemisphere"),    p.loc("u_fogColor"),    p.loc("u_fogRange"),
                p.loc("u_worldUV")};
    }

    static void makeColorVao(GLuint& vao, GLuint& vbo, bool flat) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (flat) {
            const GLsizei stride = sizeof(UiVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(UiVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(UiVertex, uv)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(UiVertex, color)));
        } else {
            const GLsizei stride = sizeof(ColorVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(ColorVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(ColorVertex, uv)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(ColorVertex, color)));
        }
        glBindVertexArray(0);
    }

    std::vector<RenderTexture*> poolAndScene() {
        std::vector<RenderTexture*> all;
        all.reserve(rtPool.size() + 1);
        for (RenderTexture& rt : rtPool) all.push_back(&rt);
        if (scene.fbo) all.push_back(&scene);
        return all;
    }

    void releaseGl() {
        for (Program* p : {&shadow, &sky, &uiProg, &particle, &silhouette, &outlinePrepare, &outlineBlur,
                           &outlineComposite, &skinnedShadow, &skinnedSilhouette})
            if (p->id) glDeleteProgram(p->id);
        for (auto& programs : shading)
            for (Shading& sh : programs)
                if (sh.prog.id) glDeleteProgram(sh.prog.id);
        if (water.prog.id) glDeleteProgram(water.prog.id);
        for (RenderTexture* rt : poolAndScene()) {
            glDeleteFramebuffers(1, &rt->fbo);
            glDeleteTextures(1, &rt->color);
            glDeleteRenderbuffers(1, &rt->depth);
        }
        for (Program& p : upscale)
            if (p.id) glDeleteProgram(p.id);
        GLuint buffers[] = {instanceVbo, uiVbo, particleVbo};
        glDeleteBuffers(3, buffers);
        if (workQueries[0]) glDeleteQueries(2, workQueries);
        GLuint vaos[] = {emptyVao, uiVao, particleVao};
        glDeleteVertexArrays(3, vaos);
        for (GLuint fbo : {shadowFbo, stillFbo})
            if (fbo) glDeleteFramebuffers(1, &fbo);
        for (GLuint tex : {shadowTex, stillTex})
            if (tex) glDeleteTextures(1, &tex);
        if (lastFrameDone) glDeleteSync(lastFrameDone);
    }

    // No swap chain holds back an offscreen or unpaced loop, and a software driver queues every
    // frame handed to it, each with its commands and the buffers it orphaned: a light loading
    // screen drawn flat out stacked up ~70 MB before its frames were rasterised. Waiting for the
    // frame before this one keeps one frame in flight, as double buffering would, so drawing
    // and the next frame's work still overlap.
    void limitFramesInFlight() {
        if (lastFrameDone) {
            glClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(lastFrameDone);
        }
        lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    // ---------------------------------------------------------------- uploads
    // The GL name of `t`, uploaded first when the GPU has no copy of this version. UI images
    // go without mipmaps (drawn at about their size: a quarter more memory for nothing);
    // a mesh asking for them later gets them made from what the GPU holds.
    GLuint textureId(const Texture* t, bool wantMipmaps = true) {
        if (!t) t = Texture::white().get();
        GLuint id = t->gpuGeneration() == generation ? t->gpuHandle() : 0;
        if (id && t->gpuVersion() == t->version()) {
            if (wantMipmaps && !t->gpuMipmapped() && t->filter() == TextureFilter::Linear &&
                t->format() != TextureFormat::Alpha8) {
                glBindTexture(GL_TEXTURE_2D, id);
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                t->setGpu(id, t->version(), generation, true);
            }
            return id;
        }
        if (!id) glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Stored top row first; GL wants the bottom row first so uv (0, 0) is bottom-left.
        const int w = t->width(), h = t->height();
        const bool mask = t->format() == TextureFormat::Alpha8;
        const std::vector<uint8_t>& pixels = t->pixels();
        std::vector<uint8_t> flipped(pixels.size());
        const size_t row = size_t(w) * (mask ? 1 : 4);
        for (int y = 0; y < h; ++y) std::memcpy(&flipped[size_t(h - 1 - y) * row], &pixels[size_t(y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (mask) {
            // One channel in the driver too; the swizzle makes shaders see white with that alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        }
        const bool linear = t->filter() == TextureFilter::Linear;
        const GLint wrap = t->wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Mipmaps keep far-off textured meshes (skins, faces) from sparkling as they shrink;
        // masks are glyphs drawn at the size they were rasterised for and need none.
        const bool mipmaps = wantMipmaps && linear && !mask;
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmaps  ? GL_LINEAR_MIPMAP_LINEAR
                        : linear ? GL_LINEAR
                                 : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t->setGpu(id, t->version(), generation, mipmaps);
        t->dropCpuCopy();
        return id;
    }

    void ensureMesh(const Mesh& m) {
        Mesh::Gpu& g = m.gpu();
        if (g.generation != generation) g = {};  // names of an earlier context
        if (g.vao && g.version == m.version()) return;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices().size() * sizeof(MeshVertex)), m.vertices().data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices().size() * sizeof(uint32_t)), m.indices().data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(MeshVertex, uv)));
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribDivisor(3 + i, 1);
        }
        if (m.skin()) uploadSkin(m);
        glBindVertexArray(0);
        g.version = m.version();
        g.generation = generation;
    }

    void uploadInstances() {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t bytes = instanceData.size() * sizeof(mat4);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphaning lets the driver hand out fresh memory instead of waiting on last frame.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceData.data());
    }

    void bindMesh(const Mesh& m, size_t firstInstance) {
        glBindVertexArray(m.gpu().vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  bufferOffset(firstInstance * sizeof(mat4) + i * sizeof(vec4)));
    }

    void drawSubMesh(const Mesh& m, uint32_t sub, GLsizei instances) { drawPart(m.subMeshes()[sub], instances); }
    void drawPart(const SubMesh& s, GLsizei instances) {
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                                bufferOffset(size_t(s.firstIndex) * sizeof(uint32_t)), instances);
        ++current.drawCalls;
    }

    // ---------------------------------------------------------------- frame
    vec2 drawableSize() const {
        int w = 0, h = 0;
        if (SDL_Window* win = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(win, &w, &h);
        if (w <= 0 || h <= 0) return {0, 0};
        return {float(w), float(h)};
    }

    // What a camera makes of sizes: pixels on screen per world unit at distance 1 (or at any
    // distance, for an orthographic camera).
    struct Eye {
        vec3 position;
        float pixelsPerUnit;
        bool orthographic;
    };
    Eye eyeOf(const Camera& cam) const {
        const float half = cam.pixelRect().w * sceneScale * 0.5f;
        return {cam.node().position(),
                cam.orthographic ? half / std::max(cam.orthographicSize, 1e-4f)
                                 : half / std::tan(glm::radians(std::max(cam.fieldOfView, 1.f)) * 0.5f),
                cam.orthographic};
    }
    // The mesh to draw for `r` seen from `eye`: its coarsest stand-in that still looks the same.
    static const Mesh* meshFor(const MeshRenderer& r, const Bounds& b, const Eye& eye) {
        Mesh* m = r.mesh.get();
        const std::vector<Mesh::Lod>& lods = m->standIns();
        if (lods.empty()) return m;
        const float dist = glm::length(b.center() - eye.position);
        const float radius = glm::length(b.extents());
        if (!eye.orthographic && dist <= radius) return m;
        const float px = radius * eye.pixelsPerUnit / (eye.orthographic ? 1.f : dist);
        for (auto it = lods.rbegin(); it != lods.rend(); ++it)
            if (px < it->screenRadius && it->mesh && it->mesh->subMeshes().size() == m->subMeshes().size())
                return it->mesh.get();
        return m;
    }

    // The parts of sub-mesh `sub` of `r` that `frustum` sees: all of it (one empty part) but
    // for a StaticBatch.
    std::vector<SubMesh> partsSeen;
    const std::vector<SubMesh>& visibleParts(const MeshRenderer& r, uint32_t sub, const Frustum& frustum) {
        partsSeen.assign(r.merged() ? 0 : 1, SubMesh{});
        if (r.merged())
            static_cast<const StaticBatch&>(r).visibleParts(
                sub, [&](const Bounds& b) { return frustum.visible(b); }, partsSeen);
        return partsSeen;
    }

    void collect(const Camera& cam, const Frustum& frustum) {
        items.clear();
        skinnedItems.clear();
        const Eye eye = eyeOf(cam);
        const vec3 camPos = eye.position;
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (&r->world() != &world || !r->isActiveAndEnabled() || !r->mesh || !r->mesh->triangleCount()) continue;
            if (!(cam.cullingMask & (1u << (r->node().layer() & 31)))) continue;
            const Bounds bounds = r->worldBounds();
            if (!frustum.visible(bounds)) continue;
            if (r->skinned()) {
                skinnedItems.push_back({static_cast<const SkinnedMeshRenderer*>(r), bounds});
                continue;
            }
            const mat4& model = r->node().localToWorld();
            const float dist = glm::length(vec3(model[3]) - camPos);
            const Mesh* mesh = meshFor(*r, bounds, eye);
            const auto& subs = mesh->subMeshes();
            for (uint32_t i = 0; i < subs.size(); ++i) {
                const Material* mat = r->materialFor(i);
                for (const SubMesh& part : visibleParts(*r, i, frustum))
                    items.push_back(
                        {mat ? mat : &fallbackMaterial(), mesh, i, r->receiveShadows, model, dist, bounds, part});
            }
        }
    }

    Light* mainLight() const {
        for (Light* l : Light::all())
            if (&l->world() == &world && l->isActiveAndEnabled()) return l;
        return nullptr;
    }

    // Fits an orthographic box from the light around the part of the camera's view that
    // receives shadows (up to `distance`, and only across what can receive one there:
    // `receivers`, the box of the lit things the camera sees), reaching toward the light far
    // enough for what stands above them. The box has room to spare and stays where it is while
    // what it must hold is inside, so the still casters' depth can be kept while the camera
    // walks; when it moves, it moves by whole texels (shadow edges do not crawl) and leads
    // the way the view went.
    struct ShadowFit {
        int size = 0;
        vec3 dir{0.f};
        float side = 0, nearZ = 0, farZ = 0;
        vec2 corner{0.f};
    };
    ShadowFit fit;
    vec2 lastWanted{0.f};  // the middle of what the last frame's box had to hold
    mat4 shadowMatrix(const Camera& cam, const Light& light, float distance, int size, const Bounds* receivers) {
        const float farD = std::min(cam.farClip, distance);
        mat4 proj = cam.orthographic
                        ? glm::ortho(-cam.orthographicSize * cam.aspect(), cam.orthographicSize * cam.aspect(),
                                     -cam.orthographicSize, cam.orthographicSize, cam.nearClip, farD)
                        : glm::perspective(glm::radians(cam.fieldOfView), cam.aspect(), cam.nearClip, farD);
        const mat4 inv = glm::inverse(proj * cam.viewMatrix());
        const vec3 dir = light.direction();
        const vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
        const mat4 toLight = glm::lookAt(vec3(0.f), dir, up);  // a turn only: light space
        vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            const vec4 p = inv * vec4((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f);
            const vec3 l = vec3(toLight * vec4(vec3(p) / p.w, 1.f));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
        if (receivers) {
            vec3 rlo(std::numeric_limits<float>::max()), rhi(-std::numeric_limits<float>::max());
            for (int i = 0; i < 8; ++i) {
                const vec3 c((i & 1) ? receivers->max.x : receivers->min.x,
                             (i & 2) ? receivers->max.y : receivers->min.y,
                             (i & 4) ? receivers->max.z : receivers->min.z);
                const vec3 l = vec3(toLight * vec4(c, 1.f));
                rlo = glm::min(rlo, l);
                rhi = glm::max(rhi, l);
            }
            const vec3 clo = glm::max(lo, rlo), chi = glm::min(hi, rhi);
            if (chi.x > clo.x && chi.y > clo.y && chi.z > clo.z) lo = clo, hi = chi;
        }
        constexpr float kGrid = 8.f;        // world units
        constexpr float kDepthRoom = 16.f;  // to spare toward and away from the light
        // An eighth to spare (and the grid's round-up).
        const float side = std::ceil(std::max({hi.x - lo.x, hi.y - lo.y, 1.f}) / kGrid) * kGrid * 9.f / 8.f;
        // Casters above the receivers, up to a side's length (and at least 50 units) toward the light.
        const float nearNeed = hi.z + std::max(side, 50.f), farNeed = lo.z;
        const vec2 wanted = (vec2(lo) + vec2(hi)) * 0.5f, went = wanted - lastWanted;
        lastWanted = wanted;
        ShadowFit& f = fit;
        // A box up to two grid steps larger than needed still holds: its texels are at most a
        // tenth larger.
        const bool holds = f.size == size && f.dir == dir && f.side >= side &&
                           f.side <= side + 2.f * kGrid * 9.f / 8.f && lo.x >= f.corner.x && lo.y >= f.corner.y &&
                           hi.x <= f.corner.x + f.side && hi.y <= f.corner.y + f.side && nearNeed <= f.nearZ &&
                           farNeed >= f.farZ;
        if (!holds) {
            const float texel = side / float(size);
            vec2 corner = wanted - side * 0.5f;
            for (int a = 0; a < 2; ++a)  // the room to spare goes where the view is going
                if (std::abs(went[a]) > texel) corner[a] = went[a] > 0 ? lo[a] - texel : hi[a] + texel - side;
            f.size = size;
            f.dir = dir;
            f.side = side;
            f.corner = glm::floor(corner / texel) * texel;
            f.nearZ = std::ceil((nearNeed + kDepthRoom) / kGrid) * kGrid;
            f.farZ = std::floor((farNeed - kDepthRoom) / kGrid) * kGrid;
        }
        return glm::ortho(f.corner.x, f.corner.x + f.side, f.corner.y, f.corner.y + f.side, -f.nearZ, -f.farZ) *
               toLight;
    }

    void ensureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        shadowSize = size;
        makeDepthTarget(shadowTex, shadowFbo, size);
        makeDepthTarget(stillTex, stillFbo, size);
        stillBox = shadowFromStill = 0;
        kept.clear();
    }

    static void makeDepthTarget(GLuint& tex, GLuint& fbo, int size) {
        if (!tex) {
            glGenTextures(1, &tex);
            glGenFramebuffers(1, &fbo);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("renderer: the shadow map framebuffer is incomplete; shadows will be missing");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Groups opaque items that draw alike (same look, mesh, sub-mesh and shadow receipt) into
    // instanced batches, and uploads their model matrices in list order from `base` on.
    // Every pass (colour, shadow, effect depth) submits its meshes through drawBatches.
    static bool drawsAlike(const DrawItem& a, const DrawItem& b) {
        return a.mesh == b.mesh && a.subMesh == b.subMesh && a.part.firstIndex == b.part.firstIndex &&
               a.part.indexCount == b.part.indexCount && a.receiveShadows == b.receiveShadows &&
               Material::sameLook(*a.material, *b.material);
    }
    std::vector<Batch> batchOpaque(std::vector<DrawItem>& list) {
        std::sort(list.begin(), list.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material != b.material && !Material::sameLook(*a.material, *b.material))
                return Material::lookBefore(*a.material, *b.material);
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
            return a.receiveShadows < b.receiveShadows;
        });
        std::vector<Batch> batches;
        for (size_t i = 0; i < list.size();) {
            size_t j = i + 1;
            while (j < list.size() && drawsAlike(list[j], list[i])) ++j;
            batches.push_back({i, j - i});
            i = j;
        }
        return batches;
    }

    void uploadModels(const std::vector<DrawItem>& list) {
        instanceData.clear();
        for (const DrawItem& d : list) instanceData.push_back(d.model);
        uploadInstances();
    }

    // Draws each batch of `list` (whose matrices were uploaded) as one instanced call. With
    // `colour` a batch first sets its material (skipped when the last batch's looked alike);
    // `triangles` counts what was submitted.
    void drawBatches(const std::vector<DrawItem>& list, const std::vector<Batch>& batches, bool colour,
                     int& triangles) {
        const DrawItem* last = nullptr;
        for (const Batch& b : batches) {
            const DrawItem& d = list[b.first];
            if (colour && (!last || d.receiveShadows != last->receiveShadows ||
                           !Material::sameLook(*d.material, *last->material)))
                setMaterial(*d.material, d.receiveShadows);
            last = &d;
            ensureMesh(*d.mesh);
            bindMesh(*d.mesh, b.first);
            const SubMesh& part = d.part.indexCount ? d.part : d.mesh->subMeshes()[d.subMesh];
            drawPart(part, GLsizei(b.count));
            triangles += int(part.indexCount / 3 * b.count);
        }
    }

    // A renderer counts as still once its node, mesh and materials have stayed the same for
    // kStillFrames frames (scenery: nothing to mark in content).
    static constexpr int kStillFrames = 30;
    static uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h >> 29); }
    bool keepsStill(const MeshRenderer& r, uint64_t& look) {
        look = mix(mix(r.node().transformVersion(), uint64_t(uintptr_t(r.mesh.get()))), r.mesh->version());
        for (const auto& m : r.materials) look = mix(look, uint64_t(uintptr_t(m.get())));
        const ObjectId id = r.objectId();
        Still& st = still[(uint64_t(id.index) << 32) | id.generation];
        if (st.seen != frameNumber) {
            st.frames = st.look == look && st.seen + 1 == frameNumber ? st.frames + 1 : 0;
            st.look = look;
            st.seen = frameNumber;
        }
        return st.frames >= kStillFrames;
    }
    void forgetGone() {  // now and then: renderers not seen for a while
        if (frameNumber % 600 != 0) return;
        for (auto it = still.begin(); it != still.end();)
            it = it->second.seen + 600 < frameNumber ? still.erase(it) : ++it;
    }

    void drawCasters(std::vector<DrawItem>& casters) {
        auto batches = batchOpaque(casters);
        uploadModels(casters);
        drawBatches(casters, batches, false, current.shadowTriangles);
    }

    // The kept depth gets `stillDraw` drawn into it, cleared first with `redraw`, and is copied
    // into the live map (only the tiles last frame's other casters dirtied, where it already
    // is a copy of it); then the moving casters are drawn over.
    void renderShadowMap(std::vector<DrawItem>& moving, std::vector<DrawItem>& stillDraw, bool redraw,
                         const mat4& lightVP, int size) {
        ensureShadowMap(size);
        glViewport(0, 0, size, size);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);  // thin and open meshes cast too
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(shadow.id);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        if (redraw || !stillDraw.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            if (redraw) glClear(GL_DEPTH_BUFFER_BIT);
            drawCasters(stillDraw);
            ++stillVersion;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        if (shadowFromStill == stillVersion)
            restoreDirtyTiles(size);
        else
            glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        shadowFromStill = stillVersion;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        shadowDirty.fill(0);
        for (const DrawItem& d : moving) markShadowDirty(d.bounds, lightVP, size);
        drawCasters(moving);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Whether a receiver at `bounds` can show any of this frame's shadow map: shading one
    // wholly outside it as a receiver would give the same picture at five taps a pixel more.
    bool receivesShadow(bool receiver, const Bounds& bounds) const {
        return receiver && (!lightBox || lightBox->visible(bounds));
    }

    // The camera's and the light's uniforms, the same for every program that shades meshes.
    void setFrameUniforms(const MeshUniforms& u, const mat4& viewProj, const mat4& lightVP, const Light* light,
                          bool shadowReady) {
        const RenderSettings& settings = world.service<RenderSettings>();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        glUniform1i(u.texture, 0);
        glUniform1i(u.shadowMap, 1);
        const vec3 ldir = light ? light->direction() : vec3(0, -1, 0);
        const Color lc = light ? light->color : Color(0, 0, 0, 1);
        const float li = light ? light->intensity : 0.f;
        glUniform3f(u.lightDir, ldir.x, ldir.y, ldir.z);
        glUniform3f(u.lightColor, lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(u.ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
        glUniform1f(u.shadowStrength, shadowReady && light ? light->shadowStrength : 0.f);
    }

    // ---------------------------------------------------------------- shading programs
    // The mesh fragment shader in its variants (see kMeshFragment), for plain and skinned
    // meshes, each made on first use. The colour pass's camera and light go into a program
    // the first time it is used in the pass.
    enum Variant { kUnlit, kLit, kShadowed, kVariants };
    struct Shading {
        Program prog;
        MeshUniforms u{};
        GLint joints = -1;
        bool tried = false;
        uint64_t passStamp = 0;   // the colour pass whose uniforms it holds
        uint64_t jointsDraw = 0;  // the skinned draw whose joints it holds
    };
    Shading shading[2][kVariants];  // [skinned][variant]
    Shading water;                  // Material::shader "World/Water" (plain meshes)
    std::string glslPrefix;
    struct ColourPass {
        const Camera* cam = nullptr;
        mat4 viewProj{1.f}, lightVP{1.f};
        const Light* light = nullptr;
        bool shadowReady = false;
        uint64_t stamp = 0;
    } pass;
    // Where the shadow map of this frame reaches: a mesh wholly outside it has no shadow to show.
    std::optional<Frustum> lightBox;

    Shading* shadingProgram(bool skin, Variant v) {
        Shading& sh = shading[skin][v];
        if (!sh.tried) {
            sh.tried = true;
            const std::string defines = v == kUnlit ? ""
                                        : v == kLit ? "#define LIT\n"
                                                    : "#define LIT\n#define SHADOWS\n";
            static const char* const names[2][kVariants] = {{"mesh unlit", "mesh lit", "mesh shadowed"},
                                                            {"skinned unlit", "skinned lit", "skinned shadowed"}};
            sh.prog = linkProgram(glslPrefix + defines, skin ? shaders::kSkinnedVertex : shaders::kMeshVertex,
                                  shaders::kMeshFragment, names[skin][v]);
            if (sh.prog.ok()) {
                sh.u = meshUniforms(sh.prog);
                sh.joints = sh.prog.loc("u_joints");
            }
        }
        return sh.prog.ok() ? &sh : nullptr;
    }

    void beginColourPass(const Camera& cam, const mat4& viewProj, const mat4& lightVP, const Light* light,
                         bool shadowReady) {
        pass.cam = &cam;
        pass.viewProj = viewProj;
        pass.lightVP = lightVP;
        pass.light = light;
        pass.shadowReady = shadowReady;
        ++pass.stamp;
    }

    Shading* waterProgram() {
        if (!water.tried) {
            water.tried = true;
            water.prog = linkProgram(glslPrefix, shaders::kWaterVertex, shaders::kWaterFragment, "water");
            if (water.prog.ok()) water.u = meshUniforms(water.prog);
        }
        return water.prog.ok() ? &water : nullptr;
    }

    // The program that shades `m` in this pass, in use with the pass's uniforms set.
    Shading& useShading(const Material& m, bool receiveShadows, bool skin) {
        const bool shadowed = receiveShadows && pass.shadowReady && pass.light && pass.light->shadowStrength > 0;
        Shading* sh = !skin && m.shader == kWaterShader ? waterProgram() : nullptr;
        if (!sh) sh = shadingProgram(skin, !m.lit ? kUnlit : shadowed ? kShadowed : kLit);
        if (!sh) sh = shadingProgram(skin, kShadowed);  // made at start-up, or nothing draws at all
        glUseProgram(sh->prog.id);
        if (sh->passStamp != pass.stamp) {
            setFrameUniforms(sh->u, pass.viewProj, pass.lightVP, pass.light, pass.shadowReady);
            setWorldLight(*pass.cam, world.service<RenderSettings>(), sh->u);
            sh->passStamp = pass.stamp;
        }
        return *sh;
    }

    // Puts `m` into the program that shades it (now in use) and returns that program.
    Shading& setMaterial(const Material& m, bool receiveShadows, bool skin = false) {
        Shading& sh = useShading(m, receiveShadows, skin);
        const MeshUniforms& u = sh.u;
        glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(u.uvTransform, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
        glUniform1f(u.dead, m.dead ? 1.f : 0.f);
        glUniform1f(u.alphaCutoff, m.blend == BlendMode::Opaque ? m.alphaCutoff : 0.f);
        glUniform1f(u.worldUV, m.worldUV);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureId(m.texture.get()));
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (m.blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return sh;
    }

    SkyGradient skyOf(const Camera& cam) const {
        if (const Skybox* s = cam.getComponent<Skybox>(); s && s->isActiveAndEnabled()) return s->current();
        return world.service<RenderSettings>().currentSky();
    }

    // Hemisphere ambient and fog for the mesh program, both taken from the sky this camera
    // draws, so the light and the haze always match the theme in view.
    void setWorldLight(const Camera& cam, const RenderSettings& settings, const MeshUniforms& u) {
        const SkyGradient sky = skyOf(cam);
        const Color& a = settings.ambient;
        vec3 up(a.r, a.g, a.b);
        if (settings.hemisphere > 0) {
            // The sky's own colour at the ambient's brightness: blue skies light blue.
            const vec3 tint = glm::mix(vec3(sky.top.r, sky.top.g, sky.top.b),
                                       vec3(sky.horizon.r, sky.horizon.g, sky.horizon.b), 0.5f);
            const float lum = std::max(glm::dot(tint, vec3(0.299f, 0.587f, 0.114f)), 0.05f);
            const float level = glm::dot(up, vec3(0.299f, 0.587f, 0.114f));
            up = glm::mix(up, tint / lum * level, 0.6f);
        }
        glUniform3f(u.ambient, up.x, up.y, up.z);
        const Color& g = settings.groundAmbient;
        glUniform3f(u.ambientGround, g.r, g.g, g.b);
        glUniform1f(u.hemisphere, settings.hemisphere);
        const bool fog = settings.fog() && !cam.orthographic;
        glUniform4f(u.fogColor, sky.horizon.r, sky.horizon.g, sky.horizon.b, fog ? settings.fogStrength : 0.f);
        glUniform2f(u.fogRange, settings.fogStart, settings.fogEnd);
    }

    // At the far plane, behind the opaque scene already drawn: only the pixels it leaves
    // empty are shaded (the same picture as a sky drawn first, for about half the work).
    void drawSky(const Camera& cam, const mat4& viewProj) {
        const SkyGradient gradient = skyOf(cam);
        const SkyGradient* g = &gradient;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(sky.id);
        glUniformMatrix4fv(su.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
        glUniform1f(su.orthographic, cam.orthographic ? 1.f : 0.f);
        glUniform4f(su.top, g->top.r, g->top.g, g->top.b, 1);
        glUniform4f(su.horizon, g->horizon.r, g->horizon.g, g->horizon.b, 1);
        glUniform4f(su.bottom, g->bottom.r, g->bottom.g, g->bottom.b, 1);
        glUniform1f(su.exponent, std::max(g->exponent, 0.01f));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++current.drawCalls;
    }

    void drawParticles(const Camera& cam, const mat4& viewProj, const mat4& view) {
        std::vector<ParticleSystem*> systems;
        for (ParticleSystem* p : ParticleSystem::all())
            if (&p->world() == &world && p->isActiveAndEnabled() && !p->particles().empty() &&
                (cam.cullingMask & (1u << (p->node().layer() & 31))))
                systems.push_back(p);
        if (systems.empty()) return;
        const vec3 camPos = cam.node().position();
        std::sort(systems.begin(), systems.end(), [&](ParticleSystem* a, ParticleSystem* b) {
            return glm::length(a->node().position() - camPos) > glm::length(b->node().position() - camPos);
        });
        const vec3 right(view[0][0], view[1][0], view[2][0]);
        const vec3 up(view[0][1], view[1][1], view[2][1]);
        particleVerts.clear();
        std::vector<std::pair<size_t, size_t>> ranges;
        for (ParticleSystem* s : systems) {
            const size_t first = particleVerts.size();
            for (const Particle& p : s->particles()) {
                const float half = s->sizeAt(p) * 0.5f;
                const Color c = s->colorAt(p);
                const float a = glm::radians(p.rotation), ca = std::cos(a), sa = std::sin(a);
                const vec3 r = (right * ca + up * sa) * half, u = (up * ca - right * sa) * half;
                const ColorVertex v0{p.position - r - u, {0, 0}, c}, v1{p.position + r - u, {1, 0}, c},
                    v2{p.position + r + u, {1, 1}, c}, v3{p.position - r + u, {0, 1}, c};
                particleVerts.insert(particleVerts.end(), {v0, v1, v2, v0, v2, v3});
            }
            ranges.push_back({first, particleVerts.size() - first});
            current.particles += int(s->particles().size());
        }
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const size_t bytes = particleVerts.size() * sizeof(ColorVertex);
        particleCapacity = std::max(bytes, particleCapacity);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVerts.data());
        glUseProgram(particle.id);
        glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(particleTexture, 0);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        for (size_t i = 0; i < systems.size(); ++i) {
            const ParticleSystem& s = *systems[i];
            if (s.blend == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D,
                          textureId(s.texture ? s.texture.get() : ParticleSystem::defaultTexture().get()));
            glDrawArrays(GL_TRIANGLES, GLint(ranges[i].first), GLsizei(ranges[i].second));
            ++current.drawCalls;
        }
        glDepthMask(GL_TRUE);
    }

    // Marks the tiles of the shadow map that a caster inside `bounds` can draw into (a texel to
    // spare for the rasteriser's rounding).
    void markShadowDirty(const Bounds& bounds, const mat4& lightVP, int size) {
        vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            const vec4 c = lightVP * vec4((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                                          (i & 4) ? bounds.max.z : bounds.min.z, 1.f);
            lo = glm::min(lo, vec2(c) / c.w);
            hi = glm::max(hi, vec2(c) / c.w);
        }
        const float tile = float(size) / kShadowTiles;
        auto tileOf = [&](float ndc, float spare) {
            return std::clamp(int(std::floor(((ndc * 0.5f + 0.5f) * float(size) + spare) / tile)), 0, kShadowTiles - 1);
        };
        if (hi.x < -1.f || hi.y < -1.f || lo.x > 1.f || lo.y > 1.f) return;
        const int x0 = tileOf(lo.x, -1.f), x1 = tileOf(hi.x, 1.f), y0 = tileOf(lo.y, -1.f), y1 = tileOf(hi.y, 1.f);
        const auto columns = uint16_t(((1u << (x1 + 1)) - 1u) & ~((1u << x0) - 1u));
        for (int y = y0; y <= y1; ++y) shadowDirty[size_t(y)] |= columns;
    }

    // Copies the still casters' depth back over the tiles drawn into since the last copy: runs
    // of tile columns, over rows that are marked alike.
    void restoreDirtyTiles(int size) {
        const int tile = size / kShadowTiles;
        for (int y = 0; y < kShadowTiles;) {
            int y1 = y + 1;
            while (y1 < kShadowTiles && shadowDirty[size_t(y1)] == shadowDirty[size_t(y)]) ++y1;
            const unsigned bits = shadowDirty[size_t(y)];
            for (int x = 0; x < kShadowTiles;) {
                if (!(bits & (1u << x))) {
                    ++x;
                    continue;
                }
                int x1 = x + 1;
                while (x1 < kShadowTiles && (bits & (1u << x1))) ++x1;
                glBlitFramebuffer(x * tile, y * tile, x1 * tile, y1 * tile, x * tile, y * tile, x1 * tile, y1 * tile,
                                  GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                x = x1;
            }
            y = y1;
        }
    }

    // The camera's rect on the screen, cleared as it asks; the scissor is left on.
    void clearView(const Camera& cam, GLint x, GLint y, GLsizei w, GLsizei h) const {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo());
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClear::Skybox:
                glClear(GL_DEPTH_BUFFER_BIT);  // the sky comes after the opaque scene, where it shows
                break;
            case CameraClear::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             cam.backgroundColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::DepthOnly:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }
    }

    void drawCamera(const Camera& cam, const vec2 screen, Light* light, bool& shadowReady, mat4& lightVP) {
        // The camera's rect in the scene's pixels: its edges rounded, so that cameras side by
        // side still meet.
        const vec4 r = cam.pixelRect() * sceneScale;
        const GLint x = GLint(std::lround(r.x)), y = GLint(std::lround(r.y));
        const GLsizei w = GLsizei(std::lround(r.x + r.z)) - x, h = GLsizei(std::lround(r.y + r.w)) - y;
        if (w <= 0 || h <= 0) return;
        (void)screen;
        // A camera that only clears (a loading screen's) needs no scene program.
        const bool scene =
            cam.cullingMask != 0 || cam.clearFlags == CameraClear::Skybox || cam.commandBufferCount() > 0;
        if (scene && !ensureScenePrograms()) {
            clearView(cam, x, y, w, h);
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const mat4 view = cam.viewMatrix();
        const mat4 viewProj = cam.projectionMatrix() * view;
        const Frustum frustum(viewProj);
        RenderSettings& settings = world.service<RenderSettings>();

        collect(cam, frustum);
        // One shadow map per frame, fitted to the first camera that draws a lit scene.
        const bool wantShadows = light && light->shadows && settings.shadows && light->shadowStrength > 0;
        if (wantShadows && !shadowReady) {
            const int size = std::clamp(settings.shadowResolution, 256, 4096);
            std::optional<Bounds> receivers;
            for (const DrawItem& d : items)
                if (d.receiveShadows && d.material->lit)
                    receivers = receivers ? Bounds{glm::min(receivers->min, d.bounds.min),
                                                   glm::max(receivers->max, d.bounds.max)}
                                          : d.bounds;
            lightVP = shadowMatrix(cam, *light, settings.shadowDistance, size, receivers ? &*receivers : nullptr);
            std::vector<DrawItem> moving, stillCasters, joining;
            uint64_t box = 0x9e3779b97f4a7c15ull;
            for (int i = 0; i < 16; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &glm::value_ptr(lightVP)[i], sizeof bits);
                box = mix(box, bits);
            }
            ensureShadowMap(size);
            const bool sameBox = box == stillBox;
            std::vector<std::pair<uint64_t, Kept>> stillNow;
            size_t stillKept = 0;  // of `kept`, found as they were
            const Frustum lightFrustum(lightVP);
            // A caster's shadow shows no finer than the map's texels: the stand-in whose outline
            // strays less than half a texel casts it.
            const Eye eye{vec3(0.f), float(size) / fit.side, true};
            std::vector<SkinnedItem> skinnedCasters;  // they move every frame: never kept
            for (MeshRenderer* mr : MeshRenderer::all()) {
                if (&mr->world() != &world || !mr->isActiveAndEnabled() || !mr->castShadows || !mr->mesh ||
                    !mr->mesh->triangleCount())
                    continue;
                const Bounds bounds = mr->worldBounds();
                if (!lightFrustum.visible(bounds)) continue;
                if (mr->skinned()) {
                    skinnedCasters.push_back({static_cast<const SkinnedMeshRenderer*>(mr), bounds});
                    continue;
                }
                uint64_t look = 0;
                const bool isStill = keepsStill(*mr, look);
                const Mesh* mesh = nullptr;
                bool joins = false;
                if (isStill) {
                    for (const auto& m : mr->materials)
                        if (m) look = mix(look, uint64_t(m->castShadows) + 2 * uint64_t(m->blend));
                    const ObjectId id = mr->objectId();
                    const uint64_t key = (uint64_t(id.index) << 32) | id.generation;
                    const auto it = sameBox ? kept.find(key) : kept.end();
                    // A kept caster keeps the mesh it was drawn with: a stand-in's shadow is the
                    // full mesh's to a fraction of a texel, and changing it would draw all again.
                    if (it != kept.end() && it->second.look == look) {
                        mesh = it->second.mesh;
                        ++stillKept;
                    } else {
                        mesh = meshFor(*mr, bounds, eye);
                        joins = true;
                    }
                    stillNow.push_back({key, {look, mesh}});
                } else {
                    mesh = meshFor(*mr, bounds, eye);
                }
                const auto& subs = mesh->subMeshes();
                for (uint32_t i = 0; i < subs.size(); ++i) {
                    const Material* m = mr->materialFor(i);
                    if (m && (!m->castShadows || m->transparent())) continue;
                    for (const SubMesh& part : visibleParts(*mr, i, lightFrustum))
                        (!isStill ? moving
                         : joins  ? joining
                                  : stillCasters)
                            .push_back({m ? m : &fallbackMaterial(), mesh, i, true, mr->node().localToWorld(), 0,
                                        bounds, part});
                }
            }
            lightBox = lightFrustum;
            // A caster gone or changed since it was kept: draw the kept depth again, all of it.
            const bool redraw = !sameBox || stillKept != kept.size();
            if (redraw) {
                kept.clear();
                stillBox = box;
                stillCasters.insert(stillCasters.end(), joining.begin(), joining.end());
            }
            for (auto& [key, k] : stillNow) kept[key] = k;
            std::vector<DrawItem>& stillDraw = redraw ? stillCasters : joining;
            renderShadowMap(moving, stillDraw, redraw, lightVP, size);
            renderSkinnedShadows(skinnedCasters, eye, lightVP, size);
            shadowReady = true;
        }

        clearView(cam, x, y, w, h);

        std::vector<DrawItem> opaque, blended;
        for (DrawItem& d : items) {
            d.receiveShadows = receivesShadow(d.receiveShadows, d.bounds);
            (d.material->transparent() ? blended : opaque).push_back(d);
        }
        std::sort(blended.begin(), blended.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        auto batches = batchOpaque(opaque);
        instanceData.clear();
        for (const DrawItem& d : opaque) instanceData.push_back(d.model);
        for (const DrawItem& d : blended) instanceData.push_back(d.model);
        uploadInstances();

        beginColourPass(cam, viewProj, lightVP, light, shadowReady);
        glActiveTexture(GL_TEXTURE1);
        if (!shadowTex) ensureShadowMap(256);  // the sampler must point at a depth texture
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);  // the sky pass turned depth writes off
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);

        drawBatches(opaque, batches, true, current.triangles);
        current.meshDraws += int(batches.size());
        current.instances += int(opaque.size());

        drawSkinned();
        if (cam.clearFlags == CameraClear::Skybox) {
            drawSky(cam, viewProj);
            glDepthMask(GL_TRUE);
        }

        if (!blended.empty()) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (size_t i = 0; i < blended.size(); ++i) {
                const DrawItem& d = blended[i];
                setMaterial(*d.material, d.receiveShadows);
                ensureMesh(*d.mesh);
                bindMesh(*d.mesh, opaque.size() + i);
                drawSubMesh(*d.mesh, d.subMesh, 1);
                ++current.meshDraws;
                ++current.instances;
                current.triangles += int(d.mesh->subMeshes()[d.subMesh].indexCount / 3);
            }
            glDepthMask(GL_TRUE);
        }
        drawParticles(cam, viewProj, view);
        glDisable(GL_SCISSOR_TEST);
        if (cam.commandBufferCount() > 0) runCommandBuffers(cam, viewProj, opaque, {x, y, w, h});
        glBindVertexArray(0);
        ++current.cameras;
    }

    // ---------------------------------------------------------------- skinned meshes
    // Drawn one renderer at a time (their joints differ), after the opaque batches, with the
    // same fragment shading and shadow map as every other mesh.
    Program skinnedShadow, skinnedSilhouette;
    SilhouetteUniforms skinSilU{};
    GLint skinShadowJoints = -1, skinShadowViewProj = -1, skinSilJoints = -1;
    uint64_t skinDraws = 0;
    struct SkinnedItem {
        const SkinnedMeshRenderer* renderer;
        Bounds bounds;
    };
    std::vector<SkinnedItem> skinnedItems;

    bool initSkinned(const std::string& prefix) {
        skinnedShadow = linkProgram(prefix, shaders::kSkinnedVertex, shaders::kShadowFragment, "skinned shadow");
        skinnedSilhouette =
            linkProgram(prefix, shaders::kSkinnedVertex, shaders::kSilhouetteFragment, "skinned outline silhouette");
        if (!shadingProgram(true, kShadowed) || !skinnedShadow.ok()) return false;
        skinSilU = silhouetteUniforms(skinnedSilhouette);
        skinSilJoints = skinnedSilhouette.loc("u_joints");
        skinShadowJoints = skinnedShadow.loc("u_joints");
        skinShadowViewProj = skinnedShadow.loc("u_viewProj");
        return true;
    }

    // Joints and weights in a buffer of their own beside the vertices, in the mesh's VAO (bound).
    void uploadSkin(const Mesh& m) {
        Mesh::Gpu& g = m.gpu();
        if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        const auto& w = m.skin()->weights;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.size() * sizeof(SkinWeights)), w.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(7);
        glVertexAttribIPointer(7, 4, GL_UNSIGNED_SHORT, sizeof(SkinWeights),
                               bufferOffset(offsetof(SkinWeights, joints)));
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(SkinWeights),
                              bufferOffset(offsetof(SkinWeights, weights)));
    }

    // The joints of `r` into `location`; false when it has none to draw with.
    // The joints of `r` into `location`, and `mesh` (its own or a stand-in: the same bones)
    // bound; false when it has none to draw with.
    bool bindSkin(const SkinnedMeshRenderer& r, const Mesh& mesh, GLint location) {
        const std::vector<mat4>& joints = r.jointMatrices();
        if (joints.empty()) return false;
        glUniformMatrix4fv(location, GLsizei(joints.size()), GL_FALSE, glm::value_ptr(joints[0]));
        ensureMesh(mesh);
        glBindVertexArray(mesh.gpu().vao);
        return true;
    }

    // Each skin casts through the stand-in `eye` (the light's texels) picks for it.
    void renderSkinnedShadows(const std::vector<SkinnedItem>& casters, const Eye& eye, const mat4& lightVP, int size) {
        if (casters.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(skinnedShadow.id);
        glUniformMatrix4fv(skinShadowViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        for (const SkinnedItem& item : casters) {
            const SkinnedMeshRenderer* r = item.renderer;
            const Mesh& mesh = *meshFor(*r, item.bounds, eye);
            if (!bindSkin(*r, mesh, skinShadowJoints)) continue;
            markShadowDirty(item.bounds, lightVP, size);
            for (uint32_t i = 0; i < mesh.subMeshes().size(); ++i) {
                const Material* m = r->materialFor(i);
                if (m && (!m->castShadows || m->transparent())) continue;
                drawSubMesh(mesh, i, 1);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void drawSkinned() {
        const Eye eye = eyeOf(*pass.cam);
        for (const SkinnedItem& item : skinnedItems) {
            const SkinnedMeshRenderer* r = item.renderer;
            const std::vector<mat4>& joints = r->jointMatrices();
            if (joints.empty()) continue;
            const Mesh& mesh = *meshFor(*r, item.bounds, eye);
            ensureMesh(mesh);
            glBindVertexArray(mesh.gpu().vao);
            ++skinDraws;
            const bool receiver = receivesShadow(r->receiveShadows, item.bounds);
            for (uint32_t i = 0; i < mesh.subMeshes().size(); ++i) {
                const Material* m = r->materialFor(i);
                const Material& mat = m ? *m : fallbackMaterial();
                Shading& sh = setMaterial(mat, receiver, true);
                if (sh.jointsDraw != skinDraws) {  // sub-meshes of one renderer may differ in shading
                    glUniformMatrix4fv(sh.joints, GLsizei(joints.size()), GL_FALSE, glm::value_ptr(joints[0]));
                    sh.jointsDraw = skinDraws;
                }
                if (mat.transparent()) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                }
                drawSubMesh(mesh, i, 1);
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                ++current.meshDraws;
                ++current.instances;
                current.triangles += int(mesh.subMeshes()[i].indexCount / 3);
            }
        }
    }

    // ---------------------------------------------------------------- command buffers
    int acquireTemporary(int w, int h, bool bilinear) {
        w = std::max(w, 1);
        h = std::max(h, 1);
        for (size_t i = 0; i < rtPool.size(); ++i) {
            RenderTexture& rt = rtPool[i];
            if (!rt.inUse && rt.width == w && rt.height == h && rt.bilinear == bilinear) {
                rt.inUse = true;
                return int(i);
            }
        }
        RenderTexture rt;
        rt.width = w;
        rt.height = h;
        rt.bilinear = bilinear;
        rt.inUse = true;
        glGenTextures(1, &rt.color);
        glBindTexture(GL_TEXTURE_2D, rt.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &rt.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &rt.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("renderer: a {} x {} temporary image is incomplete", w, h);
        rtPool.push_back(rt);
        return int(rtPool.size() - 1);
    }

    // The part of the view that a buffer's own renderers cover, out to their far side: only
    // what lies inside it can hide any of them, so the camera depth an image takes for them
    // needs nothing else (a buffer that draws no renderer needs none at all). Empty (keep
    // everything) when a renderer reaches behind the eye.
    static std::optional<Frustum> coverOf(const CommandBuffer& buf, const mat4& viewProj) {
        vec3 lo(1.f), hi(-1.f);
        bool any = false;
        for (const RenderCommand& c : buf.commands()) {
            const MeshRenderer* r = c.kind == RenderCommand::Kind::DrawRenderer ? c.renderer.get() : nullptr;
            if (!r) continue;
            const Bounds b = r->worldBounds();
            for (int i = 0; i < 8; ++i) {
                const vec4 p = viewProj * vec4((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                               (i & 4) ? b.max.z : b.min.z, 1.f);
                if (p.w <= 1e-4f) return std::nullopt;
                const vec3 ndc = vec3(p) / p.w;
                lo = any ? glm::min(lo, ndc) : ndc;
                hi = any ? glm::max(hi, ndc) : ndc;
                any = true;
            }
        }
        if (!any) return Frustum::nothing();
        // A little margin for the rasteriser's rounding at the edges of the small image.
        // (Not in depth: there the box's far side is exact, and NDC depth is tightly packed.)
        lo = glm::max(lo - vec3(0.02f, 0.02f, 0.f), vec3(-1.f));
        hi = glm::min(hi + vec3(0.02f, 0.02f, 0.f), vec3(1.f));
        if (hi.x <= lo.x || hi.y <= lo.y || hi.z <= -1.f) return std::nullopt;
        mat4 crop(1.f);  // maps the covered rectangle, and depth out to hi.z, onto the clip box
        crop[0][0] = 2.f / (hi.x - lo.x);
        crop[3][0] = -(hi.x + lo.x) / (hi.x - lo.x);
        crop[1][1] = 2.f / (hi.y - lo.y);
        crop[3][1] = -(hi.y + lo.y) / (hi.y - lo.y);
        crop[2][2] = 2.f / (hi.z + 1.f);
        crop[3][2] = crop[2][2] - 1.f;
        return Frustum(crop * viewProj);
    }

    // Where an image of a command buffer can hold anything but zero, in the camera's NDC
    // (x, y): what its clears, draws and blits made of it this frame. A blit onto the camera
    // target needs to cover no more than its source's extent, since the composite adds
    // nothing where its source is zero.
    struct Extent {
        vec2 lo{1.f}, hi{-1.f};  // empty
        bool whole = false;      // anything anywhere: an image not cleared this frame
        static Extent everywhere() {
            Extent e;
            e.whole = true;
            return e;
        }
        bool empty() const { return !whole && (hi.x < lo.x || hi.y < lo.y); }
        bool onScreen() const { return whole || (hi.x >= -1.f && lo.x <= 1.f && hi.y >= -1.f && lo.y <= 1.f); }
        void add(const Extent& o) {
            if (whole || o.empty()) return;
            if (o.whole || empty()) {
                *this = o;
                return;
            }
            lo = glm::min(lo, o.lo);
            hi = glm::max(hi, o.hi);
        }
        Extent grown(vec2 by) const {
            Extent e = *this;
            if (!e.whole && !e.empty()) e.lo -= by, e.hi += by;
            return e;
        }
    };
    static Extent extentOf(const MeshRenderer& r, const mat4& viewProj) {
        const Bounds b = r.worldBounds();
        Extent e;
        for (int i = 0; i < 8; ++i) {
            const vec4 p = viewProj * vec4((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                           (i & 4) ? b.max.z : b.min.z, 1.f);
            if (p.w <= 1e-4f) return Extent::everywhere();  // reaches behind the eye
            const vec2 ndc = vec2(p) / p.w;
            e.add({ndc, ndc, false});
        }
        return e;
    }

    void warnEffect(const std::string& what) {
        if (!warnedEffect) log::warn("renderer: command buffer: {}; skipped (logged once)", what);
        warnedEffect = true;
    }

    void runCommandBuffers(const Camera& cam, const mat4& viewProj, const std::vector<DrawItem>& opaque,
                           glm::ivec4 camRect) {
        for (CameraEvent ev : {CameraEvent::BeforeImageEffects, CameraEvent::AfterEverything})
            for (const auto& buf : cam.commandBuffers(ev))
                if (buf) runCommandBuffer(*buf, viewProj, opaque, camRect);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void runCommandBuffer(const CommandBuffer& buf, const mat4& viewProj, const std::vector<DrawItem>& opaque,
                          glm::ivec4 camRect) {
        std::vector<std::pair<std::string, int>> images;  // id -> pool index
        std::vector<std::pair<std::string, vec4>> globals;
        auto imageOf = [&](const std::string& id) -> int {
            if (id.empty() || id == CommandBuffer::kCameraTarget) return -1;
            for (auto& [k, i] : images)
                if (k == id) return i;
            return -2;
        };
        auto bindTarget = [&](int index) {
            if (index >= 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, rtPool[size_t(index)].fbo);
                glViewport(0, 0, rtPool[size_t(index)].width, rtPool[size_t(index)].height);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo());
                glViewport(camRect.x, camRect.y, camRect.z, camRect.w);
            }
        };
        auto valueOf = [&](const Material* m, const std::string& key) -> vec4 {
            if (m)
                if (const vec4* v = m->findVector(key)) return *v;
            for (auto& [k, v] : globals)
                if (k == key) return v;
            return vec4(0.f);
        };
        int target = -1;
        const std::optional<Frustum> cover = coverOf(buf, viewProj);
        std::unordered_map<int, Extent> extents;  // by pool index
        auto extent = [&](int image) -> Extent& {
            auto it = extents.find(image);
            return it != extents.end() ? it->second : extents.emplace(image, Extent::everywhere()).first->second;
        };
        // What an image still owes before anything is drawn into it: a clear to zero, and the
        // depth of the camera's opaque scene. Each waits for a draw that needs it, so a buffer
        // whose renderers are all off screen (or gone) costs no pass at all: with a software
        // rasteriser every pass that samples the one before makes the CPU wait for it.
        struct Owed {
            bool zero = false, depth = false;
        };
        std::unordered_map<int, Owed> owed;  // by pool index
        auto settle = [&](int image) {       // with `image` bound
            Owed& o = owed[image];
            if (o.zero) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            if (o.depth) {
                // The image has its own depth: fill it with the camera's opaque scene.
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glUseProgram(shadow.id);
                glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                std::vector<DrawItem> list;
                for (const DrawItem& d : opaque)
                    if (!cover || cover->visible(d.bounds)) list.push_back(d);
                auto batches = batchOpaque(list);
                uploadModels(list);
                drawBatches(list, batches, false, current.effectDepthTriangles);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            }
            o = {};
        };
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        for (const RenderCommand& c : buf.commands()) {
            switch (c.kind) {
                case RenderCommand::Kind::GetTemporary: {
                    // At the size asked, whatever the scene's scale: an effect's images are
                    // already small (the outline's a quarter of the window), and made smaller
                    // still with the scene they would blur an outline into its object.
                    const int i = acquireTemporary(c.width, c.height, c.bilinear);
                    extents[i] = Extent::everywhere();  // last use's leftovers
                    owed[i] = {};
                    images.erase(std::remove_if(images.begin(), images.end(), [&](auto& p) { return p.first == c.id; }),
                                 images.end());
                    images.push_back({c.id, i});
                    break;
                }
                case RenderCommand::Kind::ReleaseTemporary:
                    for (auto it = images.begin(); it != images.end(); ++it)
                        if (it->first == c.id) {
                            rtPool[size_t(it->second)].inUse = false;
                            images.erase(it);
                            break;
                        }
                    break;
                case RenderCommand::Kind::SetTarget: {
                    target = imageOf(c.id);
                    if (target == -2) {
                        warnEffect("render target '" + c.id + "' was never made");
                        target = -1;
                    }
                    // The camera's depth is filled in when something first draws into the image.
                    if (target >= 0 && c.cameraDepth) owed[target].depth = true;
                    break;
                }
                case RenderCommand::Kind::ClearTarget: {
                    const bool zero = c.color.r == 0 && c.color.g == 0 && c.color.b == 0 && c.color.a == 0;
                    if (target >= 0 && c.clearColor && zero && !c.clearDepth) {
                        owed[target].zero = true;  // cleared when something draws into it
                        extent(target) = Extent{};
                        break;
                    }
                    bindTarget(target);
                    GLbitfield mask = 0;
                    if (c.clearColor) {
                        glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
                        mask |= GL_COLOR_BUFFER_BIT;
                    }
                    if (c.clearDepth) {
                        glDepthMask(GL_TRUE);
                        mask |= GL_DEPTH_BUFFER_BIT;
                    }
                    if (mask) glClear(mask);
                    if (c.clearColor && target >= 0) extent(target) = Extent{}, owed[target].zero = false;
                    if (c.clearDepth && target >= 0) owed[target].depth = false;
                    break;
                }
                case RenderCommand::Kind::SetGlobal: {
                    bool found = false;
                    for (auto& [k, v] : globals)
                        if (k == c.id) v = c.value, found = true;
                    if (!found) globals.push_back({c.id, c.value});
                    break;
                }
                case RenderCommand::Kind::DrawRenderer: {
                    const MeshRenderer* r = c.renderer.get();
                    if (!r || !r->mesh || r->mesh->indices().empty() || !c.material) break;
                    if (c.material->shader != "Hidden/Outliner" || (c.pass != 0 && c.pass != 1)) {
                        warnEffect("draw with shader '" + c.material->shader + "' pass " + std::to_string(c.pass));
                        break;
                    }
                    const Extent drawn = extentOf(*r, viewProj);
                    if (!drawn.onScreen()) break;  // nothing of it would land in the image
                    bindTarget(target);
                    if (target >= 0) {
                        settle(target);
                        extent(target).add(drawn);
                    }
                    const bool skin = r->skinned();
                    const SilhouetteUniforms& su = skin ? skinSilU : silU;
                    glUseProgram(skin ? skinnedSilhouette.id : silhouette.id);
                    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                    const Material& m = *c.material;
                    glUniform4f(su.uvTransform, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
                    glUniform1i(su.texture, 0);
                    glUniform1f(su.cutoff, valueOf(&m, "_Cutoff").x);
                    glUniform1f(su.doClip, valueOf(&m, "_DoClip").x);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, textureId(m.texture.get()));
                    glDisable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                    if (c.pass == 1) {  // every covered texel, into green
                        glDisable(GL_DEPTH_TEST);
                        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
                    } else {  // only what is in front of the scene, into red
                        glEnable(GL_DEPTH_TEST);
                        glDepthFunc(GL_LEQUAL);
                        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
                    }
                    if (skin) {
                        if (!bindSkin(static_cast<const SkinnedMeshRenderer&>(*r), *r->mesh, skinSilJoints)) {
                            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                            glDepthMask(GL_TRUE);
                            break;
                        }
                    } else {
                        instanceData.assign(1, r->node().localToWorld());
                        uploadInstances();
                        ensureMesh(*r->mesh);
                        bindMesh(*r->mesh, 0);
                    }
                    const int subs = int(r->mesh->subMeshes().size());
                    drawSubMesh(*r->mesh, uint32_t(std::clamp(c.subMesh, 0, subs - 1)), 1);
                    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    glDepthMask(GL_TRUE);
                    break;
                }
                case RenderCommand::Kind::Blit: {
                    const int src = imageOf(c.id);
                    const int dst = imageOf(c.target);
                    if (src < 0 || dst == -2 || !c.material) {
                        warnEffect("blit from '" + c.id + "' to '" + c.target + "'");
                        break;
                    }
                    if (c.material->shader != "Hidden/Outliner" || c.pass < 2 || c.pass > 4) {
                        warnEffect("blit with shader '" + c.material->shader + "' pass " + std::to_string(c.pass));
                        break;
                    }
                    // What the pass spreads its source by, in NDC: a texel for the bilinear
                    // fetch, and four steps of the blur direction for a blur.
                    const RenderTexture& from = rtPool[size_t(src)];
                    const vec2 texel(2.f / float(from.width), 2.f / float(from.height));
                    vec2 spread = texel;
                    if (c.pass == 2)
                        spread += glm::abs(vec2(valueOf(c.material.get(), "_BlurDirection"))) * 32.f * texel;
                    const Extent reach = extent(src).grown(spread);
                    if (reach.empty()) {
                        // Every pass makes nothing of nothing: the destination is all zero
                        // (cleared when something draws into it), the camera image unchanged.
                        if (dst >= 0) extent(dst) = Extent{}, owed[dst].zero = true;
                        break;
                    }
                    bindTarget(dst);
                    if (dst >= 0 && c.pass == 4) {  // it blends over what is there
                        settle(dst);
                        extent(dst).add(reach);
                    } else if (dst >= 0) {  // the other passes cover all of it
                        owed[dst].zero = false;
                        extent(dst) = reach;
                    }
                    if (dst < 0 && !reach.whole) {
                        // Pixels of the camera's rect, whole ones around the extent.
                        const vec2 lo = glm::clamp(reach.lo, vec2(-1.f), vec2(1.f)) * 0.5f + 0.5f;
                        const vec2 hi = glm::clamp(reach.hi, vec2(-1.f), vec2(1.f)) * 0.5f + 0.5f;
                        const GLint x0 = GLint(std::floor(lo.x * float(camRect.z))) - 1;
                        const GLint y0 = GLint(std::floor(lo.y * float(camRect.w))) - 1;
                        const GLint x1 = GLint(std::ceil(hi.x * float(camRect.z))) + 1;
                        const GLint y1 = GLint(std::ceil(hi.y * float(camRect.w))) + 1;
                        glEnable(GL_SCISSOR_TEST);
                        glScissor(camRect.x + x0, camRect.y + y0, x1 - x0, y1 - y0);
                    }
                    glDisable(GL_DEPTH_TEST);
                    glDepthMask(GL_FALSE);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, rtPool[size_t(src)].color);
                    const Material* m = c.material.get();
                    if (c.pass == 3) {
                        glDisable(GL_BLEND);
                        glUseProgram(outlinePrepare.id);
                        glUniform1i(prepSource, 0);
                    } else if (c.pass == 2) {
                        glDisable(GL_BLEND);
                        glUseProgram(outlineBlur.id);
                        glUniform1i(blurSource, 0);
                        const vec4 d = valueOf(m, "_BlurDirection");
                        glUniform4f(blurDirection, d.x, d.y, d.z, d.w);
                        glUniform1f(blurFromSilhouette, valueOf(m, "_FromSilhouette").x);
                    } else {
                        glEnable(GL_BLEND);
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                        glUseProgram(outlineComposite.id);
                        glUniform1i(compSource, 0);
                        const vec4 col = valueOf(m, "_OutlineColor");
                        glUniform4f(compColor, col.x, col.y, col.z, col.w);
                        glUniform1f(compFront, valueOf(m, "_OutlineInFrontOpacity").x);
                    }
                    glBindVertexArray(emptyVao);
                    glDrawArrays(GL_TRIANGLES, 0, 3);
                    ++current.drawCalls;
                    glDisable(GL_BLEND);
                    glDisable(GL_SCISSOR_TEST);
                    glDepthMask(GL_TRUE);
                    break;
                }
            }
        }
        // Whatever the buffer forgot to release goes back to the pool.
        for (auto& [k, i] : images) rtPool[size_t(i)].inUse = false;
    }

    void beginCountingWork() {
        if (!gpu || !countingWork) return;
        if (!workQueries[0]) {
            if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
                countingWork = false;
                return;
            }
            glGenQueries(2, workQueries);
        }
        if (workPending) {
            GLuint64 v = 0, f = 0;
            glGetQueryObjectui64v(workQueries[0], GL_QUERY_RESULT, &v);
            glGetQueryObjectui64v(workQueries[1], GL_QUERY_RESULT, &f);
            lastVertexRuns = int64_t(v);
            lastFragmentRuns = int64_t(f);
        }
        glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, workQueries[0]);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, workQueries[1]);
        workPending = true;
    }
    void endCountingWork() {
        if (!gpu || !countingWork || !workPending) return;
        glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        current.vertexShaderRuns = lastVertexRuns;
        current.fragmentShaderRuns = lastFragmentRuns;
    }

    void drawCameras() {
        current = {};
        ++frameNumber;
        beginCountingWork();
        forgetGone();
        capturedThisFrame = false;
        if (!gpu) {
            ui.setScreenSize(Renderer::screenSizeOf(world));
            return;
        }
        const vec2 screen = drawableSize();
        ui.setScreenSize(screen);
        if (screen.x <= 0) return;
        sceneScale = world.service<RenderSettings>().effectiveRenderScale(software);
        const glm::ivec2 sceneSize = RenderSettings::sceneSize(screen, sceneScale);
        if (sceneSize.x >= int(screen.x) && sceneSize.y >= int(screen.y)) sceneScale = 1.f;
        // A loading screen's first frame waits for no program but the UI's: the scene is scaled
        // from the frame after the scene programs are linked.
        if (scaled() && (scenePrograms != ScenePrograms::Ready || !ensureSceneTarget(sceneSize))) sceneScale = 1.f;
        drawnScene = scaled() ? vec2(float(scene.width), float(scene.height)) : screen;
        std::vector<Camera*> cams;
        for (Camera* c : Camera::all())
            if (&c->world() == &world && c->isActiveAndEnabled()) cams.push_back(c);
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo());
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, scaled() ? scene.width : GLsizei(screen.x), scaled() ? scene.height : GLsizei(screen.y));
        if (cams.empty() || cams.front()->clearFlags == CameraClear::DepthOnly ||
            cams.front()->clearFlags == CameraClear::Nothing) {
            // Nothing would clear the screen: start from black, not last frame's leftovers.
            glClearColor(0, 0, 0, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        Light* light = mainLight();
        bool shadowReady = false;
        lightBox.reset();
        mat4 lightVP(1.f);
        for (Camera* c : cams) drawCamera(*c, screen, light, shadowReady, lightVP);
        if (scaled()) drawUpscaled(screen);
    }

    // The scene target, (re)made at `size`; false (logged once) when the driver cannot make it
    // or its programs, and the scene then draws at the window's size.
    bool warnedScene = false;
    bool ensureSceneTarget(glm::ivec2 size) {
        if (warnedScene) return false;
        const bool sharpen = world.service<RenderSettings>().upscaleSharpness > 0.f;
        Program& prog = upscale[sharpen];
        if (!prog.id)
            prog = linkProgram(glslPrefix + (sharpen ? "#define SHARPEN\n" : ""), shaders::kFullscreenVertex,
                               shaders::kUpscaleFragment, "scene upscale");
        if (prog.ok() && scene.fbo && scene.width == size.x && scene.height == size.y) return true;
        if (scene.fbo) {
            glDeleteFramebuffers(1, &scene.fbo);
            glDeleteTextures(1, &scene.color);
            glDeleteRenderbuffers(1, &scene.depth);
            scene = {};
        }
        bool ok = prog.ok();
        if (ok) {
            const int index = acquireTemporary(size.x, size.y, true);
            scene = rtPool[size_t(index)];
            rtPool.erase(rtPool.begin() + index);
            glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        if (!ok && !warnedScene)
            log::error("renderer: no {} x {} scene image; drawing at the window's size", size.x, size.y);
        warnedScene = warnedScene || !ok;
        return ok;
    }

    void drawUpscaled(vec2 screen) {
        const RenderSettings& settings = world.service<RenderSettings>();
        const float sharpness = std::clamp(settings.upscaleSharpness, 0.f, 1.f);
        const Program& prog = upscale[sharpness > 0.f];
        if (!prog.ok()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, GLsizei(screen.x), GLsizei(screen.y));
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(prog.id);
        glUniform1i(prog.loc("u_source"), 0);
        glUniform1f(prog.loc("u_sharpness"), sharpness);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++current.drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    void drawUi(const UiBatch::Frame& frame) {
        if (!gpu || frame.commands.empty()) return;
        const vec2 screen = drawableSize();
        if (screen.x <= 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, GLsizei(screen.x), GLsizei(screen.y));
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProg.id);
        glUniform2f(uiScreen, screen.x, screen.y);
        glUniform1i(uiTexture, 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const size_t bytes = frame.vertices.size() * sizeof(UiVertex);
        uiCapacity = std::max(uiCapacity, bytes);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), frame.vertices.data());
        glActiveTexture(GL_TEXTURE0);
        for (const UiBatch::Command& c : frame.commands) {
            if (c.clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(GLint(std::floor(c.clip->x)), GLint(std::floor(c.clip->y)),
                          GLsizei(std::max(0.f, std::ceil(c.clip->width))),
                          GLsizei(std::max(0.f, std::ceil(c.clip->height))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, textureId(c.texture, false));
            glDrawArrays(GL_TRIANGLES, GLint(c.firstVertex), GLsizei(c.vertexCount));
            ++current.drawCalls;
            ++current.uiCommands;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    std::shared_ptr<Texture> read(bool keepAlpha = false) const {
        if (!gpu) return nullptr;
        const vec2 s = drawableSize();
        const int w = int(s.x), h = int(s.y);
        if (w <= 0 || h <= 0) return nullptr;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL reads bottom row first; images are stored top row first. The screen is opaque
        // whatever blending left in the alpha channel.
        std::vector<uint8_t> out(px.size());
        const size_t row = size_t(w) * 4;
        for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(h - 1 - y) * row], &px[size_t(y) * row], row);
        if (!keepAlpha)
            for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
        return Texture::fromPixels(w, h, std::move(out), "screenshot");
    }

    void capture() {
        if (gpu) limitFramesInFlight();
        if (gpu && frameNumber >= 2) ensureScenePrograms();  // after the first picture is out
        if (auto* input = world.findService<Input>(); input && input->keyDown("F12")) {
            // The player's own shots go where their pictures are, not among the saves.
            const auto folder = DataFolder::picturesFolder();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            pendingShots.push_back((folder / timestampName()).string());
        }
        capturedThisFrame = true;
        endCountingWork();
        stats = current;
        if (pendingShots.empty()) return;
        if (!gpu) {
            if (!warnedNullShot) log::warn("renderer: screenshots need a window or offscreen GL; none written");
            warnedNullShot = true;
            pendingShots.clear();
            return;
        }
        auto image = read();
        for (const std::string& path : pendingShots)
            if (image && image->writePng(path)) log::info("screenshot written to {}", path);
        pendingShots.clear();
    }
};

Renderer::Renderer(World& world) : impl_(std::make_shared<Impl>(world)) {
    Texture::registerLoader();
    Mesh::registerLoader();
    Material::registerLoader();
    if (SDL_GL_GetCurrentContext()) {
        impl_->generation = gpu::newGeneration();
        impl_->gpu = impl_->initGl();
        gpu::setContextAlive(impl_->gpu);
    }
    // Weak: a renderer replaced or dropped before the world ends must not be called.
    std::weak_ptr<Impl> weak = impl_;
    world.addStageHandler(Stage::Render, stageOrder::kCameras, [weak] {
        if (auto impl = weak.lock()) impl->drawCameras();
    });
    world.addStageHandler(Stage::Render, stageOrder::kCapture, [weak] {
        if (auto impl = weak.lock()) impl->capture();
    });
    if (impl_->gpu)
        impl_->ui.setDrawer([weak](const UiBatch::Frame& f) {
            if (auto impl = weak.lock()) impl->drawUi(f);
        });
}

Renderer::~Renderer() {
    // The UI batch may already be gone (services die in any order); it is not touched here.
    if (impl_->gpu && SDL_GL_GetCurrentContext()) impl_->releaseGl();
}

bool Renderer::gpu() const { return impl_->gpu; }

vec2 Renderer::screenSize() const { return screenSizeOf(impl_->world); }

vec2 Renderer::screenSizeOf(World& world) {
    if (Renderer* r = world.findService<Renderer>(); r && r->impl_->gpu) {
        const vec2 s = r->impl_->drawableSize();
        if (s.x > 0) return s;
    }
    if (auto* input = world.findService<Input>(); input && input->screenWidth() > 0 && input->screenHeight() > 0)
        return {float(input->screenWidth()), float(input->screenHeight())};
    return {540.f, 960.f};
}

void Renderer::screenshot(std::string path) { impl_->pendingShots.push_back(std::move(path)); }

std::shared_ptr<Texture> Renderer::readPixels(bool keepAlpha) const { return impl_->read(keepAlpha); }

void Renderer::finish() const {
    if (impl_->gpu) glFinish();
}

void Renderer::renderFrame() {
    impl_->drawCameras();
    impl_->ui.flush();
    impl_->capture();
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

float Renderer::renderScale() const {
    return impl_->gpu ? impl_->sceneScale : impl_->world.service<RenderSettings>().effectiveRenderScale(false);
}

vec2 Renderer::sceneSize() const {
    if (impl_->gpu && impl_->drawnScene.x > 0) return impl_->drawnScene;
    const glm::ivec2 s = RenderSettings::sceneSize(screenSize(), renderScale());
    return {float(s.x), float(s.y)};
}

void Renderer::countWork(bool on) { impl_->countingWork = on; }

}  // namespace engine
