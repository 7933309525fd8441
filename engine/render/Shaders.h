#pragma once
// GLSL bodies shared by OpenGL 3.3 core and OpenGL ES 3.0: the renderer puts "#version 330
// core" or "#version 300 es" and the precision lines in front, nothing else differs.
namespace engine::shaders {

// The inputs of every vertex stage that draws a mesh renderer: what the renderer's mesh VAO
// binds (instanced model matrices at locations 3..6), and the camera.
// clang-format off
#define THROWLINE_MESH_INPUTS \
    "layout(location = 0) in vec3 a_position;\n" \
    "layout(location = 1) in vec3 a_normal;\n" \
    "layout(location = 2) in vec2 a_uv;\n" \
    "layout(location = 3) in vec4 a_m0;\n" \
    "layout(location = 4) in vec4 a_m1;\n" \
    "layout(location = 5) in vec4 a_m2;\n" \
    "layout(location = 6) in vec4 a_m3;\n" \
    "uniform mat4 u_viewProj;\n"
// clang-format on

// Meshes: one material per draw.
inline constexpr const char* kMeshVertex = THROWLINE_MESH_INPUTS R"(
uniform mat4 u_lightViewProj;
uniform vec4 u_uvTransform;
// > 0: texture coordinates from the world's x and z at this many repeats a unit, so ground of
// any size and scale tiles evenly (and neighbouring slabs meet without a seam).
uniform float u_worldUV;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;
void main() {
    mat4 model = mat4(a_m0, a_m1, a_m2, a_m3);
    vec4 world = model * vec4(a_position, 1.0);
    // Exact for rotation times scale (what node transforms are), and cheaper than inverse().
    vec3 s2 = vec3(dot(a_m0.xyz, a_m0.xyz), dot(a_m1.xyz, a_m1.xyz), dot(a_m2.xyz, a_m2.xyz));
    v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
    vec2 uv = u_worldUV > 0.0 ? world.xz * u_worldUV : a_uv;
    v_uv = uv * u_uvTransform.xy + u_uvTransform.zw;
#ifdef SHADOWS
    v_shadowPos = u_lightViewProj * world;
#else
    v_shadowPos = vec4(0.0);
#endif
    gl_Position = u_viewProj * world;
}
)";

// Compiled in three variants (the renderer puts the defines in front): unlit; LIT; LIT and
// SHADOWS. A software rasteriser runs both sides of every branch under a mask, so a branch
// on a uniform would cost every pixel the five shadow taps whether it has a shadow or not.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_dead;
uniform float u_alphaCutoff;
uniform float u_shadowStrength;
// ---- the world's light: hemisphere ambient and distance fog (see RenderSettings)
uniform vec3 u_ambientGround;  // ambient from below; u_ambient comes from above
uniform float u_hemisphere;    // 0: u_ambient alone, 1: sky above, ground below
uniform vec4 u_fogColor;       // rgb: the sky at the horizon; a: the most fog covers (0: none)
uniform vec2 u_fogRange;       // start and end of the fog, in view depth
out vec4 o_color;

#ifdef SHADOWS
// Soft edges: five bilinear compares (each already a 2 x 2 filter) spread over about four
// texels, so a shadow fades over a hand's width instead of stepping.
float shadowFactor(vec3 n) {
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(u_shadowMap, 0));
    float bias = 0.0015 * (1.0 - abs(dot(n, u_lightDir))) + 0.0005;
    float z = p.z - bias;
    float s = texture(u_shadowMap, vec3(p.xy, z)) * 2.0
            + texture(u_shadowMap, vec3(p.xy + vec2(-1.2, -0.4) * texel, z))
            + texture(u_shadowMap, vec3(p.xy + vec2(0.4, -1.2) * texel, z))
            + texture(u_shadowMap, vec3(p.xy + vec2(1.2, 0.4) * texel, z))
            + texture(u_shadowMap, vec3(p.xy + vec2(-0.4, 1.2) * texel, z));
    return s / 6.0;
}
#endif

vec3 ambientLight(vec3 n) {
    vec3 hemi = mix(u_ambientGround, u_ambient, n.y * 0.5 + 0.5);
    return mix(u_ambient, hemi, u_hemisphere);
}

vec3 withFog(vec3 rgb) {
    // gl_FragCoord.w is 1 / clip w, and clip w is the view depth for a perspective camera.
    float depth = 1.0 / gl_FragCoord.w;
    float f = clamp((depth - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
    return mix(rgb, u_fogColor.rgb, f * f * (3.0 - 2.0 * f) * u_fogColor.a);
}

void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    if (base.a < u_alphaCutoff) discard;
    vec3 rgb = base.rgb;
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -u_lightDir), 0.0);
    float lightAmount = ndl;
#ifdef SHADOWS
    lightAmount *= mix(1.0, shadowFactor(n), u_shadowStrength);  // nothing to darken where ndl is 0
#endif
    rgb *= ambientLight(n) + u_lightColor * lightAmount;
#endif
    if (u_dead > 0.5) {
        float l = dot(rgb, vec3(0.299, 0.587, 0.114));
        rgb = vec3(l * 0.55 + 0.08);
    }
    o_color = vec4(withFog(rgb), base.a);
}
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Sky: one triangle over the screen, the gradient picked by the view direction's height.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform float u_orthographic;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_bottom;
uniform float u_exponent;
out vec4 o_color;
void main() {
    float h;
    if (u_orthographic > 0.5) {
        h = v_ndc.y;
    } else {
        vec4 a = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
        vec4 b = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
        h = normalize(b.xyz / b.w - a.xyz / a.w).y;
    }
    float t = pow(clamp(abs(h), 0.0, 1.0), u_exponent);
    vec4 c = h >= 0.0 ? mix(u_horizon, u_top, t) : mix(u_horizon, u_bottom, t);
    o_color = vec4(c.rgb, 1.0);
}
)";

// UI: pixels with a bottom-left origin.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Particles: world-space billboards built on the CPU.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kTexturedColorFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// ---- "Hidden/Outliner"
// Silhouette (passes 0 and 1): the colour mask picks the channel, the depth test whether the
// hidden part counts.
inline constexpr const char* kSilhouetteFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform float u_cutoff;
uniform float u_doClip;
out vec4 o_color;
void main() {
    if (u_doClip > 0.5 && texture(u_texture, v_uv).a < u_cutoff) discard;
    o_color = vec4(1.0);
}
)";

inline constexpr const char* kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Pass 3: keep the sharp silhouette in alpha, so the blur passes can spread rgb and the last
// pass can leave the object's own area clear.
inline constexpr const char* kOutlinePrepareFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 o_color;
void main() {
    vec4 s = texture(u_source, v_uv);
    o_color = vec4(s.r, s.g, 0.0, s.g);
}
)";

// Pass 2: 9 taps along the direction, the sharp alpha passed through (or, blurring the
// silhouettes themselves, taken from their green: pass 3 folded in).
inline constexpr const char* kOutlineBlurFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec4 u_blurDirection;
uniform float u_fromSilhouette;
out vec4 o_color;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(u_source, 0));
    vec2 d = u_blurDirection.xy * 8.0 * texel;
    vec4 c = texture(u_source, v_uv);
    vec3 sum = c.rgb * 0.227;
    sum += (texture(u_source, v_uv + d).rgb + texture(u_source, v_uv - d).rgb) * 0.1945;
    sum += (texture(u_source, v_uv + 2.0 * d).rgb + texture(u_source, v_uv - 2.0 * d).rgb) * 0.1216;
    sum += (texture(u_source, v_uv + 3.0 * d).rgb + texture(u_source, v_uv - 3.0 * d).rgb) * 0.054;
    sum += (texture(u_source, v_uv + 4.0 * d).rgb + texture(u_source, v_uv - 4.0 * d).rgb) * 0.0162;
    o_color = vec4(sum, u_fromSilhouette > 0.5 ? c.g : c.a);
}
)";

// Pass 4: outline colour where the blur reached but the object is not; fainter where the
// object was hidden.
inline constexpr const char* kOutlineCompositeFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec4 u_outlineColor;
uniform float u_inFrontOpacity;
out vec4 o_color;
void main() {
    vec4 s = texture(u_source, v_uv);
    float spread = clamp(s.g * 2.0, 0.0, 1.0) * (1.0 - s.a);
    float front = s.g > 0.001 ? clamp(s.r / s.g, 0.0, 1.0) : 0.0;
    o_color = vec4(u_outlineColor.rgb, spread * mix(u_inFrontOpacity, 1.0, front) * u_outlineColor.a);
}
)";

// ---- skinned meshes
// Linear blend skinning: four joints a vertex, each joint the bone's world matrix times its
// bind pose, so the result is already in world space. Same outputs as kMeshVertex: it pairs
// with kMeshFragment (colour) and kShadowFragment (shadow map).
inline constexpr const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in uvec4 a_joints;
layout(location = 8) in vec4 a_weights;
uniform mat4 u_joints[32];
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform vec4 u_uvTransform;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;
void main() {
    mat4 skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y]
              + a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w];
    vec4 world = skin * vec4(a_position, 1.0);
    // Bones carry rotation and uniform scale: the blended upper 3x3 keeps normals' direction.
    v_normal = mat3(skin) * a_normal;
    v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
#ifdef SHADOWS
    v_shadowPos = u_lightViewProj * world;
#else
    v_shadowPos = vec4(0.0);
#endif
    gl_Position = u_viewProj * world;
}
)";

// ---- "World/Water" (see Material.h): a mesh look in the ordinary colour pass
// The mesh vertex stage's inputs; the texture coordinates go out as they are (tiling only:
// the fragment stage lays the layers itself), with the way from the eye for the sky and the
// sun's glints. The eye is read off the view-projection (the point it maps to w = 0).
inline constexpr const char* kWaterVertex = THROWLINE_MESH_INPUTS R"(
uniform vec4 u_uvTransform;
out vec2 v_uv;
out vec3 v_fromEye;
void main() {
    mat4 model = mat4(a_m0, a_m1, a_m2, a_m3);
    vec4 world = model * vec4(a_position, 1.0);
    vec4 eye = inverse(u_viewProj) * vec4(0.0, 0.0, -1.0, 0.0);
    v_fromEye = abs(eye.w) > 1e-6 ? world.xyz - eye.xyz / eye.w : -eye.xyz;
    v_uv = a_uv * u_uvTransform.xy;
    gl_Position = u_viewProj * world;
}
)";

// Three layers of the wave map: the long swells rolling in (offset.x), a crossing train a
// third smaller and faster, and fine ripples; their slopes make the normal that takes the sky
// (more of it at grazing angles) and the sun's glints, their heights the light on the crests.
// Near u = 0 the water is shallow and green, and foam breaks against the shore: a band that
// surges in and out, its edge torn by the moving noise of two layers and soft (no cut).
inline constexpr const char* kWaterFragment = R"(
in vec2 v_uv;
in vec3 v_fromEye;
uniform vec4 u_color;
uniform vec4 u_uvTransform;
uniform sampler2D u_texture;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec4 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;

void main() {
    float t = u_uvTransform.z;  // [0, 1): whole-tile steps of every layer per unit
    vec2 sway = vec2(0.0, u_uvTransform.w);
    vec4 a = texture(u_texture, v_uv + vec2(t, 0.0) + sway);
    vec4 b = texture(u_texture, mat2(0.8, 0.6, -0.6, 0.8) * v_uv * 1.7 + vec2(-1.0, 2.0) * t + vec2(0.37, 0.11));
    vec4 c = texture(u_texture, mat2(0.28, -0.96, 0.96, 0.28) * v_uv * 4.3 + vec2(3.0, -4.0) * t - sway);
    vec2 slope = (a.rg - 0.5) * 1.0 + (b.rg - 0.5) * 0.7 + (c.rg - 0.5) * 0.45;
    float height = a.b * 0.6 + b.b * 0.4;
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 toEye = normalize(-v_fromEye);
    vec3 toSun = -u_lightDir;

    // shallow by the shore, deep out at sea; the crests a shade lighter
    float shore = clamp(v_uv.x * 3.0, 0.0, 1.0);
    vec3 water = mix(vec3(0.13, 0.32, 0.31), vec3(0.05, 0.17, 0.25), shore);
    water *= 0.85 + 0.35 * height;
    vec3 rgb = water * (u_ambient + u_lightColor * (0.35 + 0.3 * max(dot(n, toSun), 0.0)));
    float facing = max(dot(n, toEye), 0.0);
    float sky = 0.06 + 0.6 * pow(1.0 - facing, 5.0);
    rgb = mix(rgb, u_fogColor.rgb, sky);
    float glint = pow(max(dot(reflect(-toEye, n), toSun), 0.0), 90.0) * smoothstep(0.45, 0.8, c.b);
    rgb += u_lightColor * glint * 1.6;

    // foam: thick at the wall, thinning out over a few units, a second line that surges out
    // and back; both torn by the noise of two moving layers, with soft edges
    float d = v_uv.x * 24.0;
    float surge = 0.5 + 0.5 * sin(t * 6.2831853 * 12.0);
    float band = exp(-max(d - 0.5, 0.0) * 0.45) + 0.6 * exp(-pow((d - 3.5 - 2.0 * surge) * 0.8, 2.0));
    float noise = b.a * 0.5 + c.a * 0.5;
    float foam = smoothstep(0.3, 0.95, band * 0.9 + (noise - 0.5) * 1.1);
    vec3 white = vec3(0.9, 0.94, 0.94) * (u_ambient + u_lightColor * (0.4 + 0.5 * max(toSun.y, 0.0)));
    rgb = mix(rgb, white, foam * 0.9);

    float depth = 1.0 / gl_FragCoord.w;
    float f = clamp((depth - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor.rgb, f * f * (3.0 - 2.0 * f) * u_fogColor.a);
    o_color = vec4(rgb * u_color.rgb, 1.0);
}
)";

// The scene, drawn below the window's size, scaled up to it: bilinear, and with SHARPEN an
// unsharp mask against the four texels around the nearest one, which gives back most of the
// edges the stretch softened. The four are fetched unfiltered: on a software rasteriser a
// filtered fetch costs several times as much. Alpha is carried as it is (a transparent
// background stays transparent).
inline constexpr const char* kUpscaleFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform float u_sharpness;
out vec4 o_color;
void main() {
    vec4 c = texture(u_source, v_uv);
#ifdef SHARPEN
    ivec2 size = textureSize(u_source, 0);
    ivec2 t = clamp(ivec2(v_uv * vec2(size)), ivec2(1), size - 2);
    vec3 around = texelFetch(u_source, t + ivec2(1, 0), 0).rgb + texelFetch(u_source, t - ivec2(1, 0), 0).rgb
                + texelFetch(u_source, t + ivec2(0, 1), 0).rgb + texelFetch(u_source, t - ivec2(0, 1), 0).rgb;
    c.rgb = clamp(c.rgb + (c.rgb - around * 0.25) * u_sharpness, 0.0, 1.0);
#endif
    o_color = c;
}
)";

#undef THROWLINE_MESH_INPUTS

}  // namespace engine::shaders
